// Cells of the editor's character grid that text takes. East Asian wide and full-width characters are drawn
// double-width by the fonts, so they take two cells; every other UTF-16 unit takes one (a surrogate pair
// therefore two, which holds for the wide characters and pictographs beyond the first plane). Columns stay
// character positions; only where a column lies on the grid follows these counts.
#pragma once

#include <string_view>

bool IsWideChar(char16_t c);
inline int CharCells(char16_t c) { return IsWideChar(c) ? 2 : 1; }

// Cells of the columns [From, To) of Text; columns past its end take one cell each.
int CellsBetween(std::u16string_view text, int from, int to);

// The column under pixel X, counted from the left of column From, with CellWidth pixels per cell; X left of
// that column gives From. With Round, the right half of a character gives the column after it.
int ColumnAtX(std::u16string_view text, int from, int x, int cellWidth, bool round);
