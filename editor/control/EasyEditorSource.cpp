// The editor and its source: linking a document, and what the view does when the source announces a change.
// Each reaction repaints or re-measures only the lines the source names, so edits in a large file stay cheap.
#include <algorithm>

#include "editor/control/EasyEditor.h"
#include "text/base/EasyError.h"

namespace {

// Lines below the top of the window that are coloured ahead, so scrolling a little shows coloured text.
constexpr int HighlightAhead = 100;

} // namespace

void TCustomEasyEdit::SetEditSource(TCustomEasyEditSource* value) {
  if (value && !IsOwnSourceClass(*value))
    throw EEasyError("The instance of " + OwnSourceClassName() + " expected");
  if (value == FEditSource || value == FOwnSource.get())
    value = value == FOwnSource.get() ? nullptr : value;
  if (value == FEditSource)
    return;
  if (FEditSource)
    UnlinkSource(*FEditSource);
  FEditSource = value;
  if (value)
    LinkSource(*value);
  TCustomEasyEditSource& source = EditSource();
  if (FWordWrap && source.HasOption(srAllowHiddenLines))
    source.SetOptions(source.Options() & ~srAllowHiddenLines);
  source.SetCollapseButtons((FCollapseOptions & coPaintCollapsedButtons) != 0);
  ReformatAll();
}

// The registration also asks the source to say when it is destroyed (Notification).
void TCustomEasyEdit::LinkSource(TCustomEasyEditSource& source) {
  source.RegisterClient(this, &TCustomEasyEdit::SourceNotification);
  source.SetPaged(FPageType != ptNormal);
  if (!source.ActiveView())
    source.SetActiveView(this);
}

void TCustomEasyEdit::UnlinkSource(TCustomEasyEditSource& source) {
  source.UnregisterClient(this);
  source.SetPaged(false);
  if (source.ActiveView() == this)
    source.SetActiveView(nullptr);
}

void TCustomEasyEdit::Notification(const void* removed) {
  if (FEditSource && removed == FEditSource) {
    FEditSource = nullptr;
    if (!FDestroying)
      ReformatAll();
  }
  if (removed && removed == FPopupWindow.Images())
    FPopupWindow.SetImages(nullptr);
}

void TCustomEasyEdit::SourceNotification(TCustomEasyEditSource& sender, TEasySourceNotifyRec* record) {
  // The own source stays registered while another is linked; only the shown source counts.
  if (&sender != &EditSource() || FDestroying)
    return;
  if (!record) {
    ReactToStates(sender);
    return;
  }
  switch (record->Code) {
  case snCaretMoveQuery:
    CaretMoveQuery(sender, record->Position);
    break;
  case snMarksShift:
    if (const auto* shift = static_cast<const TRect*>(record->Data))
      FView.ShiftPositions({shift->Left, shift->Top}, shift->Right, shift->Bottom);
    break;
  case snLinesChanged:
    FView.LongestLineChanges().Widen(record->Position.X, record->Position.Y);
    break;
  default:
    break;
  }
}

// A caret move beyond the end of a line: under word wrap, a target past the wrap width of its line's last
// row goes to the start of the next line instead, as typing would wrap there.
void TCustomEasyEdit::CaretMoveQuery(TCustomEasyEditSource& sender, TPoint& delta) {
  if (!FWordWrap || !IsActiveView() || FView.OwnWrapMove())
    return;
  const TPoint caret = sender.Caret();
  const TPoint target{caret.X + delta.X, caret.Y + delta.Y};
  int startCol = 0;
  const int row = FWrapList->FindRow(target, FView.CaretWrapPart() != 0);
  if (row >= 0) {
    const TEasyWrapRow& wrapRow = FWrapList->Row(row);
    if (wrapRow.EndCol != WrapMaxCol)
      return;
    startCol = wrapRow.StartCol;
  }
  if ((target.X - startCol) * CharWidth() <= WrapWidth())
    return;
  if (target.Y >= sender.Lines().GetCount() - 1) {
    delta.X = 0;
  } else {
    delta.X = -caret.X;
    delta.Y += 1;
  }
}

