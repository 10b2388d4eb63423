// PHP's own tokenizer as an outside check of the scheme on PHP-only samples: strings, comments, numbers and
// variables must get the matching tokens.
//
// Known differences of the scheme, kept out of the samples or skipped here:
// - "?>" inside a // or # comment ends PHP for PHP; for the scheme it is part of the comment;
// - heredoc and nowdoc, and "#[" attributes, are not in the scheme;
// - floats: "0.5" is two integers around a dot, "12.5e3" is a float and an identifier;
// - a string whose last character before the closing quote is an escaped backslash stays open;
// - a variable named like a keyword ($var, $list) is "$" and the keyword;
// - keywords the scheme does not list are identifiers.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/text/EasyParserTestSupport.h"

using namespace parsertest;

namespace {

struct PhpToken {
  std::string Name;
  std::size_t Offset = 0;
  std::size_t Length = 0;
};

std::vector<PhpToken> PhpTokens(const std::string& file) {
  const std::string command =
      "php '" AZAROD_FIXTURES_DIR "/scheme/php_tokens.php.txt' '" + file + "' 2>&1";
  std::vector<PhpToken> tokens;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return tokens;
  std::string output;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
    output.append(buffer, n);
  pclose(pipe);
  std::istringstream in(output);
  PhpToken token;
  while (in >> token.Name >> token.Offset >> token.Length)
    tokens.push_back(token);
  return tokens;
}

} // namespace

TEST(EasyParserPhpOracle, StringsCommentsNumbersAndVariablesMatchPhpsTokens) {
  auto parser = MakePhpParser();
  const int tstring = parser->IndexOfToken(u"tstring");
  const int tcomment = parser->IndexOfToken(u"tcomment");
  const int tinteger = parser->IndexOfToken(u"tinteger");
  const int tident = parser->IndexOfToken(u"tident");
  const int tresword = parser->IndexOfToken(u"tresword");
  const int tnone = parser->IndexOfToken(u"tnone");

  for (const char* sample : {"classes.php", "strings.php"}) {
    const std::string path = AZAROD_FIXTURES_DIR "/scheme/" + std::string(sample);
    const std::string text = ReadFile(path); // ASCII with LF line ends: a byte offset is a character offset
    const auto lines = SplitLines(Utf8ToWide(text));
    const TColouredDocument doc = ColourDocument(*parser, lines);
    std::vector<int> styleAt;
    for (const auto& line : doc.Styles) {
      styleAt.insert(styleAt.end(), line.begin(), line.end());
      styleAt.push_back(-2); // the line break has no style
    }

    const auto tokens = PhpTokens(path);
    ASSERT_GT(tokens.size(), 50u) << "php did not tokenize " << sample;
    int checked = 0;
    bool inDoubleQuotes = false;
    for (const PhpToken& token : tokens) {
      if (token.Name == "DOUBLE_QUOTE")
        inDoubleQuotes = !inDoubleQuotes;
      int expected = -1;
      if (token.Name == "T_CONSTANT_ENCAPSED_STRING" || token.Name == "T_ENCAPSED_AND_WHITESPACE")
        expected = tstring;
      else if (token.Name == "T_COMMENT" || token.Name == "T_DOC_COMMENT")
        expected = tcomment;
      else if (token.Name == "T_LNUMBER")
        expected = tinteger;
      else if (token.Name == "T_VARIABLE" && !inDoubleQuotes)
        expected = tident;
      else
        continue;
      for (std::size_t i = token.Offset; i < token.Offset + token.Length; ++i) {
        if (styleAt[i] == -2)
          continue;
        const std::string where = std::string(sample) + " offset " + std::to_string(i) + " in " + token.Name + " " +
                                  text.substr(token.Offset, token.Length);
        if (expected == tident && i == token.Offset)
          EXPECT_EQ(styleAt[i], tnone) << where;
        else if (expected == tident)
          EXPECT_TRUE(styleAt[i] == tident || styleAt[i] == tresword) << where;
        else
          EXPECT_EQ(styleAt[i], expected) << where;
        ++checked;
      }
    }
    EXPECT_GT(checked, 100) << sample;
  }
}
