// Tab stop parsing and the column conversions.
#include "text/lines/EasyTabStops.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "text/base/EasyError.h"

namespace {

// Stands for "no column": GetTabPos hands it back unchanged and clamps any larger result to it.
constexpr int kNoColumn = std::numeric_limits<int>::max();
constexpr int kDefaultStop = 8;

// Codes 1 to 32 (the control characters and space) separate items; NUL does not, so it stays
// inside an unquoted item.
bool IsSeparatorBlank(char c) { return c >= 1 && c <= ' '; }

// Items of a comma text: separated by commas or blanks; a comma after another gives an empty item; an
// item in double quotes may hold blanks and doubled quotes.
std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> items;
  std::size_t p = 0;
  const auto skipBlanks = [&] {
    while (p < text.size() && IsSeparatorBlank(text[p]))
      ++p;
  };
  skipBlanks();
  while (p < text.size()) {
    std::string item;
    // A quoted item ends at a single quote, or takes the rest of the text when no quote closes it;
    // a doubled quote adds one quote, so "a""b" gives a"b.
    if (text[p] == '"') {
      ++p;
      while (p < text.size()) {
        if (text[p] == '"') {
          if (p + 1 < text.size() && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      const std::size_t start = p;
      while (p < text.size() && !IsSeparatorBlank(text[p]) && text[p] != ',')
        ++p;
      item.assign(text.substr(start, p - start));
    }
    items.push_back(std::move(item));
    skipBlanks();
    // Only one comma is taken here, so in "4,,8" the loop meets the second comma at once, the
    // unquoted branch stops at it, and an empty item comes out between "4" and "8".
    if (p < text.size() && text[p] == ',') {
      ++p;
      skipBlanks();
    }
  }
  return items;
}

int ParseInteger(const std::string& item) {
  std::string_view digits = item;
  // from_chars takes no plus sign, so it is skipped here; a minus reaches from_chars and gives a
  // negative value that SetText refuses. An empty item, trailing characters or an overflow raise.
  if (!digits.empty() && digits.front() == '+')
    digits.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    throw EEasyError("'" + item + "' is not a valid integer value");
  return value;
}

} // namespace

void TTabStopList::SetText(const std::string& text) {
  // Setting the current text again skips parsing, so it cannot raise.
  if (text == FText)
    return;
  std::vector<int> stops;
  for (const std::string& item : SplitCommaText(text)) {
    const int stop = ParseInteger(item);
    // Stops must rise strictly; the throw comes before FStops and FText change, so the old stops
    // remain.
    if (stop < 1 || (!stops.empty() && stop <= stops.back()))
      throw EEasyError("Invalid Tab Stop");
    stops.push_back(stop);
  }
  // Only a blank text yields no items: a lone comma yields an empty item, which ParseInteger
  // refuses.
  if (stops.empty())
    stops.push_back(kDefaultStop);
  FStops = std::move(stops);
  FText = text;
}

int TTabStopList::Interval() const {
  // With stops 4,10 the interval is 6; with the single stop 8 it is 8. It is always positive, as
  // the stops rise strictly.
  return FStops.size() == 1 ? FStops.back() : FStops.back() - FStops[FStops.size() - 2];
}

int TTabStopList::GetTabPos(int col) const {
  if (col == kNoColumn)
    return kNoColumn;
  const int last = FStops.back();
  // upper_bound gives the first stop above col: with stops 4,10, col 3 gives 4 and col 5 gives 10.
  if (col < last)
    return *std::upper_bound(FStops.begin(), FStops.end(), col);
  const std::int64_t interval = Interval();
  // 64 bits keep a column near the int limit from overflowing. With stops 4,10 (interval 6): col
  // 10 gives 10 + (0 / 6 + 1) * 6 = 16, col 15 gives 16, col 16 gives 22.
  const std::int64_t next = last + ((static_cast<std::int64_t>(col) - last) / interval + 1) * interval;
  return static_cast<int>(std::min<std::int64_t>(next, kNoColumn));
}

int TTabStopList::GetPrevTabPos(int col) const {
  // Columns up to and including the first stop have no earlier stop.
  if (col <= FStops.front())
    return 0;
  const int last = FStops.back();
  if (col <= last)
    return *(std::lower_bound(FStops.begin(), FStops.end(), col) - 1);
  const std::int64_t interval = Interval();
  // The minus 1 keeps a column sitting on a stop from returning itself: with stops 4,10, col 16
  // gives 10 + (5 / 6) * 6 = 10 and col 17 gives 16.
  return static_cast<int>(last + ((static_cast<std::int64_t>(col) - last - 1) / interval) * interval);
}

int TTabStopList::ColumnToCharPos(std::u16string_view text, int col, int& offset, int& width) const {
  offset = 0;
  width = 0;
  int widening = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // widening counts the extra columns of the tabs passed so far.
    const int start = static_cast<int>(i) + widening; // the column the character begins at
    if (start >= col)
      break;
    if (text[i] != u'\t')
      continue;
    const int next = GetTabPos(start);
    const int extra = next - start - 1;
    // With stop 8 and "a\tb", col 3 lands in the tab at column 1 (next 8, extra 6), giving index
    // 1, offset 2, width 6; col 8 passes it and returns 8 - 6 = 2.
    if (col < next) {
      offset = col - start;
      width = extra;
      return static_cast<int>(i);
    }
    widening += extra;
  }
  // Past the text's last character each further column counts as one character.
  return col - widening;
}

int TTabStopList::CharPosToColumn(std::u16string_view text, int index) const {
  // index is clamped to 0 .. text.size(); positions past the end add one column each through the
  // final sum.
  const std::size_t end = std::min(text.size(), static_cast<std::size_t>(std::max(index, 0)));
  int column = 0;
  for (std::size_t i = 0; i < end; ++i)
    column = text[i] == u'\t' ? GetTabPos(column) : column + 1;
  // Adds the widening of the tabs among the first end characters: with stop 8, "\tx" and index 2,
  // column reaches 9, giving 2 + (9 - 2) = 9.
  return index + (column - static_cast<int>(end));
}

WideString TTabStopList::ExpandTabs(std::u16string_view text) const {
  WideString result;
  result.reserve(text.size());
  for (const char16_t c : text) {
    if (c == u'\t')
      result.append(static_cast<std::size_t>(GetTabPos(static_cast<int>(result.size())) - static_cast<int>(result.size())), u' ');
    else
      result += c;
  }
  return result;
}
