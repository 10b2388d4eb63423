// A resident php-cgi and its FastCGI connections, on the event loop without waiting in place.
#include "run/gateway/PhpFastCgiChild.h"

#include "run/gateway/KeptInterpreter.h"

#include "platform/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr qsizetype ReadChunk = 64 * 1024;
// Reads per wake-up, so that a script writing without pause cannot hold the event loop.
constexpr int ReadsPerWake = 16;
// What the interpreter prints on its own (start-up warnings) is kept up to this until a request takes it.
constexpr qsizetype MaxStartupOutput = 64 * 1024;
// php-cgi ends after this many requests unless its environment says otherwise.
constexpr int DefaultMaxRequests = 500;
// Socket names carry the id of the editor that made them, so that one left by a killed editor can be told.
constexpr char SocketPrefix[] = "fcgi-";
constexpr char SocketSuffix[] = ".sock";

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

TPhpFastCgiChild::TPhpFastCgiChild(const TPhpFastCgiSetup& setup, std::shared_ptr<TSocketPoller> poller,
                                   QObject* parent)
    : QObject(parent), FSetup(setup), FPoller(std::move(poller)), FMaxRequests(MaxRequestsOf(setup.Environment)) {}

TPhpFastCgiChild::~TPhpFastCgiChild() {
  EndInterpreter();
  CloseSockets();
}

qint64 TPhpFastCgiChild::ProcessId() const {
  return FKept.ProgramId();
}

bool TPhpFastCgiChild::AttachInterpreter() {
  if (FKept.Attached())
    return true;
  const pid_t keeper = FProcess && FProcess->state() == QProcess::Running ? KeptInterpreterKeeper(*FProcess) : 0;
  return keeper > 0 && FKept.Attach(keeper);
}

void TPhpFastCgiChild::RemoveStaleSockets() {
  QString folder;
  try {
    folder = QString::fromStdString(GetTempFolder());
  } catch (const std::exception&) {
    return;
  }
  const QDir dir(folder);
  const QString pattern = QString::fromLatin1(SocketPrefix) + QLatin1Char('*') + QString::fromLatin1(SocketSuffix);
  const QStringList names = dir.entryList({pattern}, QDir::System | QDir::Hidden);
  for (const QString& name : names) {
    bool isNumber = false;
    const qint64 owner = name.section(u'-', 1, 1).toLongLong(&isNumber);
    if (isNumber && owner > 0 && owner != ::getpid() && ::kill(pid_t(owner), 0) != 0 && errno == ESRCH)
      ::unlink(QFile::encodeName(dir.filePath(name)).constData());
  }
}

// The listening socket is bound in the private temporary folder, which no other user can enter; its name stays
// while the child lives, as each request connects anew.
bool TPhpFastCgiChild::Start(QString& error) {
  QByteArray path;
  try {
    path = QFile::encodeName(QString::fromStdString(GetTempFolder()));
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
    return false;
  }
  path += SocketPrefix + QByteArray::number(::getpid()) + '-' +
          QByteArray::number(QRandomGenerator::system()->generate64(), 16) + SocketSuffix;
  FAddress.sun_family = AF_UNIX;
  if (path.size() >= qsizetype(sizeof FAddress.sun_path)) {
    error = QStringLiteral("the socket's path \"%1\" is too long").arg(QFile::decodeName(path));
    return false;
  }
  std::memcpy(FAddress.sun_path, path.constData(), size_t(path.size()));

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
  if (::bind(listener, reinterpret_cast<const sockaddr*>(&FAddress), sizeof FAddress) != 0) {
    error = SystemError("bind");
    ::close(listener);
    return false;
  }
  FBound = true;
  if (::listen(listener, 4) != 0 || (FProbe = ConnectTo(FAddress)) < 0) {
    error = SystemError("listen");
    ::close(listener);
    CloseSockets();
    return false;
  }

  FProcess = new QProcess(this);
  FProcess->setStandardInputFile(QProcess::nullDevice());
  FProcess->setProcessChannelMode(QProcess::MergedChannels);
  // php-cgi serves FastCGI on a listening socket given as its standard input.
  SetUpKeptInterpreter(*FProcess, FSetup.Call, FSetup.Environment, listener, STDIN_FILENO);
  connect(FProcess, &QProcess::readyReadStandardOutput, this, [this] {
    const QByteArray bytes = FProcess->readAllStandardOutput();
    if (FRequest)
      FRequest->DeliverErrors(bytes);
    else
      FStartupOutput += bytes.left(MaxStartupOutput - FStartupOutput.size());
  });
  connect(FProcess, &QProcess::finished, this, [this] {
    FProcessEnded = true;
    if (!FAnswering)
      ProcessFinished();
  });
  connect(FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError processError) {
    if (processError != QProcess::FailedToStart || FGone)
      return;
    TPhpFastCgiRequest* request = std::exchange(FRequest, nullptr);
    ReportGone(true, {});
    if (request)
      request->Ended(TCgiScriptRun::TEnd::FailedToStart);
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
      // A FastCGI server: it waits for the next connection once this one is closed.
      FVerified = true;
      AttachInterpreter();
      FProbeNotifier->setEnabled(false);
      ::close(std::exchange(FProbe, -1));
      return;
    }
    if (!FProbeReader.Failed())
      return;
  }
  Fail(QStringLiteral("it did not answer as a FastCGI server"));
}

