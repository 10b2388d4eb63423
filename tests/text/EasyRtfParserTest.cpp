/*
 * Checks that TEasyRtfParser cuts RTF lines into open braces, close braces, control words and
 * text. The helper feeds lines through SetStrings and Reset, pulls NextToken until it turns
 * negative, and prints each token as its kind letter and TokenText.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/richtext/EasyRtfParser.h"

namespace {

// Tokens as "kind:text", kinds o(pen) c(lose) t(ext) w(ord).
std::string Tokens(std::vector<WideString> lines) {
  TEasyRtfParser parser;
  parser.SetStrings(&lines);
  parser.Reset();
  std::string out;
  WideString text;
  for (int token = parser.NextToken(); token >= 0; token = parser.NextToken()) {
    parser.TokenText(text);
    out += (out.empty() ? "" : " ");
    // Tokens 1 to 4 pick o, c, t and w; a 0 would show as '?'.
    out += "?octw"[token];
    out += ":" + WideToUtf8(text);
  }
  return out;
}

} // namespace

TEST(EasyRtfParser, CutsLinesIntoBracesWordsAndText) {
  struct Case {
    const char16_t* line;
    const char* tokens;
  };
  const Case cases[] = {
      {u"{\\rtf1 a}", "o:{ w:\\rtf1  t:a c:}"},
      {u"\\b0 bold\\par", "w:\\b0  t:bold w:\\par"},
      {u"\\li-200x", "w:\\li-200 t:x"},
      {u"a|b", "t:a t:| t:b"},
      {u"\\{x\\}y\\\\z", "t:\\{x\\}y\\\\z"},
      {u"x\\|y", "t:x\\|y"},
      {u"\\*\\fldinst", "w:\\* w:\\fldinst"},
      {u"\\'e9t \\'8", "w:\\'e9 t:t  w:\\'8"},
      {u"\\u8364\\'80", "w:\\u8364 w:\\'80"},
      {u"\\~a b", "w:\\~a  t:b"},
      {u"end\\", "t:end w:\\"},
      {u"\\picscalex100 ", "w:\\picscalex100 "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tokens({c.line}), c.tokens) << WideToUtf8(c.line);
}

TEST(EasyRtfParser, LineBreaksEndTokensAndEmptyLinesAreSkipped) {
  // The line break ends "bo", so "ld" starts a new text token, and the empty line gives no token.
  EXPECT_EQ(Tokens({u"{\\b", u"", u"bo", u"ld}"}), "o:{ w:\\b t:bo t:ld c:}");
}
