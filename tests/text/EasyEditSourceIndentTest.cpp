// Edit source blanks: trailing blanks trimmed as the caret leaves a line, auto-indent, and Backspace with
// back-unindent.
#include "text/source/EasyEditSource.h"

#include <gtest/gtest.h>

namespace {

// Turns the UTF-8 literals of the cases into the WideString the source works with.
WideString W(const char* s) { return Utf8ToWide(s); }

// Joins the raw lines with newlines, which is the form every expected text below is written in.
WideString Text(const TCustomEasyEditSource& source) { return source.Lines().GetRawTextStr(u"\n"); }

void Load(TCustomEasyEditSource& source, const char* text) { source.Lines().SetTextStr(W(text)); }

// Returns true as soon as any undo item is a ukDelete, which is how a recorded trim shows up.
bool HasDeleteRecord(const TEasyUndoList& list) {
  for (int i = 0; i < list.Count(); ++i)
    if (list.Items(i).Kind == ukDelete)
      return true;
  return false;
}

} // namespace

TEST(EasyEditSourceIndent, LeavingALineTrimsItsTrailingBlanks) {
  struct TCase {
    const char* Name;
    TEasySourceOptions Options;
    const char* Text;
    const char* Left;       // after moving to line 1
    bool Recorded;          // the trim is an undo record
  };
  // Ungrouped, so that one undo takes back the move off the line alone.
  const TEasySourceOptions def = EasyDefaultSourceOptions & ~srGroupUndo;
  // Recorded decides what Undo gives back. A recorded trim returns the original text; otherwise
  // Undo reverts only the caret move and leaves the trimmed Left text.
  const TCase cases[] = {
      {"without srBeyondEol: trimmed with undo", def & ~srBeyondEol, "ab  \ncd\n", "ab\ncd\n", true},
      {"with srBeyondEol: trimmed without undo", def, "ab  \ncd\n", "ab\ncd\n", false},
      {"with srLeaveTrailSpaces: kept", def | srLeaveTrailSpaces, "ab  \ncd\n", "ab  \ncd\n", false},
      {"a trailing tab is recorded, since undo cannot pad it back", def | srUseTab, "ab\t\ncd\n", "ab\ncd\n", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEasyEditSource source;
    source.SetOptions(c.Options);
    Load(source, c.Text);
    source.SetCaretPos(source.LineDisplayLength(0), 0);
    const TPoint caret = source.Caret();
    source.SetCaretPos(1, 1);
    EXPECT_EQ(Text(source), W(c.Left));
    EXPECT_EQ(HasDeleteRecord(source.UndoList()), c.Recorded);
    source.Undo();
    EXPECT_EQ(source.Caret(), caret);
    EXPECT_EQ(Text(source), W(c.Recorded ? c.Text : c.Left));
  }
}

// Column 4 outlives the trim even though the line is now 2 long. The default options include
// srBeyondEol, so the caret may sit past the end.
TEST(EasyEditSourceIndent, TrimmingWithUndoKeepsTheCaretColumn) {
  TEasyEditSource source;
  Load(source, "ab   \n");
  source.SetCaretPos(4, 0);
  source.TrimTrailingBlanks(true);
  EXPECT_EQ(Text(source), W("ab\n"));
  EXPECT_EQ(source.Caret(), (TPoint{4, 0}));
  source.Undo();
  EXPECT_EQ(Text(source), W("ab   \n"));
  EXPECT_EQ(source.Caret(), (TPoint{4, 0}));
}

TEST(EasyEditSourceIndent, InsertIndentFillsTheColumnByTheTabOptions) {
  struct TCase {
    const char* Name;
    TEasySourceOptions Extra;
    bool Insert;
    const char* Previous;
    int Column;
    const char* Line; // the new line afterwards
  };
  // With tab stops every 4, column 10 under optimal fill is tabs to 4 and 8 followed by 2 spaces.
  // Column 9 is two tabs and one space.
  const TCase cases[] = {
      {"spaces without srUseTab", srOptimalFill, true, "x", 6, "      "},
      {"optimal fill: tabs, then spaces", srUseTab | srOptimalFill, true, "x", 10, "\t\t  "},
      {"optimal fill goes before the previous indent", srUseTab | srOptimalFill | srPrevIndent, true, "      x", 9,
       "\t\t "},
      {"previous indent: its characters up to the column", srUseTab | srPrevIndent, true, " \t  x", 10, " \t  "},
      {"previous indent: never its text", srUseTab | srPrevIndent, true, "  foo", 4, "  "},
      {"srUseTab alone: spaces where no line above is indented so little", srUseTab, true, "\tx", 3, "   "},
      {"srUseTab alone: the tabs of the line it continues", srUseTab, true, "\t\tx", 8, "\t\t"},
      {"srUseTab alone: spaces stay spaces", srUseTab, true, "        x", 8, "        "},
      {"srUseTab alone: mixed blanks as they are, spaces for the rest", srUseTab, true, "\t  x", 7, "\t   "},
      {"overwrite mode inserts nothing", 0, false, "x", 5, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEasyEditSource source;
    source.SetOptions(EasyDefaultSourceOptions | c.Extra);
    source.SetTabStops("4");
    Load(source, (std::string(c.Previous) + "\n\n").c_str());
    source.SetCaretPos(0, 1);
    source.InsertIndent(c.Insert, c.Column);
    EXPECT_EQ(source.Lines().GetRaw(1), W(c.Line));
    // Whatever the fill, the caret ends at the requested column.
    EXPECT_EQ(source.Caret(), (TPoint{c.Column, 1}));
  }
}

TEST(EasyEditSourceIndent, InsertIndentWithoutAutoIndentDoesNothing) {
  TEasyEditSource source;
  source.SetOptions(EasyDefaultSourceOptions & ~srAutoIndent);
  Load(source, "x\n\n");
  source.SetCaretPos(0, 1);
  source.InsertIndent(true, 4);
  EXPECT_EQ(Text(source), W("x\n\n"));
  EXPECT_EQ(source.Caret(), (TPoint{0, 1}));
}

TEST(EasyEditSourceIndent, UnindentColumnComesFromTheNearestLineIndentedNoDeeper) {
  struct TCase {
    const char* Name;
    const char* Text;
    TPoint Caret;
    int Expected;
  };
  // The last two cases have no line above that answers, so they expect 0. With default tab stops a
  // tab spans 8 columns, so one tab reads as 8 and three tabs as 24.
  const TCase cases[] = {
      {"the indentation of the line above", "  ab  cd\n    x\n", {4, 1}, 2},
      {"blank and deeper lines are skipped", "x\n      deep\n   \n    y\n", {4, 3}, 0},
      {"line 0 when no other line answers", "  top\n        deep\n        z\n", {8, 2}, 2},
      {"the previous level, not a word of a longer line", "if (a) {\n        b\n", {8, 1}, 0},
      {"the previous level below an opening line", "    if ($a > 17) {\n            b\n", {12, 1}, 4},
      {"tabs count as the columns they show", "\tif ($a) {\n\t\t\tb\n", {24, 1}, 8},
      {"on line 0", "    x\n", {4, 0}, 0},
      {"an empty line above", "\n    x\n", {4, 1}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEasyEditSource source;
    Load(source, c.Text);
    source.SetCaretPos(c.Caret.X, c.Caret.Y);
    EXPECT_EQ(source.GetUnindentColumn(), c.Expected);
  }
}

TEST(EasyEditSourceIndent, BackspaceUnindentsAtTheFirstNonBlankAndElseDeletesOneCharacter) {
  struct TCase {
    const char* Name;
    TEasySourceOptions Extra;
    const char* Text;
    TPoint Caret;
    const char* After;
    TPoint CaretAfter;
  };
  // A sentinel: srBackUnindents given as Extra means the option is taken off the defaults instead
  // of added.
  const TEasySourceOptions noUnindent = srBackUnindents; // removed below
  const TCase cases[] = {
      {"at the first non-blank: back to the indentation above", 0, "  ab\n      x\n", {6, 1}, "  ab\n  x\n", {2, 1}},
      {"without srBackUnindents: one character", noUnindent, "  ab\n      x\n", {6, 1}, "  ab\n     x\n", {5, 1}},
      {"inside the text: one character", 0, "abc\n", {2, 0}, "ac\n", {1, 0}},
      {"after a kept tab: the tab", srUseTab, "a\tb\n", {8, 0}, "ab\n", {1, 0}},
      {"into a tab through tabs: it becomes spaces", srUseTab | srCursorThroughTabs, "a\tb\n", {8, 0},
       "a      b\n", {7, 0}},
      {"behind tabs: back one level, a tab at a time", srUseTab, "\tif (a) {\n\t\tb\n", {16, 1},
       "\tif (a) {\n\tb\n", {8, 1}},
      {"a blank line of tabs", srUseTab, "\tf {\n\t\tb;\n\t\t\n", {16, 2}, "\tf {\n\t\tb;\n\t\n", {8, 2}},
      {"a level inside a tab: the tab becomes the spaces up to it", srUseTab, "    a\n\tb\n", {8, 1},
       "    a\n    b\n", {4, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEasyEditSource source;
    source.SetOptions(c.Extra == noUnindent ? EasyDefaultSourceOptions & ~srBackUnindents
                                            : EasyDefaultSourceOptions | c.Extra);
    Load(source, c.Text);
    source.SetCaretPos(c.Caret.X, c.Caret.Y);
    source.Backspace();
    EXPECT_EQ(Text(source), W(c.After));
    EXPECT_EQ(source.Caret(), c.CaretAfter);
    // Each Backspace is undone by a single Undo, which restores both the text and the caret.
    source.Undo();
    EXPECT_EQ(Text(source), W(c.Text));
    EXPECT_EQ(source.Caret(), c.Caret);
  }
}
