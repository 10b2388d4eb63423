// Edit source caret moves: snapping to kept tabs and collapsed marks, steps left and right over them and
// across line ends, and hidden lines.
#include "text/source/EasyEditSource.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

WideString W(const char* s) { return Utf8ToWide(s); }

void Load(TCustomEasyEditSource& source, const char* text) { source.Lines().SetTextStr(W(text)); }

// "head {" (6 columns) collapsed over its body "body", then "after"; the mark "..." takes columns 6 to 8.
void LoadCollapsedBlock(TCustomEasyEditSource& source) {
  source.SetOptions(source.Options() | srAllowHiddenLines);
  source.SetCollapseButtons(true);
  Load(source, "head {\nbody\nafter\n");
  source.Lines().SetLineLevel(1, 1);
  source.Lines().SetLineInBlock(1, false);
  source.Lines().SetLineCollapsed(0, true);
  // Every collapsed case starts with the caret at the origin, ahead of the mark.
  source.SetCaretPos(0, 0);
}

} // namespace

TEST(EasyEditSourceCaret, TargetsSnapToTabEndsAndCollapsedMarkEnds) {
  struct TCase {
    const char* Name;
    TEasySourceOptions Extra;
    bool Collapsed;
    const char* Text;
    int Target;
    int Expected;
  };
  const TEasySourceOptions onTabs = srUseTab | srAlwaysOnTabs;
  // In "a\tb" the tab spans columns 1 to 7 and "b" starts at 8; in "\tb" the tab spans 0 to 7. A
  // target in the first half of the tab or mark goes to its start and one in the second half goes
  // past its end. With srAlwaysOnTabs set, the collapsed mark is not snapped to.
  const TCase cases[] = {
      {"a[tab 1..7]: first half of the tab to its start", onTabs, false, "a\tb", 4, 1},
      {"a[tab 1..7]: second half to the next stop", onTabs, false, "a\tb", 5, 8},
      {"[tab 0..7]: middle is (width + 1) div 2", onTabs, false, "\tb", 4, 0},
      {"[tab 0..7]: just past the middle", onTabs, false, "\tb", 5, 8},
      {"inside a tab without srAlwaysOnTabs stays", srUseTab, false, "a\tb", 5, 5},
      {"head {...: first half of the mark to its start", 0, true, nullptr, 7, 6},
      {"head {...: second half past its end", 0, true, nullptr, 8, 9},
      {"head {...: on tabs the mark is not snapped to", onTabs, true, nullptr, 8, 8},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEasyEditSource source;
    source.SetOptions(EasyDefaultSourceOptions | c.Extra);
    if (c.Collapsed)
      LoadCollapsedBlock(source);
    else
      Load(source, c.Text);
    // SetCaretPos is the absolute move, and the expected column is where the snapping leaves it.
    source.SetCaretPos(c.Target, 0);
    EXPECT_EQ(source.Caret(), (TPoint{c.Expected, 0}));
  }
}

