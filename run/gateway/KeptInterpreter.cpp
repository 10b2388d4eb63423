// The interpreter's process as seen through QProcess: the keeper with the interpreter's command line.
#include "run/gateway/KeptInterpreter.h"

#include "platform/core/ChildProcess.h"
#include "platform/core/KeptProgram.h"
#include "platform/core/ProcessTree.h"
#include "run/gateway/ChildExec.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <cstdint>
#include <memory>
#include <unistd.h>

namespace {

// The keeper ends its tree in one sweep, and is given the time that takes: it is waited for while the number of
// processes below it keeps falling. One that has not made it fall for this long is stuck: stopped again by what
// it keeps, or waiting for processes it cannot end (another user's).
constexpr int StallMs = 1000;
// However long it keeps making progress.
constexpr int MaxEndMs = 10000;
constexpr int PollMs = 20;
// A killed keeper is gone at once; this only bounds the wait.
constexpr int KilledWaitMs = 1000;

bool KeeperEnds(QProcess& process, pid_t keeper) {
  QElapsedTimer total;
  total.start();
  QElapsedTimer stall;
  stall.start();
  std::size_t fewest = SIZE_MAX;
  while (!process.waitForFinished(PollMs)) {
    if (process.state() == QProcess::NotRunning)
      return true;
    const std::size_t left = CountDescendants(keeper);
    if (left < fewest) {
      fewest = left;
      stall.restart();
    } else if (stall.hasExpired(StallMs) || total.hasExpired(MaxEndMs)) {
      return false;
    }
  }
  return true;
}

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
// their own. One that does not end has its tree ended from here, the way it ends it itself.
void EndKeptInterpreter(QProcess& process) {
  if (process.state() == QProcess::NotRunning)
    return;
  // Not reaped before the kill below, so the id stays the keeper's.
  const pid_t keeper = pid_t(process.processId());
  process.terminate();
  // A keeper stopped by what it keeps would not see the signal until it runs again.
  ::kill(keeper, SIGCONT);
  if (KeeperEnds(process, keeper))
    return;
  StopProcess(keeper);
  EndDescendants(keeper);
  process.kill();
  process.waitForFinished(KilledWaitMs);
}
