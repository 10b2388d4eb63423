// The widget benchmarks' application and sample editor window.
#include "bench/support/SampleEditorWindow.h"

#include "bench/support/SamplePage.h"
#include "platform/core/Paths.h"

#include <QApplication>

void EnsureBenchApplication(const char* name) {
  // QApplication needs argc and argv to outlive it, so both are static, like the application
  // itself.
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(name), nullptr};
  // Once any application exists, this call does nothing.
  if (QApplication::instance())
    return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
}

TSampleEditorWindow::TSampleEditorWindow(int lineCount) {
  Parser.LoadRulesFromFile(ProgramDir() + "SyntaxHighlighting.rules");
  TEasyStrings lines;
  FillSampleLines(lines, lineCount);
  TCustomEasyEdit& e = Editor();
  e.EditSource().SetLines(lines);
  e.SetParser(&Parser);
  Widget.resize(1200, 900);
  Widget.show();
  // Every line is coloured before processEvents lets the show and first paint take place.
  e.EditSource().ParseToLine(e.Lines().GetCount() - 1);
  QApplication::processEvents();
}
