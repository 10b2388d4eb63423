// The positions of one pair of bracket characters in the highlighted lines, for matching them quickly.
#pragma once

#include "text/base/EasySortedList.h"
#include "text/base/EasyTypes.h"

// X is the 0-based character position in line Y.
struct TEasyBracketItem {
  int X = 0;
  int Y = 0;
  bool IsOpen = false;
};

// Ordered by line, then position.
class TEasyBracketsList : public TEasyObjectSortedList<TEasyBracketItem, TPoint> {
public:
  TEasyBracketsList() { SetDuplicates(dupAccept); }

  int Compare(TEasyBracketItem* const& a, TEasyBracketItem* const& b) const override;
  int CompareKey(TEasyBracketItem* const& item, const TPoint& pos) const override;

  void AddBracket(int x, int y, bool isOpen);
  // Index of the first item at or after pos; Count() when none.
  int IndexOfPos(TPoint pos) const;
  // From pos just after an opening bracket: the closing item that brings the nesting back to 0. Items below
  // lastLine are not looked at, so a caller can bound the walk.
  bool FindClosing(TPoint& pos, int lastLine = 0x7FFFFFFF) const;
  const TEasyBracketItem& Bracket(int index) const { return *Items(index); }

  // Drops the items of lines first .. last.
  void RemoveLines(int first, int last);
  // Moves the items of lines at or after fromLine by delta lines.
  void ShiftLines(int fromLine, int delta);
};