bool TPhpFastCgiChild::OpenConnection() {
  if (!FBound || FGone)
    return false;
  FSocket = ConnectTo(FAddress);
  if (FSocket < 0)
    return false;
  FPoller->Add(FSocket, *this);
  FWriteWanted = false;
  return true;
}

// Whoever still holds the connection (the interpreter drains it until we close) writes into nothing after this.
void TPhpFastCgiChild::CloseConnection() {
  if (FSocket >= 0) {
    FPoller->Remove(FSocket);
    ::close(std::exchange(FSocket, -1));
  }
  FWriteWanted = false;
  FOutgoing = QByteArray();
  FOutgoingSent = 0;
}

void TPhpFastCgiChild::OnReadable() {
  ReadAnswer();
}

void TPhpFastCgiChild::OnWritable() {
  if (FWriteWanted)
    WriteRequest();
}

void TPhpFastCgiChild::SetWriteWanted(bool wanted) {
  if (FWriteWanted == wanted || FSocket < 0)
    return;
  FWriteWanted = wanted;
  FPoller->SetInterest(FSocket, !FPaused, wanted);
}

bool TPhpFastCgiChild::Serve(TPhpFastCgiRequest& request) {
  if (!Free())
    return false;
  // A script may replace its interpreter after its answer was read; the program it became would take this
  // request from the listening socket.
  if (FKept.Replaced()) {
    Ended();
    return false;
  }
  if (!OpenConnection()) {
    // Nobody listens any more: the process has ended, or is ending, before this request.
    if (!FVerified) {
      Fail(QStringLiteral("it ended before answering as a FastCGI server"));
    } else {
      EndInterpreter();
      CloseSockets();
      ReportGone(true, {});
    }
    return false;
  }
  FRequest = &request;
  FRequestId = quint16(FRequestId % 0xffff + 1);
  ++FServed;
  FRetiring = FMaxRequests > 0 && FServed >= FMaxRequests;
  FReader.Reset();
  FOutgoing = FastCgi::RequestRecords(FRequestId, request.Params(), request.Body());
  FOutgoingSent = 0;
  FPaused = false;
  request.Began(*this);
  if (FRetiring && OnRetiring)
    OnRetiring(*this);
  if (!FStartupOutput.isEmpty())
    request.DeliverErrors(std::exchange(FStartupOutput, {}));
  WriteRequest();
  if (FGone && FOutgoingSent == 0 && FRequest == &request) {
    // Gone before it took a byte: the request never reached it and may go to another child.
    FRequest = nullptr;
    return false;
  }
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
      SetWriteWanted(true);
      return;
    }
    // The interpreter is gone; what it answered before going is still read.
    SetWriteWanted(false);
    if (FOutgoingSent == 0) {
      EndInterpreter();
      CloseSockets();
      ReportGone(true, {});
    }
    return;
  }
  SetWriteWanted(false);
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
    // The interpreter closed the connection before the end of the answer. One that never answered as a
    // FastCGI server never took the request either; its answer to the query, if any, waits on its own
    // connection, which the event loop may not have looked at yet.
    if (!FVerified) {
      ReadProbe();
      if (FGone)
        return;
      if (!FVerified)
        return Fail(QStringLiteral("it ended before answering as a FastCGI server"));
    }
    Ended();
    return;
  }
}

