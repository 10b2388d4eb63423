// Marks that live beside the text and move with it: numbered bookmarks and line styles.
#pragma once

#include <cstdint>

#include "text/base/EasySortedList.h"
#include "text/base/EasyTypes.h"

// One mark: a bookmark (Index = its number) or a line style (X = 0, Index = the style number).
struct TEasyMarkRec {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Index = 0;
};

// Ordered by line, column and number; several marks may share a line. FindKey searches by line.
class TEasyBookMarkList : public TEasyObjectSortedList<TEasyMarkRec, int> {
public:
  TEasyBookMarkList() { SetDuplicates(dupAccept); }

  int Compare(TEasyMarkRec* const& a, TEasyMarkRec* const& b) const override;
  int CompareKey(TEasyMarkRec* const& item, const int& line) const override {
    return EasyCompareValues(item->Y, line);
  }

  // Adds (pos, index) unless that very mark exists.
  void AddMark(TPoint pos, int index);
  // The last mark with this number; false when there is none.
  bool FindMarkIndex(int index, int& position) const;
  // Removes the mark with this number and gives its line; false when there is none.
  bool RemoveMark(int index, int& line);
  // The number of a mark on the line, or -1.
  int GetMarkAt(int line) const;
  const TEasyMarkRec& Mark(int position) const { return *Items(position); }
  // Moves the marks after an edit at (x, y) that added lineDelta lines and colDelta columns; true when one
  // moved. On a join (lineDelta < 0) marks on line y stay and those of the joined line follow its text.
  bool ShiftPositions(int x, int y, int lineDelta, int colDelta);
};
