// Finding a text inside one line where it is stored: the first unit is looked for eight units at a time,
// then the rest is compared in place.
#include "text/EasyLineScan.h"

#include <algorithm>
#include <cwctype>
#include <locale.h>
#include <utility>
#include <vector>
#include <wctype.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// (upper case, unit) for every unit whose upper case is another unit, ordered by upper case: the units
// that fold onto a given one besides itself.
const std::vector<std::pair<char16_t, char16_t>>& FoldingUnits() {
  static const auto* units = [] {
    auto* list = new std::vector<std::pair<char16_t, char16_t>>();
    const auto& table = WideUpCaseTable();
    for (unsigned c = 0; c < 0x10000; ++c)
      if (table[c] != c)
        list->emplace_back(table[c], static_cast<char16_t>(c));
    std::sort(list->begin(), list->end());
    return list;
  }();
  return *units;
}

} // namespace

const std::array<char16_t, 0x10000>& WideUpCaseTable() {
  static const auto* table = [] {
    auto* t = new std::array<char16_t, 0x10000>();
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    for (unsigned c = 0; c < 0x10000; ++c) {
      wint_t upper = c;
      if (c < 0xD800 || c > 0xDFFF)
        upper = utf8 ? towupper_l(static_cast<wint_t>(c), utf8) : std::towupper(static_cast<wint_t>(c));
      // A mapping out of the basic plane would change the length; such characters stay.
      (*t)[c] = upper <= 0xFFFF ? static_cast<char16_t>(upper) : static_cast<char16_t>(c);
    }
    if (utf8)
      freelocale(utf8);
    return t;
  }();
  return *table;
}

TEasyLineScanner::TEasyLineScanner(std::u16string_view pattern, bool foldCase)
    : FPattern(pattern), FFold(foldCase), FUpCase(&WideUpCaseTable()) {
  if (FPattern.empty())
    return;
  if (!FFold) {
    FFirst[0] = FPattern[0];
    FFirstCount = 1;
    return;
  }
  for (char16_t& c : FPattern)
    c = (*FUpCase)[c];
  const char16_t first = FPattern[0];
  std::vector<char16_t> units;
  if ((*FUpCase)[first] == first)
    units.push_back(first);
  const auto& folding = FoldingUnits();
  const auto range = std::equal_range(folding.begin(), folding.end(), std::pair<char16_t, char16_t>(first, 0),
                                      [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto it = range.first; it != range.second; ++it)
    units.push_back(it->second);
  if (units.size() <= FFirst.size()) {
    std::copy(units.begin(), units.end(), FFirst.begin());
    FFirstCount = static_cast<int>(units.size());
  }
}

bool TEasyLineScanner::MatchesAt(const char16_t* at) const {
  const std::size_t length = FPattern.size();
  if (!FFold)
    return std::char_traits<char16_t>::compare(at, FPattern.data(), length) == 0;
  const auto& upCase = *FUpCase;
  for (std::size_t k = 0; k < length; ++k)
    if (upCase[at[k]] != FPattern[k])
      return false;
  return true;
}

// The first start in [start, line.size() - pattern size] where the pattern matches; npos for none.
std::size_t TEasyLineScanner::FindForward(std::u16string_view line, std::size_t start) const {
  const std::size_t last = line.size() - FPattern.size();
  const char16_t* const data = line.data();
  std::size_t i = start;
  if (FFirstCount == 0) {
    for (; i <= last; ++i)
      if (MatchesAt(data + i))
        return i;
    return std::u16string_view::npos;
  }
#if defined(__SSE2__)
  __m128i first[4];
  for (int k = 0; k < FFirstCount; ++k)
    first[k] = _mm_set1_epi16(static_cast<short>(FFirst[static_cast<std::size_t>(k)]));
  while (i + 8 <= last + 1) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    __m128i hits = _mm_cmpeq_epi16(units, first[0]);
    for (int k = 1; k < FFirstCount; ++k)
      hits = _mm_or_si128(hits, _mm_cmpeq_epi16(units, first[k]));
    // Two mask bits per unit.
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
      mask &= mask - 1; // the unit's second bit
      if (MatchesAt(data + at))
        return at;
    }
    i += 8;
  }
#endif
  const auto* const firstEnd = FFirst.begin() + FFirstCount;
  for (; i <= last; ++i)
    if (std::find(FFirst.begin(), firstEnd, data[i]) != firstEnd && MatchesAt(data + i))
      return i;
  return std::u16string_view::npos;
}

int TEasyLineScanner::Find(std::u16string_view line, int from, bool forward) const {
  const std::size_t length = FPattern.size();
  if (length == 0 || line.empty() || length > line.size())
    return 0;
  const std::size_t last = line.size() - length;
  if (forward) {
    const std::size_t start = from < 1 ? 0 : static_cast<std::size_t>(from - 1);
    if (start > last)
      return 0;
    const std::size_t at = FindForward(line, start);
    return at == std::u16string_view::npos ? 0 : static_cast<int>(at + 1);
  }
  if (from < 1)
    return 0;
  for (std::size_t at = std::min(static_cast<std::size_t>(from - 1), last) + 1; at-- > 0;)
    if (MatchesAt(line.data() + at))
      return static_cast<int>(at + 1);
  return 0;
}
