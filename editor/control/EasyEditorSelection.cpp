// The editor's selection: the one setter every change goes through, the tests built on it, extending it from
// the keyboard, block marks, hiding a block, and the selected text.
#include <algorithm>
#include <utility>

#include "editor/control/EasyEditor.h"
#include "editor/commands/EasySelStrings.h"
#include "text/lines/EasyStrings.h"
#include "text/lines/EasyWideStrings.h"

namespace {

// Orders positions by line, then by column, so (5,2) comes before (0,3); equal positions are not
// before each other.
bool Before(TPoint a, TPoint b) { return a.Y < b.Y || (a.Y == b.Y && a.X < b.X); }

// Positions on the edge of a one-line or one-column block move the edge the caret went towards.
void MoveBlockEdge(int anchor, int caret, int& low, int& high) {
  // For a one-line or one-column block, the caret's side of the anchor picks the edge: low = high
  // = 4 with the caret at 2 gives 2..4. Otherwise the edge the anchor sat on is moved.
  if (low == high)
    (caret < anchor ? low : high) = caret;
  else if (anchor == low)
    low = caret;
  else
    high = caret;
}

} // namespace

// Maps a requested mode onto FBlockSelMode. smNone always passes through. Under bsBoth a block is
// granted only when asked for and BlockSelectionAllowed; every other request becomes a stream.
TEasySelectionMode TCustomEasyEdit::CheckSelectionMode(TEasySelectionMode mode) const {
  if (mode == smNone)
    return smNone;
  switch (FBlockSelMode) {
  case bsStream:
    return smStream;
  case bsBlock:
    return BlockSelectionAllowed() ? smBlock : smNone;
  case ebsNone:
    return smNone;
  case bsBoth:
    return mode == smBlock && BlockSelectionAllowed() ? smBlock : smStream;
  }
  return smNone;
}

// A stream is empty unless start is strictly before end. A block is empty when inverted on either
// axis, or when it is zero columns wide under eoReduceBlockSel, where the end column is exclusive.
// Any other mode counts as empty.
bool TCustomEasyEdit::IsSelectionEmpty(TPoint start, TPoint end, TEasySelectionMode mode) const {
  if (mode == smStream)
    return !Before(start, end);
  if (mode == smBlock)
    return start.Y > end.Y || start.X > end.X || (start.X == end.X && HasOption(eoReduceBlockSel));
  return true;
}

// Every selection change goes through this setter: it normalizes the mode, skips a no-op, repaints
// the old range, stores the new one, repaints it, then notifies.
void TCustomEasyEdit::SetSelection(TPoint start, TPoint end, TEasySelectionMode mode) {
  mode = CheckSelectionMode(mode);
  const TEasySelection old = FView.Selection();
  if (mode == old.Mode && start == old.Start && end == old.End)
    return;
  // The old range is invalidated before it is replaced, so its highlight gets repainted away.
  InvalidateTextRange(old.Start, old.End, old.Mode);
  TEasySelection next = old;
  next.Start = start;
  next.End = end;
  // When selection is disabled or the range is empty, the default selection is stored, so old
  // positions and wrap parts are reset too.
  next.Mode = SelectionEnabled() && !IsSelectionEmpty(start, end, mode) ? mode : smNone;
  if (next.Mode == smNone)
    next = {};
  FView.SetSelection(next);
  InvalidateTextRange(next.Start, next.End, next.Mode);
  // During a source change no notification is raised here; DeleteSelection raises SelectionChanged
  // itself after EndChange.
  if (!EditSource().InChange())
    SelectionChanged();
}

// Keeps the positions but asks for smNone, which SetSelection turns into the default selection.
void TCustomEasyEdit::Deselect() {
  const TEasySelection& sel = FView.Selection();
  SetSelection(sel.Start, sel.End, smNone);
}

void TCustomEasyEdit::SelectionChanged() {
  // Any selection change forgets a hidden block, so ToggleBlockVisible can no longer bring it
  // back.
  FBlockHidden = false;
  if (HasOption(eoHighlightBrackets))
    RematchBrackets();
  DoSelectionChanged();
}

void TCustomEasyEdit::SetBlockSelMode(TEasyBlockSelMode value) {
  if (value == FBlockSelMode)
    return;
  FBlockSelMode = value;
  const TEasySelection sel = FView.Selection();
  if (sel.Mode != smNone) {
    // Set it again as it is: the check runs against the new value.
    FView.ClearSelection();
    SetSelection(sel.Start, sel.End, sel.Mode);
  }
}

