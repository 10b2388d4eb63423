// The interpreter's process as seen through QProcess: the keeper with the interpreter's command line.
#include "run/gateway/KeptInterpreter.h"

#include "platform/core/ChildProcess.h"
#include "platform/core/KeptProgram.h"

#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace {

// The keeper ends its tree at once; this only bounds the wait for one that is slow to go.
constexpr int EndWaitMs = 1000;

} // namespace

void SetUpKeptInterpreter(QProcess& process, const TProgramCall& call, const QStringList& environment, int from,
                          int onto) {
  process.setProgram(QFile::decodeName(ProcessKeeperPath().c_str()));
  process.setArguments(QStringList{call.Program} + call.Arguments);
  process.setWorkingDirectory(call.WorkingFolder);
  process.setEnvironment(environment);
  const pid_t editor = ::getpid();
  process.setChildProcessModifier([from, onto, editor] {
    if (from >= 0)
      ::dup2(from, onto);
    ::setsid();
    PrepareChildProcess(editor);
  });
}

// The keeper is told, not killed: killed, it could not end what the interpreter's scripts left in sessions of
// their own.
void EndKeptInterpreter(QProcess& process) {
  if (process.state() == QProcess::NotRunning)
    return;
  process.terminate();
  if (process.waitForFinished(EndWaitMs))
    return;
  process.kill();
  process.waitForFinished(EndWaitMs);
}
