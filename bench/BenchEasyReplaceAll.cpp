// Replace All of a common variable in an 11 MB, 300,000-line coloured PHP document through a real editor
// window (about 68,000 matches), and the one undo step that takes it back. Both must cost the matches and
// one pass over the text, never a pass per match.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "bench/support/SampleEditorWindow.h"

namespace {

constexpr int kLines = 300'000;

struct Document {
  TCustomEasyEdit& Editor() { return window.Editor(); }
  int ReplaceAll() {
    TEasySearchSettings& settings = GetSearchSettings();
    settings.SetDefaults();
    settings.TextToFind = u"$row";
    settings.ReplaceWith = u"$record";
    settings.CaseSensitive = true;
    settings.PromptOnReplace = false;
    settings.ReplaceAll = true;
    settings.Origin = sgEntireScope;
    settings.FirstSearch = true;
    settings.InReplace = true;
    int count = 0;
    Editor().ReplaceText(count);
    QApplication::processEvents();
    return count;
  }
  void Undo() {
    Editor().EditSource().Undo();
    QApplication::processEvents();
  }
  void CheckOriginal() {
    if (Editor().Lines().GetTextStr() != original) {
      std::fprintf(stderr, "undo did not give the text back\n");
      std::abort();
    }
  }
  TSampleEditorWindow window{kLines};
  WideString original = window.Editor().Lines().GetTextStr();
};

Document& TheDocument() {
  EnsureBenchApplication("BenchEasyReplaceAll");
  static Document document;
  return document;
}

void BM_ReplaceAll(benchmark::State& state) {
  Document& d = TheDocument();
  int count = 0;
  for (auto _ : state) {
    count = d.ReplaceAll();
    state.PauseTiming();
    d.Undo();
    d.CheckOriginal();
    state.ResumeTiming();
  }
  state.counters["matches"] = count;
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UndoReplaceAll(benchmark::State& state) {
  Document& d = TheDocument();
  for (auto _ : state) {
    state.PauseTiming();
    d.ReplaceAll();
    state.ResumeTiming();
    d.Undo();
    state.PauseTiming();
    d.CheckOriginal();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