// Stream ends are exclusive: for Start (3,1) and End (2,4), (1,4) is inside and (2,4) is not. A
// block's end column is inclusive unless eoReduceBlockSel is set.
bool TCustomEasyEdit::IsInsideSelection(TPoint pos) const {
  const TEasySelection& sel = FView.Selection();
  if (sel.Mode == smStream) {
    if (pos.Y < sel.Start.Y || pos.Y > sel.End.Y)
      return false;
    if (pos.Y == sel.Start.Y && pos.X < sel.Start.X)
      return false;
    return pos.Y != sel.End.Y || pos.X < sel.End.X;
  }
  if (sel.Mode == smBlock) {
    if (pos.Y < sel.Start.Y || pos.Y > sel.End.Y || pos.X < sel.Start.X)
      return false;
    return HasOption(eoReduceBlockSel) ? pos.X < sel.End.X : pos.X <= sel.End.X;
  }
  return false;
}

// With no selection every position counts as an edge. A block also has its two other corners as
// edges.
bool TCustomEasyEdit::IsSelectionEdge(TPoint pos) const {
  const TEasySelection& sel = FView.Selection();
  if (sel.Mode == smNone)
    return true;
  if (pos == sel.Start || pos == sel.End)
    return true;
  return sel.Mode == smBlock && (pos == TPoint{sel.End.X, sel.Start.Y} || pos == TPoint{sel.Start.X, sel.End.Y});
}

// Gives the half-open column range [first, last) on a line; middle stream lines run to WrapMaxCol.
// A stream ending at column 0 yields 0..0 on its last line, so false is returned.
bool TCustomEasyEdit::SelectionRangeOnLine(int line, int& first, int& last) const {
  const TEasySelection& sel = FView.Selection();
  if (sel.Mode == smNone || line < sel.Start.Y || line > sel.End.Y)
    return false;
  if (sel.Mode == smBlock) {
    first = sel.Start.X;
    last = sel.End.X + (HasOption(eoReduceBlockSel) ? 0 : 1);
  } else {
    first = line == sel.Start.Y ? sel.Start.X : 0;
    last = line == sel.End.Y ? sel.End.X : WrapMaxCol;
  }
  return first < last;
}

void TCustomEasyEdit::ExtendSelection(TEasySelectionMode mode, TEasyCommandCode code) {
  mode = CheckSelectionMode(mode);
  const TCustomEasyEditSource& source = EditSource();
  const TPoint before = source.Caret();
  const bool persistent = HasOption(eoPersistentBlocks);
  if (!FView.HasSelection())
    FSelAnchor = before;
  // With persistent blocks the anchor is the caret before the move; otherwise it is the anchor
  // saved when the selection began.
  const TPoint anchor = persistent ? before : FSelAnchor;
  const TEasySelection sel = FView.Selection();
  // With persistent blocks the end the caret stands on follows it; otherwise the selection always runs
  // from the fixed anchor to the caret.
  const bool moveEnd = persistent && sel.Mode != smNone && IsSelectionEdge(anchor);
  // The navigation runs inside a kpSelection keep of the view.
  FView.BeginKeep(TEasyEditViewState::kpSelection);
  NavigateCommand(code);
  FView.EndKeep(TEasyEditViewState::kpSelection);
  const TPoint caret = source.Caret();
  TPoint start = anchor;
  TPoint end = caret;
  // In a stream, whichever end equals the anchor is replaced by the caret.
  if (moveEnd && sel.Mode == smStream) {
    start = sel.Start;
    end = sel.End;
    (anchor == sel.Start ? start : end) = caret;
  } else if (moveEnd) {
    start = sel.Start;
    end = sel.End;
    // In a block, the horizontal and vertical edges are moved independently.
    MoveBlockEdge(anchor.X, caret.X, start.X, end.X);
    MoveBlockEdge(anchor.Y, caret.Y, start.Y, end.Y);
  }
  if (mode == smBlock) {
    // Each axis is swapped on its own, so a block's start is always its top-left corner.
    if (start.X > end.X)
      std::swap(start.X, end.X);
    if (start.Y > end.Y)
      std::swap(start.Y, end.Y);
  } else if (Before(end, start) && !(start.Y == end.Y && FWordWrap && moveEnd)) {
    std::swap(start, end);
  }
  SetSelection(start, end, mode);
  // Records the caret's wrap part on the end it lies on. This is written straight to the view, so
  // nothing is repainted or notified a second time.
  if (FView.HasSelection()) {
    TEasySelection s = FView.Selection();
    const TEasyWrapPart part = FView.CaretWrapPart();
    if (s.Start == caret)
      s.StartWrapPart = part;
    else if (s.End == caret)
      s.EndWrapPart = part;
    FView.SetSelection(s);
  }
}

