/*
 * Checks the HTML insertion helpers: a colour becomes an HTML hex code, HTML is wrapped in a PHP
 * print statement, and leading blanks are stripped from each line. The print check runs the php
 * binary found on the PATH.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

#include "shell/documents/HtmlInsertions.h"

namespace {

TEST(HtmlInsertions, ColorCodesReadRedGreenBlue) {
  EXPECT_EQ(HtmlColorCode(RGBToColor(255, 0, 0)), u"#FF0000");
  // 0x00BBGGRR: blue 12, green 34, red 56.
  EXPECT_EQ(HtmlColorCode(0x123456), u"#563412");
  EXPECT_EQ(HtmlColorCode(RGBToColor(0, 0, 0)), u"#000000");
  // Each channel takes two uppercase hex digits, so a leading zero stays: 0x0A gives "0A".
  EXPECT_EQ(HtmlColorCode(RGBToColor(0x0A, 0xB0, 0xFF)), u"#0AB0FF");
}

// PHP itself runs each statement: it must print the HTML exactly, followed by a line break.
TEST(HtmlInsertions, HtmlToPhpPrintsTheHtmlAsItStands) {
  // Quotes, "$id", "{$x}" and backslashes all change meaning inside a PHP double-quoted string, so
  // each must be escaped for the output to match.
  const char16_t* cases[] = {
      u"a \"b\"",
      u"",
      u"<a href=\"x.php?id=$id\">C:\\temp\\new {$x}</a>",
      u"\\\"",
  };
  EXPECT_EQ(HtmlToPhp(u"a \"b\""), u"print \"a \\\"b\\\"\\n\";");
  EXPECT_EQ(HtmlToPhp(u""), u"print \"\\n\";");
  for (const char16_t* html : cases) {
    QProcess php;
    php.start("php", {"-r", QString::fromStdU16String(HtmlToPhp(html))});
    ASSERT_TRUE(php.waitForFinished(30000)) << "php did not run";
    EXPECT_EQ(php.exitCode(), 0) << php.readAllStandardError().toStdString();
    // The printed bytes must be the HTML plus the single "\n" that HtmlToPhp adds.
    EXPECT_EQ(QString::fromUtf8(php.readAllStandardOutput()), QString::fromStdU16String(html) + "\n");
  }
}

TEST(HtmlInsertions, RemoveIndentationStripsEveryLine) {
  // Blanks and tabs at each line start go and line breaks stay, so a blank-only line becomes
  // empty.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"  a\r\n\tb\r\n \t c", u"a\r\nb\r\nc"},
      {u"    echo 1;\r\n", u"echo 1;\r\n"},
      {u"\t\r\n  x", u"\r\nx"},
      {u"", u""},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(RemoveIndentation(text), expected);
  // The \x01 counts with the blank and tab, giving 3.
  EXPECT_EQ(LeadingBlankCount(u" \t\x01x "), 3);
  EXPECT_EQ(LeadingBlankCount(u"x"), 0);
}

} // namespace
