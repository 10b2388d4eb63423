// The editor's mouse: a press places the caret, starts a selection (stream, or column with Alt), selects a
// word or line on double and triple clicks, or picks up the selected text to drop it elsewhere; while the
// button is held a 30 ms timer extends the selection and scrolls the view. Clicks in the gutter raise the
// gutter events or fold blocks.
#include <QApplication>

#include <algorithm>

#include "editor/control/EasyEditor.h"

namespace {

// Interval in milliseconds of the AutoScroll timer. Each tick runs one MouseSelectionStep on the
// last stored mouse point, so a held button keeps extending the selection even when the mouse does
// not move.
constexpr int AutoScrollInterval = 30;

// Orders text positions by line first, then by column. Equal positions are not Before each other,
// so !Before(a, b) means a is at or after b. For example, (5, 2) is before (0, 3).
bool Before(TPoint a, TPoint b) { return a.Y < b.Y || (a.Y == b.Y && a.X < b.X); }

} // namespace

// Runs on every press, but only the first call sets up the timers. Later calls return at once, so
// the timeout is connected only once and a tick never runs two steps.
void TCustomEasyEdit::InitMouse() {
  if (FMouse.TimersReady)
    return;
  FMouse.TimersReady = true;
  FMouse.AutoScroll.setInterval(AutoScrollInterval);
  QObject::connect(&FMouse.AutoScroll, &QTimer::timeout, [this] { MouseSelectionStep(); });
  FMouse.TripleClickWindow.setSingleShot(true);
}

// The window hears of a cursor only when it differs from the stored one, so repeated moves over
// the same area do not call MouseCursorChanged again. Without a window the cursor is still stored.
void TCustomEasyEdit::SetMouseCursor(TEasyMouseCursor cursor) {
  if (cursor == FMouse.Cursor)
    return;
  FMouse.Cursor = cursor;
  if (FWindow)
    FWindow->MouseCursorChanged();
}

// The gutter spans from LeftOffset (0 in page layout) up to, but not including, TextLeft, in
// client x.
bool TCustomEasyEdit::PointInGutter(int x) {
  const int left = InPageLayout() ? 0 : LeftOffset();
  return x >= left && x < TextLeft();
}

// First clamps y into the text rows so ClientToTextPos gets a point inside the view. A point above
// or below the view then moves one row further than the nearest visible line. The wrap part is
// reset to 0 in those cases, since the shifted row's part is not known.
TPoint TCustomEasyEdit::MouseTextPos(TPoint point, TEasyWrapPart& wrapPart) {
  // Above or left of the text the caret goes one row or column beyond the view, which scrolls it.
  const TRect client = ClientRect();
  const int top = TextTop();
  // The std::max keeps the clamp range valid when the client area ends above the text top, where
  // Bottom - 1 would be less than top.
  const int clampedY = std::clamp(point.Y, top, std::max(client.Bottom - 1, top));
  TPoint pos = ClientToTextPos({point.X, clampedY}, EditSource().HasOption(srBeyondEol), wrapPart);
  if (point.Y < top) {
    const int row = std::max(LineToRow(pos.Y) - 1, 0);
    pos.Y = RowToLine(row);
    wrapPart = 0;
  } else if (point.Y >= client.Bottom && client.Bottom > top) {
    pos.Y = RowToLine(LineToRow(pos.Y) + 1);
    if (pos.Y >= Lines().GetCount() && !EditSource().HasOption(srBeyondEof))
      pos.Y = std::max(Lines().GetCount() - 1, 0);
    wrapPart = 0;
  }
  // Only when scrolled sideways, and not in page layout: the caret goes one column left of
  // LeftCol.
  if (point.X < TextLeft() && !InPageLayout() && LeftCol() > 0)
    pos.X = std::max(LeftCol() - 1, 0);
  return pos;
}

// Sets the wrap part first and holds it with kpCaretWrapPart while SetCaretPoint runs, so the move
// uses this part. kpSelection is held around both steps so the caret move leaves the selection
// alone. The keeps end in the reverse order of their begins.
void TCustomEasyEdit::MoveCaretKeepingSelection(TPoint pos, TEasyWrapPart wrapPart) {
  FView.BeginKeep(TEasyEditViewState::kpSelection);
  FView.SetCaretWrapPart(wrapPart);
  FView.BeginKeep(TEasyEditViewState::kpCaretWrapPart);
  EditSource().SetCaretPoint(pos);
  FView.EndKeep(TEasyEditViewState::kpCaretWrapPart);
  FView.EndKeep(TEasyEditViewState::kpSelection);
}

