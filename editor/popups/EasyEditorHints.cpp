// The editor's hint window: hints the application gives while typing, and the hidden lines of a collapsed
// block under the mouse.
#include <QWidget>

#include <algorithm>

#include "editor/popups/EasyCompletionRules.h"
#include "editor/control/EasyEditor.h"
#include "editor/popups/EasyEditorPopupState.h"
#include "editor/popups/EasyHint.h"
#include "editor/paint/EasyPainter.h"

// Maps ClientPoint from the client widget to screen coordinates and shows Text there, with the
// window sized to its parsed lines. An empty text hides any shown hint. Before showing, the popup
// state starts watching the client and its window, so that a leave, a click or a move of the
// window later hides the hint.
void TCustomEasyEdit::ShowHint(const WideString& text, TPoint clientPoint) {
  if (text.empty()) {
    HideHint();
    return;
  }
  // Without a window or a client widget there is nowhere to map the point to, so nothing shows.
  QWidget* client = FWindow ? FWindow->ClientWidget() : nullptr;
  if (!client)
    return;
  TEasyEditorPopupState& state = PopupState();
  state.Watch(client);
  TEasyHintWindow& hint = state.Hint();
  const QSize size = hint.CalcSize(text);
  hint.ActivateHint(QRect(client->mapToGlobal(QPoint(clientPoint.X, clientPoint.Y)), size), text);
}

// HintWindow stays null until a hint has been made, so hiding never creates the window.
void TCustomEasyEdit::HideHint() {
  if (TEasyHintWindow* hint = HintWindow(); hint && hint->isVisible())
    hint->hide();
}

bool TCustomEasyEdit::HintVisible() const {
  const TEasyHintWindow* hint = HintWindow();
  return hint && hint->isVisible();
}

TEasyHintWindow* TCustomEasyEdit::HintWindow() const { return FPopupState ? FPopupState->HintIfMade() : nullptr; }

// Both timers stop before the hide, so neither a pending completion nor a pending collapsed hint
// brings the window back straight after.
void TCustomEasyEdit::StopCompletionAndHint() {
  if (!FPopupState)
    return;
  FPopupState->AutoCompleteTimer.stop();
  FPopupState->HintTimer.stop();
  HideHint();
}

bool TCustomEasyEdit::CollapsedHintPending() const { return FPopupState && FPopupState->HintTimer.isActive(); }

// Answers false when hidden lines are not allowed, when collapsed buttons or collapsed hints are
// off, or when the point lies left of the text area. On success, Pos is the text position where
// the mark starts.
bool TCustomEasyEdit::CollapsedMarkAt(TPoint clientPoint, TPoint& pos) {
  const TCustomEasyEditSource& source = EditSource();
  if (!source.HasOption(srAllowHiddenLines) || !(FCollapseOptions & coPaintCollapsedButtons) ||
      !(FCollapseOptions & coShowCollapsedHints) || clientPoint.X < TextLeft())
    return false;
  TEasyWrapPart wrapPart = 0;
  const int line = ClientToTextPos(clientPoint, true, wrapPart).Y;
  // Lines out of range count as having no mark, and a mark length of zero means the line shows
  // none.
  const int length = line >= 0 && line < Lines().GetCount() ? source.CollapsedMarkLength(line) : 0;
  if (length == 0)
    return false;
  // The mark is drawn after the line's text, one row high.
  const TPoint markStart{source.LineDisplayLength(line), line};
  // Example: a display length of 12 and a mark length of 3 give a hit box from the client X of
  // column 12 up to, but not including, column 15, and one LineHeight down from the line's top.
  const TPoint left = TextPosToClient(markStart, 0);
  const TPoint right = TextPosToClient({markStart.X + length, line}, 0);
  if (left.X == EasyBeyondView || left.Y == EasyBeyondView || clientPoint.X < left.X || clientPoint.X >= right.X ||
      clientPoint.Y < left.Y || clientPoint.Y >= left.Y + LineHeight())
    return false;
  pos = markStart;
  return true;
}

// On a mark, a new position stops the wait and hides the hint shown for the previous mark. Off
// every mark, a remembered position is cleared, the timer stops and the hint hides.
void TCustomEasyEdit::TrackCollapsedHint(TPoint clientPoint) {
  TPoint pos;
  if (CollapsedMarkAt(clientPoint, pos)) {
    TEasyEditorPopupState& state = PopupState();
    if (state.CollapsedHintPos != pos) {
      state.HintTimer.stop();
      if (state.CollapsedHintPos.Y >= 0)
        HideHint();
      state.CollapsedHintPos = pos;
    }
    // The wait starts only while no hint shows, so resting on a mark whose hint is up starts
    // nothing. A negative FHintPause counts as zero.
    if (!HintVisible())
      state.HintTimer.start(std::max(FHintPause, 0));
    return;
  }
  if (FPopupState && FPopupState->CollapsedHintPos.Y >= 0) {
    FPopupState->CollapsedHintPos = {-1, -1};
    FPopupState->HintTimer.stop();
    HideHint();
  }
}

void TCustomEasyEdit::CollapsedHintTimerFired() {
  TEasyEditorPopupState& state = PopupState();
  state.HintTimer.stop();
  const TPoint pos = state.CollapsedHintPos;
  // The line is checked again, because lines may have changed or been expanded during the pause.
  if (pos.Y < 0 || pos.Y >= Lines().GetCount() || !Lines().IsLineCollapsed(pos.Y))
    return;
  const WideString text = CollapsedHintText(Lines(), pos.Y);
  const TPoint at = TextPosToClient(pos, 0);
  // The hidden lines show one row below the top of the mark.
  if (!text.empty() && at.X != EasyBeyondView && at.Y != EasyBeyondView)
    ShowHint(text, {at.X, at.Y + LineHeight()});
}
