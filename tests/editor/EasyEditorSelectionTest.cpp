/*
 * Tests TEasyEdit's selection handling: which selection modes the block-selection setting and word
 * wrap allow, where stream and block selections begin and end, when a change is reported, how
 * keyboard commands and block marks extend a selection, hiding and restoring a block, replacing
 * and measuring selected text, and undoing a deletion. Each test builds its own editor, fills it
 * with LoadPicture and reads it back with Picture. In these pictures "|" is the caret and brackets
 * enclose the selected text. SelText joins selected lines with CRLF.
 */
#include <gtest/gtest.h>

#include "editor/control/EasyEditor.h"
#include "tests/editor/EditorPicture.h"

namespace {

TEST(EasyEditorSelection, TheModeCheckFollowsBlockSelModeAndWordWrap) {
  // Each row gives the allowed block mode and word wrap, then what CheckSelectionMode returns for
  // a stream request and for a block request. Word wrap turns a block request into stream under
  // bsBoth and into smNone under bsBlock.
  struct Row {
    TEasyBlockSelMode Allowed;
    bool Wrap;
    TEasySelectionMode Stream;
    TEasySelectionMode Block;
  };
  const Row rows[] = {
      {bsStream, false, smStream, smStream}, {bsStream, true, smStream, smStream},
      {bsBlock, false, smBlock, smBlock},    {bsBlock, true, smNone, smNone},
      {ebsNone, false, smNone, smNone},      {ebsNone, true, smNone, smNone},
      {bsBoth, false, smStream, smBlock},    {bsBoth, true, smStream, smStream},
  };
  for (const Row& row : rows) {
    TEasyEdit e;
    e.SetBlockSelMode(row.Allowed);
    e.SetWordWrap(row.Wrap);
    // The streamed values name the failing row, since the loop reuses a single assertion for all
    // eight rows.
    EXPECT_EQ(e.CheckSelectionMode(smStream), row.Stream) << int(row.Allowed) << " wrap " << row.Wrap;
    EXPECT_EQ(e.CheckSelectionMode(smBlock), row.Block) << int(row.Allowed) << " wrap " << row.Wrap;
  }
}

TEST(EasyEditorSelection, EmptyRectanglesSelectNothingAndBlockEdgesAreInclusiveUnlessReduced) {
  TEasyEdit e;
  LoadPicture(e, u"abcdef\nghijkl\nmnopqr");
  // The start lies after the end on the same line, so nothing is selected and the stored selection
  // equals a default-constructed one.
  e.SetSelection({4, 1}, {2, 1}, smStream);
  EXPECT_FALSE(e.HasSelection());
  EXPECT_EQ(e.Selection(), TEasySelection{});

  e.SetSelection({2, 0}, {2, 2}, smBlock);
  ASSERT_TRUE(e.HasSelection());
  int first = 0;
  int last = 0;
  EXPECT_TRUE(e.SelectionRangeOnLine(1, first, last));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 3);
  EXPECT_TRUE(e.IsInsideSelection({2, 1}));
  EXPECT_FALSE(e.IsInsideSelection({3, 1}));
  // Only the end corner counts as an edge here; a point on the start column of a middle line does
  // not.
  EXPECT_TRUE(e.IsSelectionEdge({2, 2}));
  EXPECT_FALSE(e.IsSelectionEdge({2, 1}));
  EXPECT_EQ(e.SelText(), u"c\r\ni\r\no");

  // With eoReduceBlockSel the same zero-width rectangle selects nothing. Deselect comes first so
  // the second call starts from no selection.
  e.SetOptions(e.Options() | eoReduceBlockSel);
  e.Deselect();
  e.SetSelection({2, 0}, {2, 2}, smBlock);
  EXPECT_FALSE(e.HasSelection());
}

TEST(EasyEditorSelection, StreamInsideTestIsHalfOpenOnTheEdgeLines) {
  TEasyEdit e;
  LoadPicture(e, u"abcdef\nghijkl\nmnopqr");
  // On the edge lines the start column is inside and the end column is outside. The middle line is
  // wholly inside.
  e.SetSelection({3, 0}, {2, 2}, smStream);
  struct Row {
    TPoint Pos;
    bool Inside;
  };
  const Row rows[] = {{{2, 0}, false}, {{3, 0}, true}, {{0, 1}, true}, {{1, 2}, true}, {{2, 2}, false}};
  for (const Row& row : rows)
    EXPECT_EQ(e.IsInsideSelection(row.Pos), row.Inside) << row.Pos.X << "," << row.Pos.Y;
  EXPECT_EQ(e.SelText(), u"def\r\nghijkl\r\nmn");
}

