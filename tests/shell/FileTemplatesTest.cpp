/*
 * Tests the template helpers. ResolveCaretMarks strips every '|' and takes the caret from the
 * top-most line that holds one. Each built-in kind has its own file name, text and caret. Lines
 * written to disk come back as UTF-8 with CRLF ends and their marks. Loading a huge template must
 * grow memory in proportion to its size.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "shell/templates/FileTemplates.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/TestEnvironment.h"

namespace {

struct TMarkCase {
  const char* Picture;
  WideString Text;
  WideString Expected;
  TPoint Caret;
};

// Caret X is the index of the last mark on the top-most marked line, counted with the earlier
// marks still present. For example, "a|b|c" gives 3, not 2. In the LF CR case, "\n\r" counts as
// two line ends: a(0), b(1), c(2), empty(3), d(4), hence Y = 4.
TEST(FileTemplates, CaretMarksAreRemovedAndTheTopMostPlacesTheCaret) {
  const TMarkCase cases[] = {
      {"A|B", u"A|B", u"AB", {1, 0}},
      {"marks on lines 3 and 5", u"0\r\n1\r\n2\r\nx|\r\n4\r\n|y", u"0\r\n1\r\n2\r\nx\r\n4\r\ny", {1, 3}},
      {"a|b|c: the last mark counted with the marks", u"a|b|c\r\n|", u"abc\r\n", {3, 0}},
      {"no mark", u"<?php\r\n?>", u"<?php\r\n?>", {0, 0}},
      {"a mark alone on its line", u"<?php\r\n|\r\n?>", u"<?php\r\n\r\n?>", {0, 1}},
      {"LF, CR and LF CR end lines as a document splits them", u"a\nb\rc\n\rd|", u"a\nb\rc\n\rd", {1, 4}},
      {"mark at the start of a later line", u"\t<?php\r\n\t\t|$x;", u"\t<?php\r\n\t\t$x;", {2, 1}},
      {"no text", u"", u"", {0, 0}},
  };
  for (const TMarkCase& c : cases) {
    SCOPED_TRACE(c.Picture);
    WideString text = c.Text;
    // ResolveCaretMarks edits the text in place, so each case works on a copy.
    const TPoint caret = ResolveCaretMarks(text);
    EXPECT_TRUE(text == c.Expected);
    EXPECT_EQ(caret.X, c.Caret.X);
    EXPECT_EQ(caret.Y, c.Caret.Y);
  }
}

TEST(FileTemplates, BuiltInTextsAndCarets) {
  struct TBuiltIn {
    int Kind;
    const char* File;
    std::vector<WideString> Lines;
    TPoint Caret;
  };
  const TBuiltIn cases[] = {
      {ftkPhp, "php.tem", {u"<?php", u"", u"", u"", u"?>"}, {0, 2}},
      {ftkHtml,
       "html.tem",
       {u"<html>", u"", u"<head>", u"  <title></title>", u"</head>", u"", u"<body>", u"", u"</body>", u"", u"</html>"},
       {0, 7}},
      {ftkPhpHtml,
       "phphtml.tem",
       {u"<html>", u"", u"<head>", u"  <title></title>", u"</head>", u"", u"<body>", u"", u"<?php", u"", u"", u"",
        u"?>", u"", u"</body>", u"", u"</html>"},
       {0, 10}},
      {ftkPlainText, "text.tem", {}, {0, 0}},
      {ftkXml, "xml.tem", {u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>", u""}, {0, 1}},
  };
  // Plain text has no lines and a caret of (0, 0); the other kinds put the caret on an empty line
  // inside their markup.
  for (const TBuiltIn& c : cases) {
    const TTemplateText text = BuiltInTemplate(c.Kind);
    EXPECT_STREQ(FileTemplate(c.Kind).FileName, c.File);
    EXPECT_EQ(SplitTemplateLines(text.Text), c.Lines) << c.File;
    EXPECT_EQ(text.Caret.X, c.Caret.X) << c.File;
    EXPECT_EQ(text.Caret.Y, c.Caret.Y) << c.File;
    // Written out with its mark, the built-in text reads back as itself.
    WideString marked = BuiltInTemplateWithMark(c.Kind);
    // The round trip through the marked text checks only the lines and Y, because the mark sits at
    // the start of its line.
    const TPoint caret = ResolveCaretMarks(marked);
    EXPECT_EQ(SplitTemplateLines(marked), c.Lines) << c.File;
    EXPECT_EQ(caret.Y, c.Caret.Y) << c.File;
  }
}

TEST(FileTemplates, WrittenLinesReadBackInUtf8WithTheirMarks) {
  const std::string fileName = testsupport::MakeScratchDir("templates") + "/php.tem";
  // The mark follows ';'. Its UTF-16 index is 12: two spaces, "echo", a space, a quote, é, €, a
  // quote and ';' come before it.
  WriteTemplateLines(fileName, {u"<?php", u"  echo \"\u00e9\u20ac\";|", u"?>"});
  std::ifstream file(fileName, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Every line, the last included, ends in CRLF, and é and € are stored as their UTF-8 bytes.
  EXPECT_EQ(bytes, "<?php\r\n  echo \"\xC3\xA9\xE2\x82\xAC\";|\r\n?>\r\n");
  const TTemplateText text = ReadFileTemplate(fileName);
  EXPECT_TRUE(text.Text == u"<?php\r\n  echo \"\u00e9\u20ac\";\r\n?>\r\n");
  EXPECT_EQ(text.Caret.X, 12);
  EXPECT_EQ(text.Caret.Y, 1);

  // An empty list writes a zero-byte file, which reads back as empty text.
  WriteTemplateLines(fileName, {});
  EXPECT_EQ(std::filesystem::file_size(fileName), 0u);
  EXPECT_TRUE(ReadFileTemplate(fileName).Text.empty());
}

// A template of nothing but line ends costs its text, not a record per line.
TEST(FileTemplates, LargeTemplateLoadsInMemoryProportionalToItsSize) {
  // 4 << 20 newline bytes put the mark line at Y = 4194304. X is 2, after the two tabs. The text
  // loses one byte, the removed mark.
  const std::string fileName = testsupport::MakeScratchDir("large-template") + "/php.tem";
  const std::string bytes = std::string(4 << 20, '\n') + "\t\t|$x;";
  {
    std::ofstream file(fileName, std::ios::binary);
    file << bytes;
  }
  // The lambda throws on a wrong result rather than failing inside the measured block; the message
  // below ties -1 to that case.
  const long long growth = testsupport::PeakMemoryGrowth([&] {
    const TTemplateText text = ReadFileTemplate(fileName);
    if (text.Caret.Y != (4 << 20) || text.Caret.X != 2 || text.Text.size() != bytes.size() - 1)
      throw std::runtime_error("wrong caret or text");
  });
  EXPECT_GT(growth, 0) << "-1: the caret or the text came out wrong";
  // The ceiling is ten bytes of growth per file byte, about 40 MiB here.
  EXPECT_LT(growth, 10LL * static_cast<long long>(bytes.size())) << "bytes for a file of " << bytes.size();
}

} // namespace
