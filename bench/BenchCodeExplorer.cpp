// The code explorer on a document of 300,000 lines: the text taken on the user-interface thread, the scan
// and sort on the worker, and the tree filled again from the outline as after each edit.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/support/SamplePage.h"
#include "shell/explorers/CodeExplorer.h"
#include "shell/explorers/CodeExplorerTree.h"
#include "text/lines/EasyStrings.h"

namespace {

constexpr int kLines = 300000;

const TEasyStrings& Document() {
  static TEasyStrings* lines = [] {
    auto* made = new TEasyStrings;
    FillSampleLines(*made, kLines);
    return made;
  }();
  return *lines;
}

void BM_CodeExplorerTakeText(benchmark::State& state) {
  const TEasyStrings& lines = Document();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = ScanText(lines);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["lines"] = lines.GetCount();
  state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(BM_CodeExplorerTakeText)->Unit(benchmark::kMillisecond);

// The worker's part: scanning, the walk and the sort, over the text in place.
void BM_CodeExplorerScan(benchmark::State& state) {
  const std::string text = ScanText(Document());
  TScanner scanner;
  SetupPhpScanner(scanner);
  TScanResults results;
  for (auto _ : state) {
    results = ScanPhpSource(scanner, text);
    benchmark::DoNotOptimize(results.Variables.data());
  }
  state.counters["functions"] = static_cast<double>(results.Functions.size());
  state.counters["classes"] = static_cast<double>(results.Classes.size());
  state.counters["variables"] = static_cast<double>(results.Variables.size());
}
BENCHMARK(BM_CodeExplorerScan)->Unit(benchmark::kMillisecond);

// The refresh after an edit: every node is there already and is reused.
void BM_CodeExplorerRefillTree(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "BenchCodeExplorer";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  const TScanResults results = ScanPhpSource(ScanText(Document()));
  TCodeExplorerTree tree;
  tree.expandAll();
  tree.Fill(results);
  for (auto _ : state)
    tree.Fill(results);
  state.counters["nodes"] = static_cast<double>(tree.Root(cniFunction)->childCount() + tree.Root(cniClass)->childCount() +
                                                tree.Root(cniVariable)->childCount());
}
BENCHMARK(BM_CodeExplorerRefillTree)->Unit(benchmark::kMillisecond);

} // namespace
