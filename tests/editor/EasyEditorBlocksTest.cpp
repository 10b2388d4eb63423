// The block commands: indenting, re-casing, copying and moving the selection, and the selections they make.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <string>

#include "editor/control/EasyEditor.h"
#include "tests/editor/EditorPicture.h"

namespace {

// Loads a picture and selects Start..End as a stream.
void Load(TCustomEasyEdit& e, std::u16string_view picture, TPoint start, TPoint end,
          TEasySelectionMode mode = smStream) {
  // In pictures, | marks the caret and [ ] the selection, as the expected texts show.
  LoadPicture(e, picture);
  e.SetSelection(start, end, mode);
}

std::string Text(TCustomEasyEdit& e) { return Narrow(Picture(e)); }

// Joins the lines with slashes and shows no caret or selection marks.
std::string Lines(TCustomEasyEdit& e) {
  std::string out;
  for (int i = 0; i < e.Lines().GetCount(); ++i)
    out += (i ? "/" : "") + Narrow(e.Lines().Get(i));
  return out;
}

} // namespace

// Rows: the text with the selection's corners, the command, what the text and selection become.
TEST(EasyEditorBlocks, IndentAndUnindentTakeWholeLinesAndKeepTheStartOnItsCharacter) {
  struct Case {
    const char* Name;
    const char16_t* Picture;
    TPoint Start;
    TPoint End;
    TEasyCommandCode Code;
    const char* Expected;
  };
  // Indenting adds two blanks, the default block indent, to each touched line, and unindenting
  // removes at most two, so " x" loses its one blank and four blanks keep two. A start that stays
  // on its line follows its character from column 1 to 3, while a start inside the removed blanks
  // goes to 0.
  const Case cases[] = {
      {"[one\\ntwo\\n]three: whole lines", u"one\ntwo\n|three", {0, 0}, {0, 2}, ecIndentBlock,
       "  [one\n  two\n]|three"},
      {"o[ne\\ntw]o: starts mid-line", u"one\ntwo", {1, 0}, {2, 1}, ecIndentBlock, "  o[ne\n  tw]|o"},
      {"empty lines stay empty", u"a\n\nb", {0, 0}, {1, 2}, ecIndentBlock, "  [a\n\n  b]|"},
      {"' x' loses its one blank", u" x\ny", {0, 0}, {1, 1}, ecUnindentBlock, "[x\ny]|"},
      {"four blanks lose two", u"    x", {0, 0}, {5, 0}, ecUnindentBlock, "[  x]|"},
      {"no blanks: nothing changes", u"one\ntwo", {1, 0}, {2, 1}, ecUnindentBlock, "|o[ne\ntw]o"},
      {"start inside the removed blanks", u"  one", {1, 0}, {5, 0}, ecUnindentBlock, "[one]|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TEasyEdit e;
    Load(e, c.Picture, c.Start, c.End);
    e.BlockCommand(c.Code);
    EXPECT_EQ(Text(e), c.Expected);
  }
}

TEST(EasyEditorBlocks, TabBlockIndentsToTheSmartTabColumnOnlyWhileItRuns) {
  TEasyEdit e;
  // The line above ends its first word at column 4, so smart tab goes there from column 0.
  LoadPicture(e, u"abc def\n|x\ny");
  e.EditSource().SetOptions(e.SourceOptions() | srSmartTab);
  e.SetSelection({0, 1}, {1, 2}, smStream);
  e.BlockCommand(ecTabBlock);
  // Tab block moves both lines to column 4. The plain indent after it adds the block indent of 2,
  // making 6, and untab takes 4 back, leaving 2.
  EXPECT_EQ(Lines(e), "abc def/    x/    y");
  e.SetSelection({0, 1}, {5, 2}, smStream);
  e.BlockCommand(ecIndentBlock);
  EXPECT_EQ(Lines(e), "abc def/      x/      y");
  e.EditSource().SetCaretPos(0, 1);
  e.SetSelection({0, 1}, {7, 2}, smStream);
  e.BlockCommand(ecUntabBlock);
  EXPECT_EQ(Lines(e), "abc def/  x/  y");

  TEasyEdit tabs;
  Load(tabs, u"a\nb", {0, 0}, {1, 1});
  tabs.EditSource().SetOptions(tabs.SourceOptions() | srUseTab);
  // With srUseTab the indent is a tab character, which untab removes again.
  tabs.BlockCommand(ecTabBlock);
  EXPECT_EQ(tabs.Lines().GetRaw(0), u"\ta");
  tabs.BlockCommand(ecUntabBlock);
  EXPECT_EQ(Lines(tabs), "a/b");
}

TEST(EasyEditorBlocks, CaseCommandsChangeEachCharacterAndKeepTheLength) {
  struct Case {
    TEasyCommandCode Code;
    const char16_t* Expected;
  };
  // Every result keeps the 15 characters. ß stays ß, since its upper case would be two letters.
  // Capitalising treats the hyphen as inside the word, so the "ss" after it stays lower case.
  const Case cases[] = {
      {ecUpperCaseBlock, u"ABC DÉF-SS ß 1X"},
      {ecLowerCaseBlock, u"abc déf-ss ß 1x"},
      {ecToggleCaseBlock, u"ABC DéF-Ss ß 1X"},
      {ecCapitalizeBlock, u"Abc Déf-ss ß 1x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    TEasyEdit e;
    Load(e, u"abc dÉf-sS ß 1x|", {0, 0}, {15, 0});
    e.BlockCommand(c.Code);
    EXPECT_EQ(e.Lines().GetRaw(0), c.Expected);
    // The caret stays where it was and the text stays selected.
    EXPECT_EQ(e.CaretPos().X, 15);
    EXPECT_EQ(e.Selection().Mode, smStream);
  }
}

TEST(EasyEditorBlocks, WordCaseCommandsLeaveTheCaretAndSelectNothing) {
  TEasyEdit e;
  LoadPicture(e, u"one tw|o three");
  // With no selection, the word under the caret changes and the caret stays put.
  e.BlockCommand(ecUpperCaseWord);
  EXPECT_EQ(Text(e), "one TW|O three");
  e.BlockCommand(ecLowerCaseWord);
  EXPECT_EQ(Text(e), "one tw|o three");
}

TEST(EasyEditorBlocks, ATransformIsOneUndoStep) {
  TEasyEdit e;
  Load(e, u"one\ntwo\nthree", {0, 0}, {3, 2});
  e.BlockCommand(ecUpperCaseBlock);
  // The selection ends at column 3 of the last line, so only "THR" of it changes, and a single
  // Undo restores all three lines.
  EXPECT_EQ(Lines(e), "ONE/TWO/THRee");
  e.EditSource().Undo();
  EXPECT_EQ(Lines(e), "one/two/three");
}

TEST(EasyEditorBlocks, ColumnBlockIndentsFromTheLineStart) {
  TEasyEdit e;
  Load(e, u"abcd\nefgh", {1, 0}, {2, 1}, smBlock);
  e.BlockCommand(ecIndentBlock);
  // Although the block starts at column 1, the blanks go in at the start of each line.
  EXPECT_EQ(Lines(e), "  abcd/  efgh");
  EXPECT_EQ(e.Selection().Mode, smBlock);
}

TEST(EasyEditorBlocks, SelectionCommandsSelectWordRowAndLine) {
  TEasyEdit e;
  LoadPicture(e, u"alpha be|ta gamma\nnext");
  e.BlockCommand(ecSelectWord);
  EXPECT_EQ(Text(e), "alpha [beta]| gamma\nnext");
  e.BlockCommand(ecSelectRow);
  EXPECT_EQ(Text(e), "[alpha beta| gamma]\nnext");
  e.BlockCommand(ecSelectLine);
  // A row ends before the line break, while a line takes the break too.
  EXPECT_EQ(Text(e), "[alpha beta| gamma\n]next");
  e.BlockCommand(ecDeselect);
  EXPECT_EQ(e.Selection().Mode, smNone);
}

TEST(EasyEditorBlocks, CopyLineCopiesTheCaretLineAndSelectsNothing) {
  QApplication::clipboard()->clear();
  TEasyEdit e;
  LoadPicture(e, u"first\nsec|ond\nthird");
  e.BlockCommand(ecCopyLine);
  // With nothing selected, the whole caret line is copied with its line break; with a selection,
  // only the selected text is.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "second\n");
  EXPECT_EQ(e.Selection().Mode, smNone);
  e.SetSelection({0, 0}, {3, 0}, smStream);
  e.BlockCommand(ecCopyLine);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "fir");
}

TEST(EasyEditorBlocks, CopyAndMoveBlockToTheCaret) {
  TEasyEdit e;
  Load(e, u"one two\nthree|", {0, 0}, {4, 0});
  e.BlockCommand(ecCopyBlock);
  EXPECT_EQ(Text(e), "one two\nthree[one ]|");

  // A move across lines lands where the caret stood before the text left.
  Load(e, u"one two\nthree fo|ur", {0, 0}, {4, 0});
  e.BlockCommand(ecMoveBlock);
  EXPECT_EQ(Text(e), "two\nthree fo[one ]|ur");
  e.EditSource().Undo();
  EXPECT_EQ(Lines(e), "one two/three four");

  // Onto itself: refused, nothing changes.
  Load(e, u"one two", {0, 0}, {4, 0});
  e.EditSource().SetCaretPos(2, 0);
  e.SetSelection({0, 0}, {4, 0}, smStream);
  // With the caret at column 2, inside the selection, the move is refused and returns false.
  EXPECT_FALSE(e.DropSelectionAtCaret(true));
  EXPECT_EQ(Lines(e), "one two");
}

TEST(EasyEditorBlocks, MovingAColumnBlockRightOfItselfShiftsTheTarget) {
  TEasyEdit e;
  LoadPicture(e, u"abcd|ef\nghijkl");
  e.SetSelection({0, 0}, {1, 1}, smBlock);
  ASSERT_TRUE(e.DropSelectionAtCaret(true));
  // The block is columns 0..1 of two lines and the caret is at column 4. Once the two columns
  // close up, the target is column 2, so "ab" and "gh" go in after "cd" and "ij".
  EXPECT_EQ(Lines(e), "cdabef/ijghkl");
  EXPECT_EQ(e.Selection().Start.X, 2);
  EXPECT_EQ(e.Selection().End.X, 3);
}

TEST(EasyEditorBlocks, ColumnBlockPastBothEndsPadsAndRestoresTheSourceOptions) {
  TEasyEdit e;
  LoadPicture(e, u"ab\ncd");
  const TEasySourceOptions options = e.SourceOptions();
  TEasyStrings block;
  block.Add(u"XY");
  block.Add(u"ZW");
  block.Add(u"UV");
  e.EditSource().SetCaretPos(4, 1);
  e.InsertLines(block, smBlock);
  EXPECT_EQ(Lines(e), "ab/cd  XY/    ZW/    UV");
  EXPECT_EQ(e.SourceOptions(), options);
  EXPECT_EQ(e.Selection().Mode, smBlock);
  EXPECT_EQ(e.CaretPos().Y, 3);
  // One Undo removes the padding and the added lines as well.
  e.EditSource().Undo();
  EXPECT_EQ(Lines(e), "ab/cd");
}

// Text from outside with tabs: blanks in a text that does not keep tabs, and the caret lands behind the paste
// in one that does.
TEST(EasyEditorBlocks, PastedTabsFollowTheDocumentAndTheCaretLandsBehindThem) {
  auto put = [](const QString& text) {
    // QClipboard takes ownership of the mime data.
    auto* data = new QMimeData;
    data->setText(text);
    QApplication::clipboard()->setMimeData(data);
  };
  TEasyEdit plain;
  LoadPicture(plain, u"x|y");
  put("a\tb");
  plain.PasteFromClipboard();
  // The tab is expanded within the pasted text, where it runs from column 1 to 8, so after the "x"
  // the b lands at column 9 and the caret at 10.
  EXPECT_EQ(Narrow(plain.Lines().GetRaw(0)), "xa       by");
  EXPECT_EQ(plain.CaretPos().X, 10);

  TEasyEdit kept;
  kept.EditSource().SetOptions(kept.SourceOptions() | srUseTab);
  LoadPicture(kept, u"x|y");
  put("a\tb\nc\td");
  kept.PasteFromClipboard();
  EXPECT_EQ(kept.Lines().GetRaw(0), u"xa\tb");
  EXPECT_EQ(kept.Lines().GetRaw(1), u"c\tdy");
  // Behind "d": column 9 with tab stops every 8.
  EXPECT_EQ(kept.CaretPos().X, 9);
  EXPECT_EQ(kept.CaretPos().Y, 1);
}

TEST(EasyEditorBlocks, PasteOverASelectionFollowsOverwriteAndPersistentBlocks) {
  struct Case {
    bool Overwrite;
    bool Persistent;
    const char* Lines;
    TEasySelectionMode Mode;
  };
  const Case cases[] = {
      {false, false, "oneXtwo", smNone},
      {true, false, "Xtwo", smNone},
      {false, true, "oneXtwo", smStream},
      {true, true, "oneXtwo", smStream},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Overwrite ? "overwrite" : "-") + (c.Persistent ? " persistent" : " -"));
    auto* data = new QMimeData;
    data->setText("X");
    QApplication::clipboard()->setMimeData(data);
    TEasyEdit e;
    // Both options are cleared before the case's own are set, so the editor's defaults don't
    // decide the case.
    TEasyEditorOptions options = e.Options() & ~(eoOverwriteBlocks | eoPersistentBlocks);
    if (c.Overwrite)
      options |= eoOverwriteBlocks;
    if (c.Persistent)
      options |= eoPersistentBlocks;
    e.SetOptions(options);
    Load(e, u"onetwo", {0, 0}, {3, 0});
    e.EditSource().SetCaretPos(3, 0);
    e.SetSelection({0, 0}, {3, 0}, smStream);
    e.PasteFromClipboard();
    // Without persistent blocks, overwrite decides whether "one" is replaced. With them the
    // selection survives and X goes in at the caret either way.
    EXPECT_EQ(Lines(e), c.Lines);
    EXPECT_EQ(e.Selection().Mode, c.Mode);
  }
}

