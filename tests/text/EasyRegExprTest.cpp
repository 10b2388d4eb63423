#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/search/EasyRegExpr.h"

namespace {

constexpr int NoMatch = -1;

// MatchAt at the start of a line: the reported length, or NoMatch.
int MatchLength(const WideString& mask, const WideString& text, bool caseSensitive = false) {
  TEasyRegExpr expr(mask, caseSensitive);
  int len = NoMatch;
  return expr.MatchAt(text, 0, true, len) ? len : NoMatch;
}

struct TMatchCase {
  const char16_t* Mask;
  const char16_t* Text;
  int Expected;
  bool CaseSensitive = false;
};

std::string Picture(const TMatchCase& c) {
  return WideToUtf8(c.Mask) + " on '" + WideToUtf8(c.Text) + "'" + (c.CaseSensitive ? " (case)" : "");
}

} // namespace

TEST(EasyRegExpr, MatchAtGoldenTable) {
  const std::vector<TMatchCase> cases{
      // plain characters, case folding, numbers and escapes
      {u"abc", u"ABCd", 3},
      {u"abc", u"ABC", NoMatch, true},
      {u"#65", u"A", 1},
      {u"#321", u"A", 1},                 // low byte of 321
      {u"#97", u"a", NoMatch},            // "#nnn" is never upper-cased, the text is
      {u"#97", u"a", 1, true},
      {u"\\n", u"n", 1},                  // the letter, not a newline
      {u"\\#\\!\\.", u"#!.", 3},
      {u"\\.", u"x", NoMatch},
      {u"<script#32language=php>", u"<SCRIPT language=PHP>x", 21},
      // any character, which also takes the end of the text once
      {u"a.c", u"abc", 3},
      {u"a.", u"a", 1},
      {u"a..", u"a", NoMatch},
      // sets: whole characters (none above U+00FF is a member), 255 never a member, backslash rules,
      // upper-cased members
      {u"[a-z_A-Z][a-z_A-Z0-9]*", u"_foo1 x", 5},
      {u"[a-z]", u"q", 1},
      {u"[a-z]", u"A", NoMatch, true},
      {u"[z-a]", u"z", 1},                // a reversed range adds nothing but its first member
      {u"[z-a]", u"b", NoMatch},
      {u"[A-Z]", u"\u0141", NoMatch},    // U+0141 is not "A", though its low byte is
      {u"[^\']*", u"a\u0127b'", 3},      // nor is U+0127 a quote
      {u"[#1-#255]*", u"a\u4E00", 1},
      {u"[#1-#255]*", u"ab\u00FFc", 2},
      {u"[^\\']*", u"ab\\c", 2},
      {u"[^\\']*", u"ab'c", 2},
      {u"[\\+\\-]", u"-", 1},
      {u"[\\+\\-]", u"\\", NoMatch},
      {u"[^\\>^\\'^\\\"^\\0-9^#32^\\=][^\\>^\\'^\\\"^#32^\\=]*", u"href=1", 4},
      {u"[^\\>^\\'^\\\"^\\0-9^#32^\\=]", u"5", NoMatch},
      {u"[^a]", u"", 1},                  // a negated set takes the terminating character
      // anchors
      {u"^a", u"a", 1},
      {u"$", u"", 1},
      {u"a$", u"a", 1},
      {u"a$", u"ab", NoMatch},
      // quantifiers, greedy with backtracking
      {u"x*", u"abc", 1},                 // an empty match reports one character
      {u"a+", u"aaab", 3},
      {u"a+", u"b", NoMatch},
      {u"a*ab", u"aaab", 4},
      {u"{ab}+", u"ababx", 4},
      {u"{ab}*c", u"ababc", 5},
      {u"[a-z]+[0-9]*", u"abc123;", 6},
      {u"[a-c]*c", u"abcc", 4},           // a repetition gives back what the test after it needs
      {u"[a-z]*[^a-z]", u"ab", 2},        // after a repetition, a negated set still takes the end
      {u"[a-z]*[0-9]", u"ab;", NoMatch},
      {u"\\a*", u"aaa", 3},               // the quantifier covers the escaped character alone
      {u"c*.*", u"bc", 2},
      {u"x*#32*", u"x  y", 3},
      // alternatives end the match as soon as the left side matches
      {u"{a|b}c", u"ax", 1},
      {u"{a|b}c", u"bc", 2},
      {u"[1-9][0-9]*{\\.[0-9]+}|e{[\\+\\-]}|[0-9]+", u"1.5", 3},
      {u"[1-9][0-9]*{\\.[0-9]+}|e{[\\+\\-]}|[0-9]+", u"1e5", 3},
      {u"[1-9][0-9]*{\\.[0-9]+}|e{[\\+\\-]}|[0-9]+", u"1e+5", 3},
      {u"[1-9][0-9]*{\\.[0-9]+}|e{[\\+\\-]}|[0-9]+", u"123", NoMatch},
      {u"{x{a|b}}*y", u"xaxby", 5},       // inside a repeated group only that repetition ends
      // inverted items: a failing one steps over one character and ends the range successfully
      {u"!a", u"b", 1},
      {u"!a", u"a", NoMatch},
      {u"!{ab}c", u"abc", 3},
      {u"!{ab}c", u"xyz", 1},
      {u"{a!b}*x", u"a", NoMatch},        // never steps past the end of the text
      {u"{ab!c}*", u"ab", 1},
  };
  for (const TMatchCase& c : cases)
    EXPECT_EQ(MatchLength(c.Mask, c.Text, c.CaseSensitive), c.Expected) << Picture(c);
}

