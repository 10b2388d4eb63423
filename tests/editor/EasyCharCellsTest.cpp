/*
 * Checks how many cells a UTF-16 character takes, and the column, cell and pixel conversions built
 * on that width.
 */
#include <gtest/gtest.h>

#include "editor/paint/EasyCharCells.h"

TEST(EasyCharCells, EastAsianWideAndFullWidthCharactersTakeTwoCells) {
  // East Asian wide and full-width characters take two cells. ASCII, other scripts, halfwidth
  // forms such as U+FF61 and U+FF9E, U+303F and each lone surrogate take one.
  const struct {
    char16_t c;
    int cells;
  } cases[] = {{u'a', 1},      {u'\t', 1},     {u'\u00E9', 1}, {u'\u0416', 1}, {u'\u00B6', 1},
               {u'\u65E5', 2}, {u'\u3042', 2}, {u'\u30A2', 2}, {u'\uAC00', 2}, {u'\u3000', 2},
               {u'\uFF21', 2}, {u'\uFFE5', 2}, {u'\uFF61', 1}, {u'\uFF9E', 1}, {u'\u303F', 1},
               {char16_t{0xD840}, 1}, {char16_t{0xDC0B}, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(CharCells(c.c), c.cells) << std::hex << static_cast<int>(c.c);
}

TEST(EasyCharCells, ColumnsAndPixelsAgreeOverWideCharacters) {
  const std::u16string_view text = u"// \u65E5\u672C\u8A9E";
  // Three narrow characters come before three wide ones, so columns 0 to 6 span 3 + 2 * 3 = 9
  // cells.
  EXPECT_EQ(CellsBetween(text, 0, 6), 9);
  EXPECT_EQ(CellsBetween(text, 3, 5), 4);
  EXPECT_EQ(CellsBetween(text, 4, 8), 6) << "past the end one cell a column";
  EXPECT_EQ(CellsBetween(text, 5, 5), 0);

  const int cw = 10;
  // With 10-pixel cells, the wide characters cover pixels 30 to 89. x 41 rounded passes the middle
  // (40) of the character at 30 to 49 and gives column 4. Past the end, each further 10 pixels is
  // one more column, and rounding applies there too: 106 gives 8.
  const struct {
    int x;
    bool round;
    int column;
  } cases[] = {
      {-5, false, 0}, {0, false, 0},  {29, false, 2}, {30, false, 3}, {49, false, 3}, {50, false, 4},
      {39, true, 3},  {41, true, 4},  {89, false, 5}, {90, false, 6}, {104, false, 7}, {106, true, 8},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ColumnAtX(text, 0, c.x, cw, c.round), c.column) << c.x << (c.round ? " rounded" : "");
  // x 25 passes the 20-pixel wide character at column 4 and lands in column 5.
  EXPECT_EQ(ColumnAtX(text, 4, 25, cw, false), 5) << "counted from column 4";
}
