// A php-cgi child per script request on QProcess, driven by the event loop without waiting in place.
#include "run/PhpConsole.h"

#include <QProcess>

#include <csignal>
#include <unistd.h>

namespace {

constexpr qsizetype MaxErrorBytes = 1024 * 1024;
// A killed child is gone at once; this only bounds the reaping of one that is slow to go.
constexpr int ReapWaitMs = 1000;

} // namespace

TPHPConsole::TPHPConsole(QObject* parent) : QObject(parent) {
  FTimer.setSingleShot(true);
  connect(&FTimer, &QTimer::timeout, this, [this] {
    FKilledForTime = true;
    KillGroup();
  });
}

TPHPConsole::~TPHPConsole() {
  ReleaseProcess();
}

void TPHPConsole::Start(const TProgramCall& call, const QStringList& environment, const QByteArray& input,
                        int timeOutMs, qint64 maxOutputBytes) {
  FMaxOutputBytes = maxOutputBytes;
  FProcess = new QProcess(this);
  FProcess->setProgram(call.Program);
  FProcess->setArguments(call.Arguments);
  FProcess->setWorkingDirectory(call.WorkingFolder);
  FProcess->setEnvironment(environment);
  // A session of its own makes the child lead a process group, so whatever the script starts can be
  // ended with it.
  FProcess->setChildProcessModifier([] { ::setsid(); });
  FInput = input;
  connect(FProcess, &QProcess::started, this, [this] {
    FProcess->write(FInput);
    FInput.clear();
    FProcess->closeWriteChannel();
  });
  connect(FProcess, &QProcess::readyReadStandardOutput, this, &TPHPConsole::ReadOutput);
  connect(FProcess, &QProcess::readyReadStandardError, this, &TPHPConsole::ReadErrors);
  connect(FProcess, &QProcess::finished, this, [this] {
    ReadOutput();
    ReadErrors();
    Finish(FKilledForTime ? TEnd::TimedOut : TEnd::Finished);
  });
  connect(FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart)
      Finish(TEnd::FailedToStart);
  });
  FTimer.start(timeOutMs);
  FProcess->start();
}

void TPHPConsole::Stop() {
  FTimer.stop();
  OnDone = nullptr;
  ReleaseProcess();
  if (FEnd == TEnd::Running)
    FEnd = TEnd::Finished;
}

QStringList TPHPConsole::ErrorLines() const {
  QStringList lines;
  for (QByteArray line : FErrors.split('\n')) {
    if (line.endsWith('\r'))
      line.chop(1);
    if (!line.trimmed().isEmpty())
      lines.append(QString::fromUtf8(line));
  }
  return lines;
}

void TPHPConsole::ReadOutput() {
  if (!FProcess || FEnd != TEnd::Running)
    return;
  FOutput += FProcess->readAllStandardOutput();
  if (FOutput.size() > FMaxOutputBytes) {
    FOutput.clear();
    ReleaseProcess();
    Finish(TEnd::OutputTooLarge);
  }
}

void TPHPConsole::ReadErrors() {
  if (!FProcess)
    return;
  const QByteArray bytes = FProcess->readAllStandardError();
  FErrors += bytes.left(MaxErrorBytes - FErrors.size());
}

void TPHPConsole::Finish(TEnd end) {
  if (FEnd != TEnd::Running)
    return;
  FEnd = end;
  FTimer.stop();
  if (auto handler = OnDone)
    handler(*this);
}

// Until the child is reaped its id is still its group's, so the signal reaches no stranger.
void TPHPConsole::KillGroup() {
  if (!FProcess || FProcess->state() == QProcess::NotRunning)
    return;
  const qint64 pid = FProcess->processId();
  if (pid > 0)
    ::kill(-pid_t(pid), SIGKILL);
  FProcess->kill();
}

void TPHPConsole::ReleaseProcess() {
  if (!FProcess)
    return;
  // Disconnected first: reaping the child must not report into a console that is going away.
  FProcess->disconnect(this);
  if (FProcess->state() != QProcess::NotRunning) {
    KillGroup();
    FProcess->waitForFinished(ReapWaitMs);
  }
  // Deleted later, as this may run inside one of the process's own signals.
  FProcess->deleteLater();
  FProcess = nullptr;
}
