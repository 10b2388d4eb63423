// Edit source: the text primitives and caret moves, each one change transaction that records its undo.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "text/source/EasyEditSource.h"
#include "text/source/EasyEditSourceScopes.h"
#include "text/base/EasyFlagScope.h"
#include "text/base/EasyUtils.h"

int TCustomEasyEditSource::GetCaretTextPos() const {
  if (!KeepsTabs())
    return FCaret.X;
  int offset = 0;
  int width = 0;
  return FTabStops.ColumnToCharPos(FLines->GetRaw(FCaret.Y), FCaret.X, offset, width);
}

int TCustomEasyEditSource::LineDisplayLength(int line) const {
  if (!KeepsTabs())
    return FLines->GetRawLength(line);
  WideString scratch;
  const std::u16string_view text = FLines->GetRawView(line, scratch);
  return FTabStops.CharPosToColumn(text, static_cast<int>(text.size()));
}

bool TCustomEasyEditSource::CanEditLine(int line) const {
  return !GetReadOnly() && !FLines->IsLineReadOnly(line);
}

void TCustomEasyEditSource::InsertTextEx(const WideString& s, std::span<const std::uint16_t> extra) {
  if (!s.empty())
    InsertAtCaret(s, extra);
}

// A caret inside a kept tab inserts at the tab with spaces up to the caret; a caret beyond the line end
// inserts at the end with spaces up to the caret. Either way the spaces belong to the insertion, so that
// undo takes them back too, and caret records around it let undo delete from the insertion point.
void TCustomEasyEditSource::InsertAtCaret(const WideString& s, std::span<const std::uint16_t> extra) {
  const int y = FCaret.Y;
  if (!CanEditLine(y) || !CanEdit(s, extra))
    return;
  TEditScope edit(*this);
  TChangeScope change(*this, ckInsert);
  if (y >= FLines->GetCount())
    AppendLinesUpToCaret();
  WideString text = FLines->GetRaw(y);
  const int size = static_cast<int>(text.size());
  int index = FCaret.X;
  int tabOffset = 0;
  if (KeepsTabs()) {
    int width = 0;
    index = FTabStops.ColumnToCharPos(text, FCaret.X, tabOffset, width);
  }
  const int padding = std::max(index - size, 0);
  index = std::min(index, size);
  const int back = tabOffset + padding; // columns from the insertion point to the caret
  WideString inserted(static_cast<std::size_t>(back), u' ');
  inserted += s;
  if (inserted.empty())
    return;
  const int length = static_cast<int>(inserted.size());
  const int column = FCaret.X - back;
  text.insert(static_cast<std::size_t>(index), inserted);
  BeforeEdit(column, length, ckInsert);
  FLines->Put(y, std::move(text));
  AfterEdit(ckInsert);
  AddUndoBackFromCaret(ukInsert, length, back);
  MarkChangedRange(column, static_cast<int>(std::min<std::int64_t>(std::int64_t{column} + length, EasyToEndOfText)),
                   true, y, y);
  ReparseEditedLine(y);
  ShiftMarksAt(column, length, 0);
}

void TCustomEasyEditSource::DeleteChars(int count) {
  const int y = FCaret.Y;
  if (count <= 0 || y >= FLines->GetCount() || !CanEditLine(y) || !CanEdit({}, {}))
    return;
  std::optional<TChangeScope> change;
  int tabOffset = 0;
  int tabWidth = 0;
  if (KeepsTabs() && !Undoing()) {
    FTabStops.ColumnToCharPos(FLines->GetRaw(y), FCaret.X, tabOffset, tabWidth);
    if (tabOffset > 0) {
      // The part of the tab before the caret becomes spaces, so the caret stands on the tab itself; one
      // transaction, so that undo takes both back together.
      change.emplace(*this, ckDelete);
      MoveCaret(-tabOffset, 0);
      InsertText(WideString(static_cast<std::size_t>(tabOffset), u' '));
      MoveCaret(tabOffset, 0);
      FTabStops.ColumnToCharPos(FLines->GetRaw(y), FCaret.X, tabOffset, tabWidth);
      if (tabOffset > 0)
        return;
    }
  }
  const WideString text = FLines->GetRaw(y);
  const int size = static_cast<int>(text.size());
  const int pos = GetCaretTextPos();
  if (pos >= size)
    return;
  int chars = size - pos;
  if (KeepsTabs() && !Undoing()) {
    // Every character that starts before the last column deleted goes, a tab included.
    const int endColumn = static_cast<int>(std::min<std::int64_t>(std::int64_t{FCaret.X} + count, EasyToEndOfText));
    int endIndex = FTabStops.ColumnToCharPos(text, endColumn, tabOffset, tabWidth);
    if (tabOffset > 0)
      ++endIndex;
    chars = std::clamp(endIndex - pos, 0, chars);
  } else {
    chars = std::min(count, chars);
  }
  if (chars == 0)
    return;
  if (!change)
    change.emplace(*this, ckDelete);
  const int columns =
      KeepsTabs() ? FTabStops.CharPosToColumn(text, pos + chars) - FTabStops.CharPosToColumn(text, pos) : chars;
  TEditScope edit(*this);
  BeforeEdit(FCaret.X, chars, ckDelete);
  if (HasOption(srAllowUndo)) {
    auto* store = new TStoreStringRec;
    store->Text = text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(chars));
    const std::span<const std::uint16_t> styles = FLines->GetLineStyles(y);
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
  MarkChangedRange(FCaret.X, static_cast<int>(std::min<std::int64_t>(std::int64_t{FCaret.X} + columns, EasyToEndOfText)),
                   true, y, y);
  ReparseEditedLine(y);
  ShiftMarks(-columns, 0);
}

