#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/search/EasyLineScan.h"
#include "text/search/EasyUnitFind.h"

namespace {

// Every start compared unit by unit: the answer the scanner must give.
int BruteForceFind(std::u16string_view line, std::u16string_view pattern, bool fold, int from, bool forward) {
  const auto& upCase = WideUpCaseTable();
  const auto matchesAt = [&](std::size_t at) {
    for (std::size_t k = 0; k < pattern.size(); ++k)
      if (fold ? upCase[line[at + k]] != upCase[pattern[k]] : line[at + k] != pattern[k])
        return false;
    return true;
  };
  if (pattern.empty() || pattern.size() > line.size())
    return 0;
  const int last = static_cast<int>(line.size() - pattern.size()) + 1;
  if (forward) {
    for (int at = std::max(from, 1); at <= last; ++at)
      if (matchesAt(static_cast<std::size_t>(at - 1)))
        return at;
  } else {
    for (int at = std::min(from, last); at >= 1; --at)
      if (matchesAt(static_cast<std::size_t>(at - 1)))
        return at;
  }
  return 0;
}

} // namespace

// Starts are tested eight at a time for the units at both ends of the pattern, the last few in a block that
// overlaps the one before. Lines of every length around the block size, patterns taken from the line (so
// most rounds have hits, near the ends too) or made up, with units that several others fold onto (s, long
// s; I, dotless i, iota and its subscript forms), a Kelvin sign beside k, and a surrogate pair.
TEST(EasyLineScanner, AgreesWithComparingEveryStart) {
  std::mt19937 random(23);
  const std::u16string_view alphabet = u"aAsS\u017Fkk K\u212AI\u0131\u0399\u03B9\u0345\u1FBE.\U0001F600";
  const auto randomText = [&](std::size_t length) {
    std::u16string s;
    for (std::size_t i = 0; i < length; ++i)
      s += alphabet[random() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 4000; ++round) {
    // Exactly as long as the line, so that a read past its end is caught under AddressSanitizer.
    const std::u16string text = randomText(random() % 40);
    const std::vector<char16_t> stored(text.begin(), text.end());
    const std::u16string_view line(stored.data(), stored.size());
    std::u16string pattern;
    if (random() % 2 && !text.empty()) {
      const std::size_t at = random() % text.size();
      pattern = text.substr(at, 1 + random() % std::min<std::size_t>(12, text.size() - at));
    } else {
      pattern = randomText(1 + random() % 4);
    }
    const bool fold = random() % 2;
    const bool forward = random() % 2;
    const int from = static_cast<int>(random() % (text.size() + 3));
    const TEasyLineScanner scanner(pattern, fold);
    ASSERT_EQ(scanner.Find(line, from, forward), BruteForceFind(line, pattern, fold, from, forward))
        << "round " << round << (fold ? " any case" : " case-sensitive") << (forward ? " forward" : " backward")
        << " from " << from << " pattern length " << pattern.size() << " line length " << line.size();
  }
}

TEST(EasyUnitFind, FindsTheFirstOccurrenceAtEveryPosition) {
  for (std::size_t length = 0; length <= 20; ++length) {
    std::vector<char16_t> stored(length, u'a');
    const std::u16string_view text(stored.data(), stored.size());
    EXPECT_EQ(FindUnit(text, u'\t'), std::u16string_view::npos) << "length " << length;
    for (std::size_t at = 0; at < length; ++at) {
      stored[at] = u'\t';
      if (at + 1 < length)
        stored[length - 1] = u'\t'; // a later one does not count
      EXPECT_EQ(FindUnit(text, u'\t'), at) << "length " << length << " at " << at;
      // A unit whose low byte alone is the one looked for is another unit.
      stored.assign(length, u'a');
      stored[at] = u'\u0109';
      EXPECT_EQ(FindUnit(text, u'\t'), std::u16string_view::npos) << "length " << length << " at " << at;
      stored[at] = u'a';
    }
  }
}
