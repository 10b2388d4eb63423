// A php-cgi child per script request on QProcess, driven by the event loop without waiting in place. Its
// standard output is a pipe of our own rather than QProcess's, which reads whatever arrives into memory: left
// unread, the pipe holds the child back until the answer has room.
#include "run/gateway/PhpConsole.h"

#include "platform/qt/FileNameBytes.h"
#include "run/gateway/KeptInterpreter.h"

#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr qsizetype ReadChunk = 64 * 1024;
// Reads per wake-up, so that a script writing without pause cannot hold the event loop.
constexpr int ReadsPerWake = 16;

} // namespace

TPHPConsole::TPHPConsole(const TProgramCall& call, const QStringList& environment, const QByteArray& input,
                         QObject* parent)
    : TCgiScriptRun(parent), FCall(call), FEnvironment(environment), FInput(input) {}

TPHPConsole::~TPHPConsole() {
  ReleaseProcess();
  CloseOutput();
}

void TPHPConsole::Start() {
  // The keeper would start, and only then fail to run it.
  const QByteArray program = EncodeFileName(FCall.Program);
  int pipeFds[2];
  if (::access(program.constData(), X_OK) != 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0)
    return Finish(TEnd::FailedToStart);
  FOutput = pipeFds[0];
  ::fcntl(FOutput, F_SETFL, ::fcntl(FOutput, F_GETFL) | O_NONBLOCK);
  const int writeEnd = pipeFds[1];

  FProcess = new QProcess(this);
  FProcess->setStandardOutputFile(QProcess::nullDevice());
  // Its standard output becomes our pipe.
  SetUpKeptInterpreter(*FProcess, FCall, FEnvironment, writeEnd, STDOUT_FILENO);
  connect(FProcess, &QProcess::started, this, [this] {
    FProcess->write(FInput);
    FInput.clear();
    FProcess->closeWriteChannel();
  });
  connect(FProcess, &QProcess::readyReadStandardError, this, [this] { AddErrors(FProcess->readAllStandardError()); });
  connect(FProcess, &QProcess::finished, this, [this](int, QProcess::ExitStatus status) {
    AddErrors(FProcess->readAllStandardError());
    // Killed by a signal (a crash, or killed from outside): its answer stops wherever it was.
    FCrashed = status == QProcess::CrashExit;
    FProcessEnded = true;
    ProcessEnded();
  });
  connect(FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart)
      Finish(TEnd::FailedToStart);
  });
  FOutputNotifier = new QSocketNotifier(FOutput, QSocketNotifier::Read, this);
  connect(FOutputNotifier, &QSocketNotifier::activated, this, &TPHPConsole::ReadOutput);
  const QPointer<TPHPConsole> alive(this);
  if (OnStarted)
    OnStarted();
  if (!alive || FDone)
    return;
  FProcess->start();
  // The child has its copy; ours would keep the pipe open after the child's end.
  ::close(writeEnd);
}

void TPHPConsole::SetPaused(bool paused) {
  if (FPaused == paused || FDone)
    return;
  FPaused = paused;
  if (FOutputNotifier)
    FOutputNotifier->setEnabled(!paused && FOutput >= 0);
  // A child that ended while its output waited is finished once the rest has been read.
  if (!paused && FProcessEnded)
    QMetaObject::invokeMethod(this, [this] { ProcessEnded(); }, Qt::QueuedConnection);
}

void TPHPConsole::ReadOutput() {
  char buffer[ReadChunk];
  const QPointer<TPHPConsole> alive(this);
  for (int reads = 0; reads < ReadsPerWake && FOutput >= 0 && !FPaused && !FDone; ++reads) {
    const ssize_t n = ::read(FOutput, buffer, sizeof buffer);
    if (n > 0) {
      if (OnOutput)
        OnOutput(QByteArray(buffer, n));
      if (!alive)
        return;
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return;
    // The end of the output: every writer has closed the pipe.
    CloseOutput();
    if (FProcessEnded)
      Finish(FCrashed ? TEnd::Cut : TEnd::Finished);
    return;
  }
}

// The child is gone. What it wrote is in the pipe by now; once that has been read the run is over, even when
// something the script started still holds the pipe open.
void TPHPConsole::ProcessEnded() {
  if (FDone || FPaused)
    return;
  const QPointer<TPHPConsole> alive(this);
  while (FOutput >= 0 && !FPaused) {
    char buffer[ReadChunk];
    const ssize_t n = ::read(FOutput, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    if (OnOutput)
      OnOutput(QByteArray(buffer, n));
    if (!alive || FDone)
      return;
  }
  if (!FPaused)
    Finish(FCrashed ? TEnd::Cut : TEnd::Finished);
}

void TPHPConsole::Kill() {
  OnOutput = nullptr;
  OnEnd = nullptr;
  OnStarted = nullptr;
  FDone = true;
  ReleaseProcess();
  CloseOutput();
}

void TPHPConsole::CloseOutput() {
  if (FOutputNotifier)
    FOutputNotifier->setEnabled(false);
  if (FOutput >= 0)
    ::close(std::exchange(FOutput, -1));
}

void TPHPConsole::Finish(TEnd end) {
  if (FDone)
    return;
  FDone = true;
  CloseOutput();
  if (auto handler = OnEnd)
    handler(end);
}

void TPHPConsole::ReleaseProcess() {
  // Taken over with its signals cut off: reaping the child must not report into a console that is going away.
  EndKeptInterpreter(std::exchange(FProcess, nullptr));
}
