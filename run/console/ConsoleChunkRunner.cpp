// Console runner reporting output as it arrives.
#include "run/console/ConsoleChunkRunner.h"

#include <utility>

void TGUI2ConsoleMod::WriteStdIn(const QByteArray& text) {
  WriteToChild(text);
}

void TGUI2ConsoleMod::WriteLine(const QByteArray& text) {
  WriteStdIn(text + "\r\n");
}

void TGUI2ConsoleMod::ProcessOutput(TOutputState& state, const QByteArray& bytes) {
  ReportLine(state, std::exchange(state.LineStream, {}) + bytes, "");
}

// Nothing is held back between reads.
void TGUI2ConsoleMod::FlushOutput(TOutputState&) {}
