// The parser base: client notification and the list of all parsers.
#include "text/syntax/EasyCustomParser.h"

#include <algorithm>

namespace {

// A function-local static, so the list exists before the first parser registers, even when parsers
// are static objects themselves.
std::vector<TCustomEasyParser*>& MutableParserList() {
  static std::vector<TCustomEasyParser*> list;
  return list;
}

} // namespace

const std::vector<TCustomEasyParser*>& ParserList() { return MutableParserList(); }

// Appending here keeps ParserList in construction order.
TCustomEasyParser::TCustomEasyParser() { MutableParserList().push_back(this); }

TCustomEasyParser::~TCustomEasyParser() {
  // The clients are told while this parser is still fully valid, and only then is it taken off the
  // global list.
  FClients.NotifyRemove(this);
  std::erase(MutableParserList(), this);
}

void TCustomEasyParser::NotifyClients() { FClients.Notify(this); }

void TCustomEasyParser::ApplyColors(TCustomEasyEditorColors* colors, bool toStyles) {
  (void)colors;
  (void)toStyles;
}

int TCustomEasyParser::PeekToken(WideString& text) {
  text.clear();
  return -1;
}

void TCustomEasyParser::SetBackColor(TColor color) { (void)color; }

int TCustomEasyParser::IndexOfToken(const WideString& name) const {
  (void)name;
  return -1;
}
