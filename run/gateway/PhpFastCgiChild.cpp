// A resident php-cgi and its FastCGI connection, on the event loop without waiting in place.
#include "run/gateway/PhpFastCgiChild.h"

#include "platform/core/Paths.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

// A killed child is gone at once; this only bounds the reaping of one that is slow to go.
constexpr int ReapWaitMs = 1000;
constexpr qsizetype ReadChunk = 64 * 1024;
// Reads per wake-up, so that a script writing without pause cannot hold the event loop.
constexpr int ReadsPerWake = 16;
// What the interpreter prints on its own (start-up warnings) is kept up to this until a request takes it.
constexpr qsizetype MaxStartupOutput = 64 * 1024;
// php-cgi ends after this many requests unless its environment says otherwise.
constexpr int DefaultMaxRequests = 500;

QString SystemError(const char* what) {
  return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

int ConnectTo(const sockaddr_un& address) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0)
    return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

int MaxRequestsOf(const QStringList& environment) {
  for (const QString& entry : environment)
    if (entry.startsWith(QLatin1String("PHP_FCGI_MAX_REQUESTS=")))
      return entry.mid(22).toInt();
  return DefaultMaxRequests;
}

} // namespace

TPhpFastCgiChild::TPhpFastCgiChild(const TPhpFastCgiSetup& setup, QObject* parent)
    : QObject(parent), FSetup(setup), FMaxRequests(MaxRequestsOf(setup.Environment)) {}

TPhpFastCgiChild::~TPhpFastCgiChild() {
  KillGroup();
  CloseSockets();
}

qint64 TPhpFastCgiChild::ProcessId() const {
  return FProcess ? FProcess->processId() : 0;
}

