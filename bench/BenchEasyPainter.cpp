// Painting a screenful: 60 rows of coloured PHP and HTML from the middle of a 100,000-line document onto a
// window-sized image, as a scroll does; and one row alone, as a keystroke does. Both must cost the rows, not the
// document.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "bench/support/SamplePage.h"
#include "editor/control/EasyEditor.h"
#include "editor/paint/EasyPainter.h"
#include "platform/core/Paths.h"
#include "platform/qt/QPainterCanvas.h"
#include "text/syntax/EasyEditorParser.h"

namespace {

constexpr int kLines = 100'000;
constexpr int kRows = 60;
const int kTop = SampleDocumentLine(kLines / 2, 0); // the screen opens with a page

struct Screen {
  Screen() {
    parser.LoadRulesFromFile(ProgramDir() + "SyntaxHighlighting.rules");
    TEasyStrings lines;
    FillSampleLines(lines, kLines);
    editor.EditSource().SetLines(lines);
    editor.SetParser(&parser);
    editor.SetBounds(1200, 60 * editor.LineHeight());
    editor.View().SetSelection({{4, kTop + 3}, {20, kTop + 5}, smStream});
    editor.EditSource().ParseToLine(kTop + kRows); // colouring is the parser's cost, measured elsewhere
  }
  TEasyEditorParser parser;
  TEasyEdit editor;
};

Screen& TheScreen() {
  static int argc = 1;
  static char name[] = "BenchEasyPainter";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  static Screen screen;
  return screen;
}

void PaintRows(Screen& s, QImage& image, int first, int count) {
  QPainter painter(&image);
  QPainterCanvas canvas(painter);
  canvas.SetFont(s.editor.Font());
  TCustomEasyPainter& p = s.editor.Painter();
  p.SetCanvas(&canvas);
  p.ClearRecords();
  TCustomPainterRecord& record = p.AddRecord();
  const TRect area{0, 0, image.width(), image.height()};
  p.InitRecord(record, area, area, 0, first);
  const int lh = p.LineHeight();
  for (int i = 0; i < count; ++i)
    static_cast<TEasyPainter&>(p).PaintLine(record, first + i, 0, {0, i * lh, area.Right, area.Bottom});
}

void BM_PaintScreenful(benchmark::State& state) {
  Screen& s = TheScreen();
  QImage image(1200, kRows * s.editor.LineHeight(), QImage::Format_RGB32);
  for (auto _ : state)
    PaintRows(s, image, kTop, kRows);
  state.counters["rows"] = kRows;
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRows,
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintScreenful)->Unit(benchmark::kMillisecond);

void BM_PaintOneRow(benchmark::State& state) {
  Screen& s = TheScreen();
  QImage image(1200, s.editor.LineHeight(), QImage::Format_RGB32);
  for (auto _ : state)
    PaintRows(s, image, kTop + kSampleEchoLine, 1);
}
BENCHMARK(BM_PaintOneRow)->Unit(benchmark::kMicrosecond);

} // namespace
