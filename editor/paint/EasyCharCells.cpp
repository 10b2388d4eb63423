// Cells of the character grid.
#include "editor/paint/EasyCharCells.h"

#include <algorithm>
#include <cstddef>

bool IsWideChar(char16_t c) {
  // Code units below the first range return at once, so Latin text skips the search.
  if (c < 0x1100)
    return false;
  // East Asian Width W and F in the first plane, in ascending order.
  static constexpr char16_t ranges[][2] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF}, {0xA960, 0xA97F}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE10, 0xFE19},
      {0xFE30, 0xFE6F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}};
  // upper_bound finds the first range starting after C. Only the range before it can hold C, and C
  // lies in it when C does not pass that range's end. For 0x3000 the found range is the one
  // starting at 0x3041, and the one before ends at 0x303E, so the result is true.
  const auto* range = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                                       [](char16_t value, const char16_t(&r)[2]) { return value < r[0]; });
  return range != std::begin(ranges) && c <= (range - 1)[0][1];
}

int CellsBetween(std::u16string_view text, int from, int to) {
  if (to <= from)
    return 0;
  const int length = static_cast<int>(text.size());
  // Each column counts one cell to begin with; every wide character inside the text adds one more.
  // Columns before 0 or past the end keep one cell.
  int cells = to - from;
  for (int i = std::max(from, 0); i < std::min(to, length); ++i)
    if (IsWideChar(text[static_cast<std::size_t>(i)]))
      ++cells;
  return cells;
}

int ColumnAtX(std::u16string_view text, int from, int x, int cellWidth, bool round) {
  if (x <= 0 || cellWidth <= 0)
    return from;
  const int length = static_cast<int>(text.size());
  int column = std::max(from, 0);
  int left = 0;
  // Adds each character's pixel width until X falls inside one. With cell width 8, no wide
  // characters and From 0, X 20 lies in column 2, which spans 16..24. Rounding keeps 2, because 4
  // is not more than half of 8.
  for (; column < length; ++column) {
    const int width = CharCells(text[static_cast<std::size_t>(column)]) * cellWidth;
    if (x < left + width)
      return round && x - left > width / 2 ? column + 1 : column;
    left += width;
  }
  // Past the end of the text the rest of X is counted in whole cells, rounded the same way.
  const int rest = x - left;
  int beyond = rest / cellWidth;
  if (round && rest - beyond * cellWidth > cellWidth / 2)
    ++beyond;
  return column + beyond;
}
