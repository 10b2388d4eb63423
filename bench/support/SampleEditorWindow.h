// The editor window the widget benchmarks type and search in: a large sample PHP document, coloured by the
// program's rules to its last line, shown on the offscreen platform unless another one is asked for.
#pragma once

#include "editor/control/EasyEditWidget.h"
#include "text/syntax/EasyEditorParser.h"

// Makes the benchmark's application once; every widget benchmark calls it before its first window.
void EnsureBenchApplication(const char* name);

struct TSampleEditorWindow {
  explicit TSampleEditorWindow(int lineCount);
  TCustomEasyEdit& Editor() { return Widget.Editor(); }

  TEasyEditorParser Parser;
  TEasyEditWidget Widget;
};
