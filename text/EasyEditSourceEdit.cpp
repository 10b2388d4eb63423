// Edit source: the text primitives and caret moves, each one change transaction that records its undo.
#include <algorithm>
#include <utility>

#include "text/EasyEditSource.h"
#include "text/EasyEditSourceScopes.h"

namespace {

// Sets the flag for the scope's lifetime and restores the previous value on exit, so nested scopes
// undo correctly. Copying is deleted because a copy would restore the flag twice.
class TFlagScope {
public:
  explicit TFlagScope(bool& flag) : FFlag(flag), FOld(flag) { FFlag = true; }
  ~TFlagScope() { FFlag = FOld; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& FFlag;
  bool FOld;
};

} // namespace

// The caret's X is a display column; when tabs are kept, tab stops turn it into a character index
// within the line.
int TCustomEasyEditSource::GetCaretTextPos() const {
  if (!KeepsTabs())
    return FCaret.X;
  int offset = 0;
  int width = 0;
  return FTabStops.ColumnToCharPos(FLines->GetRaw(FCaret.Y), FCaret.X, offset, width);
}

// Counts tab widths when tabs are kept, so the result compares with caret columns.
int TCustomEasyEditSource::LineDisplayLength(int line) const {
  const WideString& text = FLines->GetRaw(line);
  const int length = static_cast<int>(text.size());
  return KeepsTabs() ? FTabStops.CharPosToColumn(text, length) : length;
}

bool TCustomEasyEditSource::CanEditLine(int line) const {
  return !GetReadOnly() && !FLines->IsLineReadOnly(line);
}

// Inserting past the last line first adds empty lines. Inserting past the line's end pads with
// spaces: on "ab" with the caret at column 5, inserting "x" gives "ab   x". The undo record,
// changed range and mark shift all use the inserted length.
void TCustomEasyEditSource::InsertTextEx(const WideString& s, std::span<const std::uint16_t> extra) {
  const int y = FCaret.Y;
  if (s.empty() || !CanEditLine(y) || !CanEdit(s, extra))
    return;
  TEditScope edit(*this);
  TChangeScope change(*this, ckInsert);
  if (y >= FLines->GetCount()) {
    // Lines are about to be added, so the change runs from the old line count to the end of the
    // text.
    MarkChangedRange(0, 0, true, EasyToEndOfText, FLines->GetCount());
    while (FLines->GetCount() <= y)
      FLines->Add({});
  }
  const int pos = GetCaretTextPos();
  const int length = static_cast<int>(s.size());
  WideString text = FLines->GetRaw(y);
  if (static_cast<int>(text.size()) < pos)
    text.resize(static_cast<std::size_t>(pos), u' ');
  text.insert(static_cast<std::size_t>(pos), s);
  BeforeEdit(FCaret.X, length, ckInsert);
  FLines->Put(y, std::move(text));
  AfterEdit(ckInsert);
  if (HasOption(srAllowUndo))
    AddUndoWithCaret(ukInsert, length);
  MarkChangedRange(FCaret.X, FCaret.X + length, true, y, y);
  ReparseEditedLine(y);
  ShiftMarks(length, 0);
}

// count is in display columns when tabs are kept and no undo is running; otherwise it is in
// characters. EasyToEndOfText deletes to the end of the line, and the result is clamped to the
// characters after the caret.
void TCustomEasyEditSource::DeleteChars(int count) {
  const int y = FCaret.Y;
  if (count <= 0 || y >= FLines->GetCount() || !CanEditLine(y) || !CanEdit({}, {}))
    return;
  const WideString& text = FLines->GetRaw(y);
  const int size = static_cast<int>(text.size());
  const int pos = GetCaretTextPos();
  if (pos >= size)
    return;
  int chars = size - pos;
  if (count != EasyToEndOfText) {
    if (KeepsTabs() && !Undoing()) {
      int offset = 0;
      int width = 0;
      chars = FTabStops.ColumnToCharPos(text, FCaret.X + count, offset, width) - pos;
    } else {
      chars = count;
    }
    chars = std::clamp(chars, 0, size - pos);
  }
  if (chars == 0)
    return;
  TEditScope edit(*this);
  TChangeScope change(*this, ckDelete);
  BeforeEdit(FCaret.X, chars, ckDelete);
  if (HasOption(srAllowUndo)) {
    auto* store = new TStoreStringRec;
    store->Text = text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(chars));
    const std::span<const std::uint16_t> styles = FLines->GetLineStyles(y);
    // Styles go into the undo record only when the line has style entries covering the whole
    // deleted range.
    if (static_cast<int>(styles.size()) >= pos + chars)
      store->Styles.assign(styles.begin() + pos, styles.begin() + pos + chars);
    store->X = FCaret.X;
    store->Y = y;
    AddUndo(ukDelete, chars, store);
  }
  WideString changed = text;
  changed.erase(static_cast<std::size_t>(pos), static_cast<std::size_t>(chars));
  FLines->Put(y, std::move(changed));
  AfterEdit(ckDelete);
  MarkChangedRange(FCaret.X, FCaret.X + count, true, y, y);
  ReparseEditedLine(y);
  ShiftMarks(-count, 0);
}