void TCustomEasyEdit::MarkBlock(bool begin) {
  const TPoint caret = EditSource().Caret();
  const TEasySelection sel = FView.Selection();
  if (sel.Mode != smNone) {
    // With a selection, the start (begin) or the end moves to the caret and the mode is kept.
    SetSelection(begin ? caret : sel.Start, begin ? sel.End : caret, sel.Mode);
    return;
  }
  const TPoint mark = FView.BlockMark();
  // A mark exists only when both coordinates are non-negative. With mark (0,5), caret (0,2) and
  // begin false, the range runs backward and stays empty.
  if (mark.X >= 0 && mark.Y >= 0) {
    // A backward rectangle is empty: nothing is selected, yet the mark moves.
    SetSelection(begin ? caret : mark, begin ? mark : caret, smStream);
    FView.SetBlockMark(caret);
    return;
  }
  FView.SetBlockMark(caret);
}

void TCustomEasyEdit::ToggleBlockVisible(TEasyCommandCode /*code*/) {
  if (FView.HasSelection()) {
    const TEasySelection sel = FView.Selection();
    Deselect();
    FHiddenBlock = sel;
    // This is set after Deselect, because Deselect's SelectionChanged resets FBlockHidden.
    FBlockHidden = true;
  } else if (FBlockHidden) {
    SetSelection(FHiddenBlock.Start, FHiddenBlock.End, FHiddenBlock.Mode);
  }
}

void TCustomEasyEdit::SelectAll() {
  const TEasyStrings& lines = Lines();
  const int last = lines.GetCount() - 1;
  // A text with no lines leaves the selection unchanged.
  if (last < 0)
    return;
  SetSelection({0, 0}, {EditSource().LineDisplayLength(last), last}, smStream);
}

void TCustomEasyEdit::SelectLine() {
  const int line = EditSource().Caret().Y;
  // Ends at column 0 of the next line, so the line break is included.
  SetSelection({0, line}, {0, line + 1}, smStream);
}

WideString TCustomEasyEdit::SelText() {
  TEasySelStrings& lines = SelStrings();
  WideString text;
  const int count = lines.GetCount();
  for (int i = 0; i < count; ++i) {
    text += lines.Get(i);
    text += u"\r\n";
  }
  // Strips at most two trailing CR/LF characters, which removes the final separator: lines "a" and
  // "" give "a\r\n\r\n", which becomes "a\r\n".
  for (int i = 0; i < 2 && !text.empty() && (text.back() == u'\r' || text.back() == u'\n'); ++i)
    text.pop_back();
  return text;
}

void TCustomEasyEdit::SetSelText(const WideString& value) {
  if (value == SelText())
    return;
  TCustomEasyEditSource& source = EditSource();
  // The deletion and the insertion form one ckInsert change.
  source.BeginChange(ckInsert);
  if (FView.HasSelection())
    DeleteSelection();
  TEasyStrings lines;
  SplitTextLines(value, [&](std::u16string_view line) { lines.Add(WideString(line)); });
  // When the text ends in CR or LF, an empty last line is appended, so the insertion ends after
  // that break.
  if (!value.empty() && (value.back() == u'\r' || value.back() == u'\n'))
    lines.Add(WideString());
  // As a stream, with the caret behind the text; what was inserted is not left selected.
  InsertLines(lines, smStream);
  Deselect();
  source.EndChange();
}

void TCustomEasyEdit::SetSelLength(int value) {
  if (value == SelLength())
    return;
  const TCustomEasyEditSource& source = EditSource();
  const TEasyStrings& lines = source.Lines();
  const TPoint start = FView.HasSelection() ? FView.Selection().Start : source.Caret();
  // Character index arithmetic: a line break counts two.
  const auto textPos = [&](int line, int column) {
    // Without kept tabs, a column equals a character index.
    if (!source.KeepsTabs() || line >= lines.GetCount())
      return column;
    int offset = 0;
    int width = 0;
    return source.TabStops().ColumnToCharPos(lines.GetRaw(line), column, offset, width);
  };
  // The start column becomes a character index clamped to the raw line length, and value is then
  // added.
  int remaining = std::min(textPos(start.Y, start.X), static_cast<int>(start.Y < lines.GetCount()
                                                                            ? lines.GetRawLength(start.Y)
                                                                            : 0)) +
                  value;
  TPoint end{0, start.Y};
  while (end.Y < lines.GetCount()) {
    const int size = lines.GetRawLength(end.Y);
    if (remaining <= size || end.Y == lines.GetCount() - 1) {
      const int index = std::min(remaining, size);
      end.X = source.CharIndexToColumn(lines.GetRaw(end.Y), index);
      break;
    }
    remaining -= size + 2;
    ++end.Y;
  }
  SetSelection(start, end, smStream);
  FView.BeginKeep(TEasyEditViewState::kpSelection);
  // The caret moves to the new end inside a kpSelection keep.
  EditSource().SetCaretPoint(end);
  FView.EndKeep(TEasyEditViewState::kpSelection);
}

