// The code explorer's scan: a 10 MB PHP file tokenized with the explorer's settings, as each refresh does.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/SamplePage.h"
#include "shell/explorers/Scanner.h"

namespace {

void BM_ScanLargePhpFile(benchmark::State& state) {
  const std::string text = SampleUtf8(10u << 20);
  TScanner scanner;
  SetupPhpScanner(scanner);
  for (auto _ : state) {
    scanner.Scan(text);
    benchmark::DoNotOptimize(scanner.TokenCount());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
  state.counters["tokens"] = scanner.TokenCount();
}
BENCHMARK(BM_ScanLargePhpFile)->Unit(benchmark::kMillisecond);

} // namespace
