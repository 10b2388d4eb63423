/*
 * Drives a windowless TEasyEdit through its key stages and command methods and checks text and
 * caret with the picture helpers, where | marks the caret. Press feeds a key through KeyDown,
 * KeyPress and KeyUp as a window does, which the chord, Enter and auto-correct tests need; the
 * rest call KeyPress or the command methods directly. Most tests are tables run through a fresh
 * editor per row, and several undo once to check that an edit made one undo step.
 */
#include <gtest/gtest.h>

#include "editor/control/EasyEditor.h"
#include "tests/editor/EditorPicture.h"

namespace {

// One key through the three stages, as the window passes it.
void Press(TCustomEasyEdit& e, TVirtualKey key, TShiftState shift = 0, const WideString& text = {}) {
  // KeyDown takes the key by reference and may change it, so a copy is passed and KeyUp gets it as
  // KeyDown left it.
  TVirtualKey k = key;
  e.KeyDown(k, shift);
  if (!text.empty())
    e.KeyPress(text);
  e.KeyUp(k, shift);
}

TEST(EasyEditorKeys, ChordsAndBoundKeysNeverType) {
  TEasyEdit e;
  LoadPicture(e, u"ab|cdef");
  // Ctrl+K starts a chord; B completes it and puts the block mark at the caret, {2,0}, while the b
  // that comes with the key is dropped.
  Press(e, vkLetter('K'), ssCtrl);
  Press(e, vkLetter('B'), 0, u"b");
  EXPECT_EQ(Narrow(Picture(e)), "ab|cdef") << "the chord's second key is not typed";
  EXPECT_EQ(e.View().BlockMark(), (TPoint{2, 0}));

  Press(e, vkLetter('K'), ssCtrl);
  Press(e, vkLetter('Z'), 0, u"z");
  EXPECT_EQ(Narrow(Picture(e)), "ab|cdef") << "an unbound second key cancels the chord and types nothing";
  EXPECT_EQ(e.View().ChordState(), 0);
  Press(e, vkLetter('Z'), 0, u"z");
  EXPECT_EQ(Narrow(Picture(e)), "abz|cdef");

  // A binding that applies in any chord state runs from within a chord too.
  Press(e, vkLetter('Q'), ssCtrl);
  Press(e, vkRight);
  EXPECT_EQ(Narrow(Picture(e)), "abzc|def");
  EXPECT_EQ(e.View().ChordState(), 0);
}

TEST(EasyEditorKeys, EnterWithoutWantReturnsBelongsToTheWindowButCtrlEnterRunsTheEnterBinding) {
  TEasyEdit e;
  e.SetWantReturns(false);
  LoadPicture(e, u"ab|cd");
  TVirtualKey key = vkReturn;
  EXPECT_FALSE(e.TakesKey(vkReturn, 0));
  e.KeyDown(key, 0);
  EXPECT_EQ(key, vkReturn) << "left to the window";
  EXPECT_EQ(Narrow(Picture(e)), "ab|cd");
  Press(e, vkReturn, ssCtrl);
  EXPECT_EQ(Narrow(Picture(e)), "ab\n|cd");
}

TEST(EasyEditorKeys, ControlCharactersAreNotTypedEverythingElseIs) {
  struct Row {
    WideString Typed;
    WideString Inserted;
  };
  // 31, 127 and 0x85 are control characters and insert nothing; U+1F600 is a surrogate pair, so
  // the caret ends at column 2, the count of UTF-16 units.
  const Row rows[] = {
      {WideString(1, char16_t(31)), u""}, {u" ", u" "}, {u"~", u"~"},        {WideString(1, char16_t(127)), u""},
      {WideString(1, char16_t(0x85)), u""}, {u"\u00A0", u"\u00A0"},       {u"\u00FF", u"\u00FF"},
      {u"\u0416", u"\u0416"},             {u"\U0001F600", u"\U0001F600"}, {u"\u65E5\u672C", u"\u65E5\u672C"},
  };
  for (const Row& row : rows) {
    TEasyEdit e;
    LoadPicture(e, u"|");
    e.KeyPress(row.Typed);
    EXPECT_EQ(e.Lines().Get(0), row.Inserted) << int(row.Typed[0]);
    EXPECT_EQ(e.CaretPos().X, static_cast<int>(row.Inserted.size()));
  }
}

TEST(EasyEditorKeys, OverwriteReplacesOneCharacterPerCharacterTypedAndAppendsAtTheEnd) {
  TEasyEdit e;
  int insModeChanges = 0;
  e.OnSourceChanged = [&](TCustomEasyEdit&, TEasyEditSourceStates states) {
    insModeChanges += (states & csInsModeChanged) != 0;
  };
  LoadPicture(e, u"a|bc");
  e.ToggleCommand(ecToggleOverwrite);
  EXPECT_EQ(insModeChanges, 1);
  // X and Y overwrite b and c; Z has nothing left to replace and is appended.
  e.KeyPress(u"XYZ");
  EXPECT_EQ(Narrow(Picture(e)), "aXYZ|");
  e.SetOverwriteMode(false);
  EXPECT_EQ(insModeChanges, 2);
  e.SetOverwriteMode(false);
  EXPECT_EQ(insModeChanges, 2);

  e.SetOptions(e.Options() | eoOverwriteBlocks);
  LoadPicture(e, u"abcdef");
  e.SetSelection({1, 0}, {4, 0}, smStream);
  e.KeyPress(u"-");
  EXPECT_EQ(Narrow(Picture(e)), "a-|ef") << "typing replaces a selection";
}

TEST(EasyEditorKeys, WordMovesStopAtDelimitersWordEndsAndLineEnds) {
  struct Row {
    const char16_t* Start;
    TEasyCommandCode Code;
    const char* Expected;
  };
  // With blanks kept, WordRight from 0 skips $a and the blank to stop at =, column 3, goes from a
  // line end to the next line's start, and stays at the text's end; the character 0x01 is a stop
  // of its own. WordEnd goes 0 to 3 after foo, 3 to 4 past the comma, 4 to 6 over the blanks.
  const Row rows[] = {
      {u"|$a = foo(1);", ecWordRight, "$a |= foo(1);"},
      {u"$a = foo(1);|\nnext", ecWordRight, "$a = foo(1);\n|next"},
      {u"last|", ecWordRight, "last|"},
      {u"$a = |foo", ecWordLeft, "$a |= foo"},
      {u"one  \n|two", ecWordLeft, "one  |\ntwo"},
      {u"|x", ecWordLeft, "|x"},
      {u"ab\x01|cd", ecWordLeft, "ab|\x01" "cd"},
      {u"ab\x01" "cd|", ecWordLeft, "ab\x01|cd"},
      {u"a|b\x01" "cd", ecWordRight, "ab|\x01" "cd"},
      {u"|foo, bar", ecWordEnd, "foo|, bar"},
      {u"foo|, bar", ecWordEnd, "foo,| bar"},
      {u"foo,|  bar", ecWordEnd, "foo,  |bar"},
  };
  for (const Row& row : rows) {
    TEasyEdit e;
    e.SetSourceOptions(e.SourceOptions() | srLeaveTrailSpaces);
    LoadPicture(e, row.Start);
    e.NavigateCommand(row.Code);
    EXPECT_EQ(Narrow(Picture(e)), row.Expected) << Narrow(row.Start) << " code " << int(row.Code);
  }
  TEasyEdit trimmed;
  LoadPicture(trimmed, u"one  \n|two");
  trimmed.NavigateCommand(ecWordLeft);
  EXPECT_EQ(trimmed.CaretPos(), (TPoint{3, 0})) << "the previous line's trailing blanks are skipped";
}

TEST(EasyEditorKeys, WithHideCaretTheArrowsScrollAndTheCaretStays) {
  TEasyEdit e;
  TEasyStrings lines;
  for (int i = 0; i < 200; ++i)
    lines.Add(u"line");
  e.EditSource().SetLines(lines);
  e.SetHideCaret(true);
  e.NavigateCommand(ecDown);
  e.NavigateCommand(ecDown);
  EXPECT_EQ(e.TopLine(), 2);
  EXPECT_EQ(e.CaretPos(), (TPoint{0, 0}));
}

TEST(EasyEditorEditing, EnterIndentsLikeTheTextAboveTheCaret) {
  struct Row {
    const char16_t* Start;
    const char* Expected;
  };
  // At column 0, Enter leaves an empty line above and the caret before the indentation. In the
  // last two rows the caret is at column 2 inside the blanks: row 3 takes the 2 of   a, while
  // under     x, indented past the caret, row 4 gets none, leaving   y at column 0.
  const Row rows[] = {
      {u"|    if ($a)", "\n|    if ($a)"},
      {u"    if ($a|) {", "    if ($a\n    |) {"},
      {u"  a\n  |  x", "  a\n\n  |  x"},
      {u"    x\n  |  y", "    x\n\n|  y"},
  };
  for (const Row& row : rows) {
    TEasyEdit e;
    LoadPicture(e, row.Start);
    e.KeyCommand(ecReturn);
    EXPECT_EQ(Narrow(Picture(e)), row.Expected) << Narrow(row.Start);
    e.UndoRedoCommand(ecUndo);
    EXPECT_EQ(Narrow(Picture(e)), Narrow(row.Start)) << "one undo step";
  }
}

TEST(EasyEditorEditing, EnterIndentsBelowALineIndentedWithKeptTabs) {
  TEasyEdit e;
  e.SetSourceOptions(e.SourceOptions() | srUseTab);
  e.EditSource().SetTabStops("4");
  e.Lines().SetTextStr(u"if ($a) {\n\techo 1;\n \t\tfoo();");
  e.SetCaretPos({11, 1});
  e.KeyCommand(ecReturn);
  EXPECT_EQ(e.Lines().GetRaw(2), u"\t") << "tabs stay tabs";
  EXPECT_EQ(e.CaretPos(), (TPoint{4, 2}));
  e.SetCaretPos({14, 3});
  e.KeyCommand(ecReturn);
  EXPECT_EQ(e.Lines().GetRaw(4), u" \t\t") << "spaces and tabs mixed stay as they are";
  EXPECT_EQ(e.CaretPos(), (TPoint{8, 4})) << "spaces and tabs mixed count by the tab stops";
}

TEST(EasyEditorEditing, EnterInOverwriteModeSplitsOnlyTheLastLine) {
  TEasyEdit e;
  LoadPicture(e, u"ab|cd\nef");
  e.SetOverwriteMode(true);
  // Not on the last line, Enter in overwrite mode only moves to the next line's start and leaves
  // abcd whole; on the last line it adds an empty line below, even with the caret inside ef.
  e.KeyCommand(ecReturn);
  EXPECT_EQ(Narrow(Picture(e)), "abcd\n|ef");
  e.SetCaretPos({1, 1});
  e.KeyCommand(ecReturn);
  EXPECT_EQ(Narrow(Picture(e)), "abcd\nef\n|");
  e.SetOverwriteMode(false);
}

TEST(EasyEditorEditing, SmartTabGoesUnderTheNextWordOfTheLineAbove) {
  struct Row {
    const char16_t* Start;
    const char* Expected;
  };
  // The line above is abc   def, def at column 6: from 3 Tab goes to 6, from 7 inside def to its
  // end 9, from 12 past that text to the next stop 16, and under     abc to 4.
  const Row rows[] = {
      {u"abc   def\nxyz|", "abc   def\nxyz   |"},
      {u"abc   def\nxyz    |", "abc   def\nxyz      |"},
      {u"abc   def\nxyzxyzxyzxyz|", "abc   def\nxyzxyzxyzxyz    |"},
      {u"    abc\n|", "    abc\n    |"},
  };
  for (const Row& row : rows) {
    TEasyEdit e;
    e.EditSource().SetTabStops("4");
    e.SetSourceOptions(e.SourceOptions() | srSmartTab);
    LoadPicture(e, row.Start);
    e.KeyCommand(ecTab);
    EXPECT_EQ(Narrow(Picture(e)), row.Expected) << Narrow(row.Start);
  }
  TEasyEdit tabs;
  tabs.SetSourceOptions(tabs.SourceOptions() | srUseTab);
  LoadPicture(tabs, u"a|b");
  tabs.KeyCommand(ecTab);
  EXPECT_EQ(tabs.Lines().GetRaw(0), u"a\tb");
  EXPECT_EQ(tabs.CaretPos(), (TPoint{8, 0}));
  tabs.KeyCommand(ecBackTab);
  EXPECT_EQ(tabs.CaretPos(), (TPoint{0, 0})) << "Shift+Tab only moves back to the previous stop";
  EXPECT_EQ(tabs.Lines().GetRaw(0), u"a\tb");
}

TEST(EasyEditorEditing, BackspaceAndDeleteAtLineBoundsAndIndentation) {
  struct Row {
    const char16_t* Start;
    TEasyCommandCode Code;
    const char* Expected;
  };
  // With blanks kept, Backspace at a line start joins the lines, does nothing at the text's start,
  // removes one blank of several, and drops a 4-blank indentation below { at once; DeleteWordLeft
  // at a line start only moves to the previous line's end.
  const Row rows[] = {
      {u"ab\n|cd", ecBackspace, "ab|cd"},
      {u"|ab", ecBackspace, "|ab"},
      {u"ab      |", ecBackspace, "ab     |"},
      {u"{\n    echo;\n    |}", ecBackspace, "{\n    echo;\n|}"},
      {u"ab  \n|cd", ecBackspace, "ab  |cd"},
      {u"ab|\ncd", ecDeleteChar, "ab|cd"},
      {u"ab|", ecDeleteChar, "ab|"},
      {u"a|bc", ecDeleteChar, "a|c"},
      {u"$a = |foo", ecDeleteWordLeft, "$a |foo"},
      {u"ab\n|cd", ecDeleteWordLeft, "ab|\ncd"},
      {u"$a| = foo", ecDeleteWordRight, "$a|= foo"},
      {u"  abc|def", ecDeleteToLineStart, "|def"},
      {u"ab|c   ", ecDeleteToLineEnd, "ab|"},
      {u"x\nab|c\ny", ecDeleteLine, "x\n|y"},
      {u"x\nab|c\ny", ecClearAll, "|"},
      {u"|foo, bar", ecDeleteToWordEnd, "|, bar"},
      {u"ab|\ncd", ecDeleteToWordEnd, "ab|cd"},
  };
  for (const Row& row : rows) {
    TEasyEdit e;
    e.SetSourceOptions(e.SourceOptions() | srLeaveTrailSpaces);
    LoadPicture(e, row.Start);
    e.EditCommand(row.Code);
    EXPECT_EQ(Narrow(Picture(e)), row.Expected) << Narrow(row.Start) << " code " << int(row.Code);
    e.UndoRedoCommand(ecUndo);
    // The expected text comes from a fresh editor with the same source options, so trailing blanks
    // are kept or trimmed alike on both sides.
    EXPECT_EQ(e.Lines().GetTextStr(), [&] {
      TEasyEdit original;
      original.SetSourceOptions(e.SourceOptions());
      LoadPicture(original, row.Start);
      return original.Lines().GetTextStr();
    }()) << "one undo step: " << Narrow(row.Start) << " code " << int(row.Code);
  }
}

// Without srLeaveTrailSpaces, Backspace at the start of cd goes to column 2, after ab and before
// its blanks, and joins nothing.
TEST(EasyEditorEditing, BackspaceAtALineStartBelowTrailingBlanksOnlyMoves) {
  TEasyEdit e;
  LoadPicture(e, u"x\nab  \n|cd");
  e.EditCommand(ecBackspace);
  EXPECT_EQ(Narrow(Picture(e)), "x\nab|  \ncd");
}

TEST(EasyEditorEditing, AReadOnlySourceRefusesEditsAndEnterOnlyMoves) {
  TEasyEdit e;
  LoadPicture(e, u"a|b\ncd");
  e.SetReadOnly(true);
  for (TEasyCommandCode code : {ecBackspace, ecDeleteChar, ecDeleteWordLeft, ecDeleteLine, ecClearAll})
    e.EditCommand(code);
  e.KeyCommand(ecTab);
  e.KeyPress(u"x");
  EXPECT_EQ(Narrow(Picture(e)), "a|b\ncd");
  e.KeyCommand(ecReturn);
  EXPECT_EQ(Narrow(Picture(e)), "ab\n|cd");
}

TEST(EasyEditorEditing, AutoCorrectReplacesTheWordBeforeTheTypedDelimiter) {
  TEasyEdit e;
  e.SetSourceOptions(e.SourceOptions() | srAutoCorrect);
  e.OnWordAutoCorrect = [](TCustomEasyEdit&, const WideString& word, WideString& correct, bool& has) {
    has = word == u"teh";
    correct = u"the";
  };
  LoadPicture(e, u"|");
  // vkLetter takes the upper-case letter: 't' - 32 is 'T'; the space goes to vkSpace instead.
  for (const char16_t ch : std::u16string(u"teh end"))
    Press(e, ch == u' ' ? vkSpace : vkLetter(static_cast<char>(ch - 32)), 0, WideString(1, ch));
  EXPECT_EQ(Narrow(Picture(e)), "the end|");

  // With every word passing the spell check, teh stays as typed although the correction handler
  // would replace it.
  e.EditSource().OnWordSpell = [](TCustomEasyEditSource&, const WideString&, bool& correct) { correct = true; };
  LoadPicture(e, u"|");
  for (const char16_t ch : std::u16string(u"teh "))
    Press(e, ch == u' ' ? vkSpace : vkLetter(static_cast<char>(ch - 32)), 0, WideString(1, ch));
  EXPECT_EQ(Narrow(Picture(e)), "teh |") << "a word the spell check accepts stays";
}

} // namespace
