// Measuring and painting text through the font metrics cache: a screenful of code, and one very long line
// to show that the cost grows with the text and not faster.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

#include "platform/qt/EasyFontManager.h"
#include "platform/qt/QPainterCanvas.h"

namespace {

constexpr int ScreenLines = 60;
constexpr int ScreenColumns = 120;
const FontDescription Mono{"Liberation Mono", 13};

// Creates one offscreen QGuiApplication on the first call and keeps it for the whole process,
// because font measuring needs an application; the platform variable is set before construction so
// no display is required.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "BenchEasyFontManager";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

std::vector<QString> ScreenOfCode() {
  const QString sample = QStringLiteral(
      "    $result = $this->query(\"SELECT * FROM users WHERE id = \" . intval($id)); // caf\u00E9 \u20AC ");
  // Each line is the sample repeated three times, cut to 120 columns from offset i % 17, so the 60
  // lines start at 17 different shifts of the same text.
  std::vector<QString> lines;
  for (int i = 0; i < ScreenLines; ++i)
    lines.push_back(sample.repeated(3).mid(i % 17, ScreenColumns));
  return lines;
}

void BM_MeasureScreenful(benchmark::State& state) {
  EnsureApplication();
  const std::vector<QString> lines = ScreenOfCode();
  TEasyFontManager& manager = EasyFontManager();
  for (auto _ : state) {
    int total = 0;
    for (const QString& line : lines)
      total += manager.GetFontTextWidth(Mono, reinterpret_cast<const char16_t*>(line.utf16()), line.size());
    benchmark::DoNotOptimize(total);
  }
  // Counts characters, 60 × 120 = 7200 per iteration, so the rate reads as characters per second.
  state.SetItemsProcessed(state.iterations() * ScreenLines * ScreenColumns);
}
BENCHMARK(BM_MeasureScreenful)->Unit(benchmark::kMicrosecond);

// Latin, Cyrillic and CJK mixed, so the pages above 255 are used too.
void BM_MeasureLongLine(benchmark::State& state) {
  EnsureApplication();
  std::u16string line;
  const std::u16string chunk = u"echo $\u0436\u0438\u0437\u043D\u044C . '\u4E2D\u6587\u6F22\u5B57'; ";
  // Whole chunks are appended until the line reaches at least range(0), then it is cut to exactly
  // that length, e.g. 10,000 characters.
  while (line.size() < static_cast<std::size_t>(state.range(0)))
    line += chunk;
  line.resize(static_cast<std::size_t>(state.range(0)));
  TEasyFontManager& manager = EasyFontManager();
  for (auto _ : state)
    benchmark::DoNotOptimize(manager.GetFontTextWidth(Mono, line.data(), line.size()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // The length is passed as N so the oN complexity fit can show whether the cost grows faster than
  // the text.
  state.SetComplexityN(state.range(0));
}
// With multiplier 10 the lengths run 10,000, 100,000 and 1,000,000.
BENCHMARK(BM_MeasureLongLine)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

// A screenful drawn into an image cell by cell (arg 0) or by whole fixed-pitch runs (arg 1).
void BM_PaintScreenful(benchmark::State& state) {
  EnsureApplication();
  const std::vector<QString> lines = ScreenOfCode();
  QImage image(1000, 800, QImage::Format_RGB32);
  for (auto _ : state) {
    // The painter and canvas are made inside the loop, so their setup counts in each measured
    // screenful.
    QPainter painter(&image);
    QPainterCanvas canvas(painter);
    canvas.SetWholeRunDrawing(state.range(0) == 1);
    canvas.SetFont(Mono);
    const int cell = canvas.FontItem().CellWidth();
    const int height = canvas.FontMetrics().Height;
    // Every column gets the same cell width, as the font is fixed pitch; each line's rectangle is
    // cell × 120 wide.
    const std::vector<int> cells(ScreenColumns, cell);
    for (int i = 0; i < ScreenLines; ++i)
      canvas.TextOutCells(QRect(0, i * height, cell * ScreenColumns, height), QPoint(0, i * height), lines[i], cells,
                          true);
  }
  state.SetItemsProcessed(state.iterations() * ScreenLines * ScreenColumns);
}
BENCHMARK(BM_PaintScreenful)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