// "head {" collapsed over two body lines; a selection into its "..." mark takes the hidden lines along.
TEST(EasyEditorBlocks, DeletingIntoACollapsedMarkDeletesTheHiddenLines) {
  TEasyEdit e;
  TCustomEasyEditSource& source = e.EditSource();
  source.SetOptions(source.Options() | srAllowHiddenLines);
  source.SetCollapseButtons(true);
  LoadPicture(e, u"x = 1;\nhead {\nbody\nmore\n}\nafter");
  for (int line = 2; line <= 3; ++line) {
    source.Lines().SetLineLevel(line, 1);
    source.Lines().SetLineInBlock(line, false);
  }
  source.Lines().SetLineCollapsed(1, true);
  ASSERT_FALSE(source.Lines().IsLineVisible(2));
  // The collapsed line "head {" is 6 long, and its mark takes the next 3 columns, 6 to 9.
  ASSERT_EQ(source.CollapsedMarkLength(1), 3);

  e.SetSelection({2, 0}, {8, 1}, smStream);
  // The selection ends at column 8, inside the mark, so the hidden body lines go with it.
  e.DeleteSelection();
  EXPECT_EQ(Lines(e), "x /}/after");
  e.EditSource().Undo();
  EXPECT_EQ(Lines(e), "x = 1;/head {/body/more/}/after");

  // Short of the mark: the hidden lines stay.
  e.SetSelection({2, 0}, {6, 1}, smStream);
  e.DeleteSelection();
  EXPECT_EQ(Lines(e), "x /body/more/}/after");
}