TEST(EasyEditorSelection, SelectionChangedIsRaisedOutsideTransactionsOnly) {
  TEasyEdit e;
  LoadPicture(e, u"abcdef");
  int raised = 0;
  e.OnSelectionChanged = [&](TCustomEasyEdit&) { ++raised; };
  // Setting a new selection raises the handler exactly once.
  e.SetSelection({1, 0}, {3, 0}, smStream);
  EXPECT_EQ(raised, 1);
  e.SetSelection({1, 0}, {3, 0}, smStream);
  EXPECT_EQ(raised, 1) << "an unchanged selection is no change";
  // Inside a BeginChange/EndChange pair no event is raised; the test checks the count only before
  // EndChange.
  e.EditSource().BeginChange(ckCaret);
  e.SetSelection({0, 0}, {2, 0}, smStream);
  EXPECT_EQ(raised, 1);
  e.EditSource().EndChange();
}

TEST(EasyEditorSelection, KeyboardExtensionRunsFromTheAnchorOrMovesThePersistentEnd) {
  TEasyEdit e;
  LoadPicture(e, u"a|bcdef");
  // The anchor stays at column 1 while the caret moves from 1 to 4, selecting "bcd".
  for (int i = 0; i < 3; ++i)
    e.StreamSelectCommand(ecRight);
  EXPECT_EQ(Narrow(Picture(e)), "a[bcd]|ef");
  e.StreamSelectCommand(ecLeft);
  EXPECT_EQ(Narrow(Picture(e)), "a[bc]|def");
  // From column 3 the caret passes the anchor and stops at column 0, so the selection flips to
  // "a".
  for (int i = 0; i < 4; ++i)
    e.StreamSelectCommand(ecLeft);
  EXPECT_EQ(Narrow(Picture(e)), "|[a]bcdef") << "the selection turns round at the anchor";

  // With persistent blocks, extension depends on whether the caret sits on an end of the existing
  // selection.
  e.SetOptions(e.Options() | eoPersistentBlocks);
  LoadPicture(e, u"abcdef");
  e.SetSelection({1, 0}, {3, 0}, smStream);
  e.SetCaretPos({3, 0});
  e.StreamSelectCommand(ecRight);
  EXPECT_EQ(Narrow(Picture(e)), "a[bcd]|ef") << "the end at the caret follows it";
  e.SetCaretPos({0, 0});
  e.StreamSelectCommand(ecRight);
  EXPECT_EQ(Narrow(Picture(e)), "[a]|bcdef") << "away from the selection a new one starts at the caret";
}

TEST(EasyEditorSelection, BlockExtensionKeepsTheCornersInOrder) {
  TEasyEdit e;
  LoadPicture(e, u"abcd\nefgh\nijkl");
  // Up takes the caret from {2,2} to {2,1}, then Left to {1,1}. Start and End are reported as the
  // top-left and bottom-right corners. Both edge columns are inclusive, giving "fg" and "jk".
  e.SetCaretPos({2, 2});
  e.BlockSelectCommand(ecUp);
  e.BlockSelectCommand(ecLeft);
  EXPECT_EQ(e.Selection().Mode, smBlock);
  EXPECT_EQ(e.Selection().Start, (TPoint{1, 1}));
  EXPECT_EQ(e.Selection().End, (TPoint{2, 2}));
  EXPECT_EQ(e.SelText(), u"fg\r\njk");
}

TEST(EasyEditorSelection, BlockMarksSetTheMarkThenSelectAndMoveIt) {
  TEasyEdit e;
  LoadPicture(e, u"abcdef");
  e.SetCaretPos({1, 0});
  // The first MarkBlock with no mark only records the caret as the mark. The second selects from
  // the mark to the caret.
  e.MarkBlock(false);
  EXPECT_FALSE(e.HasSelection());
  EXPECT_EQ(e.View().BlockMark(), (TPoint{1, 0}));
  e.SetCaretPos({4, 0});
  e.MarkBlock(false);
  EXPECT_EQ(Narrow(Picture(e)), "a[bcd]|ef");

  e.Deselect();
  e.SetCaretPos({2, 0});
  e.MarkBlock(false); // the caret before the mark: nothing selected, the mark still moves
  EXPECT_FALSE(e.HasSelection());
  EXPECT_EQ(e.View().BlockMark(), (TPoint{2, 0}));
  e.SetCaretPos({5, 0});
  e.MarkBlock(true); // begin after the mark: backwards, empty
  EXPECT_FALSE(e.HasSelection());
  EXPECT_EQ(e.View().BlockMark(), (TPoint{5, 0}));
}