void TCustomEasyEdit::MouseDown(TEasyMouseButton button, TShiftState shift, int x, int y) {
  InitMouse();
  // A click starts afresh: the key after it is no second key of a chord, and no step of BRIEF's marking.
  EndPendingState();
  FMouse.Point = {x, y};
  FMouse.Shift = shift;
  // A press inside the triple-click window selects the whole line. moWordSelecting then makes the
  // release only end the operation, with no drop and no deselect.
  if (button == mbLeft && FMouse.TripleClickWindow.isActive()) {
    FMouse.TripleClickWindow.stop();
    SelectLine();
    FMouse.Operation = moWordSelecting;
    return;
  }
  StopCompletionAndHint();
  // The caret before the press becomes the anchor of a Shift+click, so the selection runs from the
  // old caret to the clicked point.
  const TPoint before = EditSource().Caret();
  const bool inGutter = PointInGutter(x);
  if (Enabled() && (button != mbRight || HasOption(eoMoveOnRightClick))) {
    // The selection stays for the decisions below: a press inside it picks it up.
    FView.BeginKeep(TEasyEditViewState::kpSelection);
    MoveCaretToPoint(x, y);
    FView.EndKeep(TEasyEditViewState::kpSelection);
  }
  if (button == mbLeft && SelectionEnabled()) {
    if ((shift & ssDouble) && !inGutter) {
      // A double click on a collapsed block's mark only expands the block.
      if (ExpandCollapsedAtPoint(x, y))
        return;
      FMouse.Operation = moWordSelecting;
      if (HasOption(eoDblClickLine)) {
        SelectLine();
      } else {
        // The anchor stays where the button went down; the first step takes its word in whole.
        FMouse.Anchor = EditSource().Caret();
        FMouse.AnchorAdjusted = false;
        // LastPos records the caret after the word is selected, so a later step counts only a move
        // away from that point.
        BlockCommand(ecSelectWord);
        FMouse.LastPos = EditSource().Caret();
        FMouse.AutoScroll.start();
        // The triple-click window opens only in this branch, because eoDblClickLine has already
        // selected the line.
        if (HasOption(eoTripleClickLine))
          FMouse.TripleClickWindow.start(QApplication::doubleClickInterval());
      }
    } else if (FMouse.Operation == moNone && !(shift & ssDouble)) {
      const bool inside = IsInsideSelection(EditSource().Caret());
      if (inside && HasOption(eoEnableDragging) && !ReadOnly()) {
        if (shift & ssShift) {
          // Shift+press inside the selection only sets LibraryDrag, so MouseUp's moNone case keeps
          // the selection instead of deselecting.
          FMouse.LibraryDrag = true;
        } else {
          // The timer's steps move the caret while the selection stays, and MouseUp drops the text
          // at the caret.
          FMouse.Operation = moDragPending;
          FMouse.LastPos = EditSource().Caret();
          FMouse.AutoScroll.start();
        }
      } else {
        Deselect();
        FMouse.Operation = moSelecting;
        FMouse.Anchor = EditSource().Caret();
        // A LastPos of (-1, -1) marks the next step as the first, which takes MovedRight from the
        // side of the anchor the point lies on.
        FMouse.LastPos = {-1, -1};
        FMouse.AnchorAdjusted = false;
        if (shift & ssShift) {
          // No timer runs for Shift+click: MouseMove does nothing while an operation is set, so
          // the selection next follows the mouse in MouseUp's final step.
          FMouse.Anchor = before;
          MouseSelectionStep();
        } else {
          FMouse.LastPos = EditSource().Caret();
          FMouse.AutoScroll.start();
        }
      }
    }
  }
  // A right press during an operation ends it and stops the timer.
  if (button == mbRight && FMouse.Operation != moNone)
    EndMouseOperation();
  // Both values are checked again at release: a link is followed, and a gutter click raised, only
  // when the press and the release both hit it.
  FMouse.LinkAtDown = IsLinkAtPoint(x, y);
  FMouse.GutterAtDown = inGutter;
}