TEST(EasyRegExpr, CompileErrorsNameTheMaskAndPosition) {
  const std::vector<std::pair<const char16_t*, int>> cases{
      {u"{ab", 4}, {u"ab}", 4}, {u"*a", 1},   {u"a**", 3},   {u"\\", 1},  {u"[]", 2},
      {u"[\\#]", 3}, {u"[-a]", 2}, {u"!", 1}, {u"#", 1},     {u"a#x", 2}, {u"[abc", 5},
      {u"[^]", 3},  {u"^*", 2},   {u"$+", 2}, {u"a|*", 3},   {u"[#255]", 6},
      {u"{a}}", 5}, {u"[a-", 4},
  };
  for (const auto& [mask, position] : cases) {
    const std::string expected = WideToUtf8(mask) + " is invalid mask at (" + std::to_string(position) + ")";
    try {
      TEasyRegExpr expr(mask, false);
      ADD_FAILURE() << WideToUtf8(mask) << " compiled";
    } catch (const EEasyMaskError& error) {
      EXPECT_EQ(std::string(error.what()), expected);
    }
  }
}

TEST(EasyRegExpr, SetsStoreUpperCaseMembersAndNeverByte255) {
  TEasyRegExpr letters(u"[a-z]", false);
  const TEasyMaskItem* item = letters.FirstMatchItem();
  ASSERT_EQ(item->Kind, mkSet);
  EXPECT_TRUE(item->Set.Contains('A'));
  EXPECT_TRUE(item->Set.Contains('Z'));
  EXPECT_FALSE(item->Set.Contains('a'));

  TEasyRegExpr all(u"[#1-#255]", true);
  EXPECT_TRUE(all.FirstMatchItem()->Set.Contains(static_cast<unsigned char>(254)));
  EXPECT_FALSE(all.FirstMatchItem()->Set.Contains(static_cast<unsigned char>(255)));
}

TEST(EasyRegExpr, FirstMatchItemIsTheFirstConsumingItem) {
  EXPECT_EQ(TEasyRegExpr(u"^{a}", false).FirstMatchItem()->Ch, u'A');
  EXPECT_EQ(TEasyRegExpr(u"\\'", false).FirstMatchItem()->Kind, mkEscape);
  EXPECT_EQ(TEasyRegExpr(u"#32*", false).FirstMatchItem()->Ch, u' ');
  EXPECT_TRUE(TEasyRegExpr(u"!a", false).FirstMatchItem()->Inverted);
  const TEasyRegExpr anchors(u"^$", false);
  EXPECT_EQ(anchors.FirstMatchItem(), &anchors.Items().back()); // the end of the mask
  EXPECT_EQ(anchors.FirstMatchItem()->Ch, 0);
}

TEST(EasyRegExpr, MatchAtIsAnchoredInsideALine) {
  TEasyRegExpr ident(u"[a-z_A-Z][a-z_A-Z0-9]*", false);
  const WideString line = u"$x = foo_bar2 + 1;";
  int len = 0;
  EXPECT_TRUE(ident.MatchAt(line, 5, false, len));
  EXPECT_EQ(len, 8);
  EXPECT_FALSE(ident.MatchAt(line, 4, false, len));

  TEasyRegExpr lineStart(u"^x", false);
  EXPECT_FALSE(lineStart.MatchAt(line, 1, false, len));
  EXPECT_TRUE(lineStart.MatchAt(line, 1, true, len));

  TEasyRegExpr lineEnd(u"$", false);
  EXPECT_TRUE(lineEnd.MatchAt(line, static_cast<int>(line.size()), false, len));
  EXPECT_EQ(len, 1);
  EXPECT_FALSE(lineEnd.MatchAt(line, 0, false, len));
  EXPECT_FALSE(lineEnd.MatchAt(line, -1, false, len));
  EXPECT_FALSE(lineEnd.MatchAt(line, static_cast<int>(line.size()) + 1, false, len));

  // A 0-terminated buffer, and a character 0 inside a view, both end the text.
  EXPECT_TRUE(ident.MatchAt(u"abc", true, len));
  EXPECT_EQ(len, 3);
  EXPECT_TRUE(ident.MatchAt(std::u16string_view(u"ab\0cd", 5), 0, true, len));
  EXPECT_EQ(len, 2);
}

