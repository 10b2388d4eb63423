// The line store on a large document: splitting a whole text into lines, joining it back, and inserting or
// deleting one line in the middle, which must not cost in proportion to the document.
#include <benchmark/benchmark.h>

#include "bench/support/SamplePage.h"
#include "platform/core/WideString.h"
#include "text/lines/EasyStrings.h"

namespace {

constexpr std::size_t kTextChars = 50u << 20;

// CR LF breaks, lines long and short and empty: 50 MB as an 8-bit file.
const WideString& LargeText() {
  static const WideString text = SampleText(kTextChars);
  return text;
}

void BM_SetTextStr(benchmark::State& state) {
  const WideString& text = LargeText();
  int lineCount = 0;
  for (auto _ : state) {
    TEasyStrings lines;
    lines.SetTextStr(text);
    lineCount = lines.GetCount();
    benchmark::DoNotOptimize(lineCount);
    state.PauseTiming(); // freeing a million lines is not part of loading
    lines.Clear();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size())); // one byte a character
  state.counters["lines"] = lineCount;
}
BENCHMARK(BM_SetTextStr)->Unit(benchmark::kMillisecond);

void BM_GetRawTextStr(benchmark::State& state) {
  TEasyStrings lines;
  lines.SetTextStr(LargeText());
  std::size_t size = 0;
  for (auto _ : state) {
    const WideString text = lines.GetRawTextStr();
    size = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_GetRawTextStr)->Unit(benchmark::kMillisecond);

// Enter pressed and undone in the middle of the document: the same place each time, as when typing.
void BM_InsertDeleteMiddle(benchmark::State& state) {
  TEasyStrings lines;
  FillSampleLines(lines, static_cast<int>(state.range(0)));
  const int middle = lines.GetCount() / 2;
  for (auto _ : state) {
    lines.Insert(middle, u"inserted line");
    lines.Delete(middle);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_InsertDeleteMiddle)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// Lines pasted one after another in the middle.
void BM_InsertMiddleRun(benchmark::State& state) {
  TEasyStrings lines;
  FillSampleLines(lines, static_cast<int>(state.range(0)));
  int at = lines.GetCount() / 2;
  for (auto _ : state)
    lines.Insert(at++, u"pasted line");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertMiddleRun)->Arg(100'000)->Arg(1'000'000)->Iterations(200'000)->Unit(benchmark::kMicrosecond);

// The worst case: every edit half a document away from the one before, so the whole gap moves.
void BM_InsertDeleteFarApart(benchmark::State& state) {
  TEasyStrings lines;
  FillSampleLines(lines, static_cast<int>(state.range(0)));
  const int quarter = lines.GetCount() / 4;
  bool upper = false;
  for (auto _ : state) {
    const int at = upper ? quarter : 3 * quarter;
    upper = !upper;
    lines.Insert(at, u"inserted line");
    lines.Delete(at);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_InsertDeleteFarApart)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

} // namespace
