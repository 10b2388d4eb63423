// Edit source primitives: insert, delete, join, split and insert line over tabs and beyond line ends, and
// random runs of every primitive and caret helper that undo and redo whole.
#include "text/source/EasyEditSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

WideString W(const char* s) { return Utf8ToWide(s); }

// Joins the lines with LF and keeps tabs as they are, so the expected texts can be written with
// \n.
WideString Text(const TCustomEasyEditSource& source) { return source.Lines().GetRawTextStr(u"\n"); }

void Load(TCustomEasyEditSource& source, const char* text) { source.Lines().SetTextStr(W(text)); }

// Presses Undo or Redo for as long as it is possible and returns the number of presses. The cap of
// 100000 ends the loop if the source never stops reporting that it can.
int PressAll(TCustomEasyEditSource& source, bool redo) {
  int presses = 0;
  while ((redo ? source.CanRedo() : source.CanUndo()) && presses < 100000) {
    redo ? source.Redo() : source.Undo();
    ++presses;
  }
  return presses;
}

} // namespace

TEST(EasyEditSourceEdit, EachPrimitiveChangesTheTextAndUndoesWhole) {
  struct TCase {
    const char* Name;
    TEasySourceOptions Extra;
    const char* Before;
    TPoint Caret;
    std::function<void(TCustomEasyEditSource&)> Act;
    const char* After;
  };
  // Each factory returns a command that a case runs on its own source.
  const auto insert = [](const char* s) { return [s](TCustomEasyEditSource& src) { src.InsertText(W(s)); }; };
  const auto del = [](int n) { return [n](TCustomEasyEditSource& src) { src.DeleteChars(n); }; };
  const auto join = [](TCustomEasyEditSource& src) { src.JoinLines(); };
  const auto split = [](TCustomEasyEditSource& src) { src.SplitLine(); };
  // In "a\tb" the tab spans columns 1 to 7. In "\tx\ty" the first tab spans 0 to 7, x is at 8 and
  // the second tab spans 9 to 15. Deleting ten columns from 0 therefore ends at column 10, inside
  // the second tab, which goes too and leaves "y".
  const TCase cases[] = {
      {"ab|c: insert", 0, "abc\n", {2, 0}, insert("xy"), "abxyc\n"},
      {"abc   |: insert pads the line", 0, "abc\n", {10, 0}, insert("x"), "abc       x\n"},
      {"a[ | ]b: insert inside a tab goes before it with spaces", srUseTab, "a\tb\n", {4, 0}, insert("x"),
       "a   x\tb\n"},
      {"below the last line: insert adds lines", srBeyondEof, "abc\n", {1, 2}, insert("x"), "abc\n\n x\n"},
      {"ab|cdef: delete to the end", 0, "abcdef\n", {2, 0}, del(EasyToEndOfText), "ab\n"},
      {"ab|cdef: delete two", 0, "abcdef\n", {2, 0}, del(2), "abef\n"},
      {"a|[tab]b: delete takes the tab", srUseTab, "a\tb\n", {1, 0}, del(1), "ab\n"},
      {"a[ | ]b: delete inside a tab breaks it into spaces", srUseTab, "a\tb\n", {4, 0}, del(1), "a   b\n"},
      {"|[tab]x[tab]y: ten columns end inside the second tab and take it", srUseTab, "\tx\ty\n", {0, 0}, del(10),
       "y\n"},
      {"abc   |: join pads to the caret", 0, "abc\ndef\n", {6, 0}, join, "abc   def\n"},
      {"abc|: join", 0, "abc\ndef\n", {3, 0}, join, "abcdef\n"},
      {"ab  cd with the caret after the blanks: split trims the first part", 0, "ab  cd\n", {4, 0}, split,
       "ab\ncd\n"},
      {"split keeps trailing blanks with srLeaveTrailSpaces", srLeaveTrailSpaces, "ab  cd\n", {4, 0}, split,
       "ab  \ncd\n"},
      {"a[ | ]b: split keeps the tab on the first line, then trims it", srUseTab, "a\tb\n", {4, 0}, split,
       "a\nb\n"},
      {"abc   |: split beyond the end", 0, "abc\ndef\n", {6, 0}, split, "abc\n\ndef\n"},
      {"insert line 1", 0, "abc\ndef\n", {1, 0}, [](auto& s) { s.InsertLine(1, W("new")); }, "abc\nnew\ndef\n"},
      {"insert line 0", 0, "abc\ndef\n", {1, 1}, [](auto& s) { s.InsertLine(0, W("new")); }, "new\nabc\ndef\n"},
      {"insert line after the last", 0, "abc\n", {0, 0}, [](auto& s) { s.InsertLine(1, W("new")); }, "abc\nnew\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEasyEditSource source;
    source.SetOptions(EasyDefaultSourceOptions | c.Extra);
    Load(source, c.Before);
    source.SetCaretPos(c.Caret.X, c.Caret.Y);
    const TPoint caret = source.Caret();
    ASSERT_EQ(caret, c.Caret);
    // The undo block lets a single Undo take back the whole action, which the checks below depend
    // on.
    source.BeginUndoBlock();
    c.Act(source);
    source.EndUndoBlock();
    EXPECT_EQ(Text(source), W(c.After));
    // The primitives leave the caret where it was; InsertLine moves it on purpose.
    if (std::string(c.Name).rfind("insert line", 0) != 0) {
      // rfind from position 0 is a starts-with test, so only the cases named "insert line" skip
      // this check.
      EXPECT_EQ(source.Caret(), caret);
    }
    EXPECT_TRUE(source.Check());
    source.Undo();
    EXPECT_EQ(Text(source), W(c.Before));
    // Undoing back to the loaded text must also clear Modified.
    EXPECT_FALSE(source.Modified());
    source.Redo();
    EXPECT_EQ(Text(source), W(c.After));
  }
}

TEST(EasyEditSourceEdit, PrimitivesThatDoNotApplyRecordNothing) {
  struct TCase {
    const char* Name;
    const char* Before;
    TPoint Caret;
    std::function<void(TCustomEasyEditSource&)> Act;
  };
  // Each action has nothing to do: the caret is at or past the line end, the join is away from the
  // end or on the last line, or the text to insert is empty.
  const TCase cases[] = {
      {"abc|: delete at the end", "abc\n", {3, 0}, [](auto& s) { s.DeleteChars(1); }},
      {"abc  |: delete beyond the end", "abc\n", {5, 0}, [](auto& s) { s.DeleteChars(EasyToEndOfText); }},
      {"a|bc: join in the middle", "abc\ndef\n", {1, 0}, [](auto& s) { s.JoinLines(); }},
      {"def|: join on the last line", "abc\ndef\n", {3, 1}, [](auto& s) { s.JoinLines(); }},
      {"insert of nothing", "abc\n", {9, 0}, [](auto& s) { s.InsertText({}); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEasyEditSource source;
    Load(source, c.Before);
    source.SetCaretPos(c.Caret.X, c.Caret.Y);
    // This is the record count before the action, and an action that does nothing must not add to
    // it.
    const int records = source.UndoList().Count();
    c.Act(source);
    EXPECT_EQ(Text(source), W(c.Before));
    EXPECT_EQ(source.UndoList().Count(), records);
    EXPECT_FALSE(source.Modified());
  }
}

// The blanks an insertion beyond the end added go with its undo, so the text and Modified come back.
TEST(EasyEditSourceEdit, UndoOfTypingBeyondTheEndTakesThePaddingBack) {
  // The cast gives both list elements the same type, which a braced list in a range-for needs for
  // its deduction. The test runs once without srUndoOnlyChanges and once with it.
  for (const TEasySourceOptions onlyChanges : {0u, static_cast<TEasySourceOptions>(srUndoOnlyChanges)}) {
    SCOPED_TRACE(onlyChanges);
    TEasyEditSource source;
    source.SetOptions(EasyDefaultSourceOptions | onlyChanges);
    Load(source, "abc\n");
    // Column 6 is three past the end of "abc", so the insertion adds three spaces before the "x".
    source.SetCaretPos(6, 0);
    source.InsertText(u"x");
    source.Undo();
    EXPECT_EQ(Text(source), W("abc\n"));
    EXPECT_FALSE(source.Modified());
    source.Redo();
    EXPECT_EQ(Text(source), W("abc   x\n"));
  }
}

TEST(EasyEditSourceEdit, DeletingToTheEndShiftsMarksByTheColumnsRemoved) {
  TEasyEditSource source;
  Load(source, "abcdef\n");
  std::vector<TRect> shifts;
  int key = 0;
  // The callback keeps only mark-shift notifications and copies the TRect their data points to.
  source.RegisterClient(&key, [&](TCustomEasyEditSource&, TEasySourceNotifyRec* rec) {
    if (rec && rec->Code == snMarksShift)
      shifts.push_back(*static_cast<TRect*>(rec->Data));
  });
  source.SetCaretPos(2, 0);
  source.DeleteChars(EasyToEndOfText);
  // Deleting from column 2 to the end of "abcdef" removes 6 - 2 = 4 columns, so a single shift of
  // -4 is reported at (2, 0).
  EXPECT_EQ(shifts, (std::vector<TRect>{{2, 0, -4, 0}}));
}

namespace {

struct TRunOptions {
  TEasySourceOptions Options;
  const char* Text;
};

// One random step: an editor command built from the primitives and caret helpers, or an undo or redo.
void RandomStep(TCustomEasyEditSource& source, std::mt19937& random, bool joins) {
  // pick(n) gives 0 to n - 1 from the generator, so a seed always makes the same choices for the
  // same source state.
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // The count is at least 1, so pick(lines + 1) has at least two outcomes and can name the line
  // after the last.
  const int lines = std::max(source.Lines().GetCount(), 1);
  // There are seventeen outcomes. Typing (0 and 1) and undo (13 and 14) get two chances each, and
  // every other step gets one.
  switch (pick(17)) {
  case 0:
  case 1: { // typing
    static const char16_t kChars[] = u"ab z\t";
    // The tab is the last of the five characters and is picked only when the source keeps tabs.
    const char16_t c = kChars[pick(source.KeepsTabs() ? 5 : 4)];
    // BeginChange and EndChange bracket the character and the caret step after it as one command
    // of kind ckInsert.
    source.BeginChange(ckInsert);
    source.InsertText(WideString(1, c));
    source.CaretRight(true);
    source.EndChange();
    break;
  }
  case 2:
    source.InsertText(pick(2) ? W("xy") : W(" q "));
    break;
  case 3:
    source.BeginChange(ckDelete);
    source.DeleteChars(pick(4) == 0 ? EasyToEndOfText : 1 + pick(3));
    source.EndChange();
    break;
  case 4:
    source.Backspace();
    break;
  case 5: { // Enter with auto-indent
    // This is Enter: split the line, go to column 0 of the new line, then indent by 0, 2 or 4
    // columns.
    source.BeginChange(ckSplit);
    source.SplitLine();
    source.SetCaretPos(0, source.Caret().Y + 1);
    source.InsertIndent(true, pick(3) * 2);
    source.EndChange();
    break;
  }
  case 6:
    // Without joins, a caret step takes the join's place. Neither draws a random number.
    if (!joins) {
      source.CaretRight();
      break;
    }
    source.BeginChange(ckJoin);
    source.JoinLines();
    source.EndChange();
    break;
  case 7:
    source.InsertLine(pick(lines + 1), W("new"));
    break;
  case 8:
    // A relative move of -3 to 3 columns and -1 to 1 lines.
    source.MoveCaret(pick(7) - 3, pick(3) - 1);
    break;
  case 9: {
    const int y = pick(lines + 1);
    // The line goes up to one past the last, and the column up to three past that line's display
    // length.
    source.SetCaretPos(pick(source.LineDisplayLength(y) + 4), y);
    break;
  }
  case 10:
    source.CaretLeft();
    break;
  case 11:
    source.CaretRight(pick(2) == 0);
    break;
  case 12:
    source.TrimTrailingBlanks(true);
    break;
  case 13:
  case 14:
    source.Undo();
    break;
  case 15:
    source.Redo();
    break;
  default: { // a block of two commands
    // Two commands in one undo block, so a later Undo must take both back together.
    source.BeginUndoBlock();
    source.InsertText(W("k"));
    source.SplitLine();
    source.EndUndoBlock();
  }
  }
}

} // namespace

namespace {

constexpr int kMarks = 4;

// Collects the line of each bookmark, numbers 0 to kMarks - 1 in order, so the lines can be
// compared before and after undoing.
std::vector<int> BookmarkLines(const TCustomEasyEditSource& source) {
  std::vector<int> lines;
  for (int number = 0; number < kMarks; ++number) {
    TPoint pos{-1, -1};
    source.GetBookmark(number, pos);
    lines.push_back(pos.Y);
  }
  return lines;
}

const TEasySourceOptions kBase = EasyDefaultSourceOptions | srUndoAfterSave;
// There are eleven option sets, which toggle beyond-line-end, group undo, undo-only-changes, tabs
// and the caret options. The runs with tabs load a text that contains tabs.
const TRunOptions kRuns[] = {
    {kBase, "alpha beta\n  gamma\n\ndelta"},
    {kBase & ~srBeyondEol, "alpha beta\n  gamma\n\ndelta"},
    {kBase & ~srGroupUndo, "alpha beta\n  gamma\n\ndelta"},
    {kBase | srUndoOnlyChanges, "alpha beta\n  gamma\n\ndelta"},
    {(kBase | srUndoOnlyChanges) & ~srBeyondEol, "alpha beta\n  gamma\n\ndelta"},
    {kBase | srUseTab, "\talpha\tbeta\n  gamma\t.\n\ndelta"},
    {kBase | srUseTab | srOptimalFill | srCursorThroughTabs, "\talpha\tbeta\n  gamma\t.\n\ndelta"},
    {(kBase | srUseTab | srUndoOnlyChanges | srPrevIndent) & ~srBeyondEol, "\talpha\tbeta\n  gamma\t.\n\ndelta"},
    {kBase | srUseTab | srAlwaysOnTabs | srBeyondEof, "\talpha\tbeta\n  gamma\t.\n\ndelta"},
    {kBase | srMoveUpAtLineBegin | srMoveDownAtLineEnd | srBeyondEof, "alpha beta\n  gamma\n\ndelta"},
    {kBase | srLeaveTrailSpaces, "alpha beta  \n  gamma\n\ndelta"},
};

// Undoing everything gives the loaded text back, and redoing everything the newest text; a text that
// differs from the loaded one is never called unmodified. Without joins undoing everything also brings the
// bookmarks back to their lines: undoing a join cannot tell a mark that stood at the join column from one the
// join brought up. Redo gives no such promise, since a mark at a deletion point moves with the text put back
// there and a later split may then take it along.
void RunRandomSequences(bool joins) {
  for (const TRunOptions& run : kRuns)
    for (unsigned seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(testing::Message() << "options " << std::hex << run.Options << std::dec << " seed " << seed);
      std::mt19937 random(seed);
      TEasyEditSource source;
      source.SetOptions(run.Options);
      Load(source, run.Text);
      for (int number = 0; number < kMarks; ++number)
        source.SetBookmark(number, {std::min(number * 2, source.LineDisplayLength(number)), number});
      const WideString start = Text(source);
      const std::vector<int> startMarks = BookmarkLines(source);
      // Each seed runs 400 steps, and Check must hold after every one of them.
      for (int step = 0; step < 400; ++step) {
        RandomStep(source, random, joins);
        ASSERT_TRUE(source.Check()) << "step " << step;
        // A text different from the loaded one must count as modified. The reverse is not
        // asserted.
        if (Text(source) != start) {
          ASSERT_TRUE(source.Modified()) << "step " << step;
        }
      }
      // Redoes everything first, so the newest text is known before undoing all the way back.
      PressAll(source, true);
      const WideString end = Text(source);
      PressAll(source, false);
      ASSERT_EQ(Text(source), start);
      if (!joins) {
        ASSERT_EQ(BookmarkLines(source), startMarks);
      }
      PressAll(source, true);
      ASSERT_EQ(Text(source), end);
      for (const int line : BookmarkLines(source))
        ASSERT_LT(line, std::max(source.Lines().GetCount(), 1));
    }
}

} // namespace

TEST(EasyEditSourceEdit, RandomPrimitiveRunsUndoAndRedoWhole) { RunRandomSequences(true); }

TEST(EasyEditSourceEdit, RandomRunsWithoutJoinsBringBookmarksBackToTheirLines) { RunRandomSequences(false); }
