/*
 * Records each console callback as a string in Events, so tests can compare the order of start,
 * output, prompt, error, status and termination. The constructor overwrites all seven handlers, so
 * a test that assigns one afterwards replaces that recording. WaitForDone drives the Qt event loop
 * until OnDone has fired or time runs out. SetShellCommand runs a script through /bin/sh -c.
 */
#include "tests/run/ConsoleRecorder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace {

// Escapes CR as "\r" and LF as "\n" so chunk boundaries and line endings stay visible in one event
// string.
QString Readable(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes);
  text.replace('\r', QStringLiteral("\\r"));
  text.replace('\n', QStringLiteral("\\n"));
  return text;
}

} // namespace

TConsoleRecorder::TConsoleRecorder(TCustomGUI2Console& console) {
  console.OnStart = [this](TCustomGUI2Console&, const QString& command) {
    CommandLine = command;
    Events << "Start";
  };
  console.OnLine = [this](TCustomGUI2Console&, const QByteArray& line) { Events << "Line:" + Readable(line); };
  console.OnPrompt = [this](TCustomGUI2Console&, const QByteArray& line) { Events << "Prompt:" + Readable(line); };
  console.OnError = [this](TCustomGUI2Console&, const QString& error) { Events << "Error:" + error; };
  console.OnStatus = [this](TCustomGUI2Console&, const QString& status) { Events << "Status:" + status; };
  console.OnPreTerminate = [this](TCustomGUI2Console&) { Events << "PreTerminate"; };
  console.OnDone = [this](TCustomGUI2Console&) {
    Events << "Done";
    ++DoneCount;
  };
}

// Returns true once OnDone has fired at least once. The 20 ms timer keeps WaitForMoreEvents from
// sleeping past the deadline when nothing else arrives.
bool TConsoleRecorder::WaitForDone(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  QTimer wake;  // bounds each wait for more events
  wake.start(20);
  while (DoneCount == 0 && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // Let anything wrongly queued after OnDone show up in Events.
  QCoreApplication::processEvents();
  return DoneCount > 0;
}

void SetShellCommand(TCustomGUI2Console& console, const QString& script) {
  console.SetApplication(QStringLiteral("/bin/sh"));
  console.SetArguments({QStringLiteral("-c"), script});
}
