#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/lines/EasyStrings.h"

namespace {

// One character per line: 'v' visible, 'h' hidden.
std::string Visibility(const TEasyStrings& lines) {
  std::string picture;
  for (int i = 0; i < lines.GetCount(); ++i)
    picture += lines.IsLineVisible(i) ? 'v' : 'h';
  return picture;
}

// 0 head A
// 1   body            level 1
// 2   head B          level 1
// 3     body          level 2
// 4     body          level 2
// 5   body            level 1
// 6 outside
void BuildNestedBlocks(TEasyStrings& lines) {
  lines.SetTextStr(u"A {\n a\n B {\n  b\n  b\n a\nafter");
  // Indexes 0 and 6 are skipped by the loop, so head A and the line after its block keep their
  // default level.
  const int levels[] = {0, 1, 1, 2, 2, 1, 0};
  for (int i = 1; i <= 5; ++i) {
    lines.SetLineLevel(i, static_cast<std::uint8_t>(levels[i]));
    lines.SetLineInBlock(i, false);
  }
  // Both heads start expanded, so nothing is hidden until one is collapsed.
  lines.SetLineExpanded(0, true);
  lines.SetLineExpanded(2, true);
}

} // namespace

TEST(EasyStringsBlocks, CollapsingHidesTheWholeBodyAndExpandingRestoresEachNestedHeadsState) {
  TEasyStrings lines;
  lines.SetHiddenLinesEnabled(true);
  BuildNestedBlocks(lines);
  EXPECT_EQ(Visibility(lines), "vvvvvvv");

  lines.SetLineCollapsed(2, true);
  EXPECT_EQ(Visibility(lines), "vvvhhvv");
  // Collapsing A also hides B and B's body, five lines in all.
  lines.SetLineCollapsed(0, true);
  EXPECT_EQ(Visibility(lines), "vhhhhhv");
  EXPECT_EQ(lines.GetHiddenCount(), 5);
  lines.SetLineExpanded(0, true);
  EXPECT_EQ(Visibility(lines), "vvvhhvv"); // B is still collapsed
  lines.SetLineExpanded(2, true);
  EXPECT_EQ(Visibility(lines), "vvvvvvv");

  // Taking away the head mark hides the body like a collapsed head.
  lines.SetLineExpanded(2, false);
  EXPECT_EQ(Visibility(lines), "vvvhhvv");
  EXPECT_FALSE(lines.IsLineExpanded(2));
  EXPECT_FALSE(lines.IsLineCollapsed(2));
}

// Collapsing B arrives as a single OnChange, read while CollapseBusy is true, covering from the
// head to the end of the text; the flag is off again afterwards.
TEST(EasyStringsBlocks, ABlockChangeIsOneNotificationMarkedAsCollapseBusy) {
  TEasyStrings lines;
  lines.SetHiddenLinesEnabled(true);
  BuildNestedBlocks(lines);
  std::vector<std::string> seen;
  lines.OnChange = [&](TEasyStrings& sender) {
    seen.push_back((sender.CollapseBusy() ? "busy " : "edit ") + std::to_string(sender.ChangedFrom()));
  };
  // Clears the range so the one reported comes from the collapse alone.
  lines.ResetChangedRange();
  lines.SetLineCollapsed(2, true);
  EXPECT_EQ(seen, std::vector<std::string>{"busy 2"});
  EXPECT_EQ(lines.ChangedTo(), EasyToEndOfText);
  EXPECT_FALSE(lines.CollapseBusy());
}

TEST(EasyStringsBlocks, WithHiddenLinesOffEveryLineIsVisibleAndTheMarksAreKept) {
  TEasyStrings lines;
  BuildNestedBlocks(lines);
  // The collapse is only recorded: no line hides, rows equal line indexes, and IsLineCollapsed
  // still answers true.
  lines.SetLineCollapsed(0, true);
  EXPECT_EQ(Visibility(lines), "vvvvvvv");
  EXPECT_EQ(lines.GetHiddenCount(), 0);
  EXPECT_EQ(lines.LineToVisibleIndex(6), 6);
  EXPECT_EQ(lines.VisibleIndexToLine(1), 1);
  EXPECT_TRUE(lines.IsLineCollapsed(0));
  EXPECT_FALSE(lines.IsOutsideBlock(3));
  EXPECT_TRUE(lines.IsOutsideBlock(6));

  lines.SetHiddenLinesEnabled(true); // the list is rebuilt from the kept marks
  EXPECT_EQ(Visibility(lines), "vhhhhhv");
  EXPECT_EQ(lines.VisibleIndexToLine(1), 6);
}

TEST(EasyStringsBlocks, RowsSkipHiddenLines) {
  TEasyStrings lines;
  lines.SetHiddenLinesEnabled(true);
  lines.SetTextStr(u"0\n1\n2\n3\n4\n5\n6\n7");
  for (int i = 3; i <= 5; ++i) {
    lines.SetLineLevel(i, 1);
    lines.SetLineInBlock(i, false);
  }
  lines.SetLineCollapsed(2, true);
  ASSERT_EQ(Visibility(lines), "vvvhhhvv");
  EXPECT_EQ(lines.LineToVisibleIndex(6), 3);
  EXPECT_EQ(lines.VisibleIndexToLine(3), 6);
  EXPECT_EQ(lines.LineToVisibleIndex(2), 2);
  EXPECT_EQ(lines.VisibleIndexToLine(2), 2);
  EXPECT_EQ(lines.VisibleIndexToLine(4), 7);
}

