// Printing a generated 300,000-line PHP file to PDF, coloured, with line numbers, headers and footers:
// loading the print copy (the layout of every page) and drawing all pages through the printer.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <chrono>

#include "bench/support/SamplePage.h"
#include "editor/control/EasyEditor.h"
#include "editor/print/EasyPrint.h"
#include "editor/print/EasyPrintCopy.h"
#include "platform/core/Paths.h"
#include "text/syntax/EasyEditorParser.h"

namespace {

constexpr int kLines = 300'000;

// Rules are loaded before the parser is given to the editor, and the lines are set before it. The
// header and line-number option live in the print settings, apart from the editor.
struct Document {
  Document() {
    parser.LoadRulesFromFile(ProgramDir() + "SyntaxHighlighting.rules");
    TEasyStrings lines;
    FillSampleLines(lines, kLines);
    editor.EditSource().SetLines(lines);
    editor.EditSource().SetFileName("/srv/www/generated.php");
    editor.SetParser(&parser);
    editor.DefaultPage().SetPageSize(psA4);
    editor.LineNumbers().SetStartFrom(1);
    settings.SetOption(prLineNumbers, true);
    settings.SetHeader(u"/srv/www/generated.php");
  }
  TEasyEditorParser parser;
  TEasyEdit editor;
  TEasyPrintSettings settings;
};

// QApplication keeps argc and argv for its whole life, so both are static.
Document& TheDocument() {
  static int argc = 1;
  static char name[] = "BenchEasyPrint";
  static char* argv[] = {name, nullptr};
  // Never destroyed: the application must outlive the document, and both outlive every benchmark.
  static auto* app = new QApplication(argc, argv);
  static auto* document = new Document;
  (void)app;
  return *document;
}

void BM_PrintToPdf(benchmark::State& state) {
  Document& d = TheDocument();
  QTemporaryDir folder;
  int pages = 0;
  double drawSeconds = 0;
  for (auto _ : state) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("print.pdf"));
    SetPrinterPaper(printer, d.editor.DefaultPage());
    // The copy is built inside the loop, so page layout is timed. pages/s covers layout plus
    // drawing, and pages/s drawing covers only PrintPages.
    TEasyPrintCopy copy(d.editor, d.settings);
    pages = copy.PageCount();
    const auto start = std::chrono::steady_clock::now();
    // Draws every page, from index 0 through pages - 1.
    PrintPages(copy, printer, 0, pages - 1, 1, false, false);
    drawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["pages"] = pages;
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * pages, benchmark::Counter::kIsRate);
  // drawSeconds sums all iterations, so with one iteration this is that run's pages divided by its
  // drawing time.
  state.counters["pages/s drawing"] = static_cast<double>(state.iterations()) * pages / drawSeconds;
  state.counters["PDF_MB"] = static_cast<double>(QFileInfo(folder.filePath("print.pdf")).size()) / (1 << 20);
}
// A single iteration, because one print of the whole document is already long.
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