// Joins only when the caret is at or past the end of the display line. The line is padded with
// spaces up to the caret before the next line is appended, so the join point is the caret column.
void TCustomEasyEditSource::JoinLines() {
  const int y = FCaret.Y;
  if (y + 1 >= FLines->GetCount() || !CanEditLine(y) || !CanEditLine(y + 1) || !CanEdit({}, {}))
    return;
  const int lineLength = LineDisplayLength(y);
  if (FCaret.X < lineLength)
    return;
  TEditScope edit(*this);
  TChangeScope change(*this, ckJoin);
  WideString text = FLines->GetRaw(y);
  const int pos = GetCaretTextPos();
  if (static_cast<int>(text.size()) < pos)
    text.resize(static_cast<std::size_t>(pos), u' ');
  text += FLines->GetRaw(y + 1);
  BeforeEdit(FCaret.X, 0, ckJoin);
  FLines->Put(y, std::move(text));
  FLines->Delete(y + 1);
  AfterEdit(ckJoin);
  if (HasOption(srAllowUndo))
    AddUndoWithCaret(ukJoin, 0);
  MarkChangedRange(0, EasyToEndOfText, true, EasyToEndOfText, y);
  ReparseEditedLine(y);
  // Marks on the removed line move up one line and right by the old line's length.
  ShiftMarks(lineLength, -1);
}

void TCustomEasyEditSource::SplitLine() {
  const int y = FCaret.Y;
  if (GetReadOnly() || (y < FLines->GetCount() && !CanEditLine(y)) || !CanEdit({}, {}))
    return;
  if (FLines->GetCount() > 0 && y >= FLines->GetCount())
    return;
  TEditScope edit(*this);
  TChangeScope change(*this, ckSplit);
  if (FLines->GetCount() == 0) {
    if (y > 0)
      return;
    FLines->Add({});
  }
  const WideString& text = FLines->GetRaw(y);
  // A caret past the line's end splits at the end, giving an empty new line.
  const int pos = std::min(GetCaretTextPos(), static_cast<int>(text.size()));
  WideString tail = text.substr(static_cast<std::size_t>(pos));
  WideString head = text.substr(0, static_cast<std::size_t>(pos));
  BeforeEdit(FCaret.X, 0, ckSplit);
  FLines->Insert(y + 1, std::move(tail));
  // The line made from a folded line is placed outside the block, at the same fold level.
  if (FLines->IsLineExpanded(y) || FLines->IsLineCollapsed(y)) {
    FLines->SetLineInBlock(y + 1, false);
    FLines->SetLineLevel(y + 1, FLines->GetLineLevel(y));
  }
  // The head is a prefix of the line, so the same size means the line is unchanged and needs no
  // write.
  if (head.size() != FLines->GetRaw(y).size())
    FLines->Put(y, std::move(head));
  AfterEdit(ckSplit);
  if (HasOption(srAllowUndo))
    AddUndoWithCaret(ukSplit, 0);
  MarkChangedRange(0, EasyToEndOfText, true, EasyToEndOfText, y);
  ReparseEditedLine(y);
  ShiftMarks(-pos, 1);
}