// While an operation runs, only the point, shift state and Dragging are updated, and the timer
// does the work. When idle, the cursor is chosen: Hand over a link, Arrow over the gutter or over
// selection a press would pick up, Default elsewhere.
void TCustomEasyEdit::MouseMove(TShiftState shift, int x, int y) {
  FMouse.Point = {x, y};
  FMouse.Shift = shift;
  FMouse.Dragging = FMouse.Operation == moDragPending;
  if (FMouse.Operation != moNone)
    return;
  TrackCollapsedHint({x, y});
  if (IsLinkAtPoint(x, y))
    SetMouseCursor(TEasyMouseCursor::Hand);
  else if (PointInGutter(x) || DragCanStartAt(x, y))
    SetMouseCursor(TEasyMouseCursor::Arrow);
  else
    SetMouseCursor(TEasyMouseCursor::Default);
}

// The same test a press makes before it picks up the selection.
bool TCustomEasyEdit::DragCanStartAt(int x, int y) {
  // Fails at once when there is no selection, selection is off, dragging is off, or the text is
  // read-only.
  if (!HasSelection() || !SelectionEnabled() || !HasOption(eoEnableDragging) || ReadOnly())
    return false;
  TEasyWrapPart part = 0;
  // Maps the point directly, without MouseTextPos's clamping and row shifts.
  return IsInsideSelection(ClientToTextPos({x, y}, EditSource().HasOption(srBeyondEol), part));
}

// For the left button one last step runs, then each operation settles. moNone deselects unless a
// library drag was flagged. moSelecting keeps the selection only when the caret sits on its edge.
// moDragPending drops the selection at the caret, with an argument that is true unless Ctrl is
// held, and deselects if the drop fails.
void TCustomEasyEdit::MouseUp(TEasyMouseButton button, TShiftState shift, int x, int y) {
  FMouse.Point = {x, y};
  FMouse.Shift = shift;
  if (button == mbLeft) {
    // The release point counts even when no timer step has seen it yet.
    if (FMouse.Operation != moNone && FMouse.Operation != moWordSelecting)
      MouseSelectionStep();
    switch (FMouse.Operation) {
    case moNone:
      if (!FMouse.LibraryDrag)
        Deselect();
      break;
    case moSelecting:
      EndMouseOperation();
      if (!IsSelectionEdge(EditSource().Caret()))
        Deselect();
      break;
    case moDragPending:
      EndMouseOperation();
      if (!DropSelectionAtCaret(!(shift & ssCtrl)))
        Deselect();
      break;
    case moWordSelecting:
      EndMouseOperation();
      break;
    }
    if (FMouse.Operation == moNone && FMouse.LinkAtDown && IsLinkAtPoint(x, y))
      FollowLinkAtPoint(x, y);
  }
  // The gutter click is raised for any button, which is added to the shift state as ssLeft,
  // ssRight or ssMiddle. The line is mapped without beyond-EOL columns.
  if (FMouse.GutterAtDown && PointInGutter(x)) {
    const TShiftState buttonState = button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle;
    TEasyWrapPart part = 0;
    const int line = ClientToTextPos({x, y}, false, part).Y;
    GutterClick(line, GutterImageAt(line, x), static_cast<TShiftState>(shift | buttonState));
  }
  // These three reset after every release, whatever the button.
  FMouse.GutterAtDown = false;
  FMouse.LibraryDrag = false;
  FMouse.LinkAtDown = false;
}

// Only gutter double clicks are handled here; double clicks in the text reach MouseDown through
// ssDouble.
void TCustomEasyEdit::DblClick(int x, int y) {
  if (!PointInGutter(x))
    return;
  TEasyWrapPart part = 0;
  const int line = ClientToTextPos({x, y}, false, part).Y;
  GutterDblClick(line, GutterImageAt(line, x));
}

// Anchor and LastPos are left as they are; each press that starts an operation sets them again.
void TCustomEasyEdit::EndMouseOperation() {
  FMouse.AutoScroll.stop();
  SetMouseCursor(TEasyMouseCursor::Default);
  FMouse.Operation = moNone;
  FMouse.Dragging = false;
  FMouse.AnchorAdjusted = false;
  FMouse.MovedRight = false;
}

