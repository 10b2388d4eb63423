// Conversions between text positions and wrapped-view positions.
#include "text/lines/EasyWrapList.h"

int TEasyWrapList::Compare(TEasyWrapRow* const& row1, TEasyWrapRow* const& row2) const {
  return CompareKey(row1, *row2);
}

// Rows order by line, then by end column; StartCol plays no part, so a lookup key needs only Line
// and EndCol.
int TEasyWrapList::CompareKey(TEasyWrapRow* const& row, const TEasyWrapRow& key) const {
  if (row->Line != key.Line)
    return EasyCompareValues(row->Line, key.Line);
  return EasyCompareValues(row->EndCol, key.EndCol);
}

int TEasyWrapList::AddRow(int line, int startCol, int endCol) {
  // The braces follow the field order (Line, EndCol, StartCol), not the parameter order.
  return Add(std::make_unique<TEasyWrapRow>(TEasyWrapRow{line, endCol, startCol}));
}

void TEasyWrapList::EnsureWrapped(int n, bool isRow) {
  if (!OnNeedRows || n < 0)
    return;
  const int rows = Count();
  const int lastLine = rows > 0 ? Row(rows - 1).Line : 0;
  if (rows > 0 && (isRow ? n < rows : n <= lastLine))
    return;
  const int firstLine = rows > 0 ? lastLine + 1 : 0;
  const int count = ReadAhead + (isRow ? n - (rows - lastLine) : n);
  OnNeedRows(*this, firstLine, count);
}

int TEasyWrapList::FindRow(TPoint pos, bool preferEnd) {
  EnsureWrapped(pos.Y, false);
  int k = 0;
  FindKey(TEasyWrapRow{pos.Y, pos.X, 0}, k);
  const auto matches = [&](int index) {
    if (index < 0 || index >= Count())
      return false;
    const TEasyWrapRow& row = Row(index);
    return row.Line == pos.Y && pos.X >= row.StartCol &&
           (pos.X < row.EndCol || (pos.X == row.EndCol && (preferEnd || pos.X == WrapMaxCol)));
  };
  if (matches(k))
    return k;
  if (matches(k - 1))
    return k - 1;
  // Then the first later row of the same line ending at or past the column; reaching another line
  // gives -1.
  for (int index = k + 1; index < Count(); ++index) {
    const TEasyWrapRow& row = Row(index);
    if (row.Line != pos.Y)
      return -1;
    if (row.EndCol >= pos.X)
      return index;
  }
  return -1;
}

TPoint TEasyWrapList::TextToWrapPos(TPoint pos, bool preferEnd) {
  const int index = FindRow(pos, preferEnd);
  if (index < 0)
    return pos;
  const TEasyWrapRow& row = Row(index);
  return {pos.X == WrapMaxCol ? WrapMaxCol : pos.X - row.StartCol, index};
}

int TEasyWrapList::EnsureRow(TPoint pos) {
  if (pos.Y < 0)
    return -1;
  EnsureWrapped(pos.Y, true);
  return pos.Y < Count() ? pos.Y : Count() - 1;
}

TPoint TEasyWrapList::WrapToTextPos(TPoint pos) {
  const int index = EnsureRow(pos);
  if (index < 0)
    return pos;
  const TEasyWrapRow& row = Row(index);
  return {pos.X == WrapMaxCol ? WrapMaxCol : pos.X + row.StartCol, row.Line};
}

TPoint TEasyWrapList::WrapToTextPosEx(TPoint pos) {
  EnsureWrapped(pos.Y, true);
  if (Count() == 0 || pos.Y < Count())
    return WrapToTextPos(pos);
  return {pos.X, Row(Count() - 1).Line + pos.Y - (Count() - 1)};
}

void TEasyWrapList::DeleteLines(int first, int last) {
  if (Count() == 0 || first > last)
    return;
  int hi = 0;
  // Key (last, WrapMaxCol) sorts with line last's final row; hi steps back one when it lies past
  // the end or on a later line.
  FindKey(TEasyWrapRow{last, WrapMaxCol, 0}, hi);
  if (hi >= Count() || Row(hi).Line > last)
    --hi;
  int lo = hi;
  while (lo >= 0 && Row(lo).Line >= first)
    --lo;
  // With no row in first .. last, lo equals hi and nothing is deleted.
  DeleteRange(lo + 1, hi - lo);
}
