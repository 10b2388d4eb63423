/*
 * Checks the function-hint helpers, each driven directly with fixed inputs.
 * FunctionNameBeforeParen finds the identifier left of a parenthesis at the caret. TFunctionHints
 * looks up a hint line by name, and is built either from a string list or through LoadFromFile,
 * which gives an empty optional for a missing file. FunctionHintPosition and FunctionListPosition
 * place the hint and the function list from the caret and the window sizes.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "shell/help/FunctionHints.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Writes the bytes to dir/name and returns that path for LoadFromFile; the QFile destructor closes
// the file, so the bytes are on disk before the caller reads them.
QString WriteFile(const std::string& dir, const char* name, const QByteArray& bytes) {
  const QString fileName = QString::fromStdString(dir) + "/" + name;
  QFile file(fileName);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
  return fileName;
}

} // namespace

TEST(FunctionHints, NameBeforeParenWalksLeftToAStopCharacter) {
  struct Case { const char16_t* picture; std::u16string line; int caretX; std::u16string expected; };
  // The picture marks the caret with | and only labels a failure. caretX counts UTF-16 units, so
  // caret 4 in "foo(" sits just after the paren. One blank before the paren is skipped but two
  // give no name. '>', '.', ')' and a blank stop the walk, while a tab after text and a non-ASCII
  // letter do not. Caret 0, or a caret past the line end, gives an empty name.
  const Case cases[] = {
      {u"foo(|", u"foo(", 4, u"foo"},
      {u"foo (|", u"foo (", 5, u"foo"},
      {u"foo  (| two blanks", u"foo  (", 6, u""},
      {u"$obj->format(|", u"$obj->format(", 13, u"format"},
      {u"a.b(|", u"a.b(", 4, u"b"},
      {u"(x)(|", u"(x)(", 4, u""},
      {u"<tab>foo(|", u"\tfoo(", 5, u"foo"},
      {u"$n = StrLen(|$s", u"$n = StrLen($s", 12, u"StrLen"},
      {u"tab inside: if\tfoo(|", u"if\tfoo(", 7, u"if\tfoo"},
      {u"non-ASCII does not stop: ab\u00e9c(|", u"ab\u00e9c(", 5, u"ab\u00e9c"},
      {u"caret at line start", u"foo(", 0, u""},
      {u"caret beyond the line", u"foo(", 9, u""},
      {u"(| alone", u"(", 1, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FunctionNameBeforeParen(c.line, c.caretX), c.expected)
        << QString::fromStdU16String(c.picture).toStdString();
}

TEST(FunctionHints, HintIsTheFirstLineOfTheNameInAnyCase) {
  // Lookup ignores case and takes the first matching line, so "STRLEN=second line" is never the
  // answer for StrLen. Only the first "=" splits name from hint, so str_pad keeps its "= 1".
  const TFunctionHints hints(QStringList{"strlen=strlen(~string $string~): int", "no equals sign",
                                         "STRLEN=second line", "", "str_pad=str_pad(~int $pad = 1~)"});
  EXPECT_EQ(hints.Hint("StrLen"), "strlen(~string $string~): int");
  EXPECT_EQ(hints.Hint("str_pad"), "str_pad(~int $pad = 1~)") << "an \"=\" in the hint stays";
  EXPECT_EQ(hints.Hint("strpos"), "");
  EXPECT_EQ(hints.Hint("no equals sign"), "");
  EXPECT_EQ(hints.Hint(""), "");

  // Five lines give four names: the empty line is dropped, and "no equals sign" yields an empty
  // name.
  EXPECT_EQ(FunctionListNames(hints.Lines()), (QStringList{"strlen", "", "STRLEN", "str_pad"}))
      << "empty lines go, a line without \"=\" gives an empty name";
}

TEST(FunctionHints, LoadsAnyLineBreakAndFailsForAMissingFile) {
  const std::string dir = testsupport::MakeScratchDir("hints");
  // CRLF and LF both end a line, and the blank line in the middle stays as an empty entry in
  // Lines().
  const auto hints = TFunctionHints::LoadFromFile(WriteFile(dir, "crlf.dat", "a=1\r\nb=2\r\n\r\nc=3\n"));
  ASSERT_TRUE(hints.has_value());
  EXPECT_EQ(hints->Lines(), (QStringList{"a=1", "b=2", "", "c=3"}));
  EXPECT_EQ(hints->Hint("b"), "2");
  // An empty file still loads, as an empty list, rather than failing like a missing one.
  EXPECT_TRUE(TFunctionHints::LoadFromFile(WriteFile(dir, "empty.dat", ""))->Lines().isEmpty());
  EXPECT_FALSE(TFunctionHints::LoadFromFile(QString::fromStdString(dir) + "/missing.dat").has_value());
}

TEST(FunctionHints, ShippedFileHasOneFunctionPerLineWithPairedBoldMarks) {
  // Every shipped line needs a name before "=" and either no '~' or exactly one pair, since each
  // '~' switches bold in the hint caption.
  const auto hints = TFunctionHints::LoadFromFile(QString(AZAROD_RESOURCES_DIR) + "/" + FunctionHintsFileName);
  ASSERT_TRUE(hints.has_value());
  EXPECT_GT(hints->Lines().size(), 500);
  for (const QString& line : hints->Lines()) {
    ASSERT_TRUE(line.indexOf('=') > 0) << line.toStdString();
    ASSERT_TRUE(line.count('~') == 0 || line.count('~') == 2) << line.toStdString();
  }
  EXPECT_EQ(hints->Hint("strlen"), "strlen(~string $string~): int");
  EXPECT_EQ(hints->Hint("time"), "time(): int");
}

TEST(FunctionHints, HintSitsOnTheCaretCellAndTheListStaysInsideTheWindow) {
  // The expected point is origin plus caret, less one line height in y: 100+40=140 and
  // 200+32−18=214.
  EXPECT_EQ(FunctionHintPosition({100, 200}, {40, 32}, 18), QPoint(140, 214));

  const QSize list(200, 100);
  const QSize window(900, 650);
  EXPECT_EQ(FunctionListPosition({10, 60}, {40, 32}, 16, list, window), QPoint(50, 108)) << "below the caret line";
  // Below the caret would be 50 and 60+600+16=676, past the window; the expected point is clamped
  // back to 668 and 480.
  EXPECT_EQ(FunctionListPosition({10, 60}, {800, 600}, 16, list, window), QPoint(900 - 200 - 32, 650 - 100 - 70))
      << "near the lower right corner";
  // 60+404+16=480 is exactly the lowest allowed top (650−100−70), so the list stays below the
  // caret; with 405 the 481 is pulled back to 480.
  EXPECT_EQ(FunctionListPosition({10, 60}, {40, 404}, 16, list, window), QPoint(50, 480)) << "just fits";
  EXPECT_EQ(FunctionListPosition({10, 60}, {40, 405}, 16, list, window), QPoint(50, 480)) << "one pixel over";
}
