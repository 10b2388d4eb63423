/*
 * Checks the sheet helpers of SheetRules: tab images, the start-script mark, captions and names,
 * sheet stepping, line-break choice, status panels, the note for a file opened as ANSI,
 * function-hint triggers and the messages panel height. Most checks are tables looped with a label
 * streamed into the failure message, so a failing row names itself. Only the status-panel and
 * opened-file checks build a real editor or string list; the rest pass plain values to free
 * functions.
 */
#include <gtest/gtest.h>

#include "editor/control/EasyEditor.h"
#include "shell/documents/SheetRules.h"

TEST(SheetRules, TabImageFollowsTheSourceAndKeepsTheStartScriptMark) {
  // Each row gives a current tab image and the modified flag; -1, outside the named images, still
  // yields tiModified when modified.
  struct Case { int image; bool modified; int expected; };
  const Case cases[] = {
      {tiPlain, true, tiModified},           {tiModified, false, tiPlain},
      {tiStartScript, true, tiStartScriptModified}, {tiStartScriptModified, false, tiStartScript},
      {tiPlain, false, tiPlain},             {-1, true, tiModified},
  };
  // The start-script images keep their mark whichever way the flag goes; only the modified half
  // flips.
  for (const Case& c : cases)
    EXPECT_EQ(TabImageForSource(c.image, c.modified), c.expected) << c.image << " modified " << c.modified;
}

