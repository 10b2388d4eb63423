#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/control/EasyEditor.h"
#include "editor/paint/EasyPainter.h"
#include "editor/control/EasyWrapEngine.h"

namespace {

constexpr TEasyCharSet kBreaks = TEasyCharSet().Include(' ').Include(',');

// The rows of a line as the texts they show.
std::vector<std::string> RowTexts(const std::u16string& text, int fit) {
  std::vector<std::string> rows;
  int pos = 1;
  for (;;) {
    const int end = WrapRowEnd(text, pos, fit, kBreaks);
    const int stop = end == WrapMaxCol ? static_cast<int>(text.size()) + 1 : end;
    rows.push_back(WideToUtf8(text.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(stop - pos))));
    if (end == WrapMaxCol)
      return rows;
    pos = end;
  }
}

using Rows = std::vector<std::string>;

TEST(EasyWrapEngine, RowsBreakAfterTheLastBreakCharacterThatFits) {
  struct Case {
    const char16_t* text;
    int fit;
    Rows rows;
  };
  const Case cases[] = {
      {u"abcdefghij", 4, {"abcd", "efgh", "ij"}},     // a long word is cut hard
      {u"abc def", 4, {"abc ", "def"}},               // the blank stays at the end of its row
      {u"abc def ghi", 9, {"abc def ", "ghi"}},       // the last break that fits wins
      {u"abcd", 4, {"abcd"}},                         // exactly fits
      {u"abcd ", 4, {"abcd", " "}},                   // the blank after a full row makes a row of its own
      {u"a,b,c", 2, {"a,", "b,", "c"}},               // delimiters other than blanks break too
      {u"abc ", 4, {"abc "}},
      {u"ab\x01" u"cd", 4, {"ab", "\x01" "cd"}},       // #1 starts the next row
      {u"\x01" u"abcde", 3, {"\x01" "ab", "cde"}},     // but never leaves an empty row
      {u"abc", 0, {"a", "b", "c"}},                   // at least one character per row
      {u"", 5, {""}},
      // a wide character takes two cells of the row
      {u"\u65E5\u672C\u8A9E\u65E5\u672C", 5, {"\u65E5\u672C", "\u8A9E\u65E5", "\u672C"}},
      {u"a\u65E5\u672C", 2, {"a", "\u65E5", "\u672C"}},
      {u"ab \u65E5\u672C", 4, {"ab ", "\u65E5\u672C"}},
      {u"\u65E5", 1, {"\u65E5"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RowTexts(c.text, c.fit), c.rows) << WideToUtf8(c.text) << " fit " << c.fit;
}

// An independent reference: scan each row forwards and keep the rightmost break.
std::vector<TEasyWrapRow> ReferenceRows(int line, const std::u16string& s, int fit, const TEasyCharSet& breaks) {
  if (s.empty())
    return {{line, WrapMaxCol, 0}};
  std::vector<TEasyWrapRow> rows;
  const int size = static_cast<int>(s.size());
  int start = 0;
  for (;;) {
    if (size - start <= fit) {
      rows.push_back({line, WrapMaxCol, start});
      return rows;
    }
    int cut = -1;
    for (int i = start; i < start + fit; ++i) {
      if (breaks.Contains(s[static_cast<std::size_t>(i)]))
        cut = i + 1;
      if (s[static_cast<std::size_t>(i)] == u'\x01' && i > start)
        cut = i;
    }
    if (cut < 0)
      cut = start + fit;
    if (cut >= size) {
      rows.push_back({line, WrapMaxCol, start});
      return rows;
    }
    rows.push_back({line, cut, start});
    start = cut;
  }
}

std::u16string RandomLine(std::mt19937& random) {
  static const std::u16string words[] = {u"if", u"$value", u"echo", u"averyveryverylongidentifierthatneverends",
                                         u"=", u"x,y", u"\x01", u"", u"function"};
  std::u16string line;
  const int count = static_cast<int>(random() % 12);
  for (int i = 0; i < count; ++i) {
    line += words[random() % std::size(words)];
    line += random() % 4 == 0 ? u"  " : u" ";
  }
  return line;
}

struct WrappedEditor {
  explicit WrappedEditor(int lineCount, unsigned seed = 1) {
    std::mt19937 random(seed);
    TEasyStrings lines;
    for (int i = 0; i < lineCount; ++i)
      lines.Add(RandomLine(random));
    editor.EditSource().SetLines(lines);
    editor.SetBounds(300, 200);
    editor.SetWordWrap(true);
  }
  TEasyWrapList& Rows() { return editor.WrapList(); }
  void WrapAll() { Rows().EnsureWrapped(editor.Lines().GetCount() - 1, false); }
  // Every row made so far against the reference, line by line.
  void ExpectRowsMatchReference() {
    const int fit = editor.Painter().WrapColumns();
    const TEasyCharSet& breaks = editor.EditSource().Delimiters();
    std::vector<TEasyWrapRow> expected;
    for (int line = 0; line <= editor.WrappedUpTo(); ++line)
      for (const TEasyWrapRow& row : ReferenceRows(line, editor.Lines().Get(line), fit, breaks))
        expected.push_back(row);
    ASSERT_EQ(Rows().Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < Rows().Count(); ++i) {
      const TEasyWrapRow& row = Rows().Row(i);
      ASSERT_EQ((std::tuple{row.Line, row.StartCol, row.EndCol}),
                (std::tuple{expected[i].Line, expected[i].StartCol, expected[i].EndCol}))
          << "row " << i;
    }
  }

  TEasyEdit editor;
};

TEST(EasyWrapEngine, RowsOfTheEditorMatchTheReferenceAfterLazyWrappingAndEdits) {
  WrappedEditor w(3000);
  TEasyEdit& e = w.editor;
  ASSERT_GT(e.Painter().WrapColumns(), 5);
  EXPECT_EQ(e.Painter().WrapColumns(), e.WrapWidth() / e.CharWidth());
  w.ExpectRowsMatchReference();
  e.LineToRow(1500); // wraps on demand
  w.ExpectRowsMatchReference();

  TCustomEasyEditSource& source = e.EditSource();
  source.SetCaretPos(3, 20);
  source.InsertText(u" inserted words, and averyveryverylongidentifierthatneverends ");
  w.ExpectRowsMatchReference();
  source.SetCaretPos(0, 40);
  source.InsertText(u"new line\nanother one ");
  w.ExpectRowsMatchReference();
  source.SetCaretPos(0, 60);
  source.DeleteChars(500); // across line ends
  w.ExpectRowsMatchReference();
  w.WrapAll();
  w.ExpectRowsMatchReference();
}

TEST(EasyWrapEngine, ALargeTextIsWrappedOnlyAsFarAsTheViewNeeds) {
  WrappedEditor w(100000);
  TEasyEdit& e = w.editor;
  EXPECT_LT(e.WrapList().Count(), e.TopLine() + WrapLookAhead + 50);
  EXPECT_LT(e.WrappedUpTo(), 1000);

  const TEasyWrapRow* early = &w.Rows().Row(5);
  const int row = e.LineToRow(50000);
  EXPECT_EQ(w.Rows().Row(row).Line, 50000);
  EXPECT_LT(e.WrappedUpTo(), 50000 + 2 * TEasyWrapList::ReadAhead);
  EXPECT_EQ(&w.Rows().Row(5), early); // the rows above stay as they were

  // A wider window wraps again from the top, keeping the same text line at the top of the view.
  e.SetTopLine(row);
  e.SetBounds(600, 200);
  EXPECT_EQ(e.RowToLine(e.TopLine()), 50000);
  EXPECT_LT(e.WrappedUpTo(), 50000 + 2 * TEasyWrapList::ReadAhead);
  w.ExpectRowsMatchReference();
}

TEST(EasyWrapEngine, AnEditReWrapsOnlyItsOwnLines) {
  WrappedEditor w(5000);
  TEasyEdit& e = w.editor;
  e.LineToRow(2000);
  const int wrappedUpTo = e.WrappedUpTo();
  const TEasyWrapRow* above = &w.Rows().Row(e.LineToRow(100));
  const TEasyWrapRow* below = &w.Rows().Row(e.LineToRow(1000));

  e.EditSource().SetCaretPos(0, 500);
  e.EditSource().InsertText(u"averyveryverylongidentifierthatneverends and more, and more words to wrap ");

  EXPECT_EQ(e.WrappedUpTo(), wrappedUpTo);
  EXPECT_EQ(&w.Rows().Row(e.LineToRow(100)), above);
  EXPECT_EQ(&w.Rows().Row(e.LineToRow(1000)), below);
  w.ExpectRowsMatchReference();
}

TEST(EasyWrapEngine, BreakingAtTheMarginIgnoresTheWindowWidth) {
  TEasyEdit e;
  TEasyStrings lines;
  lines.Add(std::u16string(200, u'x'));
  lines.Add(u"");
  e.EditSource().SetLines(lines);
  e.SetBounds(300, 200);
  e.SetWordWrap(true);
  e.Margin().SetPosition(80);
  e.SetOptions(e.Options() | eoBreakWordsAtMargin);
  EXPECT_EQ(e.WrapWidth(), 80 * e.CharWidth());
  ASSERT_EQ(e.WrapList().Count(), 4); // 80 + 80 + 40, and one row for the empty line
  EXPECT_EQ(e.WrapList().Row(0).EndCol, 80);
  EXPECT_EQ(e.WrapList().Row(1).EndCol, 160);
  EXPECT_EQ(e.WrapList().Row(2).EndCol, WrapMaxCol);
  EXPECT_EQ((std::pair{e.WrapList().Row(3).Line, e.WrapList().Row(3).EndCol}), (std::pair{1, WrapMaxCol}));

  e.Margin().SetPosition(0);
  EXPECT_EQ(e.WrapWidth(), e.CharWidth()); // a margin at 0 counts as one column

  e.SetWordWrap(false);
  EXPECT_EQ(e.WrapList().Count(), 0);
}

TEST(EasyWrapEngine, KeptTabsAreWrappedAsTheColumnsTheyTake) {
  TEasyEdit e;
  e.EditSource().SetOptions(e.EditSource().Options() | srUseTab);
  TEasyStrings lines;
  lines.Add(u"\t\t\t\t\t\t\t\tword");
  e.EditSource().SetLines(lines);
  e.SetBounds(300, 200);
  e.SetWordWrap(true);
  const int fit = e.Painter().WrapColumns();
  const std::u16string shown = e.Lines().Get(0);
  ASSERT_GT(static_cast<int>(shown.size()), fit) << "tabs are expanded when read";
  EXPECT_EQ(e.WrapList().Row(0).EndCol, fit); // blanks are break characters: the row is full
  EXPECT_EQ(e.WrapList().Row(e.WrapList().Count() - 1).Line, 0);
}

TEST(EasyWrapEngine, PagedViewsWrapAtThePageTextWidth) {
  for (const TEasyPageType type : {ptPageBreaks, ptPageLayout}) {
    WrappedEditor w(2000);
    TEasyEdit& e = w.editor;
    e.SetPageType(type);
    const TRect text = e.Pages().TextRect(0, false);
    EXPECT_EQ(e.WrapWidth(), text.Right - text.Left - 2) << type;
    EXPECT_LT(e.WrappedUpTo(), 1999) << type;
    e.LineToRow(1200);
    w.ExpectRowsMatchReference();
    // The pages follow the rows: the last line lands on a page, after the one the first line is on.
    const int lastPage = e.Pages().FindPage({0, 1999});
    EXPECT_GT(lastPage, 0) << type;
    e.EditSource().SetCaretPos(0, 10);
    e.EditSource().InsertText(u"more words to wrap, more words to wrap, more words to wrap ");
    w.ExpectRowsMatchReference();
    EXPECT_GE(e.Pages().FindPage({0, 1999}), lastPage) << type;
  }
}

} // namespace