void TCustomEasyEditSource::JoinLines() {
  const int y = FCaret.Y;
  if (y + 1 >= FLines->GetCount() || !CanEditLine(y) || !CanEditLine(y + 1) || !CanEdit({}, {}))
    return;
  // While undoing, blanks after the caret would keep the line from joining where it was split.
  const WideString text = FLines->GetRaw(y);
  const std::size_t kept =
      Undoing() ? std::max(TrimRightW(text).size(), static_cast<std::size_t>(std::max(GetCaretTextPos(), 0)))
                : text.size();
  if (kept >= text.size() && FCaret.X < LineDisplayLength(y))
    return;
  TEditScope edit(*this);
  TChangeScope change(*this, ckJoin);
  if (kept < text.size()) {
    FLines->Put(y, text.substr(0, kept));
    MarkChangedRange(0, EasyToEndOfText, true, y, y);
    ReparseEditedLine(y);
  }
  if (FCaret.X < LineDisplayLength(y))
    return;
  if (GetCaretTextPos() > FLines->GetRawLength(y))
    InsertAtCaret({}, {});
  const int lineLength = LineDisplayLength(y);
  if (lineLength < FCaret.X)
    return; // the padding was refused
  WideString joined = FLines->GetRaw(y);
  joined += FLines->GetRaw(y + 1);
  BeforeEdit(FCaret.X, 0, ckJoin);
  FLines->Put(y, std::move(joined));
  FLines->Delete(y + 1);
  AfterEdit(ckJoin);
  if (HasOption(srAllowUndo))
    AddUndoWithCaret(ukJoin, 0);
  MarkChangedRange(0, EasyToEndOfText, true, EasyToEndOfText, y);
  ReparseEditedLine(y);
  ShiftMarks(lineLength, -1);
}

void TCustomEasyEditSource::SplitLine() {
  const int y = FCaret.Y;
  if (GetReadOnly() || (y < FLines->GetCount() && !CanEditLine(y)) || !CanEdit({}, {}))
    return;
  if (FLines->GetCount() > 0 && y >= FLines->GetCount())
    return;
  if (FLines->GetCount() == 0 && y > 0)
    return;
  TEditScope edit(*this);
  TChangeScope change(*this, ckSplit);
  if (FLines->GetCount() == 0)
    FLines->Add({});
  SplitCaretLine();
  if (!Undoing())
    TrimTrailingBlanks(false);
}

// A split beyond the line end or inside a tab is recorded where the text breaks, so that undo joins the
// line as it was.
void TCustomEasyEditSource::SplitCaretLine() {
  const int y = FCaret.Y;
  const WideString text = FLines->GetRaw(y);
  const int size = static_cast<int>(text.size());
  int pos = FCaret.X;
  if (KeepsTabs()) {
    int offset = 0;
    int width = 0;
    pos = FTabStops.ColumnToCharPos(text, FCaret.X, offset, width);
    if (offset > 0)
      ++pos; // the tab stays on the first line
  }
  pos = std::min(pos, size);
  // Columns from where the text breaks to the caret: the padding beyond the end, or minus the rest of a tab.
  const int back = FCaret.X - (KeepsTabs() ? FTabStops.CharPosToColumn(text, pos) : pos);
  WideString tail = text.substr(static_cast<std::size_t>(pos));
  WideString head = text.substr(0, static_cast<std::size_t>(pos));
  BeforeEdit(FCaret.X, 0, ckSplit);
  FLines->Insert(y + 1, std::move(tail));
  if (FLines->IsLineExpanded(y) || FLines->IsLineCollapsed(y)) {
    FLines->SetLineInBlock(y + 1, false);
    FLines->SetLineLevel(y + 1, FLines->GetLineLevel(y));
  }
  if (static_cast<int>(head.size()) != FLines->GetRawLength(y))
    FLines->Put(y, std::move(head));
  AfterEdit(ckSplit);
  AddUndoBackFromCaret(ukSplit, 0, back);
  MarkChangedRange(0, EasyToEndOfText, true, EasyToEndOfText, y);
  ReparseEditedLine(y);
  ShiftMarksAt(FCaret.X - back, -pos, 1);
}

