// Edit source: words of a line, bounded by the delimiter set and by character #1.
#include <algorithm>

#include "text/source/EasyEditSource.h"

namespace {

// Character #1 ends a word without being in the delimiter set, and it belongs to the word before
// it.
constexpr char16_t kWordEnd = 1;

} // namespace

bool TCustomEasyEditSource::IsDelimiter(std::u16string_view text, int index) const {
  // Indexes outside the text count as delimiters, so the scans below stop at both ends without
  // their own bounds checks.
  return index < 0 || index >= static_cast<int>(text.size()) ||
         IsDelimiterChar(text[static_cast<std::size_t>(index)], FDelimiters);
}

bool TCustomEasyEditSource::GetWordBounds(TPoint pos, TPoint& start, TPoint& end, int mode) const {
  start = end = pos;
  const WideString text = FLines->GetRaw(pos.Y);
  const int size = static_cast<int>(text.size());
  const auto toIndex = [&](int column) { return ColumnToCharIndex(text, column); };
  const auto toColumn = [&](int index) { return CharIndexToColumn(text, index); };
  const auto endsWord = [&](int index) { return IsDelimiter(text, index) || text[static_cast<std::size_t>(index)] == kWordEnd; };

  int last = std::min(toIndex(std::max(pos.X, 0)), size);
  // From the character under pos it walks left past delimiters, so a position in the spaces after
  // a word picks that word; with only delimiters to the left it fails.
  while (last >= 0 && IsDelimiter(text, last))
    --last;
  if (last < 0)
    return false;
  int first = last;
  // A #1 just before the word belongs to the word before it, so it stops the walk.
  while (first > 0 && !endsWord(first - 1))
    --first;
  int after = last;
  while (after < size && !IsDelimiter(text, after) && text[static_cast<std::size_t>(after)] != kWordEnd)
    ++after;
  if (after < size && text[static_cast<std::size_t>(after)] == kWordEnd)
    ++after; // the marker ends the word and belongs to it
  // Mode 1 takes one trailing space and mode 2 all following delimiters: for "ab  cd" at column 0
  // the end is 2, 3 or 4 for modes 0, 1 and 2.
  if (mode == 1 && after < size && text[static_cast<std::size_t>(after)] == u' ')
    ++after;
  else if (mode == 2)
    while (after < size && IsDelimiter(text, after))
      ++after;
  start = {toColumn(first), pos.Y};
  end = {toColumn(after), pos.Y};
  return true;
}

WideString TCustomEasyEditSource::GetWordAt(TPoint pos, bool insideOnly) const {
  const WideString text = FLines->GetRaw(pos.Y);
  if (insideOnly) {
    int offset = 0;
    int width = 0;
    // Without kept tabs the column is used as the index; on a delimiter the result is empty
    // instead of the word before it.
    const int index = KeepsTabs() ? FTabStops.ColumnToCharPos(text, std::max(pos.X, 0), offset, width) : pos.X;
    if (IsDelimiter(text, index))
      return {};
  }
  TPoint start;
  TPoint end;
  if (!GetWordBounds(pos, start, end, 0))
    return {};
  const auto toIndex = [&](int column) { return ColumnToCharIndex(text, column); };
  // The bounds come back as columns and are turned into indexes into the same text.
  const int first = toIndex(start.X);
  return text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(toIndex(end.X) - first));
}
