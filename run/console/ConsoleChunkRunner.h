// Console runner that reports each read of output whole and can write to the child's standard input.
#pragma once

#include "run/console/ConsoleRunner.h"

class TGUI2ConsoleMod : public TCustomGUI2Console {
public:
  // Queued without blocking; dropped when no run is going on or the run is ending.
  void WriteStdIn(const QByteArray& text);
  // text followed by CR LF.
  void WriteLine(const QByteArray& text);

protected:
  void ProcessOutput(TOutputState& state, const QByteArray& bytes) override;
  void FlushOutput(TOutputState& state) override;
};