// Lines added below the text for a caret beyond its end are recorded as splits, so that undo removes them.
void TCustomEasyEditSource::AppendLinesUpToCaret() {
  const TPoint caret = FCaret;
  MarkChangedRange(0, 0, true, EasyToEndOfText, FLines->GetCount());
  if (FLines->GetCount() == 0)
    FLines->Add({});
  const int last = FLines->GetCount() - 1;
  ApplyCaretMove(LineDisplayLength(last) - FCaret.X, last - FCaret.Y);
  while (FLines->GetCount() <= caret.Y) {
    SplitCaretLine();
    ApplyCaretMove(-FCaret.X, 1);
  }
  ApplyCaretMove(caret.X - FCaret.X, caret.Y - FCaret.Y);
}

// Undo and redo repeat an edit where the text changed, not where the caret stood, so marks move by that
// place both ways.
void TCustomEasyEditSource::ShiftMarksAt(int column, int colDelta, int lineDelta) {
  const int caretColumn = FCaret.X;
  FCaret.X = column;
  struct TRestore {
    int& Column;
    int Value;
    ~TRestore() { Column = Value; }
  } restore{FCaret.X, caretColumn};
  ShiftMarks(colDelta, lineDelta);
}

void TCustomEasyEditSource::AddUndoBackFromCaret(TEasyUndoKind kind, int number, int back) {
  if (!HasOption(srAllowUndo))
    return;
  if (back == 0) {
    AddUndoWithCaret(kind, number);
  } else if (GetUndoList().CarryPositions()) {
    auto* store = new TStoreStringRec;
    store->X = FCaret.X - back;
    store->Y = FCaret.Y;
    store->Data = number;
    AddUndo(kind, number, store);
  } else {
    AddUndo(ukCaret, 0, new TPoint{-back, 0});
    AddUndo(kind, number);
    AddUndo(ukCaret, 0, new TPoint{back, 0});
  }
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
  constexpr std::int64_t maxColumn = EasyToEndOfText;
  std::int64_t x = std::clamp<std::int64_t>(std::int64_t{FCaret.X} + dx, 0, maxColumn);
  std::int64_t y = std::clamp<std::int64_t>(std::int64_t{FCaret.Y} + dy, 0, maxColumn);
  if (!HasOption(srBeyondEof) || FPaged)
    y = std::min<std::int64_t>(y, std::max(FLines->GetCount() - 1, 0));
  dx = static_cast<int>(x - FCaret.X);
  dy = static_cast<int>(y - FCaret.Y);
  const int length = LineDisplayLength(static_cast<int>(y));
  if (x > length) {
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
  // Undo puts the caret back exactly where its records say.
  if (!Undoing())
    SnapCaretTarget(dx, dy);
  if (dx == 0 && dy == 0)
    return;
  TChangeScope change(*this, ckCaret);
  if (dy != 0 && !Undoing())
    TrimTrailingBlanks(!HasOption(srBeyondEol));
  ApplyCaretMove(dx, dy);
  // Undo puts the caret back where it was, which shows the line it was on.
  if ((FAbsoluteCaretMove || Undoing()) && !FLines->IsLineVisible(FCaret.Y))
    FLines->ExpandAbove(FCaret.Y);
}

void TCustomEasyEditSource::ApplyCaretMove(int dx, int dy) {
  if (dx == 0 && dy == 0)
    return;
  TChangeScope change(*this, ckCaret);
  FCaret.X += dx;
  FCaret.Y += dy;
  if (HasOption(srAllowUndo)) {
    if (GetUndoList().CarryPositions() && FChangeKind != ckInsert)
      AddUndo(ukCaret, 0);
    else
      AddUndo(ukCaret, 0, new TPoint{dx, dy});
  }
}

void TCustomEasyEditSource::SetCaretPos(int x, int y) {
  TFlagScope absolute(FAbsoluteCaretMove);
  MoveCaret(std::max(x, 0) - FCaret.X, std::max(y, 0) - FCaret.Y);
}

void TCustomEasyEditSource::PlaceCaret(int x, int y) {
  FCaret = {std::max(x, 0), std::max(y, 0)};
  if (!FLines->IsLineVisible(FCaret.Y))
    FLines->ExpandAbove(FCaret.Y);
}
