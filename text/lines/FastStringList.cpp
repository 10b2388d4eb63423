// The byte-wise comparisons of the fast string list.
#include "text/lines/FastStringList.h"

#include <algorithm>

namespace {

unsigned char FoldAscii(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  // Only a..z fold; bytes from 0x80 on stay as they are, so accented letters compare by case.
  return b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - ('a' - 'A')) : b;
}

unsigned char AsByte(char c) { return static_cast<unsigned char>(c); }

template <unsigned char (*Map)(char)>
int CompareBytes(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  // Bytes compare unsigned, so bytes from 0x80 on sort after ASCII; with all common bytes equal
  // the shorter string is smaller, e.g. "ab" < "abc".
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = Map(a[i]);
    const unsigned char y = Map(b[i]);
    if (x != y)
      return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

int FastCompareItems(std::string_view item1, std::string_view item2) { return CompareBytes<AsByte>(item1, item2); }
int FastCompareItemsFolded(std::string_view item1, std::string_view item2) {
  return CompareBytes<FoldAscii>(item1, item2);
}
// Keys compare exactly as items; the prefix match comes from MatchPrefix cutting the key before
// calling these.
int FastCompareKey(std::string_view item, std::string_view key) { return CompareBytes<AsByte>(item, key); }
int FastCompareKeyFolded(std::string_view item, std::string_view key) { return CompareBytes<FoldAscii>(item, key); }
