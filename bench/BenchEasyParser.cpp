// Colouring with the program's PHP-in-HTML scheme: a 10 MB mixed PHP/HTML document line by line from the
// start state, as opening a large file does, and one line again, as a keystroke does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/SamplePage.h"
#include "platform/core/Paths.h"
#include "text/syntax/EasyParser.h"

namespace {

const TSampleLines& LargeDocument() {
  static const TSampleLines document = SampleLines(10'000'000);
  return document;
}

TEasyParser& PhpParser() {
  static TEasyParser parser;
  static const bool loaded = (parser.LoadRulesFromFile(ProgramDir() + "SyntaxHighlighting.rules"), true);
  (void)loaded;
  return parser;
}

void BM_ColourLargeDocument(benchmark::State& state) {
  const TSampleLines& document = LargeDocument();
  TEasyParser& parser = PhpParser();
  std::vector<std::uint16_t> styles(4096);
  for (auto _ : state) {
    int lineState = 0;
    for (std::size_t i = 0; i < document.Lines.size(); ++i)
      lineState = TokenizeLine(parser, static_cast<int>(i), lineState, document.Lines[i], styles);
    benchmark::DoNotOptimize(lineState);
  }
  state.SetBytesProcessed(state.iterations() * document.Utf8Bytes);
  state.counters["lines"] = static_cast<double>(document.Lines.size());
}
BENCHMARK(BM_ColourLargeDocument)->Unit(benchmark::kMillisecond);

void BM_ColourOneLine(benchmark::State& state) {
  TEasyParser& parser = PhpParser();
  const WideString& line = SamplePage()[kSampleEchoLine];
  std::vector<std::uint16_t> styles(line.size());
  const int phpState = parser.IndexOfState(u"shtmlPHP");
  for (auto _ : state)
    benchmark::DoNotOptimize(TokenizeLine(parser, kSampleEchoLine, phpState, line, styles));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_ColourOneLine);

} // namespace
