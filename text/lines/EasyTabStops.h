// Tab stops of a document: where a tab character ends, and conversions between display columns and
// character positions of lines that keep their tabs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/WideString.h"

// Before the last stop the next tab position is the first stop after the column; from the last stop on the
// last interval repeats (the stop itself when there is only one).
class TTabStopList {
public:
  TTabStopList() = default;

  // Numbers separated by commas or spaces, each at least 1 and above the one before. Raises EEasyError
  // "'%s' is not a valid integer value" or "Invalid Tab Stop" and keeps the stops; a text without numbers
  // gives the single stop 8.
  void SetText(const std::string& text);
  const std::string& GetText() const { return FText; }
  const std::vector<int>& Stops() const { return FStops; }

  // The first tab position after column col (0-based); 0x7FFFFFFF gives 0x7FFFFFFF.
  int GetTabPos(int col) const;
  // The last tab position before col; 0 when there is none.
  int GetPrevTabPos(int col) const;

  // The 0-based character index at display column col. Inside the columns a tab widens the line by (after
  // its first column, before the next tab position), the tab's index with offset = col - the tab's column
  // and width = its widening; otherwise offset and width are 0.
  int ColumnToCharPos(std::u16string_view text, int col, int& offset, int& width) const;
  // The display column of the character at 0-based index.
  int CharPosToColumn(std::u16string_view text, int index) const;
  // Each tab replaced by spaces up to the next tab position, left to right.
  WideString ExpandTabs(std::u16string_view text) const;

private:
  int Interval() const;

  std::string FText = "8";
  std::vector<int> FStops{8};
};