TEST(EasyRegExpr, AnEmptyMaskMatchesEmpty) {
  TEasyRegExpr empty(u"", false);
  int len = 0, pos = 2;
  EXPECT_TRUE(empty.MatchAt(u"abc", 0, true, len));
  EXPECT_EQ(len, 1);
  EXPECT_TRUE(empty.Search(u"abc", pos, len, true));
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(len, 0);
}

namespace {

struct TSearchCase {
  const char16_t* Mask;
  std::u16string_view Text;
  int StartPos;
  bool Forward;
  bool Found;
  int Pos;
  int Len;
};

} // namespace

TEST(EasyRegExpr, SearchGoldenTable) {
  const std::vector<TSearchCase> cases{
      {u"$", u"abc", 1, true, true, 4, 0},
      {u"$", u"abc", 3, false, true, 4, 0},
      {u"$", u"abc", 1, false, false, 0, 0},
      {u"^", u"", 0, true, true, 0, 0},
      {u"^$", u"", 5, true, true, 0, 0},
      {u"a", u"", 1, true, false, 0, 0},
      {u"^", u"abc", 1, true, true, 1, 0},
      {u"^", u"abc", 2, true, false, 0, 0},
      {u"\\\\\\[[a-zA-Z_0-9]+\\]", u"Page \\[page] of \\[pages]", 1, true, true, 6, 7},
      {u"\\\\\\[[a-zA-Z_0-9]+\\]", u"Page \\[page] of \\[pages]", 7, true, true, 17, 8},
      {u"[0-9]+", u"ab123c", 1, true, true, 3, 3},
      {u"b", u"abcb", 4, false, true, 4, 1},
      {u"b", u"abcb", 3, false, true, 2, 1},
      {u"b", u"abcb", 9, false, true, 4, 1},
      {u"x*", u"ab", 3, true, true, 2, 0}, // never the empty match after the last character
      {u"a*$", u"bca", 1, true, true, 3, 1},
      {u"b", std::u16string_view(u"a\0b", 3), 1, true, false, 0, 0},
      {u"{a|b}c", u"xxac", 1, true, true, 3, 1},
      {u"echo", u"<?php ECHO $x;", 1, true, true, 7, 4},
  };
  for (const TSearchCase& c : cases) {
    TEasyRegExpr expr(c.Mask, false);
    int pos = c.StartPos, len = -1;
    const bool found = expr.Search(c.Text, pos, len, c.Forward);
    EXPECT_EQ(found, c.Found) << WideToUtf8(c.Mask) << " in '" << WideToUtf8(c.Text) << "' from " << c.StartPos;
    EXPECT_EQ(pos, c.Pos) << WideToUtf8(c.Mask) << " in '" << WideToUtf8(c.Text) << "' from " << c.StartPos;
    EXPECT_EQ(len, c.Len) << WideToUtf8(c.Mask) << " in '" << WideToUtf8(c.Text) << "' from " << c.StartPos;
  }
}

TEST(EasyRegExpr, IsAnchorMaskOnlyForTheThreeLineMasks) {
  for (const char16_t* mask : {u"^", u"$", u"^$"})
    EXPECT_TRUE(TEasyRegExpr(mask, false).IsAnchorMask()) << WideToUtf8(mask);
  for (const char16_t* mask : {u"$^", u"^a", u"{^}", u"a"})
    EXPECT_FALSE(TEasyRegExpr(mask, false).IsAnchorMask()) << WideToUtf8(mask);
}

TEST(EasyRegExpr, ReusedObjectKeepsNoStateBetweenMatches) {
  TEasyRegExpr expr(u"a*ab", false); // leaves backtracking records behind on failure
  int len = 0;
  for (int round = 0; round < 3; ++round) {
    EXPECT_FALSE(expr.MatchAt(u"aaax", 0, true, len));
    EXPECT_TRUE(expr.MatchAt(u"aab", 0, true, len));
    EXPECT_EQ(len, 3);
  }
}