// Only the request's own records, up to its end record, make its answer.
void TPhpFastCgiChild::DeliverRecords() {
  FastCgi::TRecord record;
  while (!FPaused && !FGone && FRequest && FReader.Next(record)) {
    if (record.RequestId != FRequestId)
      return Ended();
    switch (record.Type) {
    case FastCgi::Stdout:
      if (!record.Content.isEmpty())
        FRequest->Deliver(record.Content);
      break;
    case FastCgi::Stderr:
      FRequest->DeliverErrors(record.Content);
      break;
    case FastCgi::EndRequest:
      return Answered();
    default:
      return Ended();
    }
  }
  if (FReader.Failed() && !FGone)
    Ended();
}

// The answer is whole. The child serves on only when nothing followed the end record, the script left no
// process of its own behind, which could take the interpreter's next connection or write into it, and the
// interpreter has not replaced itself through exec.
void TPhpFastCgiChild::Answered() {
  const bool followed = !FReader.Empty();
  CloseConnection();
  FAnswering = true;
  // What the script wrote straight to the process's standard error is in its pipe by now; it belongs to this
  // request.
  if (FProcess && FProcess->state() == QProcess::Running)
    FProcess->waitForReadyRead(0);
  FAnswering = false;
  const bool brokenOff = followed || LeftProcessesBehind() || FKept.Replaced();
  const QPointer<TPhpFastCgiChild> alive(this);
  EndRequest(TCgiScriptRun::TEnd::Finished);
  if (!alive || FGone)
    return;
  if (brokenOff || FProcessEnded)
    return FProcessEnded ? ProcessFinished() : Ended();
  if (!FRetiring && OnIdle)
    OnIdle(*this);
}

// Orphans of the script's processes come to the keeper, so its list of children and the interpreter's show every
// process the script left, whatever its session. After the end record the interpreter runs nothing of the script
// until its next request, so a process not there now can only appear through one that is.
bool TPhpFastCgiChild::LeftProcessesBehind() {
  return !AttachInterpreter() || FKept.HasOthers();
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
  if (FSocket >= 0)
    FPoller->SetInterest(FSocket, !paused, FWriteWanted);
  if (paused)
    return;
  // Records read before the pause, and the end of a child that went meanwhile, follow on the event loop.
  QMetaObject::invokeMethod(this, [this] {
    if (FPaused || FGone)
      return;
    DeliverRecords();
    if (FProcessEnded && !FGone)
      ProcessFinished();
  }, Qt::QueuedConnection);
}

// The process is gone. What it wrote is in the socket by now; once that has been read, a request still open
// is cut off with it.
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
  if (FGone)
    return;
  EndInterpreter();
  CloseSockets();
  TPhpFastCgiRequest* request = std::exchange(FRequest, nullptr);
  ReportGone(true, {});
  if (request)
    request->Ended(TCgiScriptRun::TEnd::Cut);
}

void TPhpFastCgiChild::Kill() {
  if (FGone)
    return;
  if (FRequest)
    std::exchange(FRequest, nullptr)->FChild = nullptr;
  EndInterpreter();
  CloseSockets();
  ReportGone(true, {});
}

// Not a FastCGI server: the request it holds never ran and goes elsewhere.
void TPhpFastCgiChild::Fail(const QString& reason) {
  if (FGone)
    return;
  EndInterpreter();
  CloseSockets();
  TPhpFastCgiRequest* request = std::exchange(FRequest, nullptr);
  ReportGone(false, reason);
  if (request)
    request->Ended(TCgiScriptRun::TEnd::Unavailable);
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
  FKept.Detach();
  if (FProbeNotifier)
    FProbeNotifier->setEnabled(false);
  if (FProbe >= 0)
    ::close(std::exchange(FProbe, -1));
  CloseConnection();
  if (FBound) {
    ::unlink(FAddress.sun_path);
    FBound = false;
  }
}

void TPhpFastCgiChild::AddStale(const QStringList& paths, bool all) {
  FStaleAll = FStaleAll || all;
  if (!FStaleAll)
    FStale.unite(QSet<QString>(paths.begin(), paths.end()));
}

QByteArray TPhpFastCgiChild::TakeStale() {
  QByteArray list;
  if (std::exchange(FStaleAll, false)) {
    list = "*";
  } else {
    for (const QString& path : FStale) {
      if (!list.isEmpty())
        list += '\0';
      list += QFile::encodeName(path);
    }
  }
  FStale.clear();
  return list;
}

void TPhpFastCgiChild::EndInterpreter() {
  EndKeptInterpreter(std::exchange(FProcess, nullptr));
}