// Runs on each tick, on a Shift+press and at release, and does nothing when the mapped position
// has not changed. A pending drag only moves the caret and shows whether a drop is possible there.
// Otherwise the step updates the direction, snaps to words, moves the caret and selects from the
// anchor to the caret.
void TCustomEasyEdit::MouseSelectionStep() {
  if (FMouse.Operation == moNone)
    return;
  TEasyWrapPart part = 0;
  const TPoint pos = MouseTextPos(FMouse.Point, part);
  if (pos == FMouse.LastPos)
    return;
  if (FMouse.Operation == moDragPending) {
    FMouse.LastPos = pos;
    MoveCaretKeepingSelection(pos, part);
    SetMouseCursor(IsInsideSelection(pos) ? TEasyMouseCursor::NoDrop : TEasyMouseCursor::Drag);
    return;
  }
  TCustomEasyEditSource& source = EditSource();
  // MovedRight changes only when the column changes, so a purely vertical move keeps the last
  // direction. On the first step it comes from the side of the anchor.
  if (FMouse.LastPos.Y >= 0 && pos.X != FMouse.LastPos.X)
    FMouse.MovedRight = pos.X > FMouse.LastPos.X;
  else if (FMouse.LastPos.Y < 0)
    FMouse.MovedRight = !Before(pos, FMouse.Anchor);
  FMouse.LastPos = pos;
  // Alt asks for a column selection, which CheckSelectionMode may turn down.
  const TEasySelectionMode mode = CheckSelectionMode((FMouse.Shift & ssAlt) ? smBlock : smStream);
  TPoint target = pos;
  TPoint wordStart;
  TPoint wordEnd;
  const bool snapping = FMouse.Operation == moWordSelecting || HasOption(eoWordSelection);
  // Snapping needs stream mode and a point that lies inside a word on its own line. In word
  // selection, with the anchor at (4, 0) and the point at (10, 0) in a word spanning 8–12, the
  // target is (12, 0).
  if (mode == smStream && snapping && source.GetWordBounds(pos, wordStart, wordEnd, 0) && wordStart.Y == pos.Y &&
      pos.X >= wordStart.X && pos.X <= wordEnd.X) {
    const TPoint anchor = FMouse.Anchor;
    const bool after = !Before(pos, anchor);
    bool snapped = false;
    if (FMouse.Operation == moWordSelecting) {
      target = after ? wordEnd : wordStart;
      snapped = true;
    } else {
      // In a plain selection with eoWordSelection, the anchor's own word goes by characters. Other
      // words snap only while moving away from the anchor, so moving back toward it shrinks the
      // selection a character at a time.
      const bool holdsAnchor = anchor.Y == pos.Y && anchor.X >= wordStart.X && anchor.X <= wordEnd.X;
      const bool awayFromAnchor = FMouse.MovedRight == after;
      if (!holdsAnchor && awayFromAnchor) {
        target = FMouse.MovedRight ? wordEnd : wordStart;
        snapped = true;
      }
    }
    // The anchor's own word joins the selection whole, once.
    TPoint anchorStart;
    TPoint anchorEnd;
    // An anchor strictly inside a word moves to that word's start when moving right, or to its end
    // when moving left. AnchorAdjusted stops this from happening twice in one selection.
    if (snapped && !FMouse.AnchorAdjusted) {
      FMouse.AnchorAdjusted = true;
      if (source.GetWordBounds(anchor, anchorStart, anchorEnd, 0) && anchorStart.Y == anchor.Y &&
          anchor.X > anchorStart.X && anchor.X < anchorEnd.X)
        FMouse.Anchor = FMouse.MovedRight ? anchorStart : anchorEnd;
    }
  }
  // The mapped wrap part fits only the unsnapped point, so a snapped target gets part 0.
  MoveCaretKeepingSelection(target, target == pos ? part : 0);
  TPoint start = FMouse.Anchor;
  TPoint end = source.Caret();
  // Column mode sorts X and Y separately, giving the rectangle between the two corners. For
  // example, an anchor at (8, 2) and a caret at (3, 5) give (3, 2)–(8, 5).
  if (mode == smBlock) {
    if (start.X > end.X)
      std::swap(start.X, end.X);
    if (start.Y > end.Y)
      std::swap(start.Y, end.Y);
  } else if (Before(end, start)) {
    std::swap(start, end);
  }
  SetSelection(start, end, mode);
}