// The listening socket is bound in the private temporary folder, which no other user can enter, and its name
// is gone again as soon as both connections are made, before the interpreter runs.
bool TPhpFastCgiChild::Start(QString& error) {
  QByteArray path;
  try {
    path = QFile::encodeName(QString::fromStdString(GetTempFolder()));
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
    return false;
  }
  path += "fcgi-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16) + ".sock";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= qsizetype(sizeof address.sun_path)) {
    error = QStringLiteral("the socket's path \"%1\" is too long").arg(QFile::decodeName(path));
    return false;
  }
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));

  int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Kept clear of the standard descriptors, where the child's own dup2 would leave it marked close-on-exec.
  if (listener >= 0 && listener <= STDERR_FILENO) {
    const int moved = ::fcntl(listener, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(listener);
    listener = moved;
  }
  if (listener < 0) {
    error = SystemError("socket");
    return false;
  }
  if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 4) != 0) {
    error = SystemError("bind");
    ::close(listener);
    ::unlink(path.constData());
    return false;
  }
  FProbe = ConnectTo(address);
  if (FProbe >= 0)
    FSocket = ConnectTo(address);
  const QString connectError = FSocket < 0 ? SystemError("connect") : QString();
  ::unlink(path.constData());
  if (FSocket < 0) {
    error = connectError;
    ::close(listener);
    CloseSockets();
    return false;
  }

  FProcess = new QProcess(this);
  FProcess->setProgram(FSetup.Call.Program);
  FProcess->setArguments(FSetup.Call.Arguments);
  FProcess->setWorkingDirectory(FSetup.Call.WorkingFolder);
  FProcess->setEnvironment(FSetup.Environment);
  FProcess->setStandardInputFile(QProcess::nullDevice());
  FProcess->setProcessChannelMode(QProcess::MergedChannels);
  // php-cgi serves FastCGI on a listening socket given as its standard input. A session of its own makes it
  // lead a process group, so whatever a script starts can be ended with it.
  FProcess->setChildProcessModifier([listener] {
    ::dup2(listener, STDIN_FILENO);
    ::setsid();
  });
  connect(FProcess, &QProcess::readyReadStandardOutput, this, [this] {
    const QByteArray bytes = FProcess->readAllStandardOutput();
    if (FRequest)
      FRequest->DeliverErrors(bytes);
    else
      FStartupOutput += bytes.left(MaxStartupOutput - FStartupOutput.size());
  });
  connect(FProcess, &QProcess::finished, this, [this] {
    FProcessEnded = true;
    ProcessFinished();
  });
  connect(FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError processError) {
    if (processError != QProcess::FailedToStart || FGone)
      return;
    if (FRequest)
      EndRequest(TCgiScriptRun::TEnd::FailedToStart);
    ReportGone(true, {});
  });
  FProcess->start();
  ::close(listener);
  if (FGone) {
    error = QStringLiteral("it could not be started");
    return false;
  }

  // Tiny, so the new socket takes it whole.
  const QByteArray probe = FastCgi::GetValuesRecord({"FCGI_MAX_CONNS"});
  ::send(FProbe, probe.constData(), size_t(probe.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
  FProbeNotifier = new QSocketNotifier(FProbe, QSocketNotifier::Read, this);
  connect(FProbeNotifier, &QSocketNotifier::activated, this, &TPhpFastCgiChild::ReadProbe);
  FReadNotifier = new QSocketNotifier(FSocket, QSocketNotifier::Read, this);
  connect(FReadNotifier, &QSocketNotifier::activated, this, &TPhpFastCgiChild::ReadAnswer);
  FWriteNotifier = new QSocketNotifier(FSocket, QSocketNotifier::Write, this);
  FWriteNotifier->setEnabled(false);
  connect(FWriteNotifier, &QSocketNotifier::activated, this, &TPhpFastCgiChild::WriteRequest);
  return true;
}

void TPhpFastCgiChild::ReadProbe() {
  if (FProbe < 0)
    return;
  char buffer[4096];
  const ssize_t n = ::recv(FProbe, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
    return;
  if (n > 0) {
    FProbeReader.Feed(buffer, n);
    FastCgi::TRecord record;
    while (FProbeReader.Next(record)) {
      if (record.Type != FastCgi::GetValuesResult)
        continue;
      // A FastCGI server: it goes on to the request's connection once this one is closed.
      FVerified = true;
      FProbeNotifier->setEnabled(false);
      ::close(std::exchange(FProbe, -1));
      return;
    }
    if (!FProbeReader.Failed())
      return;
  }
  Fail(QStringLiteral("it did not answer as a FastCGI server"));
}

bool TPhpFastCgiChild::Serve(TPhpFastCgiRequest& request) {
  if (!Free())
    return false;
  FRequest = &request;
  FReader.Reset();
  FOutgoing = FastCgi::RequestRecords(1, request.Params(), request.Body());
  FOutgoingSent = 0;
  FPaused = false;
  request.Began(*this);
  if (!FStartupOutput.isEmpty())
    request.DeliverErrors(std::exchange(FStartupOutput, {}));
  WriteRequest();
  if (FGone && FOutgoingSent == 0 && FRequest == &request) {
    // Gone before it took a byte: the request never reached it and may go to another child.
    FRequest = nullptr;
    return false;
  }
  if (FReadNotifier && !FGone)
    FReadNotifier->setEnabled(true);
  return true;
}

void TPhpFastCgiChild::WriteRequest() {
  while (FSocket >= 0 && FOutgoingSent < FOutgoing.size()) {
    const ssize_t n = ::send(FSocket, FOutgoing.constData() + FOutgoingSent, size_t(FOutgoing.size() - FOutgoingSent),
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      FOutgoingSent += n;
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      FWriteNotifier->setEnabled(true);
      return;
    }
    // The interpreter is gone; what it answered before going is still read.
    FWriteNotifier->setEnabled(false);
    if (FOutgoingSent == 0) {
      KillGroup();
      CloseSockets();
      ReportGone(true, {});
    }
    return;
  }
  if (FWriteNotifier)
    FWriteNotifier->setEnabled(false);
  FOutgoing = QByteArray();
  FOutgoingSent = 0;
}

void TPhpFastCgiChild::ReadAnswer() {
  char buffer[ReadChunk];
  for (int reads = 0; reads < ReadsPerWake && FSocket >= 0 && !FPaused && !FGone; ++reads) {
    const ssize_t n = ::recv(FSocket, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      FReader.Feed(buffer, n);
      DeliverRecords();
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return;
    // The interpreter closed the connection: it retired after its last request, or broke off.
    Ended();
    return;
  }
}

void TPhpFastCgiChild::DeliverRecords() {
  FastCgi::TRecord record;
  while (!FPaused && !FGone && FReader.Next(record)) {
    if (!FRequest) {
      // Nothing may come between requests.
      return Fail(QStringLiteral("it wrote outside a request"));
    }
    switch (record.Type) {
    case FastCgi::Stdout:
      if (!record.Content.isEmpty())
        FRequest->Deliver(record.Content);
      break;
    case FastCgi::Stderr:
      FRequest->DeliverErrors(record.Content);
      break;
    case FastCgi::EndRequest: {
      // What the script wrote straight to the process's standard error is in its pipe by now; it belongs to
      // this request.
      if (FProcess && FProcess->state() == QProcess::Running)
        FProcess->waitForReadyRead(0);
      if (!FRequest || FGone)
        return;
      ++FServed;
      FRetiring = FMaxRequests > 0 && FServed >= FMaxRequests;
      EndRequest(TCgiScriptRun::TEnd::Finished);
      if (!FRetiring && !FGone && OnIdle)
        OnIdle(*this);
      break;
    }
    default:
      break;
    }
  }
  if (FReader.Failed() && !FGone) {
    Ended();
  }
}

void TPhpFastCgiChild::EndRequest(TCgiScriptRun::TEnd end) {
  TPhpFastCgiRequest* request = std::exchange(FRequest, nullptr);
  if (request)
    request->Ended(end);
}

void TPhpFastCgiChild::SetPaused(bool paused) {
  if (FPaused == paused || FGone)
    return;
  FPaused = paused;
  if (FReadNotifier)
    FReadNotifier->setEnabled(!paused && FSocket >= 0);
  if (paused)
    return;
  // Records read before the pause, and the end of a child that went meanwhile, follow on the event loop.
  QMetaObject::invokeMethod(this, [this] {
    if (FPaused || FGone)
      return;
    DeliverRecords();
    if (FProcessEnded)
      ProcessFinished();
  }, Qt::QueuedConnection);
}

// The process is gone. What it wrote is in the socket by now; once that has been read, a request still open
// ends with it.
void TPhpFastCgiChild::ProcessFinished() {
  if (FGone || FPaused)
    return;
  if (!FVerified)
    return Fail(QStringLiteral("it ended before answering as a FastCGI server"));
  char buffer[ReadChunk];
  while (FSocket >= 0 && !FPaused && !FGone && FRequest) {
    const ssize_t n = ::recv(FSocket, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    FReader.Feed(buffer, n);
    DeliverRecords();
  }
  if (FPaused || FGone)
    return;
  Ended();
}

void TPhpFastCgiChild::Ended() {
  if (FRequest)
    EndRequest(TCgiScriptRun::TEnd::Finished);
  KillGroup();
  CloseSockets();
  ReportGone(true, {});
}

void TPhpFastCgiChild::Kill() {
  if (FGone)
    return;
  if (FRequest)
    std::exchange(FRequest, nullptr)->FChild = nullptr;
  KillGroup();
  CloseSockets();
  ReportGone(true, {});
}

// Not a FastCGI server: the request it holds never ran and goes elsewhere.
void TPhpFastCgiChild::Fail(const QString& reason) {
  if (FGone)
    return;
  KillGroup();
  CloseSockets();
  if (FRequest)
    EndRequest(TCgiScriptRun::TEnd::Unavailable);
  ReportGone(false, reason);
}

void TPhpFastCgiChild::ReportGone(bool servesFastCgi, const QString& reason) {
  if (FGone)
    return;
  FGone = true;
  // Told on the event loop: the pool may be inside a call of this child right now.
  QMetaObject::invokeMethod(this, [this, servesFastCgi, reason] {
    if (OnGone)
      OnGone(*this, servesFastCgi, reason);
  }, Qt::QueuedConnection);
}

void TPhpFastCgiChild::CloseSockets() {
  for (QSocketNotifier* notifier : {FProbeNotifier, FReadNotifier, FWriteNotifier})
    if (notifier)
      notifier->setEnabled(false);
  if (FProbe >= 0)
    ::close(std::exchange(FProbe, -1));
  if (FSocket >= 0)
    ::close(std::exchange(FSocket, -1));
}

// Until the child is reaped its id is still its group's, so the signal reaches no stranger.
void TPhpFastCgiChild::KillGroup() {
  if (!FProcess)
    return;
  FProcess->disconnect(this);
  if (FProcess->state() != QProcess::NotRunning) {
    const qint64 pid = FProcess->processId();
    if (pid > 0)
      ::kill(-pid_t(pid), SIGKILL);
    FProcess->kill();
    FProcess->waitForFinished(ReapWaitMs);
  }
}
