/*
 * Checks the small text helpers: the pair and rectangle helpers, the character sets and their wide
 * lookups, 1-based substring search, trimming and indentation, blocks of wide characters, quoting
 * and hex conversion. Most tests are tables of inputs and the results the helpers must give. The
 * search test instead compares PosFrom and RPosFrom with std::string find and rfind on random
 * strings.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/base/EasyCharSets.h"
#include "text/base/EasyError.h"
#include "text/base/EasyUtils.h"

TEST(EasyUtils, IntegerAndRectangleHelpers) {
  int a = 5, b = 2;
  // SortPair orders the two values in place, and the second call shows that an ordered pair is
  // left alone.
  SortPair(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
  SortPair(a, b);
  EXPECT_EQ(a, 2);
  SwapInt(a, b);
  EXPECT_EQ(a, 5);
  TRect r{1, 2, 3, 4};
  // The two corner points trade places, so {1, 2, 3, 4} becomes {3, 4, 1, 2}.
  SwapRectPoints(r);
  EXPECT_EQ(r, (TRect{3, 4, 1, 2}));
  EXPECT_FALSE(IsZeroRect(r));
  EXPECT_TRUE(IsZeroRect(TRect{}));
  EXPECT_EQ(Min(-3, 2), -3);
  EXPECT_EQ(Max(-3, 2), 2);
}

TEST(EasyUtils, CharacterSets) {
  struct Case {
    const char* name;
    const TEasyCharSet& set;
    std::string members;
    std::string others;
  };
  const Case cases[] = {
      {"WordChars", WordChars, "09AZaz_", " -.@~\x80"},
      {"BlankChars", BlankChars, "\x01\t\n\r ", std::string("\0!", 2)},
      {"PunctuationChars", PunctuationChars, "!\"#$%&()*+,-./:;<=>?@[\\]^{|}", "'`_~aZ0 "},
      {"UrlChars", UrlChars, "-./:=?@~", "_a&#"},
  };
  for (const Case& c : cases) {
    for (char m : c.members)
      EXPECT_TRUE(c.set.Contains(m)) << c.name << " lacks " << int(static_cast<unsigned char>(m));
    for (char o : c.others)
      EXPECT_FALSE(c.set.Contains(o)) << c.name << " has " << int(static_cast<unsigned char>(o));
  }
  EXPECT_TRUE(WideCharInSet(u'a', WordChars));
  EXPECT_FALSE(WideCharInSet(u'\u0161', WordChars)) << "0x161: its low byte 'a' must not count";
  EXPECT_TRUE(IsDelimiterChar(u'(', PunctuationChars));
}

TEST(EasyUtils, PosFromAndRPosFromAgreeWithFindAndRfind) {
  std::mt19937 random(5);
  const auto randomText = [&](std::size_t maxLength) {
    // The strings use only a, b and c, so matches are frequent.
    std::string s(random() % (maxLength + 1), 'a');
    for (char& c : s)
      c = static_cast<char>('a' + random() % 3);
    return s;
  };
  for (int i = 0; i < 4000; ++i) {
    const std::string s = randomText(12);
    const std::string sub = randomText(3);
    // from runs from -1 to 14, which covers starts below 1 and starts past the end of a string of
    // up to 12 units.
    const int from = static_cast<int>(random() % 16) - 1;
    int expected = 0;
    if (!s.empty() && !sub.empty()) {
      // PosFrom counts from 1 and treats a start below 1 as 1, so find starts at max(from, 1) - 1.
      // A hit at index at is reported as at + 1, and a miss as 0.
      const std::size_t at = s.find(sub, static_cast<std::size_t>(std::max(from, 1) - 1));
      expected = at == std::string::npos ? 0 : static_cast<int>(at) + 1;
    }
    ASSERT_EQ(PosFrom(sub, s, from), expected) << "'" << sub << "' in '" << s << "' from " << from;
    int rexpected = 0;
    // RPosFrom searches backwards from position from, so a start below 1 finds nothing. For
    // example, "b" in "abcb" back from 3 is found at index 1 and reported as 2.
    if (!s.empty() && !sub.empty() && from >= 1) {
      const std::size_t at = s.rfind(sub, static_cast<std::size_t>(from - 1));
      rexpected = at == std::string::npos ? 0 : static_cast<int>(at) + 1;
    }
    ASSERT_EQ(RPosFrom(sub, s, from), rexpected) << "'" << sub << "' in '" << s << "' back from " << from;
  }
  EXPECT_EQ(PosFrom(u"b", u"abcb", 3), 4);
  EXPECT_EQ(RPosFrom(u"b", u"abcb", 3), 2);
  EXPECT_EQ(PosFrom("ab", "xab", 3), 0) << "from beyond the last possible start";
}

TEST(EasyUtils, TrimmingPaddingAndIndentation) {
  struct IndentCase {
    std::u16string line;
    int pos;
  };
  // GetIndentPos gives the 1-based column after the leading spaces, and a tab ends the count:
  // "\tx" gives 1 and " \t x" gives 2.
  for (const IndentCase& c : {IndentCase{u"", 1}, {u"  x", 3}, {u"   ", 4}, {u"\tx", 1}, {u" \t x", 2}})
    EXPECT_EQ(GetIndentPos(c.line), c.pos) << c.line.size();

  struct TrimCase {
    const char* picture;
    std::u16string in;
    std::u16string spelling;
    std::u16string right;
  };
  // TrimWordForSpelling strips blanks and punctuation from both ends, the \x01 marker included,
  // but keeps an inner apostrophe, underscores and tildes. TrimRightW removes only the trailing
  // blanks after the marker.
  const TrimCase trims[] = {
      {"quoted word and comma", u"'word',", u"word", u"'word',"},
      {"blanks and brackets", u" (it's) \t", u"it's", u" (it's)"},
      {"only punctuation", u"\"!?'", u"", u"\"!?'"},
      {"marker stops the right trim", u"ab\x01  ", u"ab", u"ab\x01"},
      {"underscore and tilde stay", u"_x~", u"_x~", u"_x~"},
  };
  for (const TrimCase& c : trims) {
    EXPECT_EQ(TrimWordForSpelling(c.in), c.spelling) << c.picture;
    EXPECT_EQ(TrimRightW(c.in), c.right) << c.picture;
  }

  EXPECT_EQ(RemoveTrailingLineBreak(u"a\r\n"), u"a");
  EXPECT_EQ(RemoveTrailingLineBreak(u"a\n\n\n"), u"a\n") << "at most two";
  EXPECT_EQ(RemoveTrailingLineBreak(std::string("a\r")), "a");

  WideString s = u"ab";
  PadWithSpaces(s, 5);
  EXPECT_EQ(s, u"ab   ");
  // Padding to a width that is already reached changes nothing.
  PadWithSpaces(s, 2);
  EXPECT_EQ(s, u"ab   ");

  // UrlChars holds '-' and '.' but not the space, so only those two are removed.
  EXPECT_EQ(RemoveCharsInSet("a-b c.d", UrlChars), "ab cd");
}

TEST(EasyUtils, WideCharacterBlocks) {
  WideChar styles[5] = {1, 1, 1, 1, 1};
  // Three units from the second one are filled, and the neighbours keep 1. A negative count writes
  // nothing.
  FillWideChars(0xFFFF, styles + 1, 3);
  EXPECT_EQ(WideString(styles, 5), (WideString{1, 0xFFFF, 0xFFFF, 0xFFFF, 1}));
  FillWideChars(7, styles, -1);
  EXPECT_EQ(styles[0], 1);

  WideChar text[5] = {0x4100, 0x0042, 0, 0x4300, 0x4400};
  // Each unit's two bytes are swapped until the count or a NUL is reached, whichever comes first;
  // the units after the NUL keep their order.
  SwapByteOrder(text, 5);
  EXPECT_EQ(WideString(text, 5), (WideString{0x0041, 0x4200, 0, 0x4300, 0x4400})) << "stops at the NUL";
  WideChar unterminated[2] = {0x0100, 0x0200};
  SwapByteOrder(unterminated, 1);
  EXPECT_EQ(unterminated[1], 0x0200) << "stops at the length";
}

TEST(EasyUtils, Quoting) {
  struct Case {
    std::string in;
    std::string unquoted;
    std::string quoted;
  };
  // A string of two or more characters that starts and ends with a quote mark loses both, even
  // when the two marks differ. A lone quote, or a mark at one end only, is kept.
  const Case cases[] = {
      {"", "", ""},
      {"a b", "a b", "\"a b\""},
      {"\"a b\"", "a b", "\"a b\""},
      {"'a\"", "a", "'a\""},
      {"\"", "\"", "\""},
      {"'a", "'a", "'a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnquoteString(c.in), c.unquoted) << c.in;
    EXPECT_EQ(QuoteString(c.in), c.quoted) << c.in;
  }
  EXPECT_EQ(QuoteString(u"x"), u"\"x\"");
}

TEST(EasyUtils, HexRoundTripsEveryByteAndRejectsDamage) {
  std::string all;
  for (int b = 0; b < 256; ++b)
    all += static_cast<char>(b);
  // StrToHex writes upper-case digits, and HexToStr also accepts lower case, as "c3a9" shows.
  const std::string hex = StrToHex(all);
  EXPECT_EQ(hex.substr(0, 8), "00010203");
  EXPECT_EQ(hex.substr(hex.size() - 4), "FEFF");
  EXPECT_EQ(HexToStr(hex), all);
  EXPECT_EQ(HexToStr("c3a9"), "\xC3\xA9");
  EXPECT_EQ(HexToStr(""), "");

  // An odd length, a character that is not a hex digit, or a space each make HexToStr raise
  // EEasyError.
  for (const char* damaged : {"ABC", "0G", "zz12", " 1"})
    EXPECT_THROW(HexToStr(damaged), EEasyError) << damaged;
}
