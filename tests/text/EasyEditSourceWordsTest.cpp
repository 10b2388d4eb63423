// Edit source words: bounds in each mode, the word-end marker, kept tabs and the delimiter set.
#include "text/source/EasyEditSource.h"

#include <gtest/gtest.h>

namespace {

// Test strings are written as UTF-8 literals and W turns them into WideString. That makes the
// two-byte Cyrillic letters in the last case count as one column each, so "да x" has its first
// word end at column 2.
WideString W(const char* s) { return Utf8ToWide(s); }

} // namespace

TEST(EasyEditSourceWords, WordBoundsInEachMode) {
  struct TCase {
    const char* Name;
    const char* Text;
    int Pos;
    int Mode;
    bool Found;
    int Start;
    int End;
  };
  // Mode 0 takes the bare word, mode 1 also takes one trailing space, and mode 2 takes every
  // following delimiter. For "foo  bar" at column 1 that gives ends 3, 4 and 5. A position past
  // the end falls back to the last word. When only blanks lie before the position, the result is
  // false and both bounds are left at Pos.
  const TCase cases[] = {
      {"f|oo bar", "foo bar", 1, 0, true, 0, 3},
      {"foo| bar: on the space, the word before", "foo bar", 3, 0, true, 0, 3},
      {"foo |bar", "foo bar", 4, 0, true, 4, 7},
      {"beyond the end: the last word", "foo bar", 12, 0, true, 4, 7},
      {"mode 1 takes one space", "foo  bar", 1, 1, true, 0, 4},
      {"mode 2 takes the delimiters", "foo  bar", 1, 2, true, 0, 5},
      {"punctuation is part of a word by default", "a.b c", 0, 0, true, 0, 3},
      {"only blanks before: none", "   x", 1, 0, false, 1, 1},
      {"ab#1|cd: the marker ends the word before", "ab\x01" "cd", 3, 0, true, 3, 5},
      {"a|b#1cd: the marker belongs to its word", "ab\x01" "cd", 1, 0, true, 0, 3},
      {"non-Latin letters are word characters", "\xD0\xB4\xD0\xB0 x", 0, 0, true, 0, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEasyEditSource source;
    source.Lines().SetTextStr(W(c.Text));
    TPoint start;
    TPoint end;
    // Start and end are checked even when nothing is found, because the call still writes them.
    EXPECT_EQ(source.GetWordBounds({c.Pos, 0}, start, end, c.Mode), c.Found);
    EXPECT_EQ(start, (TPoint{c.Start, 0}));
    EXPECT_EQ(end, (TPoint{c.End, 0}));
  }
}

// With srUseTab the tab stays a single character but spans columns 0 to 7. Bounds are therefore in
// columns: "foo" runs from 8 to 11. Column 4 falls inside the tab, so an inside-only lookup there
// finds nothing.
TEST(EasyEditSourceWords, BoundsAreColumnsWhileTabsAreKept) {
  TEasyEditSource source;
  source.SetOptions(EasyDefaultSourceOptions | srUseTab);
  source.Lines().SetTextStr(u"\tfoo bar");
  TPoint start;
  TPoint end;
  ASSERT_TRUE(source.GetWordBounds({9, 0}, start, end));
  EXPECT_EQ(start, (TPoint{8, 0}));
  EXPECT_EQ(end, (TPoint{11, 0}));
  EXPECT_EQ(source.GetWordAt({9, 0}), W("foo"));
  EXPECT_EQ(source.GetWordAt({4, 0}, true), W(""));
}

// Column 3 is the end of "foo": a plain lookup still returns "foo", but with the second argument
// true only a position strictly inside a word counts. Column 9 is past the line, and column 5 is
// inside "bar".
TEST(EasyEditSourceWords, WordAtTheCaretAndInsideOnly) {
  TEasyEditSource source;
  source.Lines().SetTextStr(u"foo bar");
  EXPECT_EQ(source.GetWordAt({3, 0}), W("foo"));
  EXPECT_EQ(source.GetWordAt({3, 0}, true), W(""));
  EXPECT_EQ(source.GetWordAt({9, 0}, true), W(""));
  EXPECT_EQ(source.GetWordAt({5, 0}, true), W("bar"));
  source.SetCaretPos(7, 0);
  EXPECT_EQ(source.GetWordAtCaret(), W("bar"));
}

// Adding '.' to the delimiters splits "obj.name", and restoring the saved set joins it again.
TEST(EasyEditSourceWords, AWidenedDelimiterSetSplitsWords) {
  TEasyEditSource source;
  source.Lines().SetTextStr(u"obj.name");
  const TEasyCharSet saved = source.Delimiters();
  source.SetDelimiters(TEasyCharSet(saved).Include('.'));
  EXPECT_TRUE(source.IsDelimiter(u"obj.name", 3));
  EXPECT_EQ(source.GetWordAt({5, 0}), W("name"));
  source.SetDelimiters(saved);
  EXPECT_EQ(source.GetWordAt({5, 0}), W("obj.name"));
  // An index past the end or below zero counts as a delimiter, while the \x01 word-end marker does
  // not.
  EXPECT_TRUE(source.IsDelimiter(u"ab", 2));
  EXPECT_TRUE(source.IsDelimiter(u"ab", -1));
  EXPECT_FALSE(source.IsDelimiter(u"a\x01", 1));
}