TEST(EasyStringsBlocks, LinesInsertedOrDeletedAboveHiddenLinesKeepThemHidden) {
  TEasyStrings lines;
  lines.SetHiddenLinesEnabled(true);
  BuildNestedBlocks(lines);
  lines.SetLineCollapsed(2, true);
  ASSERT_EQ(Visibility(lines), "vvvhhvv");
  lines.Insert(3, u"new"); // just above the first hidden line
  // The new line is not in a block, so it stays visible and the hidden lines move down to 4 and 5.
  EXPECT_EQ(Visibility(lines), "vvvvhhvv");
  EXPECT_EQ(lines.GetRaw(4), u"  b");
  lines.Delete(0);
  EXPECT_EQ(Visibility(lines), "vvvhhvv");
  lines.Delete(3); // a hidden line itself
  EXPECT_EQ(Visibility(lines), "vvvhvv");
  EXPECT_EQ(lines.GetHiddenCount(), 1);
}

TEST(EasyStringsBlocks, ALineJoinsTheBlockAboveHiddenUnderACollapsedHead) {
  TEasyStrings lines;
  lines.SetHiddenLinesEnabled(true);
  BuildNestedBlocks(lines);
  lines.SetLineCollapsed(2, true);
  lines.Insert(3, u"split"); // as splitting the head line does
  lines.SetLineLevel(3, 2);
  // Level 2 with SetLineInBlock false puts the line in B's body, so it is hidden with the rest.
  lines.SetLineInBlock(3, false);
  EXPECT_EQ(Visibility(lines), "vvvhhhvv");
  lines.SetLineInBlock(3, true);
  EXPECT_EQ(Visibility(lines), "vvvvhhvv");
  EXPECT_TRUE(lines.IsOutsideBlock(3));

  // Line 0 has no head that could show it again.
  lines.SetLineInBlock(0, false);
  EXPECT_TRUE(lines.IsLineVisible(0));
}

TEST(EasyStringsBlocks, ExpandAboveOpensTheNearestCollapsedHead) {
  TEasyStrings lines;
  lines.SetHiddenLinesEnabled(true);
  BuildNestedBlocks(lines);
  lines.SetLineCollapsed(2, true);
  lines.ExpandAbove(4);
  EXPECT_TRUE(lines.IsLineExpanded(2));
  EXPECT_EQ(Visibility(lines), "vvvvvvv");
  lines.ExpandAbove(6); // nothing collapsed above
  EXPECT_EQ(Visibility(lines), "vvvvvvv");
}

// Random blocks, collapses, inserts and deletes, checked against a plain model of which lines are hidden
// and a count of hidden lines for the row mapping.
TEST(EasyStringsBlocks, RowMappingMatchesACountOfHiddenLinesThroughEdits) {
  std::mt19937 random(11);
  constexpr int kLines = 300;
  TEasyStrings lines;
  lines.SetHiddenLinesEnabled(true);
  std::vector<bool> head(kLines);
  std::vector<bool> inBlock(kLines);
  std::vector<bool> hidden(kLines);
  for (int i = 0; i < kLines; ++i) {
    lines.Add(u"x");
    head[static_cast<std::size_t>(i)] = i == 0 || random() % 7 == 0;
  }
  for (int i = 0; i < kLines; ++i)
    if (!head[static_cast<std::size_t>(i)]) {
      lines.SetLineLevel(i, 1);
      lines.SetLineInBlock(i, false);
      inBlock[static_cast<std::size_t>(i)] = true;
    }
  // Each of 600 steps collapses or expands a head, inserts a line, or deletes one while more than
  // 50 remain, mirroring the change in the three vectors.
  for (int step = 0; step < 600; ++step) {
    const int count = lines.GetCount();
    const int at = static_cast<int>(random() % static_cast<unsigned>(count));
    const auto pos = static_cast<std::size_t>(at);
    switch (random() % 3) {
    case 0:
      if (head[pos]) {
        const bool collapse = random() % 2 == 0;
        if (collapse)
          lines.SetLineCollapsed(at, true);
        else
          lines.SetLineExpanded(at, true);
        // The model hides or shows the run of body lines right after the head, ending at the first
        // line that is not in a block.
        for (std::size_t i = pos + 1; i < inBlock.size() && inBlock[i]; ++i)
          hidden[i] = collapse;
      }
      break;
    case 1:
      // An inserted line is neither a head nor in a block, so it stays visible and ends any body
      // run it lands in.
      lines.Insert(at, u"new");
      head.insert(head.begin() + at, false);
      inBlock.insert(inBlock.begin() + at, false);
      hidden.insert(hidden.begin() + at, false);
      break;
    default:
      if (count > 50) {
        lines.Delete(at);
        head.erase(head.begin() + at);
        inBlock.erase(inBlock.begin() + at);
        hidden.erase(hidden.begin() + at);
      }
      break;
    }
    ASSERT_TRUE(lines.Check()) << "step " << step;
    int row = 0;
    for (int i = 0; i < lines.GetCount(); ++i) {
      const bool visible = !hidden[static_cast<std::size_t>(i)];
      ASSERT_EQ(lines.IsLineVisible(i), visible) << "step " << step << " line " << i;
      // For every line, hidden or not, LineToVisibleIndex must equal the count of visible lines
      // above it, and each visible line must be found again from its row.
      ASSERT_EQ(lines.LineToVisibleIndex(i), row) << "step " << step << " line " << i;
      if (visible) {
        ASSERT_EQ(lines.VisibleIndexToLine(row++), i) << "step " << step << " row " << row - 1;
      }
    }
  }
}
