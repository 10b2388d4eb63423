// Console runner on QProcess: one child per run, polled by Qt's event loop on the user-interface thread.
#include "run/console/ConsoleRunner.h"

#include "platform/core/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

// Passed to OnStatus at every Finish, including runs that were stopped.
const char* const StatusNormalEnd = "Normal Thread Termination";

// A killed child is reaped at once; this bounds the wait for one that ignores nothing but is slow to go.
constexpr int ReapWaitMs = 1000;

// The system error that creating the child would meet, found before forking so that the code is exact.
int StartErrorCode(const QString& program, const QString& workingFolder) {
  // Returns 0 when no obstacle is found. An empty program or one not found on PATH gives ENOENT, a
  // failed access check gives its errno, and a missing working folder gives ENOENT.
  if (program.isEmpty())
    return ENOENT;
  QString path = program;
  if (!program.contains('/')) {
    path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
      return ENOENT;
  }
  const QByteArray native = QFile::encodeName(path);
  if (access(native.constData(), X_OK) != 0)
    return errno;
  // A folder can pass the X_OK check, so it is refused separately.
  if (QFileInfo(path).isDir())
    return EACCES;
  if (!workingFolder.isEmpty() && !QFileInfo(workingFolder).isDir())
    return ENOENT;
  return 0;
}

QString CreateProcessError(int code) {
  return QStringLiteral("Error Creating Process  Error Code :%1").arg(code);
}

QString QuoteForDisplay(const QString& argument) {
  // Used only to display a command line: "my file" becomes "\"my file\"", a"b becomes
  // "\"a\\\"b\"", and an empty argument becomes "\"\"".
  if (!argument.isEmpty() && !argument.contains(' ') && !argument.contains('\t') && !argument.contains('"'))
    return argument;
  QString quoted = argument;
  quoted.replace('"', QStringLiteral("\\\""));
  return '"' + quoted + '"';
}

// Objects whose own signal may be running when a run ends are deleted from the event loop.
void DisposeLater(QObject* object) {
  if (object) {
    // Disconnected first, so nothing reaches a handler between now and the deletion.
    object->disconnect();
    object->deleteLater();
  }
}

} // namespace

int PipeSizeBytes(TPipeSize size) {
  static const int bytes[] = {1024, 2048, 4096, 8192, 16384, 32768, 65536, 98304, 131072, 262144};
  // The enum's value is the index, so the order of the enum and the order of the table must match.
  return bytes[static_cast<int>(size)];
}

int BufferSizeBytes(TBufferSize size) {
  static const int bytes[] = {256, 512, 1024, 2048, 4096, 8192};
  return bytes[static_cast<int>(size)];
}

QString ConsoleCommandLine(const QString& program, const QStringList& arguments) {
  QString line = QuoteForDisplay(program);
  for (const QString& argument : arguments)
    line += ' ' + QuoteForDisplay(argument);
  return line;
}

// One run: a copy of the settings and handlers as they were at Start, the child and the output state.
struct TCustomGUI2Console::TRun {
  QString Application;
  QStringList Arguments;
  QStringList Environment;
  QString HomeDirectory;
  QString LogFile;
  QByteArray Prompt;
  bool AutoTerminate = false;
  int PipeBytes = 0;
  int BufferBytes = 0;
  int TimeOutDelay = 0;

  TTextEvent OnStart;
  TNotifyEvent OnDone;
  TLineEvent OnLine;
  TTextEvent OnError;
  TTextEvent OnStatus;
  TTimeOutEvent OnTimeOut;
  TLineEvent OnPrompt;
  TNotifyEvent OnPreTerminate;

  QProcess* Process = nullptr;
  QTimer* IdleTimer = nullptr;
  QFile Log;
  QByteArray PendingInput;
  TOutputState Output;
  // Numbers the runs, so Launch can tell whether its run was replaced while start() ran.
  int Serial = 0;
  // Terminating means a stop was asked for and Finish is queued; Ended means Finish or Fail has
  // begun, after which every event is ignored.
  bool Terminating = false;
  bool Ended = false;

  ~TRun() {
    DisposeLater(IdleTimer);
    if (!Process)
      return;
    // Disconnected first: reaping the child must not call back into a component that is going away.
    Process->disconnect();
    if (Process->state() != QProcess::NotRunning) {
      Process->kill();
      Process->waitForFinished(ReapWaitMs);
    }
    Process->deleteLater();
  }
};

