/*
 * Tests converting between whole text and the wide line list: SetTextStr splitting, GetTextStr and
 * GetRawTextStr joining, one change notification per SetTextStr, Assign and AddStrings with the
 * list itself, exact comparison in Equals and IndexOf, and Move. Each test fills a TEasyStrings
 * and reads it back through LinesOf, which turns each stored line into UTF-8 so a failure prints
 * readable strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/WideString.h"
#include "text/lines/EasyStrings.h"
#include "text/lines/EasyWideStrings.h"

namespace {

// Reads lines with GetRaw, so no OnFilterLine view filter applies (the Move test relies on this),
// and converts each one to UTF-8 so vectors of std::string compare and print.
std::vector<std::string> LinesOf(const TEasyWideStrings& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.GetCount(); ++i)
    lines.push_back(WideToUtf8(list.GetRaw(i)));
  return lines;
}

// Widens byte by byte, one UTF-16 unit per char, which suits the ASCII and NUL test text; embedded
// NULs survive because the view carries its own length.
WideString Wide(std::string_view s) { return WideString(s.begin(), s.end()); }

// One splitting case: picture labels failures, lines is the expected list, joined the expected
// text read back.
struct SplitCase {
  const char* picture;
  std::string text;
  std::vector<std::string> lines;
  std::string joined; // GetTextStr of the lines
};

} // namespace

TEST(EasyWideStrings, SetTextStrSplitsAtCrLfCrOrLfAndGetTextStrEndsEveryLineWithCrLf) {
  // A break ends a line, so "a\r\n" and "a" both give one line, while "\n" gives one empty line.
  // LF then CR is not a pair: "a\n\rb" ends "a" at LF and an empty line at CR. NULs stay inside
  // lines.
  const std::vector<SplitCase> cases = {
      {"empty", "", {}, ""},
      {"a CRLF", "a\r\n", {"a"}, "a\r\n"},
      {"a", "a", {"a"}, "a\r\n"},
      {"a LF CR b", "a\n\rb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
      {"a CR CR b", "a\r\rb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
      {"a CR b LF c", "a\rb\nc", {"a", "b", "c"}, "a\r\nb\r\nc\r\n"},
      {"LF", "\n", {""}, "\r\n"},
      {"CRLF CRLF", "\r\n\r\n", {"", ""}, "\r\n\r\n"},
      {"a NUL b", std::string("a\0b", 3), {std::string("a\0b", 3)}, std::string("a\0b\r\n", 5)},
      {"NUL LF NUL", std::string("\0\n\0", 3), {std::string(1, '\0'), std::string(1, '\0')},
       std::string("\0\r\n\0\r\n", 6)},
  };
  for (const SplitCase& c : cases) {
    TEasyStrings lines;
    lines.SetTextStr(Wide(c.text));
    EXPECT_EQ(LinesOf(lines), c.lines) << c.picture;
    EXPECT_EQ(WideToUtf8(lines.GetTextStr()), c.joined) << c.picture;
    // With no break argument the raw join uses CRLF, the same as GetTextStr.
    EXPECT_EQ(lines.GetRawTextStr(), lines.GetTextStr()) << c.picture;
  }
}

TEST(EasyWideStrings, GetRawTextStrWithABreakEndsEveryLineWithIt) {
  TEasyStrings lines;
  lines.SetTextStr(u"a\r\nb");
  // Every line, the last included, gets the given break; an empty list joins to an empty string
  // whatever the break.
  EXPECT_EQ(lines.GetRawTextStr(LineBreakChars(lbLF)), u"a\nb\n");
  EXPECT_EQ(lines.GetRawTextStr(LineBreakChars(lbCR)), u"a\rb\r");
  EXPECT_EQ(lines.GetRawTextStr(LineBreakChars(lbCRLF)), u"a\r\nb\r\n");
  lines.Clear();
  EXPECT_EQ(lines.GetRawTextStr(u"\n"), u"");
}

TEST(EasyWideStrings, SetTextStrReplacesTheLinesInOneUpdate) {
  TEasyStrings lines;
  lines.SetTextStr(u"old\nlines\nhere");
  int changing = 0;
  int changes = 0;
  lines.OnChanging = [&](TEasyStrings&) { ++changing; };
  lines.OnChange = [&](TEasyStrings&) { ++changes; };
  lines.SetTextStr(u"x\ny");
  EXPECT_EQ(LinesOf(lines), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(lines.ChangedFrom(), 0);
  EXPECT_EQ(lines.ChangedTo(), EasyToEndOfText);
}

TEST(EasyWideStrings, AssignCopiesLinesAndObjectsAndAssigningItselfKeepsThem) {
  int tag1 = 0;
  int tag2 = 0;
  TEasyStrings source;
  source.AddObject(u"one", &tag1);
  source.AddObject(u"two", &tag2);
  TEasyStrings target;
  target.SetTextStr(u"to be replaced");
  target.Assign(source);
  EXPECT_EQ(LinesOf(target), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(target.GetObject(1), &tag2);
  EXPECT_TRUE(target.Equals(source));

  // Assigning the list to itself keeps its lines. AddStrings of itself stops after the two
  // original lines rather than reading the copies it appends.
  target.Assign(target);
  EXPECT_EQ(LinesOf(target), (std::vector<std::string>{"one", "two"}));
  target.AddStrings(target);
  EXPECT_EQ(LinesOf(target), (std::vector<std::string>{"one", "two", "one", "two"}));
  EXPECT_FALSE(target.Equals(source));
}

TEST(EasyWideStrings, EqualsAndIndexOfCompareExactly) {
  TEasyStrings a;
  a.SetTextStr(u"Abc\nabc\n\u00e9");
  TEasyStrings b;
  b.SetTextStr(u"Abc\nabc\ne\u0301");
  EXPECT_FALSE(a.Equals(b)); // no normalisation
  b.Put(2, u"\u00e9");
  EXPECT_TRUE(a.Equals(b));
  // IndexOf is case-sensitive, and an empty key finds nothing because no line is empty.
  EXPECT_EQ(a.IndexOf(u"abc"), 1);
  EXPECT_EQ(a.IndexOf(u"ABC"), -1);
  EXPECT_EQ(a.IndexOf(u""), -1);
}

TEST(EasyWideStrings, MoveTakesTheStoredTextAndObjectToTheNewIndex) {
  int tag = 0;
  TEasyStrings lines;
  lines.SetTextStr(u"a\nb\nc\nd");
  // The object follows its line through Move: after Move(0, 2) it is found at index 2.
  lines.PutObject(0, &tag);
  // A view filter must not leak into the moved line.
  lines.OnFilterLine = [](const TEasyStrings&, WideString& s, bool storing) {
    if (!storing)
      s += u"!";
  };
  // The filter appends "!" on reads that are not storing; the expected lines show that Move stores
  // the raw text, not the filtered view.
  lines.Move(0, 2);
  EXPECT_EQ(LinesOf(lines), (std::vector<std::string>{"b", "c", "a", "d"}));
  EXPECT_EQ(lines.GetObject(2), &tag);
  lines.Move(3, 0);
  EXPECT_EQ(LinesOf(lines), (std::vector<std::string>{"d", "b", "c", "a"}));
}
