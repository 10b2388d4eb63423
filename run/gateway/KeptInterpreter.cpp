// The interpreter's process as seen through QProcess: the keeper with the interpreter's command line.
#include "run/gateway/KeptInterpreter.h"

#include "platform/core/ChildProcess.h"
#include "platform/core/KeptProgram.h"
#include "run/gateway/ChildExec.h"

#include <QFile>
#include <QProcess>

#include <memory>
#include <unistd.h>

namespace {

// The keeper ends its tree at once; this only bounds the wait for one that is slow to go.
constexpr int EndWaitMs = 1000;

} // namespace

void SetUpKeptInterpreter(QProcess& process, const TProgramCall& call, const QStringList& environment, int from,
                          int onto) {
  const QString keeper = QFile::decodeName(ProcessKeeperPath().c_str());
  const QStringList arguments = QStringList{call.Program} + call.Arguments;
  process.setProgram(keeper);
  process.setArguments(arguments);
  process.setEnvironment(environment);
  // The keeper is started with the bytes of the names (a name need not be UTF-8), which it hands on unchanged;
  // a folder that is gone fails the start as QProcess reports it.
  const auto exec = std::make_shared<const TChildExec>(keeper, arguments, call.WorkingFolder, environment);
  if (!exec->FolderExists())
    process.setWorkingDirectory(call.WorkingFolder);
  const pid_t editor = ::getpid();
  process.setChildProcessModifier([from, onto, editor, exec] {
    if (from >= 0)
      ::dup2(from, onto);
    ::setsid();
    PrepareChildProcess(editor);
    if (!exec->ExecInChild())
      ::_exit(127);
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