namespace {

// Calls a copy of the handler, so that a handler that frees the component does not free itself mid-call.
// False when the component is gone afterwards.
template <typename Handler, typename... Args>
bool Fire(const std::weak_ptr<int>& alive, const Handler& handler, Args&&... args) {
  // Returns false when the component was already gone, or when the handler destroyed it.
  if (alive.expired())
    return false;
  if (handler) {
    Handler call = handler;
    call(std::forward<Args>(args)...);
  }
  return !alive.expired();
}

} // namespace

TCustomGUI2Console::TCustomGUI2Console() = default;

TCustomGUI2Console::~TCustomGUI2Console() {
  // The run's remaining events are dropped: its owner is gone.
  FAliveToken.reset();
  FRun.reset();
}

void TCustomGUI2Console::SetTimeOutDelay(int value) {
  // A value outside MinTimeOutDelay..MaxTimeOutDelay is pulled to the nearer bound.
  FTimeOutDelay = std::clamp(value, MinTimeOutDelay, MaxTimeOutDelay);
}

void TCustomGUI2Console::Start() {
  // A run lasts until EndRun, after its OnDone, so a Start made from inside OnDone is refused as
  // well.
  if (FRun) {
    Fire(FAliveToken, OnError, *this, QStringLiteral("Process Already Running"));
    return;
  }
  FRun = std::make_unique<TRun>();
  TRun& run = *FRun;
  run.Serial = ++FRunCount;
  run.Application = FApplication;
  run.Arguments = FArguments;
  run.Environment = FEnvironment;
  run.HomeDirectory = FHomeDirectory;
  run.LogFile = FLogFile;
  run.Prompt = FPrompt;
  run.AutoTerminate = FAutoTerminate;
  run.PipeBytes = PipeSizeBytes(FPipeSize);
  run.BufferBytes = BufferSizeBytes(FBufferSize);
  run.TimeOutDelay = FTimeOutDelay;
  run.OnStart = OnStart;
  run.OnDone = OnDone;
  run.OnLine = OnLine;
  run.OnError = OnError;
  run.OnStatus = OnStatus;
  run.OnTimeOut = OnTimeOut;
  run.OnPrompt = OnPrompt;
  run.OnPreTerminate = OnPreTerminate;
  // The caller's handler finishes before the run's first event, as with a thread of its own.
  QMetaObject::invokeMethod(this, [this] { Launch(); }, Qt::QueuedConnection);
}

void TCustomGUI2Console::Stop() {
  RequestTerminate();
}

void TCustomGUI2Console::Launch() {
  // The run may have ended before this queued call arrives.
  if (!FRun)
    return;
  TRun& run = *FRun;
  const std::weak_ptr<int> alive = FAliveToken;
  if (!Fire(alive, run.OnStart, *this, ConsoleCommandLine(run.Application, run.Arguments)))
    return;
  // A stop that came before the launch ends the run without a child, still through PreTerminate,
  // Status and Done.
  if (run.Terminating) {
    Finish();
    return;
  }
  if (!run.LogFile.isEmpty()) {
    run.Log.setFileName(run.LogFile);
    if (!run.Log.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      Fail(QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(run.LogFile),
                                                               run.Log.errorString()));
      return;
    }
  }
  // Checked before the QProcess is made, so the reported error code is the system's own.
  if (const int code = StartErrorCode(run.Application, run.HomeDirectory)) {
    Fail(CreateProcessError(code));
    return;
  }

  run.Process = new QProcess;
  QProcess& process = *run.Process;
  process.setProgram(run.Application);
  process.setArguments(run.Arguments);
  if (!run.HomeDirectory.isEmpty())
    process.setWorkingDirectory(run.HomeDirectory);
  // A non-empty list replaces the whole environment. An entry without "=", or with "=" first, is
  // skipped. An empty list keeps the inherited environment.
  if (!run.Environment.isEmpty()) {
    QProcessEnvironment environment;
    for (const QString& entry : run.Environment) {
      const qsizetype equals = entry.indexOf('=');
      if (equals > 0)
        environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    process.setProcessEnvironment(environment);
  }
  // Standard error arrives in the same stream as standard output.
  process.setProcessChannelMode(QProcess::MergedChannels);
  const int pipeBytes = run.PipeBytes;
  const pid_t editor = ::getpid();
  // Runs in the child after the fork. It sets the capacity of the output pipe, then hands the
  // editor's id to PrepareChildProcess.
  process.setChildProcessModifier([pipeBytes, editor] {
    fcntl(STDOUT_FILENO, F_SETPIPE_SZ, pipeBytes);
    PrepareChildProcess(editor);
  });
  connect(&process, &QProcess::readyReadStandardOutput, this, [this] { ReadOutput(); });
  connect(&process, &QProcess::finished, this, [this] { HandleFinished(); });
  connect(&process, &QProcess::errorOccurred, this,
          [this](QProcess::ProcessError error) { HandleProcessError(error); });

  // Restarted by every read and repeating, so it fires after each TimeOutDelay of silence.
  run.IdleTimer = new QTimer;
  run.IdleTimer->setInterval(run.TimeOutDelay);
  connect(run.IdleTimer, &QTimer::timeout, this, [this] { HandleIdle(); });

  const int serial = run.Serial;
  process.start(QIODevice::ReadWrite);
  // A failure to start may already have ended the run, or freed the component in its handlers.
  if (alive.expired() || !FRun || FRun->Serial != serial || run.Ended)
    return;
  if (!run.PendingInput.isEmpty())
    process.write(std::exchange(run.PendingInput, {}));
  run.IdleTimer->start();
}

