// Typing into the program's main window as the window system delivers keys (the window's shortcuts see each
// one first), until the window has painted what changed: the editor, the status bar, the toolbars and menus'
// states, the tab image and the code explorer's schedule. A 4 KB and an 11.6 MB tab-indented PHP document,
// typed into at the end and in the middle; a key should cost the same in both.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench/support/PrivateFolders.h"
#include "bench/support/SamplePage.h"
#include "shell/window/BrelixPhpEditorForm.h"

namespace {

// The sample page with its four-blank indents as tabs, as most PHP is written.
std::string TabIndented(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  bool lineStart = true;
  for (std::size_t i = 0; i < text.size();) {
    if (lineStart && text.compare(i, 4, "    ") == 0) {
      result += '\t';
      i += 4;
      continue;
    }
    lineStart = text[i] == '\n' || (lineStart && text[i] == '\t');
    result += text[i++];
  }
  return result;
}

struct TTypingWindow {
  explicit TTypingWindow(std::size_t bytes) {
    const std::string path = std::string(getenv("XDG_RUNTIME_DIR")) + "/sample" + std::to_string(bytes) + ".php";
    std::ofstream(path, std::ios::binary) << TabIndented(SampleUtf8(bytes));
    Form.resize(1280, 900);
    Form.show();
    Form.activateWindow();
    Form.OpenFile(QString::fromStdString(path));
    QApplication::processEvents();
  }

  TCustomEasyEdit& Editor() { return *Form.GetActiveEditor(); }

  // At the end of the last line, or in the middle of the line halfway down.
  void PlaceCaret(bool atEnd) {
    TCustomEasyEdit& e = Editor();
    const int count = e.Lines().GetCount();
    const int line = atEnd ? count - 1 : count / 2;
    e.EditSource().SetCaretPos(atEnd ? e.EditSource().LineDisplayLength(line)
                                     : e.EditSource().LineDisplayLength(line) / 2,
                               line);
    e.CenterCaretLine(false);
    QApplication::processEvents();
  }

  void Key(Qt::Key key, char text) {
    QWindow* window = Form.windowHandle();
    if (text)
      QTest::keyClick(window, text);
    else
      QTest::keyClick(window, key);
    QApplication::processEvents();
  }

  TBrelixPhpEditorForm Form;
};

// The windows go before the application and its libraries wind down.
std::map<std::size_t, std::unique_ptr<TTypingWindow>>& Windows() {
  static std::map<std::size_t, std::unique_ptr<TTypingWindow>> windows;
  return windows;
}

TTypingWindow& Window(std::size_t bytes) {
  auto& window = Windows()[bytes];
  if (!window)
    window = std::make_unique<TTypingWindow>(bytes);
  return *window;
}

// A letter and Backspace after it, so the document stays as it was.
void BM_KeyInMainWindow(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0));
  TTypingWindow& w = Window(bytes);
  w.PlaceCaret(state.range(1) != 0);
  for (auto _ : state) {
    w.Key(Qt::Key_X, 'x');
    w.Key(Qt::Key_Backspace, 0);
  }
  state.SetItemsProcessed(state.iterations() * 2); // keys
  state.SetLabel(std::to_string(w.Editor().Lines().GetCount()) + " lines, " + (state.range(1) ? "end" : "middle"));
}
BENCHMARK(BM_KeyInMainWindow)
    ->ArgNames({"bytes", "atEnd"})
    ->Args({4 << 10, 1})
    ->Args({4 << 10, 0})
    ->Args({11'600'000, 1})
    ->Args({11'600'000, 0})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

// The windows go while the application lives: the browser engine's clean-up must run before the program winds down.
int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv, [] { Windows().clear(); });
}