TEST(SheetRules, StartScriptMarkMovesAndIsNeverOnTwoSheets) {
  // images holds one tab image per sheet, active is the sheet being toggled, and expected is the
  // whole list afterwards.
  struct Case { const char* picture; std::vector<int> images; int active; std::vector<int> expected; };
  // Going by the pictures, 0 and 23 are the unmarked plain and modified images, and 19 and 24 are
  // their marked forms. Marking one sheet clears the mark elsewhere: {24,0,23} with sheet 2 active
  // gives {23,0,24}, so sheet 0 loses the mark but stays modified. A stray 5 is cleared to 0.
  const Case cases[] = {
      {"mark a plain sheet", {0, 23, 0}, 0, {19, 23, 0}},
      {"mark a modified sheet", {0, 23}, 1, {0, 24}},
      {"mark moves from [19] to 2", {19, 0, 0}, 2, {0, 0, 19}},
      {"mark moves, modified stays", {24, 0, 23}, 2, {23, 0, 24}},
      {"unmark", {0, 19}, 1, {0, 0}},
      {"unmark modified", {24}, 0, {23}},
      {"stray image reads as plain", {5, 0}, 1, {0, 19}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ToggleStartScript(c.images, c.active), c.expected) << c.picture;
}

TEST(SheetRules, NamesNextPreviousAndLineBreak) {
  EXPECT_EQ(UntitledCaption(3), "untitled-3");
  EXPECT_EQ(SheetComponentName("SheetPanelTop", 12), "SheetPanelTop12");
  // The delimiter set is checked only by its length up to the terminating null.
  EXPECT_EQ(std::u16string_view(SheetAutoCorrectDelims).size(), 25u);

  // Stepping wraps: the last of three goes to 0, and stepping back from 0 reaches 2. With no
  // sheets the answer is -1.
  EXPECT_EQ(NextSheetIndex(2, 3), 0);
  EXPECT_EQ(NextSheetIndex(0, 3), 1);
  EXPECT_EQ(PreviousSheetIndex(0, 3), 2);
  EXPECT_EQ(PreviousSheetIndex(2, 3), 1);
  EXPECT_EQ(NextSheetIndex(0, 0), -1);

  // The ticks stand for CRLF, LF and CR in that order, so with (false,true,true) the last tick,
  // CR, wins.
  EXPECT_EQ(LineBreakFromTicks(true, false, false), lbCRLF);
  EXPECT_EQ(LineBreakFromTicks(true, true, false), lbLF) << "a later tick wins";
  EXPECT_EQ(LineBreakFromTicks(false, true, true), lbCR);
  // With no tick set the result holds no value instead of a default.
  EXPECT_FALSE(LineBreakFromTicks(false, false, false).has_value());
}

TEST(SheetRules, StatusPanelsShowCaretEncodingAndMode) {
  TEasyEdit editor;
  editor.EditSource().Lines().SetTextStr(u"<?php\necho 1;\n");
  editor.SetCaretPos({4, 1});
  editor.Lines().SetEncoding(teUtf8Bom);

  // Every panel is seeded with "old" so a skipped panel shows as untouched; the expected list has
  // five entries, so StatusPanelCount is 5.
  QStringList panels(StatusPanelCount, "old");
  UpdateStatusPanels(editor, 0, panels);
  // Without the position flag, panel 0 keeps its text and panel 4 is never written. Panels 2 and 3
  // are cleared while the sheet is neither modified nor in overwrite mode.
  EXPECT_EQ(panels, (QStringList{"old", "UTF-8-BOM", "", "", "old"})) << "the caret panel waits for a caret move";
  UpdateStatusPanels(editor, csPositionChanged, panels);
  // The caret {4,1} shows as 2 and 5, each one higher, right-aligned in fixed-width fields.
  EXPECT_EQ(panels[0], "     2:   5");

  editor.EditSource().SetModified(true);
  // The overwrite flag is stored on TCustomEasyEdit, not on this editor, so it is shared state.
  TCustomEasyEdit::StoreOverwriteFlag(true);
  UpdateStatusPanels(editor, 0, panels);
  EXPECT_EQ(panels[2], "Modified");
  EXPECT_EQ(panels[3], "Overwrite");
  editor.SetReadOnly(true);
  UpdateStatusPanels(editor, 0, panels);
  EXPECT_EQ(panels[2], "ReadOnly") << "read-only outranks modified";
  // Cleared again so the shared flag does not reach later tests.
  TCustomEasyEdit::StoreOverwriteFlag(false);

  // A three-entry list stands for a shorter status bar; nothing may be written past index 2.
  QStringList three(3, "x");
  UpdateStatusPanels(editor, csPositionChanged, three);
  EXPECT_EQ(three, (QStringList{"     2:   5", "x", "ReadOnly"})) << "a short bar gets only the panels it has";

  // Encodings 0 to 5 each have a non-empty name, and 3 is spelled UTF-16.
  for (int encoding = 0; encoding <= 5; ++encoding)
    EXPECT_FALSE(StatusEncodingName(encoding).isEmpty()) << encoding;
  EXPECT_EQ(StatusEncodingName(3), "UTF-16");
}

// A file that no detected encoding keeps is read as ANSI, and the status bar says so until the user picks
// another encoding for it.
TEST(SheetRules, OpenedFileNoteNamesAFileReadAsAnsiToKeepItsBytes) {
  TEasyStrings lines;
  // Bytes that load under a detected encoding need no note.
  lines.LoadFromBytes("caf\xC3\xA9");
  EXPECT_TRUE(OpenedFileNote("/w/a.php", lines).isEmpty());
  lines.LoadFromBytes(std::string("\xFF\xFE" "a\0b", 5)); // UTF-16 whose odd last byte no character keeps
  EXPECT_EQ(OpenedFileNote("/w/a.php", lines),
            "/w/a.php was opened as ANSI (Windows-1252): no other encoding reads it back to the same bytes");
  // Choosing an encoding for the lines drops the note, though the bytes are unchanged.
  lines.SetEncoding(teUtf8);
  EXPECT_TRUE(OpenedFileNote("/w/a.php", lines).isEmpty());
}

TEST(SheetRules, FunctionHintFollowsTheCaret) {
  const THintAnchor anchor{4, 10};
  EXPECT_TRUE(HintStays(anchor, {11, 4}));
  EXPECT_FALSE(HintStays(anchor, {10, 4})) << "back at the opening column";
  EXPECT_FALSE(HintStays(anchor, {12, 5})) << "another line";

  const WideString line = u"strlen(x)";
  struct Case { const char* picture; int column; THintTrigger expected; };
  // Right after "(" the hint shows, and right after ")" it hides. A caret before the bracket, at
  // the start or past the end of the line triggers nothing.
  const Case cases[] = {
      {"strlen(|x)", 7, THintTrigger::Show}, {"strlen(x)|", 9, THintTrigger::Hide},
      {"strlen|(x)", 6, THintTrigger::None}, {"|strlen(x)", 0, THintTrigger::None},
      {"strlen(x)  | beyond the end", 11, THintTrigger::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HintTriggerAtCaret({c.column, 0}, &line), c.expected) << c.picture;
  EXPECT_EQ(HintTriggerAtCaret({1, 0}, nullptr), THintTrigger::None);
}

TEST(SheetRules, MessagesPanelTakesItsRememberedHeightWithinLimits) {
  struct Case { const char* picture; int remembered; int clientHeight; int expected; };
  // A height that fits is kept. In a 600 client, 500 is cut to 300; in a 150 client, 200 becomes
  // 118; a 20 client leaves no panel.
  const Case cases[] = {
      {"as remembered", 80, 600, 80},
      {"dragged to 500", 500, 600, 300},
      {"small sheet", 200, 150, 118},
      {"no room", 80, 20, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessagesPanelHeight(c.remembered, c.clientHeight), c.expected) << c.picture;
}
