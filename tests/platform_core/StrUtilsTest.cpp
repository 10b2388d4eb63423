/*
 * Table-driven checks of string helpers for paths, splitting, replacing, filtering and quoting.
 * Two tests compare line-number extraction and URL encoding with output of the php and php-cgi
 * command-line tools run through a shell, so those tests need both tools on the path.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "platform/core/StrUtils.h"
#include "tests/support/TestEnvironment.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs a command and returns what it wrote to standard output.
std::string RunCommand(const std::string& command) {
  // Gives empty output when the pipe cannot open; reads 4 KB blocks until end of file and ignores
  // the exit status from pclose.
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, n);
  pclose(pipe);
  return output;
}

struct TextCase {
  const char* input;
  const char* expected;
};

} // namespace

TEST(StrUtils, PathDelimiters) {
  // Both trim blanks, add a slash only where missing, and give empty for all-blank input.
  const TextCase trailing[] = {{"", ""}, {"  ", ""}, {" /a/b ", "/a/b/"}, {"/a/b/", "/a/b/"}, {"/", "/"}};
  for (const auto& c : trailing) {
    EXPECT_EQ(IncludeTrailingDelimiter(c.input), c.expected) << "[" << c.input << "]";
    EXPECT_EQ(NormalizeFolderPath(c.input), c.expected) << "[" << c.input << "]";
  }
}

TEST(StrUtils, SplitKeepsEmptyPieces) {
  struct Case { const char* text; const char* delimiter; std::vector<std::string> items; };
  // A trailing delimiter leaves an empty last piece, and empty text gives one empty piece, not
  // none.
  const Case cases[] = {
      {"a;;b;", ";", {"a", "", "b", ""}},
      {"", ";", {""}},
      {"abc", ";", {"abc"}},
      {"a<>b<>", "<>", {"a", "b", ""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitToStringList(c.text, c.delimiter), c.items) << "[" << c.text << "]";
  EXPECT_EQ(JoinStrings({}, ","), "");
  EXPECT_EQ(JoinStrings({"a", "", "b"}, ", "), "a, , b");
}

TEST(StrUtils, ReplaceFamilies) {
  EXPECT_EQ(ReplaceChar("a\\b\\c", '\\', '/'), "a/b/c");
  struct Case { const char* text; const char* from; const char* to; const char* expected; };
  // a--b----c holds three non-overlapping --, taken left to right, each becoming -, which gives
  // a-b--c.
  const Case cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},     // the replacement is not scanned again
      {"abcABC", "abc", "x", "xABC"},   // case-sensitive
      {"", "a", "b", ""},
      {"a--b----c", "--", "-", "a-b--c"},
  };
  // Both functions must agree on every case.
  for (const auto& c : cases) {
    EXPECT_EQ(StringReplaceAll(c.text, c.from, c.to), c.expected) << c.text;
    EXPECT_EQ(ReplaceSubstrings(c.text, c.from, c.to), c.expected) << c.text;
  }
}

TEST(StrUtils, CollapseDelimiters) {
  struct Case { const char* text; const char* delimiter; const char* expected; };
  // A run of whole copies shrinks to one: ;;;; is two copies of ;; and becomes ;;, while ;;; is
  // one copy and a stray ; and stays.
  const Case cases[] = {
      {"a   b  c", " ", "a b c"}, {"  a ", " ", " a "}, {"a;;;;b", ";;", "a;;b"}, {"a;;;b", ";;", "a;;;b"}, {"", " ", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CollapseDelimiters(c.text, c.delimiter), c.expected) << "[" << c.text << "]";
}

TEST(StrUtils, CharacterFilters) {
  EXPECT_EQ(DigitsOnly("a1-2.3x"), "123");
  EXPECT_EQ(AlphaNumOnly("a1-B_2 \xC3\xA9"), "a1B2");
  // All zeros give empty text.
  const TextCase zeros[] = {{"000120", "120"}, {"000", ""}, {"", ""}, {"a0", "a0"}};
  for (const auto& c : zeros)
    EXPECT_EQ(StripLeadingZeros(c.input), c.expected) << c.input;
  // $, quotes, brackets, braces, slashes, comma, semicolon, colon, < >, ? and . go; -, blanks,
  // control and non-ASCII bytes stay.
  EXPECT_EQ(RemoveSpecialChars("$a->b(\"x\", 'y'); {c}\\d/e:f<g>h?i.j\x01\xC3\xA9"), "a-bx y cdefghij\x01\xC3\xA9");
}

TEST(StrUtils, NormalizeToWords) {
  // Lower-cases, and turns each non-alphanumeric character into one blank, counted per code point,
  // not per byte.
  const TextCase cases[] = {
      {"Parse ERROR: line 12", "parse error  line 12"},
      {"caf\xC3\xA9-42", "caf  42"}, // one blank for é, one for "-"
      {"\xE2\x82\xAC", " "},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NormalizeToWords(c.input), c.expected) << c.input;
}

TEST(StrUtils, StripHtmlTags) {
  // < opens a tag that runs to the next >; an unclosed < drops the rest, and <<x>> loses <<x> but
  // keeps the last >.
  const TextCase cases[] = {
      {"<b>bold</b> text", "bold text"}, {"a < b", "a "}, {"a > b", "a > b"}, {"<<x>>", ">"}, {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StripHtmlTags(c.input), c.expected) << c.input;
}

TEST(StrUtils, ExtractLineNumberFromMessages) {
  struct Case { const char* text; int line; };
  const Case cases[] = {
      {"Parse error: syntax error, unexpected end of file in /x/a.php on line <b>12</b>", 12},
      {"no number here", -1},
      {"on line 0 and line 7", 7},
      {"line", -1},
      {"line12", -1},
      {"LINE 5", 5},
      {"line x 5", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExtractLineNumber(c.text), c.line) << c.text;
}

TEST(StrUtils, ExtractLineNumberAgreesWithPhp) {
  const std::string dir = testsupport::MakeScratchDir("lint");
  for (int errorLine : {1, 3, 17}) {
    std::string script = "<?php\n";
    for (int line = 2; line < errorLine; ++line)
      script += "$a" + std::to_string(line) + " = 1;\n";
    script += errorLine == 1 ? "" : "$x = ;\n";
    const std::string file = dir + "/bad" + std::to_string(errorLine) + ".php";
    if (errorLine == 1)
      script = "<?php $x = ;\n";
    ASSERT_TRUE(WriteStringToFile(file, script));
    const std::string cli = RunCommand("php -l '" + file + "' 2>&1");
    // With html_errors on, php-cgi reports the message with HTML markup.
    const std::string cgi = RunCommand("php-cgi -d html_errors=1 -d display_errors=1 -l '" + file + "' 2>&1");
    EXPECT_EQ(ExtractLineNumber(cli), errorLine) << cli;
    EXPECT_EQ(ExtractLineNumber(cgi), errorLine) << cgi;
  }
}

TEST(StrUtils, UrlEncodeAgreesWithPhp) {
  EXPECT_EQ(UrlEncode("a b&c", true), "a+b%26c");
  EXPECT_EQ(UrlEncode("a b&c", false), "a%20b%26c");

  // A fixed seed makes the 20 random inputs the same in every run.
  std::mt19937 random(20240509);
  const std::string dir = testsupport::MakeScratchDir("urlencode");
  for (int round = 0; round < 20; ++round) {
    std::string bytes(static_cast<size_t>(random() % 64), '\0');
    for (char& c : bytes)
      c = static_cast<char>(random() % 4 == 0 ? ' ' : random() % 256);
    const std::string file = dir + "/input" + std::to_string(round);
    ASSERT_TRUE(WriteStringToFile(file, bytes));
    // The input goes in a file named as argv[1], so raw bytes never pass through shell quoting.
    const std::string php = RunCommand("php -r 'echo urlencode(file_get_contents($argv[1]));' '" + file + "'");
    EXPECT_EQ(UrlEncode(bytes, true), php);
    // php encodes a literal + as %2B, so turning each + of its output into %20 gives the
    // space-as-%20 form.
    EXPECT_EQ(UrlEncode(bytes, false), StringReplaceAll(php, "+", "%20"));
  }
}

TEST(StrUtils, QuotingForDisplay) {
  const TextCase strip[] = {{"  \"a b\"  ", "a b"}, {"\"\"", ""}, {"\t\"x", "x"}};
  for (const auto& c : strip)
    EXPECT_EQ(StripQuotesAndBlanks(c.input), c.expected) << c.input;
  EXPECT_TRUE(HasBlank("a\tb"));
  EXPECT_FALSE(HasBlank("a\xC3\xA9"));
  // Quotes are added only around text with a blank, removed from quoted text without one, and
  // empty or blank input becomes a pair of quotes.
  const TextCase quote[] = {
      {"/opt/php 8/php-cgi", "\"/opt/php 8/php-cgi\""},
      {"\"/usr/bin/php-cgi\"", "/usr/bin/php-cgi"},
      {"", "\"\""},
      {"  ", "\"\""},
  };
  for (const auto& c : quote)
    EXPECT_EQ(QuoteIfNeeded(c.input), c.expected) << c.input;
}

TEST(StrUtils, ExtractFileNameOrSelf) {
  // Input is trimmed, then the part after the last slash is taken; a trailing slash leaves the
  // whole trimmed path.
  const TextCase cases[] = {{"/a/b/ c.php ", "c.php"}, {" /a/b/ ", "/a/b/"}, {"name", "name"}, {"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(ExtractFileNameOrSelf(c.input), c.expected) << "[" << c.input << "]";
}

TEST(StrUtils, AlphaNumericCharsFollowWindows1252) {
  // In the upper half, letters such as 0x8A and 0xC0 count, while × at 0xD7, ÷ at 0xF7, the
  // no-break space 0xA0 and 0x80 do not.
  for (int c : {int('0'), int('z'), int('Q'), 0x8A, 0xC0, 0xFF})
    EXPECT_TRUE(IsAlphaNumericChar(static_cast<unsigned char>(c))) << c;
  for (int c : {int(' '), int('_'), int('-'), 0x80, 0xD7, 0xF7, 0xA0})
    EXPECT_FALSE(IsAlphaNumericChar(static_cast<unsigned char>(c))) << c;
}
