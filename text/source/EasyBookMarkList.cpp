// Bookmark and line-style lists: lookup by number and line, and the shift that keeps marks on their text.
#include "text/source/EasyBookMarkList.h"

#include <algorithm>
#include <memory>

// Orders by line, then column, then number, so all marks of one line lie next to each other.
int TEasyBookMarkList::Compare(TEasyMarkRec* const& a, TEasyMarkRec* const& b) const {
  if (a->Y != b->Y)
    return EasyCompareValues(a->Y, b->Y);
  if (a->X != b->X)
    return EasyCompareValues(a->X, b->X);
  return EasyCompareValues(a->Index, b->Index);
}

void TEasyBookMarkList::AddMark(TPoint pos, int index) {
  TEasyMarkRec probe{pos.X, pos.Y, index};
  int position = 0;
  // Find compares all three fields, so the same number at another position is added as a second
  // mark.
  if (Find(&probe, position))
    return;
  Add(std::make_unique<TEasyMarkRec>(probe));
}

// Scans from the end, so when a number has several marks the one sorted last wins.
bool TEasyBookMarkList::FindMarkIndex(int index, int& position) const {
  for (int i = Count() - 1; i >= 0; --i)
    if (Items(i)->Index == index) {
      position = i;
      return true;
    }
  position = -1;
  return false;
}

bool TEasyBookMarkList::RemoveMark(int index, int& line) {
  int position = 0;
  if (!FindMarkIndex(index, position))
    return false;
  line = Items(position)->Y;
  Delete(position);
  return true;
}

int TEasyBookMarkList::GetMarkAt(int line) const {
  int position = 0;
  return FindKey(line, position) ? Items(position)->Index : -1;
}

// Example: a split at (5, 3) with lineDelta 1 and colDelta -5 moves a mark at (7, 3) to (2, 4),
// while a mark at (2, 3) stays.
bool TEasyBookMarkList::ShiftPositions(int x, int y, int lineDelta, int colDelta) {
  if (lineDelta == 0 && colDelta == 0)
    return false;
  int first = 0;
  FindKey(y, first);
  bool moved = false;
  for (int i = first; i < Count(); ++i) {
    TEasyMarkRec& mark = *Items(i);
    if (lineDelta != 0) {
      // On a join every mark of line y keeps its place; on an insert only marks left of x do.
      if (mark.Y == y && (mark.X < x || lineDelta < 0))
        continue;
      // The joined line's marks take colDelta so they stay on their own text.
      if ((mark.Y == y && lineDelta > 0) || (lineDelta < 0 && mark.Y + lineDelta == y))
        mark.X += colDelta;
      mark.Y += lineDelta;
      moved = true;
    } else {
      // With no line change only line y moves; the list is sorted by line, so the first later line
      // ends the walk.
      if (mark.Y != y)
        break;
      // An insert moves a mark standing at x, a deletion only those past it: deleting 3 columns at
      // x = 4 takes a mark at 5 to max(2, 4) = 4.
      if (colDelta >= 0 ? mark.X >= x : mark.X > x) {
        // A mark inside deleted text stays at the deletion point rather than jump left of it.
        mark.X = std::max(mark.X + colDelta, x);
        moved = true;
      }
    }
  }
  // Column changes can put marks of one line out of order.
  if (moved)
    Sort();
  return moved;
}
