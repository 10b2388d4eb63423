#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/FileTemplates.h"
#include "tests/support/TestEnvironment.h"

namespace {

struct TMarkCase {
  const char* Picture;
  std::vector<WideString> Lines;
  std::vector<WideString> Expected;
  TPoint Caret;
};

TEST(FileTemplates, CaretMarksAreRemovedAndTheTopMostPlacesTheCaret) {
  const TMarkCase cases[] = {
      {"A|B", {u"A|B"}, {u"AB"}, {1, 0}},
      {"marks on lines 3 and 5", {u"0", u"1", u"2", u"x|", u"4", u"|y"}, {u"0", u"1", u"2", u"x", u"4", u"y"}, {1, 3}},
      {"a|b|c: the last mark counted with the marks", {u"a|b|c"}, {u"abc"}, {3, 0}},
      {"no mark", {u"<?php", u"?>"}, {u"<?php", u"?>"}, {0, 0}},
      {"a mark alone on its line", {u"<?php", u"|", u"?>"}, {u"<?php", u"", u"?>"}, {0, 1}},
      {"no lines", {}, {}, {0, 0}},
  };
  for (const TMarkCase& c : cases) {
    std::vector<WideString> lines = c.Lines;
    const TPoint caret = ResolveCaretMarks(lines);
    EXPECT_EQ(lines, c.Expected) << c.Picture;
    EXPECT_EQ(caret.X, c.Caret.X) << c.Picture;
    EXPECT_EQ(caret.Y, c.Caret.Y) << c.Picture;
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
  for (const TBuiltIn& c : cases) {
    const TTemplateText text = BuiltInTemplate(c.Kind);
    EXPECT_STREQ(FileTemplate(c.Kind).FileName, c.File);
    EXPECT_EQ(text.Lines, c.Lines) << c.File;
    EXPECT_EQ(text.Caret.X, c.Caret.X) << c.File;
    EXPECT_EQ(text.Caret.Y, c.Caret.Y) << c.File;
    // Written out with its mark, the built-in text reads back as itself.
    std::vector<WideString> marked = SplitTemplateLines(BuiltInTemplateWithMark(c.Kind));
    const TPoint caret = c.Lines.empty() ? TPoint{0, 0} : ResolveCaretMarks(marked);
    EXPECT_EQ(marked, c.Lines) << c.File;
    EXPECT_EQ(caret.Y, c.Caret.Y) << c.File;
  }
}

TEST(FileTemplates, WrittenLinesReadBackInUtf8WithTheirMarks) {
  const std::string fileName = testsupport::MakeScratchDir("templates") + "/php.tem";
  WriteTemplateLines(fileName, {u"<?php", u"  echo \"\u00e9\u20ac\";|", u"?>"});
  std::ifstream file(fileName, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "<?php\r\n  echo \"\xC3\xA9\xE2\x82\xAC\";|\r\n?>\r\n");
  const TTemplateText text = ReadFileTemplate(fileName);
  EXPECT_EQ(text.Lines, (std::vector<WideString>{u"<?php", u"  echo \"\u00e9\u20ac\";", u"?>"}));
  EXPECT_EQ(text.Caret.X, 12);
  EXPECT_EQ(text.Caret.Y, 1);

  WriteTemplateLines(fileName, {});
  EXPECT_EQ(std::filesystem::file_size(fileName), 0u);
  EXPECT_TRUE(ReadFileTemplate(fileName).Lines.empty());
}

} // namespace
