// Bracket lists: bisection by position, nesting walk, and keeping line numbers right as lines come and go.
#include "text/source/EasyBracketsList.h"

#include <memory>

int TEasyBracketsList::Compare(TEasyBracketItem* const& a, TEasyBracketItem* const& b) const {
  return a->Y != b->Y ? EasyCompareValues(a->Y, b->Y) : EasyCompareValues(a->X, b->X);
}

// Uses the same order as Compare, so IndexOfPos's bisection agrees with the list.
int TEasyBracketsList::CompareKey(TEasyBracketItem* const& item, const TPoint& pos) const {
  return item->Y != pos.Y ? EasyCompareValues(item->Y, pos.Y) : EasyCompareValues(item->X, pos.X);
}

void TEasyBracketsList::AddBracket(int x, int y, bool isOpen) {
  Add(std::make_unique<TEasyBracketItem>(TEasyBracketItem{x, y, isOpen}));
}

// Example: for items (2,0), (5,0), (1,1), pos (5,0) gives mid 1 (equal, hi = 1), then mid 0 (less,
// lo = 1), so 1.
int TEasyBracketsList::IndexOfPos(TPoint pos) const {
  int lo = 0;
  int hi = Count();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (CompareKey(Items(mid), pos) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

bool TEasyBracketsList::FindClosing(TPoint& pos, int lastLine) const {
  // Depth 1 stands for the opening bracket just before pos; each open adds one and each close
  // takes one.
  int depth = 1;
  for (int i = IndexOfPos(pos); i < Count(); ++i) {
    const TEasyBracketItem& item = *Items(i);
    // Items are sorted by line, so nothing after this one lies at or above lastLine.
    if (item.Y > lastLine)
      return false;
    depth += item.IsOpen ? 1 : -1;
    if (depth == 0) {
      pos = {item.X, item.Y};
      return true;
    }
  }
  return false;
}

void TEasyBracketsList::RemoveLines(int first, int last) {
  if (first > last)
    return;
  // Column 0 finds the first item of line first, since X is never negative.
  const int from = IndexOfPos({0, first});
  int to = from;
  while (to < Count() && Items(to)->Y <= last)
    ++to;
  // When lines first .. last hold no items, to equals from and nothing is deleted.
  DeleteRange(from, to - from);
}

void TEasyBracketsList::ShiftLines(int fromLine, int delta) {
  if (delta == 0)
    return;
  // Items above fromLine keep their lines.
  for (int i = IndexOfPos({0, fromLine}); i < Count(); ++i)
    Items(i)->Y += delta; // every item from here moves alike, so the order holds
}
