// The ascending indexes of a document's hidden lines, through which views turn line indexes into visible
// rows and back by bisection.
#pragma once

#include <algorithm>
#include <ranges>

#include "text/base/EasySortedList.h"

class TEasyVisibleLinesList : public TEasySortedList<int> {
public:
  // Hidden lines before line.
  int CountBefore(int line) const { return static_cast<int>(std::lower_bound(begin(), end(), line) - begin()); }

  bool Contains(int line) const { return std::binary_search(begin(), end(), line); }

  // The visible line with row visible lines before it. With the entries h0 < h1 < ..., hk - k is the row
  // the k-th hidden line would have, which never decreases, so the hidden lines before the answer are
  // those whose row is at most row.
  int LineOfRow(int row) const {
    const auto positions = std::views::iota(0, Count());
    const auto firstAfter = std::ranges::partition_point(positions, [&](int k) { return (*this)[k] - k <= row; });
    return row + static_cast<int>(firstAfter - positions.begin());
  }

  // Adds delta to every entry at or above line: lines were inserted or deleted there.
  void ShiftFrom(int line, int delta) {
    for (int k = CountBefore(line); k < Count(); ++k)
      SetItem(k, (*this)[k] + delta);
  }
};
