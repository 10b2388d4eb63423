// Exporting a 100,000-line coloured PHP script as HTML, fed run by run as the editor's export driver does:
// Latin text, and the same with comments in Cyrillic, which the page carries as character references.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "editor/export/EasyHtmlExport.h"

namespace {

// Number of generated lines. It also sets the progress maximum and the items counted per
// iteration.
constexpr int kLines = 100000;

// One coloured piece of a line. Look indexes the vector from MakeLooks without a check, so it must
// stay within 0..4.
struct TRun {
  std::u16string Text;
  int Look;
};

// Base font that every look copies before its own colour and style are set. The exporter also
// takes it as its page font.
const TEasyTextFont kFont{u"Courier New", 0, 0, 10, 0, clBlack};

// Keyword, variable, string, comment, plain: the looks a PHP scheme gives.
std::vector<TCustomEasyEditorAttributes> MakeLooks() {
  // The order of these pairs fixes the Look numbers used in MakeDocument: 0 keyword, 1 variable, 2
  // string, 3 comment, 4 plain.
  const std::pair<TColor, TFontStyles> looks[] = {
      {clNavy, fsBold}, {RGBToColor(0x80, 0, 0x80), 0}, {clGreen, 0}, {clGray, fsItalic}, {clBlack, 0}};
  std::vector<TCustomEasyEditorAttributes> result(std::size(looks));
  for (std::size_t i = 0; i < result.size(); ++i) {
    result[i].Assign(kFont);
    result[i].SetColor(looks[i].first);
    result[i].SetBackColor(clNoColor);
    result[i].SetStyle(looks[i].second);
  }
  return result;
}

std::vector<std::vector<TRun>> MakeDocument(const std::u16string& comment) {
  const std::vector<std::vector<TRun>> pattern = {
      {{u"<?php", 0}},
      {{u"    ", 4}, {u"$rows", 1}, {u" = ", 4}, {u"$db", 1}, {u"->query(", 4}, {u"\"SELECT id, name FROM orders WHERE id = $id\"", 2}, {u");", 4}},
      {{u"    ", 4}, {u"foreach", 0}, {u" (", 4}, {u"$rows", 1}, {u" ", 4}, {u"as", 0}, {u" ", 4}, {u"$row", 1}, {u") {", 4}},
      {{u"        ", 4}, {u"echo", 0}, {u" ", 4}, {u"'<tr><td>' . htmlspecialchars($row['name']) . '</td></tr>'", 2}, {u";", 4}},
      {{u"    } ", 4}, {comment, 3}},
      {},
      {{u"?>", 0}, {u"<p class=\"total\">Total &amp; more</p>", 4}},
  };
  std::vector<std::vector<TRun>> lines;
  lines.reserve(kLines);
  for (int i = 0; i < kLines; ++i)
    lines.push_back(pattern[static_cast<std::size_t>(i) % pattern.size()]);
  return lines;
}

void ExportDocument(benchmark::State& state, const std::vector<std::vector<TRun>>& lines) {
  const std::vector<TCustomEasyEditorAttributes> looks = MakeLooks();
  std::int64_t characters = 0;
  for (const auto& line : lines)
    for (const TRun& run : line)
      characters += static_cast<std::int64_t>(run.Text.size());
  std::size_t pageBytes = 0;
  // A fresh stream and exporter each iteration, so pages never pile up in one buffer.
  for (auto _ : state) {
    std::ostringstream out;
    TEasyHtmlExporter exporter(out, kFont);
    exporter.SetFileName("/tmp/index.php");
    exporter.SetProgressMaximum(kLines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // The second argument is false only for the first line.
      exporter.NewParagraph(nullptr, i > 0);
      for (const TRun& run : lines[i])
        exporter.AddText(run.Text, &looks[static_cast<std::size_t>(run.Look)], nullptr);
    }
    // Finish comes before out.str() is read, so the page size includes whatever Finish writes.
    exporter.Finish();
    // Keeps the last iteration's page size for the page_MB counter.
    pageBytes = out.str().size();
    benchmark::DoNotOptimize(pageBytes);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.SetBytesProcessed(state.iterations() * characters * 2);
  // Divides by 1,048,576.
  state.counters["page_MB"] = static_cast<double>(pageBytes) / (1 << 20);
}

void BM_ExportColouredScript(benchmark::State& state) {
  // Static, so the document is built once, outside timing, and shared by every run of this
  // benchmark.
  static const auto lines = MakeDocument(u"// sum the orders of the day, price & quantity");
  ExportDocument(state, lines);
}
BENCHMARK(BM_ExportColouredScript)->Unit(benchmark::kMillisecond);

void BM_ExportScriptWithCyrillicComments(benchmark::State& state) {
  // The same document, with the comment runs holding non-Latin text instead.
  static const auto lines = MakeDocument(u"// \u0441\u0443\u043C\u043C\u0430 \u0437\u0430\u043A\u0430\u0437\u043E\u0432 \u0437\u0430 \u0434\u0435\u043D\u044C");
  ExportDocument(state, lines);
}
BENCHMARK(BM_ExportScriptWithCyrillicComments)->Unit(benchmark::kMillisecond);

} // namespace