TEST(EasyEditorSelection, AHiddenBlockComesBackUntilAnotherSelectionIsMade) {
  TEasyEdit e;
  LoadPicture(e, u"abcdef\nghijkl");
  e.SetSelection({1, 0}, {3, 0}, smStream);
  // Hiding removes the visible selection but keeps it, and moving the caret does not discard it.
  e.ToggleBlockVisible();
  EXPECT_FALSE(e.HasSelection());
  e.NavigateCommand(ecDown);
  e.ToggleBlockVisible();
  EXPECT_EQ(e.Selection().Start, (TPoint{1, 0}));
  EXPECT_EQ(e.Selection().End, (TPoint{3, 0}));

  e.ToggleBlockVisible();
  // Making a new selection replaces the hidden block, so after Deselect the toggle has nothing to
  // bring back.
  e.SetSelection({0, 1}, {2, 1}, smStream);
  e.Deselect();
  e.ToggleBlockVisible();
  EXPECT_FALSE(e.HasSelection());
}

TEST(EasyEditorSelection, SelTextSetReplacesTheSelectionWithLinesAsWritten) {
  struct Row {
    const char16_t* Start;
    const char16_t* Text;
    const char16_t* Expected;
  };
  // CRLF and bare LF both split the inserted text into lines. A trailing line break leaves the
  // caret at the start of the line holding "cd".
  const Row rows[] = {
      {u"ab|cd", u"X\r\nY\r\n", u"abX\nY\n|cd"},
      {u"ab|cd", u"X\r\nY", u"abX\nY|cd"},
      {u"ab|cd", u"X\nY", u"abX\nY|cd"},
  };
  for (const Row& row : rows) {
    TEasyEdit e;
    LoadPicture(e, row.Start);
    e.SetSelText(row.Text);
    EXPECT_EQ(Narrow(Picture(e)), Narrow(row.Expected)) << Narrow(row.Text);
  }
  TEasyEdit e;
  LoadPicture(e, u"abcdef\nxyz");
  // The stream from {1,0} to {1,1} covers "bcdef", the line break and "x", so "a" + "--" + "yz"
  // remains.
  e.SetSelection({1, 0}, {1, 1}, smStream);
  e.SetSelText(u"--");
  EXPECT_EQ(Narrow(Picture(e)), "a--|yz");
  EXPECT_FALSE(e.HasSelection());
}

TEST(EasyEditorSelection, SelLengthCountsALineBreakAsTwo) {
  TEasyEdit e;
  LoadPicture(e, u"abcd\nefgh");
  e.SetCaretPos({3, 0});
  // From {3,0}, five characters are "d" (1), the CRLF (2) and "ef" (2), ending at {2,1}.
  e.SetSelLength(5);
  EXPECT_EQ(e.Selection().Start, (TPoint{3, 0}));
  EXPECT_EQ(e.Selection().End, (TPoint{2, 1}));
  EXPECT_EQ(e.SelText(), u"d\r\nef");
}

TEST(EasyEditorSelection, DeletingASelectionIsOneUndoStep) {
  struct Row {
    TPoint Start;
    TPoint End;
    TEasySelectionMode Mode;
    const char* Expected;
  };
  // The block row removes columns 1 and 2 from every line. The last row clears everything and
  // leaves one empty line.
  const Row rows[] = {
      {{1, 0}, {3, 0}, smStream, "a|def\nghijkl\nmnopqr"},
      {{4, 0}, {2, 2}, smStream, "abcd|opqr"},
      {{1, 0}, {2, 2}, smBlock, "a|def\ngjkl\nmpqr"},
      {{0, 0}, {6, 2}, smStream, "|"},
  };
  for (const Row& row : rows) {
    TEasyEdit e;
    LoadPicture(e, u"abcdef\nghijkl\nmnopqr");
    e.SetSelection(row.Start, row.End, row.Mode);
    e.DeleteSelection();
    EXPECT_EQ(Narrow(Picture(e)), row.Expected);
    // A single undo must restore all three lines. GetTextStr ends every line, including the last,
    // with CRLF.
    e.UndoRedoCommand(ecUndo);
    e.Deselect();
    EXPECT_EQ(e.Lines().GetTextStr(), u"abcdef\r\nghijkl\r\nmnopqr\r\n") << row.Expected;
  }
}

} // namespace
