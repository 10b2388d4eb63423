// Opening and colouring a whole file here and in a QScintilla editor, in one process on the same file: the peer
// reads the file, sets it into a QsciScintilla with its HTML lexer (which colours embedded PHP) and colours the
// whole text; ours reads, decodes, splits and colours every line. Each is timed from the read to the last line
// coloured, one open a run; the medians and their ratio close the output.
//   BenchOpenFilePeer [benchmark flags] [file]
// Without a file it writes the same 11 MB sample document as BenchOpenFile.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QString>

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/OpenedDocument.h"
#include "text/source/EasyEditSource.h"

namespace {

constexpr int kRuns = 7;

std::string& FileName() {
  static std::string name;
  return name;
}

QByteArray ReadWholeFile() {
  QFile file(QString::fromStdString(FileName()));
  if (!file.open(QIODevice::ReadOnly))
    std::abort();
  return file.readAll();
}

struct TPeerEditor {
  QsciScintilla Editor;
  QsciLexerHTML Lexer;
  TPeerEditor() {
    Editor.setUtf8(true);
    Editor.setLexer(&Lexer);
  }
};

// Colouring is lazy in the peer (it colours what it paints); this colours every line now.
void ColourWholeText(QsciScintilla& editor) {
  editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
  if (editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) !=
      editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH))
    std::abort();
}

// Without this the comparison would be with a lexer that left the PHP plain: the first variable of the file must
// come out as a PHP variable.
void CheckPeerColoursPhp() {
  TPeerEditor peer;
  const QByteArray bytes = ReadWholeFile();
  peer.Editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, bytes.constData());
  ColourWholeText(peer.Editor);
  const qsizetype variable = bytes.indexOf('$');
  if (variable < 0)
    return;
  const long style =
      peer.Editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(variable));
  if (style != QsciLexerHTML::PHPVariable) {
    std::fprintf(stderr, "the peer's lexer gives the first '$' style %ld, not a PHP variable's\n", style);
    std::abort();
  }
}

// The editor with its lexer is made before the timing, so the peer's time is only the open's.
template <class SetText>
void PeerOpen(benchmark::State& state, SetText setText) {
  for (auto _ : state) {
    state.PauseTiming();
    auto peer = std::make_unique<TPeerEditor>();
    state.ResumeTiming();
    setText(peer->Editor, ReadWholeFile());
    ColourWholeText(peer->Editor);
    state.PauseTiming();
    peer.reset();
    state.ResumeTiming();
  }
}

// As a QScintilla program opens a file: the bytes decoded into a QString and set as the editor's text.
void BM_PeerSetText(benchmark::State& state) {
  PeerOpen(state, [](QsciScintilla& editor, const QByteArray& bytes) {
    editor.setText(QString::fromUtf8(bytes));
  });
}

// The peer's quickest way: the UTF-8 bytes handed to the control as they are.
void BM_PeerSetBytes(benchmark::State& state) {
  PeerOpen(state, [](QsciScintilla& editor, const QByteArray& bytes) {
    editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, bytes.constData());
  });
}

void BM_OursOpenAndColourAll(benchmark::State& state) {
  ProgramParser();
  for (auto _ : state) {
    auto source = OpenAndColourAll(FileName());
    benchmark::DoNotOptimize(source->Lines().GetCount());
    state.PauseTiming();
    source.reset();
    state.ResumeTiming();
  }
}

// Prints as the console does and keeps each benchmark's median for the ratios.
class TMedianReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> Medians; // seconds

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        Medians[run.run_name.function_name] = run.GetAdjustedRealTime() / 1000.0;
    ConsoleReporter::ReportRuns(runs);
  }
};

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bool sample = false;
  if (argc > 1) {
    FileName() = argv[1];
  } else {
    FileName() = WriteSampleFile("bench-open-peer-sample.php");
    sample = true;
  }
  std::cout << "file: " << FileName() << " (" << ReadWholeFile().size() << " bytes)" << std::endl;
  CheckPeerColoursPhp();
  const auto runs = [](auto* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(kRuns);
  };
  runs(benchmark::RegisterBenchmark("PeerSetText", BM_PeerSetText));
  runs(benchmark::RegisterBenchmark("PeerSetBytes", BM_PeerSetBytes));
  runs(benchmark::RegisterBenchmark("OursOpenAndColourAll", BM_OursOpenAndColourAll));
  TMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto& m = reporter.Medians;
  if (m.count("OursOpenAndColourAll"))
    for (const char* peer : {"PeerSetText", "PeerSetBytes"})
      if (m.count(peer))
        std::printf("ours / %s (medians): %.3f s / %.3f s = %.2fx\n", peer, m.at("OursOpenAndColourAll"),
                    m.at(peer), m.at("OursOpenAndColourAll") / m.at(peer));
  if (sample)
    std::remove(FileName().c_str());
  return 0;
}
