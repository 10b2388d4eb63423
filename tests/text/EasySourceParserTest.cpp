/*
 * Runs a source parser, loaded with the syntax-highlighting rules from the resources directory,
 * over lists of lines. The order it needs is SetStrings, then Reset, then NextToken, which returns
 * a token kind or -1 at the end. TokenText, LineIndex and LineText describe the current token, and
 * PeekToken reads the next one without moving.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/text/EasyParserTestSupport.h"
#include "text/syntax/EasySourceParser.h"

namespace {

std::unique_ptr<TEasySourceParser> MakeSourceParser() {
  auto parser = std::make_unique<TEasySourceParser>();
  parser->LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
  return parser;
}

} // namespace

// Reset before SetStrings has no lines to read and raises an EEasyError.
TEST(EasySourceParser, ResetWithoutStringsRaises) {
  auto parser = MakeSourceParser();
  try {
    parser->Reset();
    FAIL() << "no error";
  } catch (const EEasyError& e) {
    EXPECT_STREQ(e.what(), "Strings can't be nil");
  }
}

TEST(EasySourceParser, WalksTokensAcrossLinesSkippingEmptyOnes) {
  auto parser = MakeSourceParser();
  const std::vector<WideString> lines = {u"", u"<?echo", u"", u"", u"$a;?>"};
  parser->SetStrings(&lines);
  parser->Reset();
  std::vector<std::string> walked;
  WideString text;
  for (int token = parser->NextToken(); token >= 0; token = parser->NextToken()) {
    parser->TokenText(text);
    walked.push_back(std::to_string(parser->LineIndex()) + ":" + WideToUtf8(text) + "=" + std::to_string(token));
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"1:<?=6", "1:echo=6", "4:$a=3", "4:;=0", "4:?>=6"}));
  EXPECT_TRUE(parser->Eof());
  // Past the end, NextToken keeps answering -1.
  EXPECT_EQ(parser->NextToken(), -1);
}

TEST(EasySourceParser, PeekTokenLeavesTheCursorWhereItWas) {
  auto parser = MakeSourceParser();
  const std::vector<WideString> lines = {u"<?", u"", u"echo 1"};
  parser->SetStrings(&lines);
  parser->Reset();
  ASSERT_EQ(parser->NextToken(), 6);
  WideString text;
  EXPECT_EQ(parser->PeekToken(text), 6) << "the peek crosses to line 2";
  EXPECT_EQ(text, u"echo");
  EXPECT_EQ(parser->LineIndex(), 0);
  EXPECT_EQ(parser->LineText(), u"<?");
  EXPECT_EQ(easystate::Base(parser->State()), parser->IndexOfState(u"shtmlPHP"));
  parser->TokenText(text);
  EXPECT_EQ(text, u"<?");
  EXPECT_EQ(parser->NextToken(), 6);
  parser->TokenText(text);
  EXPECT_EQ(text, u"echo");
  parser->RestoreState(); // nothing saved: nothing happens
  EXPECT_EQ(parser->LineIndex(), 2);
}

TEST(EasySourceParser, EmptyListIsAtItsEnd) {
  auto parser = MakeSourceParser();
  const std::vector<WideString> lines;
  parser->SetStrings(&lines);
  parser->Reset();
  EXPECT_TRUE(parser->Eof());
  EXPECT_EQ(parser->NextToken(), -1);
}