void TCustomEasyEdit::ReactToStates(TCustomEasyEditSource& sender) {
  const TEasyEditSourceStates states = sender.States();
  const int first = sender.ChangedFirstLine();
  const int last = sender.ChangedLastLine();
  const bool edit = (states & csEdit) != 0;
  const bool textChanged = (states & (csEdit | csParagraphChanged)) != 0;

  // The number column holds the digits of the last line's number; a text loaded or replaced from outside
  // changes the count without saying so.
  if (states & (csCountChanged | csEdit | csParagraphChanged)) {
    const int numbersWidth = FLineNumbersWidth;
    ComputeLineNumbersWidth();
    if (FLineNumbersWidth != numbersWidth) {
      UpdateLayout();
      InvalidateAll();
    }
  }
  if (states & csCountChanged)
    UpdateScrollBars();

  if (!textChanged && (states & csVisibleChanged) == 0) {
    if (states & (csBookMarkChanged | csLineStyleChanged))
      InvalidateLines(first, last);
  } else {
    FView.SetBlockMark({-1, -1});
    FView.SetCaretWrapPart(0);
    RemovePagesBeyondText();
    if (textChanged && first >= 0 && ReformatLines(first, last, true))
      InvalidateLines(first, EasyToEndOfText);
    if (FPageType != ptNormal && last == EasyToEndOfText && first >= 0)
      PagesChanged(first);
    InvalidateLines(first, last);
  }

  // Lines removed below the view (an undone large paste) leave it past the end of the text; it comes back
  // so that the window is filled down to the last line, rather than following the caret onto the last row.
  if ((states & csCountChanged) && !InPageLayout() && TopLine() > MaxTopLine())
    ApplyTopLeft(std::max(MaxTopLine() - VisibleRows() + 1, 0), LeftCol());

  if (states & csUndo)
    RemoveSelection();

  if (((states & csPositionChanged) && IsActiveView()) || edit) {
    if (FLineDivider.HasOption(ldHighlightCurrentLine)) {
      const int oldLine = sender.CaretAtChangeStart().Y;
      InvalidateLines(oldLine, oldLine);
      InvalidateLines(sender.Caret().Y, sender.Caret().Y);
    }
    EndIncrementalSearch();
    if (!FView.Keeps(TEasyEditViewState::kpSelection) && !HasOption(eoPersistentBlocks))
      RemoveSelection();
    if (!FView.Keeps(TEasyEditViewState::kpSearchMatch) && FView.SearchMatch().Mode != smNone) {
      const TEasySelection match = FView.SearchMatch();
      FView.ClearSearchMatch();
      InvalidateTextRange(match.Start, match.End, match.Mode);
    }
    if (!FView.Keeps(TEasyEditViewState::kpCaretWrapPart))
      FView.SetCaretWrapPart(0);
    if (!FView.Keeps(TEasyEditViewState::kpRememberedColumn))
      FView.ClearRememberedColumn();
    if (IsActiveView()) {
      // Scrolling repaints the window itself, so a moved view needs nothing more here.
      if (sender.GoingToBookmark() && HasOption(eoCenterOnBookmark))
        CenterCaretLine(false);
      else
        MakeCaretVisible();
      UpdateCaret();
    }
  }

  if ((states & csReadOnlyChanged) && HasOption(eoUseReadOnlyColor))
    InvalidateAll();

  if (states & csParserChanged) {
    if (AlwaysWraps())
      ReformatLines(0, EasyToEndOfText, true);
    ApplyParserColors(sender);
    InvalidateAll();
  }

  if (states & csVisibleChanged) {
    UpdateScrollBars();
    InvalidateAll();
  }

  if (sender.Parser() || sender.IsLiveSpellActive()) {
    const int count = sender.Lines().GetCount();
    const int target = std::min(RowToLine(TopLine()) + HighlightAhead, count - 1);
    const bool manyLines = first >= 0 && last != first;
    if (target >= 0 && (manyLines || target >= sender.ParsedUpTo()))
      sender.ParseToLine(target);
  }

  DoSourceChanged(states);
  if (states & (csPositionChanged | csEdit)) {
    if (HasOption(eoHighlightBrackets))
      RematchBrackets();
    DoSelectionChanged();
  }
}

void TCustomEasyEdit::ApplyParserColors(TCustomEasyEditSource& source) {
  TCustomEasyParser* parser = source.Parser();
  if (!parser || FView.KeepColor())
    return;
  const TColor back = parser->GetDefaultBackColor();
  if (back == clNoColor)
    return;
  if (back != FColor) {
    FColor = back;
    FCanvasBrush.SetColor(back);
  }
  RefreshMetrics();
  parser->ApplyColors(&FColors, false);
}

void TCustomEasyEdit::ReformatAll() {
  ReformatLines(0, EasyToEndOfText, false);
  UpdateLayout();
  RemovePagesBeyondText();
  MakeCaretVisible();
  UpdateCaret();
  if (FHideScrollBars) {
    FView.LongestLineChanges().Widen(0, EasyToEndOfText);
    UpdateScrollBars();
  }
  RemoveSelection();
  FView.ClearSearchMatch();
  RefreshMetrics();
  if (HasOption(eoHighlightBrackets))
    RematchBrackets();
  InvalidateAll();
}

void TCustomEasyEdit::RemoveSelection() {
  if (!FView.HasSelection())
    return;
  const TEasySelection old = FView.Selection();
  FView.ClearSelection();
  InvalidateTextRange(old.Start, old.End, old.Mode);
}

void TCustomEasyEdit::DoSourceChanged(TEasyEditSourceStates states) {
  if (OnSourceChanged)
    OnSourceChanged(*this, states);
}

void TCustomEasyEdit::DoSelectionChanged() {
  if (OnSelectionChanged)
    OnSelectionChanged(*this);
}
