// Between a search, which counts the characters a line holds (a tab is one), and the caret and the marks,
// which count display columns.
#pragma once

#include "text/base/EasyTypes.h"
#include "text/source/EasyEditSource.h"

// The 1-based character position a search from display column column of the line text starts at: forward
// the first character that begins at or after the column, backward the last one that begins before it. A
// caret inside a tab stands behind the tab's start.
inline int SearchStartIndex(const TCustomEasyEditSource& source, const WideString& text, int column, bool forward) {
  int index = source.ColumnToCharIndex(text, column);
  if (source.CharIndexToColumn(text, index) < column)
    ++index;
  return forward ? index + 1 : index;
}

// The display columns from the start to the end of length characters from the 0-based index of line text.
inline TPoint MatchColumns(const TCustomEasyEditSource& source, const WideString& text, int index, int length) {
  return {source.CharIndexToColumn(text, index), source.CharIndexToColumn(text, index + length)};
}