TEST(EasyEditorBlocks, CutAndCopyFollowForceAndDeselectOptions) {
  struct Case {
    const char* Name;
    TEasyEditorOptions Options;
    bool Selected;
    TEasyCommandCode Code;
    const char* Clipboard;
    const char* Lines;
    TEasySelectionMode Mode;
  };
  // Without a selection a copy leaves the clipboard alone unless eoForceCutCopy is set, which
  // empties it. eoDeselectOnCutCopy drops the selection after a copy or a cut.
  const Case cases[] = {
      {"copy keeps the selection", 0, true, ecCopy, "one", "one two", smStream},
      {"copy and deselect", eoDeselectOnCutCopy, true, ecCopy, "one", "one two", smNone},
      {"cut and deselect still cuts", eoDeselectOnCutCopy, true, ecCut, "one", " two", smNone},
      {"copy of nothing keeps the clipboard", 0, false, ecCopy, "old", "one two", smNone},
      {"forced copy of nothing empties it", eoForceCutCopy, false, ecCopy, "", "one two", smNone},
      {"forced cut of nothing empties it", eoForceCutCopy, false, ecCut, "", "one two", smNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Reset to "old" for each case, so a copy that leaves the clipboard alone can be told from one
    // that empties it.
    QApplication::clipboard()->setText("old");
    TEasyEdit e;
    // Clears both options, then adds only the case's own.
    e.SetOptions((e.Options() & ~(eoDeselectOnCutCopy | eoForceCutCopy)) | c.Options);
    LoadPicture(e, u"one two");
    if (c.Selected)
      e.SetSelection({0, 0}, {3, 0}, smStream);
    e.BlockCommand(c.Code);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.Clipboard);
    EXPECT_EQ(Lines(e), c.Lines);
    EXPECT_EQ(e.Selection().Mode, c.Mode);
  }
}
