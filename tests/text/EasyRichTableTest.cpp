/*
 * Tests the rich-text table model. Rows and cells inherit back colour, alignment and margins from
 * their parent until a setter gives them their own value. A row takes paragraph values while
 * staying in its table, and rows know whether they are first or last. Bad indexes raise list
 * errors, and the HTML frame of the whole table is derived from the frame sides of its outer
 * cells. BuildTable fills a table from a grid of frame sides, one entry per cell.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/base/EasyError.h"
#include "text/richtext/EasyRichTable.h"

namespace {

// Rows of cells, each cell given by its frame sides.
void BuildTable(TCustomEasyTable& table, const std::vector<std::vector<TEasyTableFrames>>& rows) {
  // Each inner vector becomes one row, so an empty vector adds a row with no cells.
  for (const auto& frames : rows) {
    TCustomEasyTableRow& row = table.Rows().Add().Row();
    for (TEasyTableFrames frame : frames)
      row.Cells().Add().SetFrame(frame);
  }
}

TEST(EasyRichTableTest, RowFollowsTableAndCellFollowsRowUntilSetOwnValue) {
  TCustomEasyTable table;
  TCustomEasyTableRow& row = table.Rows().Add().Row();
  TCustomEasyTableDataCell& cell = row.Cells().Add();
  EXPECT_EQ(table.BorderWidth(), 1);
  EXPECT_EQ(cell.Width(), 60);
  EXPECT_EQ(cell.Frame(), tfAllSides);

  table.SetBackColor(clAqua);
  table.SetAlignment(algCenter);
  table.SetLeftMargin(9);
  EXPECT_EQ(row.BackColor(), clAqua);
  EXPECT_EQ(cell.BackColor(), clAqua);
  EXPECT_EQ(row.Alignment(), algCenter);
  EXPECT_EQ(cell.Alignment(), algCenter);
  EXPECT_EQ(cell.LeftMargin(), 9);

  row.SetBackColor(clLime);
  row.SetAlignment(algRight);
  // Setting a value on the row cuts the row's link to the table for that property, and the cell
  // now follows the row's value instead.
  EXPECT_FALSE(row.IsParent(liBackColor));
  EXPECT_EQ(cell.BackColor(), clLime);
  EXPECT_EQ(cell.Alignment(), algRight);

  cell.SetBackColor(clRed);
  cell.SetLeftMargin(2);
  EXPECT_EQ(cell.BackColor(), clRed);
  EXPECT_EQ(cell.LeftMargin(), 2);
  // The cell's own margin does not flow upward, so the row keeps the table's 9.
  EXPECT_EQ(row.LeftMargin(), 9);

  // Re-enabling the parent link on both the cell and the row lets the cell reach the table's aqua
  // again.
  cell.SetParent(liBackColor, true);
  row.SetParent(liBackColor, true);
  EXPECT_EQ(cell.BackColor(), clAqua);
}

TEST(EasyRichTableTest, RowTakesParagraphValuesWithoutLeavingTheTable) {
  TCustomEasyTable table;
  table.SetAlignment(algCenter);
  TCustomEasyParagraph paragraph;
  paragraph.SetLeftIndent(12);
  paragraph.SetAlignment(algRight);
  TCustomEasyTableRow& row = table.Rows().Add().Row();
  // Assign takes the paragraph's left indent but not its alignment, which stays inherited from the
  // table as centre.
  row.Assign(paragraph);
  EXPECT_EQ(row.LeftIndent(), 12);
  EXPECT_EQ(row.Alignment(), algCenter);

  // A setter called through the base paragraph reference still counts as the row's own value and
  // cuts the link to the table.
  TCustomEasyParagraph& asParagraph = row;
  asParagraph.SetAlignment(algLeft);
  EXPECT_EQ(row.Alignment(), algLeft);
  EXPECT_FALSE(row.IsParent(liAlignment));
}

TEST(EasyRichTableTest, FirstAndLastRowAndBadIndexes) {
  TCustomEasyTable table;
  BuildTable(table, {{tfAllSides}, {tfAllSides}, {tfAllSides}});
  const TCustomEasyTableRow& first = table.Rows().Items(0).Row();
  const TCustomEasyTableRow& middle = table.Rows().Items(1).Row();
  const TCustomEasyTableRow& last = table.Rows().Items(2).Row();
  EXPECT_TRUE(first.IsFirstRow());
  EXPECT_FALSE(first.IsLastRow());
  EXPECT_FALSE(middle.IsFirstRow());
  EXPECT_FALSE(middle.IsLastRow());
  EXPECT_TRUE(last.IsLastRow());
  // A cell's Row pointer leads back to the cell list that holds it.
  EXPECT_EQ(&last.Cells().Items(0).Row()->Cells(), &last.Cells());

  try {
    table.Rows().Items(3);
    FAIL() << "no error for a row past the end";
  } catch (const EEasyListError& e) {
    // The error text names the index that failed.
    EXPECT_STREQ(e.what(), "List Index out of bounds Index: 3");
  }
  EXPECT_THROW(first.Cells().Items(-1), EEasyListError);

  // A row that was never added to a table counts as neither first nor last.
  TCustomEasyTableRow loose;
  EXPECT_FALSE(loose.IsFirstRow());
  EXPECT_FALSE(loose.IsLastRow());
}

TEST(EasyRichTableTest, HtmlFrameComesFromTheOuterCells) {
  constexpr TEasyTableFrames A = tfAbove, B = tfBelow, L = tfLeftSide, R = tfRightSide, All = tfAllSides;
  struct Case {
    const char* picture;
    std::vector<std::vector<TEasyTableFrames>> rows;
    TEasyHtmlFrame expected;
  };
  const std::vector<Case> cases{
      {"[box][box] / [box][box]", {{All, All}, {All, All}}, thfbox},
      {"no sides anywhere", {{0, 0}, {0, 0}}, thfvoid},
      {"inner sides only", {{B | R, B | L}, {A | R, A | L}}, thfvoid},
      {"top row above, bottom row below", {{A, A}, {B, B}}, thfhsides},
      {"one top cell without above", {{A, 0}, {B, B}}, thfbelow},
      {"left column left", {{L, 0}, {L, 0}}, thflhs},
      {"right column right", {{0, R}, {0, R}}, thfrhs},
      {"both outer columns", {{L, R}, {L, R}}, thfvsides},
      {"single cell above only", {{A}}, thfabove},
      {"three sides", {{A | L | R}}, thfbox},
      {"empty row is skipped", {{All}, {}}, thfbox},
  };
  // Only outer sides count. For example, {{A,0},{B,B}} loses the top because one top cell lacks
  // it, which leaves only below. An empty row is skipped, so {{All},{}} still reads as box, and a
  // single cell with above, left and right is expected to give box.
  for (const Case& c : cases) {
    TCustomEasyTable table;
    BuildTable(table, c.rows);
    EXPECT_EQ(table.GetHtmlFrame(), c.expected) << c.picture;
  }
}

TEST(EasyRichTableTest, HtmlFrameOfATableWithoutCellsIsItsOwnFrame) {
  TCustomEasyTable table;
  // With no cells, the table's own frame decides, and by default that is box; a row without cells
  // changes nothing.
  EXPECT_EQ(table.GetHtmlFrame(), thfbox);
  table.SetFrame(tfAbove | tfBelow);
  table.Rows().Add();
  EXPECT_EQ(table.GetHtmlFrame(), thfhsides);
}

TEST(EasyRichTableTest, CellsFollowTheRowsFrame) {
  TCustomEasyTable table;
  TCustomEasyTableRow& row = table.Rows().Add().Row();
  row.Cells().Add();
  // A frame set on the row after the cell was added still reaches the cell, so the table reports
  // left side only.
  row.SetFrame(tfLeftSide);
  EXPECT_EQ(table.GetHtmlFrame(), thflhs);
}

} // namespace
