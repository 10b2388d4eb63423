// The word-wrap map of one editor: which rows of the wrapped view show which columns of which text line.
// Rows are made lazily from the top by the editor's wrap engine, so only a prefix of the text has rows.
#pragma once

#include <functional>
#include <memory>

#include "text/base/EasySortedList.h"
#include "text/base/EasyTypes.h"

// The column that ends the last row of a line, and the column that stands for "end of the line" in
// positions; conversions keep it as it is.
constexpr int WrapMaxCol = 0x7FFFFFFF;

struct TEasyWrapRow {
  int Line = 0;
  // The next row of the line starts here; WrapMaxCol for the line's last row.
  int EndCol = WrapMaxCol;
  int StartCol = 0;
};

// Rows ordered by (Line, EndCol); a row's index is its row number in the wrapped view.
class TEasyWrapList : public TEasyObjectSortedList<TEasyWrapRow, TEasyWrapRow> {
public:
  // Asks the wrap engine to wrap Count lines from FirstLine on and add their rows.
  using TNeedRowsEvent = std::function<void(TEasyWrapList& sender, int firstLine, int count)>;
  // Lines requested beyond the one a conversion needs, so rows come in chunks.
  static constexpr int ReadAhead = 256;

  ~TEasyWrapList() override { Clear(); }

  int Compare(TEasyWrapRow* const& row1, TEasyWrapRow* const& row2) const override;
  int CompareKey(TEasyWrapRow* const& row, const TEasyWrapRow& key) const override;

  TNeedRowsEvent OnNeedRows;

  int AddRow(int line, int startCol, int endCol);
  const TEasyWrapRow& Row(int index) const { return *Items(index); }

  // Asks for rows unless N (a row number when IsRow, else a line) already has them.
  void EnsureWrapped(int n, bool isRow);
  // (column in row, row) of a text position; unchanged when its line has no row.
  TPoint TextToWrapPos(TPoint pos, bool preferEnd);
  // (column, line) of a wrapped position; rows past the last one map to the last one.
  TPoint WrapToTextPos(TPoint pos);
  // As WrapToTextPos, but rows past the last one map to the unwrapped lines after it, one line per row.
  TPoint WrapToTextPosEx(TPoint pos);
  // The row of a wrapped position after asking for rows up to it, limited to the last row; -1 without
  // rows or for a negative row.
  int EnsureRow(TPoint pos);
  // The row showing a text position, -1 when its line has no rows. At a row boundary the row that ends
  // there when PreferEnd, else the row that starts there.
  int FindRow(TPoint pos, bool preferEnd);
  // Frees the rows of lines First .. Last.
  void DeleteLines(int first, int last);
};
