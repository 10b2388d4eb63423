// Typing into an edit source and taking it all back: the cost of one keystroke and of one undone record
// must not grow with the document or with the length of the undo history.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/core/WideString.h"
#include "text/source/EasyEditSource.h"

namespace {

constexpr int kLines = 100'000;
constexpr int kKeystrokes = 100'000;

void LoadDocument(TEasyEditSource& source) {
  WideString text;
  for (int i = 0; i < kLines; ++i)
    text += u"    $value = array('key' => $this->name); // a line of about fifty\r\n";
  source.Lines().SetTextStr(text);
}

// One keystroke as the editor makes it: a click somewhere and a character, in one insertion, so that
// grouping makes the whole run one undo step.
void Keystroke(TEasyEditSource& source, int line, int column) {
  source.BeginChange(ckInsert);
  source.SetCaretPos(column, line);
  source.InsertText(u"x");
  source.MoveCaret(1, 0);
  source.EndChange();
}

void BM_TypeThenUndoAll(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TEasyEditSource source;
    LoadDocument(source);
    std::mt19937 random(1);
    state.ResumeTiming();
    for (int i = 0; i < kKeystrokes; ++i)
      Keystroke(source, static_cast<int>(random() % kLines), static_cast<int>(random() % 40));
    source.Undo();
    if (source.CanUndo() || !source.CanRedo())
      state.SkipWithError("one undo should take back the whole run");
  }
  state.SetItemsProcessed(state.iterations() * kKeystrokes);
}
BENCHMARK(BM_TypeThenUndoAll)->Unit(benchmark::kMillisecond);

void BM_UndoAllOnly(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TEasyEditSource source;
    LoadDocument(source);
    std::mt19937 random(1);
    for (int i = 0; i < kKeystrokes; ++i)
      Keystroke(source, static_cast<int>(random() % kLines), static_cast<int>(random() % 40));
    state.ResumeTiming();
    source.Undo();
  }
  state.SetItemsProcessed(state.iterations() * kKeystrokes);
}
BENCHMARK(BM_UndoAllOnly)->Unit(benchmark::kMillisecond);

} // namespace