// Works only when hidden lines are allowed and collapse buttons are painted. The point is mapped
// with beyond-EOL columns so x can pass the line end. The mark spans from the display length to
// the display length plus the mark length, inclusive. For example, with a length of 20 and a mark
// length of 3, columns 20 to 23 expand the block.
bool TCustomEasyEdit::ExpandCollapsedAtPoint(int x, int y) {
  TCustomEasyEditSource& source = EditSource();
  if (!source.HasOption(srAllowHiddenLines) || (FCollapseOptions & coPaintCollapsedButtons) == 0)
    return false;
  TEasyWrapPart part = 0;
  const TPoint pos = ClientToTextPos({x, y}, true, part);
  const int markLength = source.CollapsedMarkLength(pos.Y);
  if (markLength == 0)
    return false;
  const int length = source.LineDisplayLength(pos.Y);
  if (pos.X < length || pos.X > length + markLength)
    return false;
  ExpandLine(pos.Y);
  return true;
}

// Returns the image index under x on the line, or -1. A fold button kept off the gutter is tested
// before eoPaintGutter, so it answers even when the gutter is not painted. Otherwise x is divided
// by the image width into the list of painted images. For example, with a width of 16, an offset
// of 0 and x = 20, cell 1 is the second image.
int TCustomEasyEdit::GutterImageAt(int line, int x) {
  const TEasyStrings& lines = Lines();
  if (line < 0 || line >= lines.GetCount())
    return -1;
  const TEasyImageList& images = FGutter.Images();
  // At least 1, so an image list of width 0 never causes a division by zero.
  const int width = std::max(images.Width(), 1);
  const bool head = lines.IsLineExpanded(line) || lines.IsLineCollapsed(line);
  // The fold button's index is 12 on a collapsed head and 13 on an expanded one; GutterClick
  // matches the same pair.
  const int button = lines.IsLineCollapsed(line) ? 12 : 13;
  const bool collapsing = EditSource().HasOption(srAllowHiddenLines);
  const bool buttonsOnGutter = (FCollapseOptions & coCollapseButtonOnGutter) != 0;
  // When kept off the gutter, the button sits one image width plus ButtonsIndent left of TextLeft.
  if (collapsing && !buttonsOnGutter && head && x >= TextLeft() - width - FGutter.ButtonsIndent())
    return button;
  if (!HasOption(eoPaintGutter))
    return -1;
  // The images in the order they are painted from the gutter's left edge.
  std::vector<int> shown;
  if (collapsing && buttonsOnGutter && head)
    shown.push_back(button);
  const TEasyLineStyle* style = FLineStyles.Find(EditSource().GetLineStyle(line));
  if (style && style->ImageIndex() >= 0 && style->ImageIndex() < images.Count())
    shown.push_back(style->ImageIndex());
  const int bookmark = EditSource().BookMarks().GetMarkAt(line);
  if (bookmark >= 0 && bookmark < images.Count())
    shown.push_back(bookmark);
  const int cell = (x - (InPageLayout() ? 0 : LeftOffset())) / width;
  return cell >= 0 && cell < static_cast<int>(shown.size()) ? shown[static_cast<std::size_t>(cell)] : -1;
}

// A click on the fold button toggles the block and raises no OnGutterClick. Any other click goes
// to the handler, if one is set.
void TCustomEasyEdit::GutterClick(int line, int index, TShiftState shift) {
  if (EditSource().HasOption(srAllowHiddenLines) && (index == 12 || index == 13)) {
    ToggleCollapsed(line);
    return;
  }
  if (OnGutterClick)
    OnGutterClick(*this, line, index, shift);
}

// The shift state passed on is always ssLeft | ssDouble.
void TCustomEasyEdit::GutterDblClick(int line, int index) {
  if (OnGutterDblClick)
    OnGutterDblClick(*this, line, index, ssLeft | ssDouble);
}