void TCustomEasyEditSource::InsertLine(int index, const WideString& s) {
  if (GetReadOnly())
    return;
  TChangeScope change(*this, ckInsert);
  if (index > 0)
    SetCaretPos(LineDisplayLength(index - 1), index - 1);
  else
    SetCaretPos(0, 0);
  SplitLine();
  SetCaretPos(0, index);
  InsertText(s);
}

void TCustomEasyEditSource::Clear() {
  if (GetReadOnly())
    return;
  TEditScope edit(*this);
  TChangeScope change(*this, ckOther);
  // The bookmarks are cleared with the text, so their change is flagged.
  FStates |= csBookMarkChanged;
  FLines->Clear();
  ClearMarks();
  MarkChangedRange(0, EasyToEndOfText, true, EasyToEndOfText, 0);
  FCaret = {0, 0};
  // The records describe a text that is gone.
  DropHistory();
}

void TCustomEasyEditSource::MoveCaret(int dx, int dy) {
  if (!InChange())
    FCaretAtChangeStart = FCaret;
  dx = std::max(dx, -FCaret.X);
  dy = std::max(dy, -FCaret.Y);
  if (!HasOption(srBeyondEof) || FPaged) {
    const int last = std::max(FLines->GetCount() - 1, 0);
    if (FCaret.Y + dy > last)
      dy = last - FCaret.Y;
  }
  const int length = LineDisplayLength(FCaret.Y + dy);
  if (FCaret.X + dx > length) {
    if (!HasOption(srBeyondEol)) {
      if (!Undoing())
        dx = std::max(length, 0) - FCaret.X;
    } else {
      TEasySourceNotifyRec query{snCaretMoveQuery, nullptr, {dx, dy}};
      Notify(&query);
      dx = std::max(query.Position.X, -FCaret.X);
      dy = std::max(query.Position.Y, -FCaret.Y);
    }
  }
  if (dx == 0 && dy == 0)
    return;
  TChangeScope change(*this, ckCaret);
  FCaret.X += dx;
  FCaret.Y += dy;
  if (HasOption(srAllowUndo)) {
    // When the undo list stores positions itself, outside an insert the record needs no offset;
    // otherwise the offset (dx, dy) is kept so undo can reverse it.
    if (GetUndoList().CarryPositions() && FChangeKind != ckInsert)
      AddUndo(ukCaret, 0);
    else
      AddUndo(ukCaret, 0, new TPoint{dx, dy});
  }
  // Only absolute moves made through SetCaretPos unfold the blocks hiding the target line.
  if (FAbsoluteCaretMove && !FLines->IsLineVisible(FCaret.Y))
    FLines->ExpandAbove(FCaret.Y);
}

void TCustomEasyEditSource::SetCaretPos(int x, int y) {
  TFlagScope absolute(FAbsoluteCaretMove);
  MoveCaret(std::max(x, 0) - FCaret.X, std::max(y, 0) - FCaret.Y);
}

// Sets the caret directly: no change scope, no undo record and no clamping to the text, only to
// zero; it still unfolds a hidden target line.
void TCustomEasyEditSource::PlaceCaret(int x, int y) {
  FCaret = {std::max(x, 0), std::max(y, 0)};
  if (!FLines->IsLineVisible(FCaret.Y))
    FLines->ExpandAbove(FCaret.Y);
}
