// Finding a text inside one line where it is stored: starts whose first and last units fit are looked for
// eight at a time, then the rest is compared in place.
#include "text/search/EasyLineScan.h"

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

using TUnitForms = TEasyLineScanner::TUnitForms;

// The units whose upper case is unit (unit itself only where it is its own upper case): as many as forms
// holds are put there; the result is how many there are.
std::size_t CollectFoldForms(char16_t unit, TUnitForms& forms) {
  std::size_t count = 0;
  const auto add = [&](char16_t form) {
    if (count < forms.size())
      forms[count] = form;
    ++count;
  };
  if (WideUpCaseTable()[unit] == unit)
    add(unit);
  const auto& folding = FoldingUnits();
  const auto range = std::equal_range(folding.begin(), folding.end(), std::pair<char16_t, char16_t>(unit, 0),
                                      [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto it = range.first; it != range.second; ++it)
    add(it->second);
  return count;
}

struct TCollectedForms {
  TUnitForms Units{};
  std::size_t Count = 0;
};

// Those of the first 256 units, which most texts searched for begin and end with, collected once: a
// search runs again from every hit.
const std::array<TCollectedForms, 0x100>& LatinFoldForms() {
  static const auto* table = [] {
    auto* t = new std::array<TCollectedForms, 0x100>();
    for (unsigned c = 0; c < t->size(); ++c)
      (*t)[c].Count = CollectFoldForms(static_cast<char16_t>(c), (*t)[c].Units);
    return t;
  }();
  return *table;
}

#if defined(__SSE2__)
// The first start in [i, last] where matchesAt holds, testing sixteen or eight starts at a time for the
// probe units first; at least eight starts. The starts left after the last whole block are taken as the end
// of a block that ends at the last start: the ones it repeats were tested already and did not match.
template <std::size_t Forms, class MatchesAt>
std::size_t ScanBlocks(const char16_t* data, std::size_t i, std::size_t last,
                       const std::array<std::size_t, 2>& offsets,
                       const std::array<TEasyLineScanner::TUnitForms, 2>& forms, MatchesAt&& matchesAt) {
  __m128i firstForms[Forms];
  __m128i lastForms[Forms];
  for (std::size_t k = 0; k < Forms; ++k) {
    firstForms[k] = _mm_set1_epi16(static_cast<short>(forms[0][k]));
    lastForms[k] = _mm_set1_epi16(static_cast<short>(forms[1][k]));
  }
  const char16_t* const firstUnits = data + offsets[0];
  const char16_t* const lastUnits = data + offsets[1];
  const auto among = [](const char16_t* at, const __m128i* wanted) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i hits = _mm_cmpeq_epi16(units, wanted[0]);
    for (std::size_t k = 1; k < Forms; ++k)
      hits = _mm_or_si128(hits, _mm_cmpeq_epi16(units, wanted[k]));
    return hits;
  };
  // Two mask bits per start.
  const auto candidates = [&](std::size_t at) {
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(among(firstUnits + at, firstForms), among(lastUnits + at, lastForms))));
  };
  const auto firstMatch = [&](std::size_t at, unsigned mask) {
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t candidate = at + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
      mask &= mask - 1; // the start's second bit
      if (matchesAt(data + candidate))
        return candidate;
    }
    return std::u16string_view::npos;
  };
  for (; i + 16 <= last + 1; i += 16)
    if (const unsigned mask = candidates(i) | candidates(i + 8) << 16; mask != 0)
      if (const std::size_t at = firstMatch(i, mask); at != std::u16string_view::npos)
        return at;
  if (i + 8 <= last + 1) {
    if (const unsigned mask = candidates(i); mask != 0)
      if (const std::size_t at = firstMatch(i, mask); at != std::u16string_view::npos)
        return at;
    i += 8;
  }
  if (i > last)
    return std::u16string_view::npos;
  const std::size_t at = last + 1 - 8;
  return firstMatch(at, candidates(at));
}
#endif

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
  if (FFold) {
    char16_t* folded = FShortFolded.data();
    if (pattern.size() > FShortFolded.size()) {
      FLongFolded.resize(pattern.size());
      folded = FLongFolded.data();
    }
    for (std::size_t k = 0; k < pattern.size(); ++k)
      folded[k] = (*FUpCase)[pattern[k]];
    FPattern = {folded, pattern.size()};
  }
  if (FPattern.empty())
    return;
  std::array<std::size_t, 2> counts{};
  std::array<bool, 2> listed{};
  FProbeOffsets = {0, FPattern.size() - 1};
  for (std::size_t p = 0; p < 2; ++p)
    listed[p] = FormsOf(FPattern[FProbeOffsets[p]], FProbeForms[p], counts[p]);
  if (!listed[0] && !listed[1])
    return;
  for (std::size_t p = 0; p < 2; ++p)
    if (!listed[p]) {
      FProbeOffsets[p] = FProbeOffsets[1 - p];
      FProbeForms[p] = FProbeForms[1 - p];
      counts[p] = counts[1 - p];
    }
  const std::size_t count = std::max(counts[0], counts[1]);
  FFormCount = count <= 1 ? 1 : count <= 2 ? 2 : MaxForms;
}

// The units that match unit (folded, those whose upper case it is); false when there are more than
// MaxForms, or none, which leaves the pattern unmatchable and the plain comparison finds out.
bool TEasyLineScanner::FormsOf(char16_t unit, TUnitForms& forms, std::size_t& count) const {
  if (!FFold) {
    forms[0] = unit;
    count = 1;
  } else if (unit < LatinFoldForms().size()) {
    const TCollectedForms& collected = LatinFoldForms()[unit];
    forms = collected.Units;
    count = collected.Count;
  } else {
    count = CollectFoldForms(unit, forms);
  }
  if (count == 0 || count > MaxForms)
    return false;
  std::fill(forms.begin() + static_cast<std::ptrdiff_t>(count), forms.end(), forms[0]);
  return true;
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

bool TEasyLineScanner::ProbesMatchAt(const char16_t* at) const {
  for (std::size_t p = 0; p < 2; ++p) {
    const auto& forms = FProbeForms[p];
    if (std::find(forms.begin(), forms.end(), at[FProbeOffsets[p]]) == forms.end())
      return false;
  }
  return true;
}

// The first start in [start, line.size() - pattern size] where the pattern matches; npos for none.
std::size_t TEasyLineScanner::FindForward(std::u16string_view line, std::size_t start) const {
  const std::size_t last = line.size() - FPattern.size();
  const char16_t* const data = line.data();
  std::size_t i = start;
  if (FFormCount == 0) {
    for (; i <= last; ++i)
      if (MatchesAt(data + i))
        return i;
    return std::u16string_view::npos;
  }
#if defined(__SSE2__)
  if (last + 1 - i >= 8) {
    const auto matchesAt = [this](const char16_t* at) { return MatchesAt(at); };
    switch (FFormCount) {
      case 1:
        return ScanBlocks<1>(data, i, last, FProbeOffsets, FProbeForms, matchesAt);
      case 2:
        return ScanBlocks<2>(data, i, last, FProbeOffsets, FProbeForms, matchesAt);
      default:
        return ScanBlocks<MaxForms>(data, i, last, FProbeOffsets, FProbeForms, matchesAt);
    }
  }
#endif
  for (; i <= last; ++i)
    if (ProbesMatchAt(data + i) && MatchesAt(data + i))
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