TEST(EasyEditSourceCaret, LeftAndRightStepOverTabsMarksAndLineEnds) {
  struct TCase {
    const char* Name;
    TEasySourceOptions Extra;
    bool Collapsed;
    TPoint Start;
    std::function<void(TCustomEasyEditSource&)> Step;
    TPoint Expected;
  };
  const auto left = [](TCustomEasyEditSource& s) { s.CaretLeft(); };
  const auto right = [](TCustomEasyEditSource& s) { s.CaretRight(); };
  // Passing true is the case the table calls a tab key press. With srCursorThroughTabs it still
  // jumps the whole tab, while a plain step enters it.
  const auto rightFromTab = [](TCustomEasyEditSource& s) { s.CaretRight(true); };
  // Text "a\tb\ncd\n": the tab takes columns 1 to 7.
  const TCase cases[] = {
      {"a[tab]|b: left to the tab's start", srUseTab, false, {8, 0}, left, {1, 0}},
      {"a[ | ]b: left from inside the tab", srUseTab, false, {4, 0}, left, {1, 0}},
      {"a|[tab]b: right over the tab", srUseTab, false, {1, 0}, right, {8, 0}},
      {"through tabs: left into the tab", srUseTab | srCursorThroughTabs, false, {8, 0}, left, {7, 0}},
      {"through tabs: right into the tab", srUseTab | srCursorThroughTabs, false, {1, 0}, right, {2, 0}},
      {"through tabs: right from a tab key press jumps", srUseTab | srCursorThroughTabs, false, {1, 0}, rightFromTab,
       {8, 0}},
      {"through tabs but always on tabs: left jumps", srUseTab | srCursorThroughTabs | srAlwaysOnTabs, false,
       {8, 0}, left, {1, 0}},
      {"expanded tabs are plain columns", 0, false, {8, 0}, left, {7, 0}},
      {"|cd: left stays without srMoveUpAtLineBegin", 0, false, {0, 1}, left, {0, 1}},
      {"|cd: left to the end of the line above", srMoveUpAtLineBegin | srUseTab, false, {0, 1}, left, {9, 0}},
      {"a[tab]b|: right beyond the end", srUseTab, false, {9, 0}, right, {10, 0}},
      {"a[tab]b|: right to the next line", srUseTab | srMoveDownAtLineEnd, false, {9, 0}, right, {0, 1}},
      {"cd|: right on the last line goes on", srMoveDownAtLineEnd, false, {2, 1}, right, {3, 1}},
      {"cd|: right below the text with srBeyondEof", srMoveDownAtLineEnd | srBeyondEof, false, {2, 1}, right,
       {0, 2}},
      {"head {|...: right over the mark", 0, true, {6, 0}, right, {9, 0}},
      {"head {...|: left over the mark", 0, true, {9, 0}, left, {6, 0}},
      {"head {...|: right skips the hidden body", srMoveDownAtLineEnd, true, {9, 0}, right, {0, 2}},
      {"|after: left skips the hidden body", srMoveUpAtLineBegin, true, {0, 2}, left, {6, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEasyEditSource source;
    source.SetOptions(EasyDefaultSourceOptions | c.Extra);
    if (c.Collapsed)
      LoadCollapsedBlock(source);
    else
      Load(source, "a\tb\ncd\n");
    // MoveCaret is relative, so the start is reached as the difference from the current caret. The
    // assert below confirms that nothing snapped it elsewhere.
    source.MoveCaret(c.Start.X - source.Caret().X, c.Start.Y - source.Caret().Y);
    ASSERT_EQ(source.Caret(), c.Start);
    c.Step(source);
    EXPECT_EQ(source.Caret(), c.Expected);
    // No caret step in the table may mark the text as modified.
    EXPECT_FALSE(source.Modified());
  }
}

TEST(EasyEditSourceCaret, OnlyAnAbsoluteMoveOntoAHiddenLineExpandsItsBlock) {
  TEasyEditSource source;
  LoadCollapsedBlock(source);
  source.MoveCaret(0, 1);
  EXPECT_EQ(source.Caret(), (TPoint{0, 1}));
  EXPECT_TRUE(source.Lines().IsLineCollapsed(0));
  source.SetCaretPos(0, 2);
  source.SetCaretPos(2, 1);
  EXPECT_FALSE(source.Lines().IsLineCollapsed(0));
  EXPECT_TRUE(source.Lines().IsLineVisible(1));
}

TEST(EasyEditSourceCaret, MovesAndDeletionsAtTheLargestColumnStayInRange) {
  TEasyEditSource source;
  source.SetOptions(EasyDefaultSourceOptions | srBeyondEof);
  Load(source, "abc\n");
  // EasyToEndOfText is used as both column and line, and with srBeyondEof the caret is kept
  // exactly there.
  source.SetCaretPos(EasyToEndOfText, EasyToEndOfText);
  EXPECT_EQ(source.Caret(), (TPoint{EasyToEndOfText, EasyToEndOfText}));
  // Moving further by the same large amount must not overflow, so the caret stays at the largest
  // position.
  source.MoveCaret(EasyToEndOfText, EasyToEndOfText);
  EXPECT_EQ(source.Caret(), (TPoint{EasyToEndOfText, EasyToEndOfText}));
  // Moving back by the same amount clamps at the origin instead of going negative.
  source.MoveCaret(-EasyToEndOfText, -EasyToEndOfText);
  EXPECT_EQ(source.Caret(), (TPoint{0, 0}));
  source.SetCaretPos(2, 0);
  // From column 2 of "abc" only "c" is left to delete, whatever the count.
  source.DeleteChars(EasyToEndOfText);
  EXPECT_EQ(source.Lines().GetRaw(0), W("ab"));
  EXPECT_TRUE(source.Check());
}
