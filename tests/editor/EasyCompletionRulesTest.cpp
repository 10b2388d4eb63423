/*
 * Tests the rules behind the completion popup and the collapsed-block hint. It covers which list
 * item a typed prefix picks, where the list is placed on screen, and how the hint text for a
 * collapsed block is built and escaped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/popups/EasyCompletionRules.h"
#include "text/lines/EasyStrings.h"

namespace {

TEST(EasyCompletionRules, ThePrefixPicksAnItem) {
  const std::vector<WideString> items{u"print", u"Printf", u"array_print", u"\u00C9t\u00E9", u"str_pad"};
  struct Case {
    const char16_t* prefix;
    int item;
  };
  const std::vector<Case> cases{
      {u"", 0},                // nothing typed: the first
      {u"printf", 1},          // begins with it
      {u"PRINTF", 1},          // without case
      {u"rint", 0},            // inside only: the earliest occurrence
      {u"_p", 4},              // "_p" at 3 in str_pad beats 5 in array_print
      {u"\u00E9T\u00C9", 3},   // beyond ASCII too
      {u"zz", -1},             // nowhere
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindPopupItem(items, c.prefix), c.item) << std::u16string(c.prefix).size();
  EXPECT_EQ(FindPopupItem({}, u""), -1);
}

TEST(EasyCompletionRules, TheListOpensBelowTheRowUnlessItMustGoAboveOrLeft) {
  const TRect screen{0, 0, 800, 600};
  struct Case {
    const char* name;
    TPoint start;
    TPoint at;
  };
  // Each case uses a 16-pixel row and a 200 x 200 list on an 800 x 600 screen. Below the row, the
  // top is start y + 16, which fits while y + 16 + 200 <= 600: 384 fits, but 385 moves the list
  // above, to 385 - 200 = 185. An x whose list would pass 800 is pulled back to 800 - 200 = 500.
  const std::vector<Case> cases{
      {"room below", {100, 100}, {100, 116}},
      {"just fits below", {100, 384}, {100, 400}},
      {"too low", {100, 385}, {100, 185}},
      {"too far right", {700, 100}, {500, 116}},
      {"bottom right corner", {700, 500}, {500, 300}},
  };
  for (const Case& c : cases) {
    const TPoint at = PopupListPosition(c.start, 16, 200, 200, screen);
    EXPECT_EQ(at, c.at) << c.name << ": " << at.X << "," << at.Y;
  }
}

// Lines "head", then the body at level 1, hidden as a collapsed block hides it, then "tail".
void FillBlock(TEasyStrings& lines, int bodyLines) {
  lines.SetHiddenLinesEnabled(true);
  lines.Add(u"head {");
  for (int i = 0; i < bodyLines; ++i) {
    WideString line = u"line ";
    for (const char digit : std::to_string(i))
      line += static_cast<char16_t>(digit);
    lines.Add(line);
  }
  lines.Add(u"tail");
  for (int i = 1; i <= bodyLines; ++i) {
    lines.SetLineLevel(i, 1);
    lines.SetLineInBlock(i, false);
  }
  lines.SetLineExpanded(0, true);
  lines.SetLineCollapsed(0, true);
}

TEST(EasyCompletionRules, ACollapsedBlocksHintShowsAtMostTwentyOfItsLines) {
  TEasyStrings lines;
  FillBlock(lines, 30);
  ASSERT_FALSE(lines.IsLineVisible(30));
  const WideString text = CollapsedHintText(lines, 0);
  std::vector<WideString> shown;
  // Splits the hint at each CRLF into its lines.
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(u"\r\n", start);
    shown.push_back(text.substr(start, end == WideString::npos ? WideString::npos : end - start));
    if (end == WideString::npos)
      break;
    start = end + 2;
  }
  // 30 hidden lines give 20 shown, and the last ends in ... because the rest was cut.
  ASSERT_EQ(shown.size(), 20u);
  EXPECT_EQ(shown.front(), u"line 0");
  EXPECT_EQ(shown.back(), u"line 19...");

  TEasyStrings small;
  FillBlock(small, 2);
  EXPECT_EQ(CollapsedHintText(small, 0), u"line 0\r\nline 1") << "the visible line after the block is not shown";
  EXPECT_EQ(CollapsedHintText(small, 3), u"") << "nothing hidden after the last line";
}

TEST(EasyCompletionRules, HintTextIsEscapedForTheFormattedHint) {
  // Each brace and backslash gets a backslash in front.
  EXPECT_EQ(EscapeHintText(u"if (a) {\\b x}"), u"if (a) \\{\\\\b x\\}");
  TEasyStrings lines;
  FillBlock(lines, 1);
  lines.Put(1, u"{\\x}");
  EXPECT_EQ(CollapsedHintText(lines, 0), u"\\{\\\\x\\}");
}

} // namespace