void TCustomGUI2Console::ReadOutput() {
  if (!FRun || FRun->Terminating || FRun->Ended || !FRun->Process)
    return;
  TRun& run = *FRun;
  run.IdleTimer->start();
  const std::weak_ptr<int> alive = FAliveToken;
  // Output is read in BufferBytes pieces, and reading stops once a handler asks to terminate.
  while (run.Process->bytesAvailable() > 0 && !run.Terminating) {
    ProcessOutput(run.Output, run.Process->read(run.BufferBytes));
    if (alive.expired())
      return;
  }
}

void TCustomGUI2Console::HandleIdle() {
  if (!FRun || FRun->Terminating || FRun->Ended)
    return;
  TRun& run = *FRun;
  // A prompt fires OnPrompt once per prompt, because the flag is cleared. Later silence goes to
  // AutoTerminate or OnTimeOut.
  if (run.Output.PromptSeen) {
    run.Output.PromptSeen = false;
    Fire(FAliveToken, run.OnPrompt, *this, run.Output.CurrentLine);
  } else if (run.AutoTerminate) {
    RequestTerminate();
  } else {
    bool kill = false;
    // The handler sets kill to ask for the run to be ended.
    if (Fire(FAliveToken, run.OnTimeOut, *this, kill) && kill)
      RequestTerminate();
  }
}

void TCustomGUI2Console::HandleFinished() {
  if (!FRun || FRun->Ended)
    return;
  const std::weak_ptr<int> alive = FAliveToken;
  // Output still buffered is reported before the run ends.
  ReadOutput();
  if (!alive.expired())
    Finish();
}

void TCustomGUI2Console::HandleProcessError(int error) {
  if (!FRun || FRun->Ended)
    return;
  // The earlier check found no obstacle, so a refusal here is reported as ENOEXEC; a read error is
  // reported as EIO.
  if (error == QProcess::FailedToStart)
    Fail(CreateProcessError(ENOEXEC));
  else if (error == QProcess::ReadError)
    Fail(QStringLiteral("Process Error Error Code :%1").arg(EIO));
  // A crash ends the run through finished; a refused write to the child's input is dropped.
}

void TCustomGUI2Console::RequestTerminate() {
  if (!FRun || FRun->Terminating || FRun->Ended)
    return;
  FRun->Terminating = true;
  if (FRun->IdleTimer)
    FRun->IdleTimer->stop();
  // Queued, so the handler that asked returns before the run ends.
  QMetaObject::invokeMethod(this, [this] { Finish(); }, Qt::QueuedConnection);
}

void TCustomGUI2Console::Finish() {
  if (!FRun || FRun->Ended)
    return;
  TRun& run = *FRun;
  // Set first, so calls made from inside the handlers return at once.
  run.Ended = true;
  if (run.IdleTimer)
    run.IdleTimer->stop();
  const std::weak_ptr<int> alive = FAliveToken;
  // A partial last line is reported before OnPreTerminate.
  FlushOutput(run.Output);
  if (!Fire(alive, run.OnPreTerminate, *this))
    return;
  if (!Fire(alive, run.OnStatus, *this, QString::fromLatin1(StatusNormalEnd)))
    return;
  // A child still running after the handlers is killed and reaped, waiting at most ReapWaitMs.
  if (run.Process && run.Process->state() != QProcess::NotRunning) {
    run.Process->kill();
    run.Process->waitForFinished(ReapWaitMs);
  }
  EndRun();
}