void TCustomEasyEdit::DeleteSelection() {
  const TEasySelection sel = FView.Selection();
  if (sel.Mode == smNone)
    return;
  TCustomEasyEditSource& source = EditSource();
  // A read-only source leaves both the text and the selection as they are.
  if (source.GetReadOnly())
    return;
  source.BeginChange(ckDeleteSelection);
  // The selection is cleared directly, so SelectionChanged is raised explicitly below.
  FView.ClearSelection();
  if (sel.Mode == smStream)
    DeleteHiddenLinesInSelection(sel);
  if (sel.Mode == smBlock) {
    // The block width in columns includes the end column unless eoReduceBlockSel is set.
    const int width = sel.End.X - sel.Start.X + (HasOption(eoReduceBlockSel) ? 0 : 1);
    for (int line = sel.Start.Y; line <= sel.End.Y && line < source.Lines().GetCount(); ++line) {
      // Deleting columns takes a tab cut by the right edge whole; its part outside the block stays.
      BreakTabAtColumn(line, sel.Start.X + width);
      source.SetCaretPos(sel.Start.X, line);
      source.DeleteChars(width);
    }
    source.SetCaretPoint(sel.Start);
  } else if (sel.Start.Y == sel.End.Y) {
    source.SetCaretPoint(sel.Start);
    source.DeleteChars(sel.End.X - sel.Start.X);
  } else {
    // The last line's part first, in its own columns; then each following line is joined and cleared.
    const int lastLine = std::min(sel.End.Y, source.Lines().GetCount() - 1);
    if (lastLine == sel.End.Y && sel.End.X > 0) {
      source.SetCaretPos(0, lastLine);
      source.DeleteChars(sel.End.X);
    }
    source.SetCaretPoint(sel.Start);
    source.DeleteChars(EasyToEndOfText);
    // Each join brings the next line up behind the caret. The lines in the middle are then cut
    // away, and the last line's remaining part stays.
    for (int line = sel.Start.Y + 1; line <= lastLine; ++line) {
      source.JoinLines();
      if (line < lastLine)
        source.DeleteChars(EasyToEndOfText);
    }
  }
  source.EndChange();
  InvalidateTextRange(sel.Start, sel.End, sel.Mode);
  SelectionChanged();
}

void TCustomEasyEdit::BreakTabAtColumn(int line, int column) {
  TCustomEasyEditSource& source = EditSource();
  if (!source.KeepsTabs() || line >= source.Lines().GetCount())
    return;
  int offset = 0;
  int widening = 0;
  source.TabStops().ColumnToCharPos(source.Lines().GetRaw(line), column, offset, widening);
  // A zero offset means the column does not fall inside a tab, so nothing changes.
  if (offset == 0)
    return;
  // The tab starting at column minus offset is replaced by widening + 1 spaces.
  source.SetCaretPos(column - offset, line);
  source.DeleteChars(1);
  source.InsertText(WideString(static_cast<std::size_t>(widening + 1), u' '));
}

void TCustomEasyEdit::DeleteHiddenLinesInSelection(const TEasySelection& sel) {
  TCustomEasyEditSource& source = EditSource();
  TEasyStrings& lines = source.Lines();
  const int head = sel.End.Y;
  const int markLength = source.CollapsedMarkLength(head);
  // Only applies with srAllowHiddenLines and a collapsed mark drawn on the selection's end line.
  if (!source.HasOption(srAllowHiddenLines) || markLength == 0)
    return;
  // The selection reaches into the mark drawn for the collapsed lines: they go with it.
  const int length = source.LineDisplayLength(head);
  const int low = std::min(sel.Start.X, sel.End.X);
  const int high = std::max(sel.Start.X, sel.End.X);
  // The selection must overlap the mark's columns: with a display length of 10 and a mark length
  // of 3, a column range reaching 11 overlaps and 10 does not.
  if (high <= length || low >= length + markLength)
    return;
  const int first = head + 1;
  int last = first - 1;
  // Collects the consecutive invisible lines after the head whose level is at least that of the
  // first one.
  while (last + 1 < lines.GetCount() && !lines.IsLineVisible(last + 1) &&
         lines.GetLineLevel(last + 1) >= lines.GetLineLevel(first))
    ++last;
  // Each hidden line is joined to the head and cut off again, so the caret never enters the hidden lines,
  // which would open the block.
  for (int line = first; line <= last; ++line) {
    source.SetCaretPos(length, head);
    source.JoinLines();
    source.SetCaretPos(length, head);
    source.DeleteChars(EasyToEndOfText);
  }
}
