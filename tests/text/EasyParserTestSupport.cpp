// Shared helpers of the parser tests.
#include "tests/text/EasyParserTestSupport.h"

#include <memory>

namespace parsertest {

// Whatever LoadRulesFromFile throws reaches the calling test, for example EEasyError when the file
// is missing.
std::unique_ptr<TEasyParser> MakePhpParser() {
  auto parser = std::make_unique<TEasyParser>();
  parser->LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
  return parser;
}

// Converts each UTF-8 line to UTF-16 before SetRules. A bad mask's EEasyMaskError leaves this
// helper, which EXPECT_THROW relies on.
std::unique_ptr<TEasyParser> MakeParser(const std::vector<std::string>& lines) {
  auto parser = std::make_unique<TEasyParser>();
  std::vector<WideString> rules;
  for (const std::string& line : lines)
    rules.push_back(Utf8ToWide(line));
  parser->SetRules(std::move(rules));
  return parser;
}

// Positions count from 1: pos starts at 1, each Tokenize moves it past its token and updates
// state, and the run's text is taken from start-1. An invalid state moves pos past the end, so the
// loop always stops.
TLineTokens TokenizeToRuns(TEasyParser& parser, const std::string& startState, const std::u16string& line) {
  int state = parser.IndexOfState(Utf8ToWide(startState));
  TLineTokens result;
  int pos = 1;
  while (pos <= static_cast<int>(line.size())) {
    const int start = pos;
    const int token = parser.Tokenize(state, line, pos);
    result.Runs += "{" + (token >= 0 ? WideToUtf8(parser.TokenName(token)) : std::to_string(token)) + "}";
    result.Runs += WideToUtf8(line.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(pos - start)));
  }
  const int base = easystate::Base(state);
  // A negative state or a base outside the scheme is shown as the raw number, so a bad start-state
  // name shows as "-1".
  result.EndState = state >= 0 && base < parser.StateCount() ? WideToUtf8(parser.StateName(base)) : std::to_string(state);
  return result;
}

} // namespace parsertest

#include <fstream>
#include <sstream>

#include "text/lines/EasyWideStrings.h"

namespace parsertest {

std::vector<WideString> SplitLines(std::u16string_view text) {
  std::vector<WideString> lines;
  // SplitTextLines calls back once per line, and each line is copied into the list.
  SplitTextLines(text, [&](std::u16string_view line) { lines.emplace_back(line); });
  return lines;
}

TColouredDocument ColourDocument(TCustomEasyParser& parser, const std::vector<WideString>& lines) {
  TColouredDocument document;
  int state = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    document.StartStates.push_back(state);
    // 0xEEEE marks every style entry, so any character TokenizeLine leaves unwritten stays
    // visible. The state each line starts in is recorded before that line is coloured.
    document.Styles.emplace_back(lines[i].size(), std::uint16_t{0xEEEE});
    state = TokenizeLine(parser, static_cast<int>(i), state, lines[i], document.Styles.back());
  }
  return document;
}

std::string ReadFile(const std::string& fileName) {
  // Binary mode keeps CR LF pairs, so line splitting and byte offsets see the file as stored.
  std::ifstream in(fileName, std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

} // namespace parsertest