// A failure fires only OnError, then OnDone; there is no PreTerminate and no Status.
void TCustomGUI2Console::Fail(const QString& message) {
  if (!FRun || FRun->Ended)
    return;
  FRun->Ended = true;
  if (FRun->IdleTimer)
    FRun->IdleTimer->stop();
  if (!Fire(FAliveToken, FRun->OnError, *this, message))
    return;
  EndRun();
}

void TCustomGUI2Console::EndRun() {
  TRun& run = *FRun;
  run.Log.close();
  // The run counts as running until its last event has been handled.
  if (!Fire(FAliveToken, run.OnDone, *this))
    return;
  // The run is released only now, so a handler may still read its state inside OnDone.
  FRun.reset();
}

// The return value tells the caller to stop reading: it is false when the component is gone or
// termination was requested.
bool TCustomGUI2Console::ReportLine(TOutputState& state, const QByteArray& line, const char* lineEnd) {
  TRun& run = *FRun;
  state.CurrentLine = line;
  state.PromptSeen = EndsWithPrompt(line);
  if (run.Log.isOpen()) {
    run.Log.write(line);
    run.Log.write(lineEnd);
  }
  return Fire(FAliveToken, run.OnLine, *this, line) && !run.Terminating;
}

bool TCustomGUI2Console::EndsWithPrompt(const QByteArray& text) const {
  const QByteArray& prompt = FRun->Prompt;
  // An empty prompt never matches.
  return !prompt.isEmpty() && prompt.size() <= text.size() && text.endsWith(prompt);
}

bool TCustomGUI2Console::TerminateRequested() const {
  return !FRun || FRun->Terminating;
}

void TCustomGUI2Console::WriteToChild(const QByteArray& bytes) {
  if (!FRun || FRun->Terminating || FRun->Ended)
    return;
  TRun& run = *FRun;
  // Bytes sent before the launch wait in PendingInput. After the child has ended they are dropped.
  if (!run.Process)
    run.PendingInput += bytes;
  else if (run.Process->state() != QProcess::NotRunning)
    run.Process->write(bytes);
}

void TGUI2Console::ProcessOutput(TOutputState& state, const QByteArray& bytes) {
  state.LineStream += bytes;
  // Everything up to the last CR or LF is complete. With "ab\r\ncd\n\nef" the complete part is
  // "ab\r\ncd\n\n", "ef" is held back, and "ab" and "cd" are reported. With no line end at all,
  // lastEnd is -1 and everything is held back.
  const qsizetype lastEnd = std::max(state.LineStream.lastIndexOf('\r'), state.LineStream.lastIndexOf('\n'));
  const QByteArray complete = state.LineStream.left(lastEnd + 1);
  QByteArray unfinished = state.LineStream.mid(lastEnd + 1);
  state.LineStream = unfinished;

  qsizetype begin = 0;
  while (begin < complete.size() && !TerminateRequested()) {
    qsizetype end = begin;
    // The scan cannot overrun, since the complete part always ends with CR or LF.
    while (complete[end] != '\r' && complete[end] != '\n')
      ++end;
    const QByteArray line = complete.mid(begin, end - begin);
    // CR LF counts as one line end. A CR at the end of one read followed by an LF at the start of
    // the next gives an empty line, which is skipped.
    begin = end + ((complete[end] == '\r' && end + 1 < complete.size() && complete[end + 1] == '\n') ? 2 : 1);
    if (!line.isEmpty() && !ReportLine(state, line, "\r\n"))
      return;
  }
  if (TerminateRequested())
    return;
  // The unfinished tail is checked too, so a prompt without a line end is seen. An empty tail
  // keeps the flag from the last line.
  state.CurrentLine = unfinished;
  if (!unfinished.isEmpty())
    state.PromptSeen = EndsWithPrompt(unfinished);
}

void TGUI2Console::FlushOutput(TOutputState& state) {
  if (state.LineStream.isEmpty())
    return;
  // The leftover is written to the log with CR LF, like every other line.
  ReportLine(state, std::exchange(state.LineStream, {}), "\r\n");
}
