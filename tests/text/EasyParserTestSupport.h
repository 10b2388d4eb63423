// Shared by the parser tests: the program's PHP-in-HTML scheme and a readable picture of a line's tokens.
#pragma once

#include <string>
#include <vector>

#include "platform/core/WideString.h"
#include "text/syntax/EasyParser.h"

namespace parsertest {

// A parser compiled from the scheme file the program ships.
std::unique_ptr<TEasyParser> MakePhpParser();

// Builds a parser from scheme lines (UTF-8).
std::unique_ptr<TEasyParser> MakeParser(const std::vector<std::string>& lines);

// The tokens of one line as "{token}text" runs, token names from the parser ("{-1}" for no style), and
// the state after the line.
struct TLineTokens {
  std::string Runs;
  std::string EndState;
};
TLineTokens TokenizeToRuns(TEasyParser& parser, const std::string& startState, const std::u16string& line);

} // namespace parsertest

namespace parsertest {

// A document split at CR LF, LF or CR, as the line store splits it.
std::vector<WideString> SplitLines(std::u16string_view text);

// Every line's styles and the state each line started in, coloured from the first line in state 0.
struct TColouredDocument {
  std::vector<std::vector<std::uint16_t>> Styles;
  std::vector<int> StartStates;
};
TColouredDocument ColourDocument(TCustomEasyParser& parser, const std::vector<WideString>& lines);

std::string ReadFile(const std::string& fileName);

} // namespace parsertest
