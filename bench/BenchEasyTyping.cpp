// Typing into the middle of a 300,000-line coloured PHP document through the editor's window: a key event
// until the text and its colours are up to date, and repainting the row it changed. Both must cost the line,
// not the document.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include "bench/support/SampleEditorWindow.h"
#include "bench/support/SamplePage.h"

namespace {

constexpr int kLines = 300'000;

struct Typing {
  Typing() {
    TCustomEasyEdit& e = window.Editor();
    line = SampleDocumentLine(kLines / 2, kSampleEchoLine);
    e.EditSource().SetCaretPos(kSampleEchoStringColumn, line);
    e.CenterCaretLine(false);
    QApplication::processEvents();
  }
  void Key(int qtKey, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &release);
  }
  TSampleEditorWindow window{kLines};
  TEasyEditWidget& widget = window.Widget;
  int line = 0;
};

Typing& TheEditor() {
  EnsureBenchApplication("BenchEasyTyping");
  static Typing typing;
  return typing;
}

// A letter into a string and Backspace after it: the line's end state stays, so only the line is coloured.
void BM_KeyToSourceAndColours(benchmark::State& state) {
  Typing& t = TheEditor();
  for (auto _ : state) {
    t.Key(Qt::Key_X, QStringLiteral("x"));
    t.Key(Qt::Key_Backspace, QString());
  }
  state.SetItemsProcessed(state.iterations() * 2); // keys
}
BENCHMARK(BM_KeyToSourceAndColours)->Unit(benchmark::kMicrosecond);

// A quote opens a string that runs on: the lines below are coloured again down to the view's look-ahead.
void BM_KeyChangingTheLineEndState(benchmark::State& state) {
  Typing& t = TheEditor();
  for (auto _ : state) {
    t.Key(Qt::Key_QuoteDbl, QStringLiteral("\""));
    t.Key(Qt::Key_Backspace, QString());
  }
  state.SetItemsProcessed(state.iterations() * 2); // keys
}
BENCHMARK(BM_KeyChangingTheLineEndState)->Unit(benchmark::kMicrosecond);

// The row a keystroke changed, painted into the window.
void BM_RepaintChangedRow(benchmark::State& state) {
  Typing& t = TheEditor();
  TCustomEasyEdit& e = t.widget.Editor();
  t.Key(Qt::Key_X, QStringLiteral("x"));
  const int y = e.TextPosToClient(e.CaretPos(), 0).Y;
  const QRect row(0, y, t.widget.viewport()->width(), e.LineHeight());
  for (auto _ : state)
    t.widget.viewport()->repaint(row);
  t.Key(Qt::Key_Backspace, QString());
}
BENCHMARK(BM_RepaintChangedRow)->Unit(benchmark::kMicrosecond);

// With the bracket pair around the caret highlighted, over a document whose brackets are all known: a key costs
// the brackets of the lines near the caret, not the document's. Key is typed, then Backspace.
void KeysWithBracketHighlight(benchmark::State& state, int qtKey, const QString& text) {
  Typing& t = TheEditor();
  TCustomEasyEdit& e = t.widget.Editor();
  e.SetOptions(e.Options() | eoHighlightBrackets);
  e.EditSource().ParseToLine(e.Lines().GetCount() - 1);
  for (auto _ : state) {
    t.Key(qtKey, text);
    t.Key(Qt::Key_Backspace, QString());
  }
  e.SetOptions(e.Options() & ~eoHighlightBrackets);
  state.SetItemsProcessed(state.iterations() * 2); // keys
}

void BM_KeyWithBracketHighlight(benchmark::State& state) {
  KeysWithBracketHighlight(state, Qt::Key_X, QStringLiteral("x"));
}
BENCHMARK(BM_KeyWithBracketHighlight)->Unit(benchmark::kMicrosecond);

// An opening brace without a partner: every walk for a partner runs to the end of the lines looked at.
void BM_KeyOpeningAnUnmatchedBraceWithBracketHighlight(benchmark::State& state) {
  KeysWithBracketHighlight(state, Qt::Key_BraceLeft, QStringLiteral("{"));
}
BENCHMARK(BM_KeyOpeningAnUnmatchedBraceWithBracketHighlight)->Unit(benchmark::kMicrosecond);

// A quote that opens a string: the lines below are coloured again as far as brackets are looked for.
void BM_KeyChangingTheLineEndStateWithBracketHighlight(benchmark::State& state) {
  KeysWithBracketHighlight(state, Qt::Key_QuoteDbl, QStringLiteral("\""));
}
BENCHMARK(BM_KeyChangingTheLineEndStateWithBracketHighlight)->Unit(benchmark::kMicrosecond);

} // namespace
