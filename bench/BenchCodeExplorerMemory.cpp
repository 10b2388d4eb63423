// The memory the code explorer costs: an 11 MB PHP file opened in a coloured editor as the program opens it,
// then the explorer's refresh run to its end, then once more after an edit. Peak (VmHWM) and resident (VmRSS)
// memory are read from /proc/self/status after each step; the scan's own peak is measured from the resident
// size before it, with the peak counter reset (Linux 4.0 and later).
//   BenchCodeExplorerMemory [file]
// Without a file it writes the sample pages of the other benchmarks to a temporary file.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "editor/control/EasyEditWidget.h"
#include "bench/support/SamplePage.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "shell/explorers/CodeExplorer.h"
#include "shell/explorers/CodeExplorerTree.h"
#include "text/syntax/EasyEditorParser.h"

namespace {

constexpr std::size_t kSampleBytes = 11u << 20;

struct TMemory {
  double PeakMb = 0;
  double ResidentMb = 0;
};

TMemory ReadMemory() {
  TMemory memory;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    const auto kb = [&line] { return std::stod(line.substr(line.find(':') + 1)) / 1024.0; };
    if (line.starts_with("VmHWM:"))
      memory.PeakMb = kb();
    else if (line.starts_with("VmRSS:"))
      memory.ResidentMb = kb();
  }
  return memory;
}

// The peak counter starts again from the resident size; false where the kernel cannot.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// Runs the event loop until the explorer has scanned and filled the tree; the milliseconds it took.
qint64 RefreshAndWait(TCodeExplorer& explorer) {
  QElapsedTimer clock;
  clock.start();
  explorer.RestartInspectorTimer();
  explorer.InspectorTimer().setInterval(0);
  QEventLoop loop;
  QTimer poll;
  bool started = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    started = started || explorer.Busy();
    if (started && !explorer.Busy())
      loop.quit();
  });
  poll.start(1);
  QTimer::singleShot(std::chrono::minutes(2), &loop, &QEventLoop::quit);
  loop.exec();
  return clock.elapsed();
}

// A step's figures: its peak above the resident size it started from, and what stays resident after it.
void Row(const char* step, const TMemory& before, const TMemory& after, qint64 ms) {
  std::printf("%-34s %6lld ms   peak %7.1f MB, %+6.1f MB above the start   resident after %7.1f MB (%+6.1f)\n", step,
              static_cast<long long>(ms), after.PeakMb, after.PeakMb - before.ResidentMb, after.ResidentMb,
              after.ResidentMb - before.ResidentMb);
}

} // namespace

int main(int argc, char** argv) {
  std::string fileName;
  for (int i = 1; i < argc; ++i)
    if (!std::string(argv[i]).starts_with("--"))
      fileName = argv[i];
  const bool sample = fileName.empty();
  if (sample) {
    fileName = GetTempFolder() + "bench-explorer-memory.php";
    if (!WriteStringToFile(fileName, SampleUtf8(kSampleBytes)))
      return 1;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Ended before the program's own end, which the web engine's clean-up needs.
  QApplication app(argc, argv);

  TEasyEditorParser parser;
  parser.LoadRulesFromFile(ProgramDir() + "SyntaxHighlighting.rules");
  TEasyEditWidget widget;
  TCustomEasyEdit& editor = widget.Editor();
  editor.SetParser(&parser);
  editor.EditSource().LoadFromFile(fileName);
  widget.resize(1200, 900);
  widget.show();
  editor.EditSource().ParseToLine(editor.Lines().GetCount() - 1);
  QApplication::processEvents();
  if (sample)
    std::remove(fileName.c_str());

  TCodeExplorerTree tree;
  tree.show();
  TCodeExplorer explorer(tree);
  explorer.ActiveEditor = [&editor] { return &editor; };
  explorer.BarVisible = [] { return true; };

  const TMemory opened = ReadMemory();
  // Without the reset the peaks are the whole run's, which the open's own peak may hide.
  const bool canReset = ResetPeak();
  const qint64 firstMs = RefreshAndWait(explorer);
  const TMemory scanned = ReadMemory();

  // An edit in the middle of the text, and the refresh it brings.
  editor.SetCaretPos(TPoint{0, editor.Lines().GetCount() / 2});
  editor.EditSource().InsertText(u"$edited = 1; ");
  const TMemory edited = ReadMemory();
  if (canReset)
    ResetPeak();
  const qint64 againMs = RefreshAndWait(explorer);
  const TMemory again = ReadMemory();

  std::printf("file: %s, %d lines; top level: %d functions, %d classes, %d variables\n", fileName.c_str(),
              editor.Lines().GetCount(), tree.Root(cniFunction)->childCount(), tree.Root(cniClass)->childCount(),
              tree.Root(cniVariable)->childCount());
  std::printf("%-34s %6s      peak %7.1f MB%25s resident after %7.1f MB\n", "opened and coloured, no explorer", "",
              opened.PeakMb, "", opened.ResidentMb);
  if (!canReset)
    std::printf("(the peak counter cannot be reset here: the peaks below are the whole run's)\n");
  Row("explorer's first scan and fill", opened, scanned, firstMs);
  Row("scan and refill after an edit", edited, again, againMs);
  const double peakAfter = std::max({opened.PeakMb, scanned.PeakMb, again.PeakMb});
  std::printf("program's peak: %.1f MB before the explorer, %.1f MB after it (%+.1f MB)\n", opened.PeakMb, peakAfter,
              peakAfter - opened.PeakMb);
  std::fflush(stdout);
  return 0;
}
