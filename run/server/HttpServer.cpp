// The built-in HTTP server: a listener on the loopback interface and one connection object per client,
// all on the user-interface thread's event loop.
#include "run/server/HttpServer.h"

#include "run/server/HttpChunked.h"
#include "run/server/HttpFunc.h"
#include "run/server/HttpSocket.h"
#include "run/server/SocketPoller.h"
#include "run/launch/RunError.h"
#include "platform/qt/FileNameBytes.h"

#include <QFile>
#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <malloc.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A small file goes out whole with its header in one write.
constexpr qint64 kSmallFile = 64 * 1024;
// A larger one in pieces read into one buffer of the server's. Not sendfile: on loopback the reader then copies
// from the file's own cached pages, which costs the client more than this copy costs the server.
constexpr qint64 kSendPiece = 128 * 1024;
// What an owner's stream is read in.
constexpr qint64 kSendChunk = 1024 * 1024;
// Enough queued to keep the socket busy between two bytes-written notifications.
constexpr qint64 kSendQueue = 2 * kSendChunk;
constexpr int kLingerMs = 2000;
// Answered connections that still drain what their client sends; past this the oldest goes at once.
constexpr int kMaxLingering = 64;
// What the type of an unlisted file is judged by.
constexpr qint64 kTypeSample = 512;

QByteArray ReasonPhrase(int status) {
  switch (status) {
  case 200: return "OK";
  case 400: return "Bad Request";
  case 403: return "Forbidden";
  case 404: return "Not Found";
  case 413: return "Payload Too Large";
  case 431: return "Request Header Fields Too Large";
  case 501: return "Not Implemented";
  default: return "Error";
  }
}

// The status line and header block of a whole answer, up to and with the empty line that ends them.
QByteArray AnswerHead(const QByteArray& answer) {
  const qsizetype crlf = answer.indexOf("\r\n\r\n");
  const qsizetype lf = answer.indexOf("\n\n");
  if (crlf >= 0 && (lf < 0 || crlf < lf))
    return answer.left(crlf + 4);
  return lf >= 0 ? answer.left(lf + 2) : answer;
}

bool CookieHeaderHas(const QByteArray& cookies, const QByteArray& name, const QByteArray& value) {
  for (const QByteArray& pair : cookies.split(';')) {
    const qsizetype equals = pair.indexOf('=');
    if (equals > 0 && pair.left(equals).trimmed() == name && pair.mid(equals + 1).trimmed() == value)
      return true;
  }
  return false;
}

// Every answer allocates and frees a few hundred KB. With the allocator's defaults the freed top of the heap
// goes back to the system after nearly every request, and each shrinking of the heap flushes the address
// translations of every processor the program's threads run on, after which the next answer faults the same
// pages in again. Kept for reuse up to these sizes, that memory costs nothing after the first request.
void KeepFreedMemoryForReuse() {
#ifdef __GLIBC__
  static const bool done = [] {
    ::mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    return true;
  }();
  (void)done;
#endif
}

} // namespace

// ---- THttpConnection ----

THttpConnection::THttpConnection(THttpSocket* socket, TKwPhpHttpServer& server)
    : QObject(&server), FServer(server), FSocket(socket), FParser(server.Limits), FDocDir(server.DocDir),
      FDefaultDoc(server.DefaultDoc), FConnectedAtMs(server.FClock.elapsed()) {
  FSocket->setParent(this);
  FSocket->OnReadyRead = [this] { OnReadyRead(); };
  FSocket->OnBytesWritten = [this] { OnBytesWritten(); };
  FSocket->OnDisconnected = [this] { OnDisconnected(); };
  FIdleTimer.setSingleShot(true);
  connect(&FIdleTimer, &QTimer::timeout, this, &THttpConnection::Abort);
  // One deadline for the whole request head: a client sending a byte now and then does not extend it.
  if (FServer.RequestHeadTimeoutMs > 0)
    FIdleTimer.start(FServer.RequestHeadTimeoutMs);
}

THttpConnection::~THttpConnection() {
  CloseDocumentFile();
  StopFileSending();
}

QByteArray THttpConnection::RequestVersion() const {
  const QByteArray& version = Request().RequestVersion;
  return version.isEmpty() ? QByteArray("HTTP/1.0") : version;
}

QHostAddress THttpConnection::PeerAddress() const {
  return FSocket->PeerAddress();
}

void THttpConnection::RestartIdleTimer() {
  if (FServer.IdleTimeoutMs > 0)
    FIdleTimer.start(FServer.IdleTimeoutMs);
}

void THttpConnection::OnReadyRead() {
  if (FFinished)
    return;
  const QByteArray data = FSocket->ReadAll();
  if (FClosing)
    return;
  // Once the request is read, nothing more is wanted from the client but the body of an accepted POST.
  if (FConnectionState == csPostedData) {
    if (FAcceptPostedData && !FAnswering) {
      FReceived += data;
      ReceivePostedData();
    }
    return;
  }
  FReceived += data;
  const auto state = FParser.Feed(FReceived);
  if (state == THttpRequestParser::TState::Failed) {
    FConnectionState = csPostedData;
    AnswerStatus(FParser.FailureStatus());
  } else if (state == THttpRequestParser::TState::Done) {
    FConnectionState = csPostedData;
    ProcessRequest();
  } else {
    FConnectionState = state == THttpRequestParser::TState::Headers ? csHeaders : csRequestLine;
  }
  // A head that is now complete frees a place, and one still incomplete may have become the one to go.
  FServer.RoomMayHaveChanged();
}

void THttpConnection::ProcessRequest() {
  // The owner's handler takes over the timing of the answer.
  FIdleTimer.stop();
  if (!FServer.IsRequestAllowed(*this))
    return Answer403();
  const THttpRequest& request = Request();
  const TUrlPathMapping mapping = UrlPathToFileName(FDocDir, request.Path, FolderDocuments());
  FDocument = mapping.FileName;
  FPathRoot = mapping.Root;
  FPathSegments = mapping.Segments;
  FPathNamesFolder = mapping.NamesFolder;
  const QByteArray& method = request.RequestMethod;
  if (method != "GET" && method != "HEAD" && method != "POST")
    return Answer404();
  if (mapping.Status != 0)
    return AnswerStatus(mapping.Status);
  // A symlink inside the folder may lead anywhere; only what really lies inside is served. The file the check
  // opened is the one sent, so nothing can be swapped in between.
  const TInsideFile inside = OpenInsideFolder(FDocDir, FDocument);
  FDocumentFile = inside.Descriptor;
  if (!inside.Inside)
    return AnswerStatus(403);
  if (method != "POST")
    return DispatchDocument(method == "HEAD");
  CloseDocumentFile();

  THttpGetFlag flags = THttpGetFlag::hg404;
  ++FHandlerDepth;
  FServer.TriggerPostDocument(*this, flags);
  --FHandlerDepth;
  if (FFinishPending)
    return Finish();
  if (flags == THttpGetFlag::hg404)
    return Answer404();
  if (flags == THttpGetFlag::hgAcceptData) {
    FAcceptPostedData = true;
    if (request.RequestChunked)
      FChunkedBody = std::make_unique<THttpChunkedDecoder>(FServer.Limits.MaxBodySize, FServer.Limits.MaxLineLength,
                                                           FServer.Limits.MaxHeaderBytes);
    // A client that asked for it sends the body only after the interim answer, or after a wait of its own.
    const bool bodyToCome = request.RequestChunked || request.RequestContentLength > 0;
    if (request.RequestExpectContinue && bodyToCome && FReceived.isEmpty() && RequestVersion() == "HTTP/1.1")
      FSocket->Write(QByteArrayLiteral("HTTP/1.1 100 Continue\r\n\r\n"));
    RestartIdleTimer();
    ReceivePostedData();
  }
}

void THttpConnection::DispatchDocument(bool head) {
  THttpGetFlag flags = THttpGetFlag::hgSendDoc;
  ++FHandlerDepth;
  if (head)
    FServer.TriggerHeadDocument(*this, flags);
  else
    FServer.TriggerGetDocument(*this, flags);
  --FHandlerDepth;
  if (flags != THttpGetFlag::hgSendDoc)
    CloseDocumentFile();
  if (FFinishPending)
    return Finish();
  switch (flags) {
  case THttpGetFlag::hgSendDoc: return SendDocument(head);
  case THttpGetFlag::hgSendStream: return SendStream();
  case THttpGetFlag::hgWillSendMySelf: return;
  case THttpGetFlag::hg404: return Answer404();
  case THttpGetFlag::hgAcceptData: return CloseAfterSend();
  }
}

QStringList THttpConnection::FolderDocuments() const {
  QStringList names{FDefaultDoc, QStringLiteral("index.html"), QStringLiteral("index.php")};
  names.removeDuplicates();
  names.removeAll(QString());
  return names;
}

bool THttpConnection::WholeRequestRead() const {
  if (FParser.State() != THttpRequestParser::TState::Done || !FReceived.isEmpty())
    return false;
  if (FAcceptPostedData)
    return PostedDataComplete();
  // A body that was not taken may still be on its way.
  return !Request().RequestChunked && Request().RequestContentLength <= 0;
}

bool THttpConnection::PostedDataComplete() const {
  if (FChunkedBody)
    return FChunkedBody->State() == THttpChunkedDecoder::TState::Done;
  return FPostedData.size() >= Request().RequestContentLength;
}

void THttpConnection::ReceivePostedData() {
  const qint64 before = FPostedData.size();
  if (FChunkedBody) {
    // The decoder leaves the start of a size or trailer line it has not seen the end of; the next read
    // completes it. Past the last chunk nothing more belongs to the request.
    const auto state = FChunkedBody->Feed(FReceived, FPostedData);
    if (state == THttpChunkedDecoder::TState::Failed)
      return AnswerStatus(FChunkedBody->FailureStatus());
    if (state == THttpChunkedDecoder::TState::Done)
      FReceived.clear();
  } else {
    const qint64 wanted = std::max<qint64>(Request().RequestContentLength - FPostedData.size(), 0);
    FPostedData += FReceived.left(wanted);
    FReceived.clear();
  }
  // The owner hears of new bytes, and of the end once, even when the end brings no bytes of the body (an
  // empty body, or a last chunk that arrives on its own).
  const bool complete = PostedDataComplete();
  const bool announce = FPostedData.size() > before || (complete && !FCompleteAnnounced);
  if (!announce)
    return;
  FCompleteAnnounced = complete;
  // The owner's handler takes over the timing while it runs; a short body is waited for again after it.
  FIdleTimer.stop();
  ++FHandlerDepth;
  FServer.TriggerPostedData(*this, 0);
  --FHandlerDepth;
  if (FFinishPending)
    return Finish();
  if (!PostedDataComplete() && !FClosing)
    RestartIdleTimer();
}

void THttpConnection::SendDocument(bool head) {
  // One open and one fstat give the type, the size and the bytes of the same file. Non-blocking, so that a
  // FIFO in the folder cannot stall the editor before it is refused.
  int fd = std::exchange(FDocumentFile, -1);
  if (fd < 0)
    fd = ::open(EncodeFileName(FDocument).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  struct stat info {};
  if (fd < 0)
    return Answer404();
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Answer404();
  }
  FAnswerContentType = ContentTypeFromFileName(FDocument);
  if (FAnswerContentType.isEmpty()) {
    char sample[kTypeSample];
    const ssize_t got = ::pread(fd, sample, sizeof sample, 0);
    FAnswerContentType = ContentTypeOfUnlistedFile(QByteArray(sample, std::max<ssize_t>(got, 0)));
  }
  const qint64 size = info.st_size;
  const QByteArray header = RequestVersion() + " 200 OK\r\n" + "Content-Type: " + FAnswerContentType.toUtf8() +
                            "\r\nContent-Length: " + QByteArray::number(size) +
                            "\r\nCache-Control: no-cache\r\nExpires: 0\r\nConnection: close\r\n\r\n";
  FAnswering = true;
  if (head) {
    ::close(fd);
    FSocket->Write(header, true);
    return CloseAfterSend();
  }
  // A small file goes out whole with its header in one write; a large one after the header in large pieces.
  if (size <= kSmallFile) {
    QByteArray answer(header.size() + size, Qt::Uninitialized);
    std::copy(header.begin(), header.end(), answer.begin());
    const ssize_t read = size > 0 ? ::pread(fd, answer.data() + header.size(), size_t(size), 0) : 0;
    ::close(fd);
    answer.truncate(header.size() + std::max<ssize_t>(read, 0));
    // The end of sending follows at once, so the answer and the connection's end go out together.
    FSocket->Write(answer, true);
    return CloseAfterSend();
  }
  if (!FSocket->Write(header)) {
    // The header waits in the socket's queue, so the body follows it through the queue too.
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
      ::close(fd);
      return CloseAfterSend();
    }
    FDocStream = std::move(file);
    return PumpStream();
  }
  FSendFile = fd;
  FSendOffset = 0;
  FSendEnd = size;
  PumpFile();
}

bool THttpConnection::DocumentIsFile() const {
  if (FDocumentFile < 0)
    return IsFileAt(FDocument);
  struct stat info {};
  return ::fstat(FDocumentFile, &info) == 0 && S_ISREG(info.st_mode);
}

void THttpConnection::CloseDocumentFile() {
  if (FDocumentFile >= 0)
    ::close(std::exchange(FDocumentFile, -1));
}

void THttpConnection::PumpFile() {
  RestartIdleTimer();
  const int socket = FSocket->Descriptor();
  char* const piece = FServer.SendPiece();
  while (FSendOffset < FSendEnd) {
    const ssize_t got = ::pread(FSendFile, piece, size_t(std::min(FSendEnd - FSendOffset, kSendPiece)), FSendOffset);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0) {
      // The file shrank or cannot be read: what was promised cannot be sent.
      StopFileSending();
      return got < 0 ? Abort() : CloseAfterSend();
    }
    const ssize_t sent = ::send(socket, piece, size_t(got), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      FSendOffset += sent;
      continue;
    }
    if (sent < 0 && errno == EINTR)
      continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return FSocket->WaitForRoom();
    // The client went.
    StopFileSending();
    return Abort();
  }
  StopFileSending();
  CloseAfterSend();
}

void THttpConnection::StopFileSending() {
  if (FSendFile >= 0)
    ::close(std::exchange(FSendFile, -1));
}

void THttpConnection::SetDocStream(std::unique_ptr<QIODevice> stream) {
  FDocStream = std::move(stream);
}

void THttpConnection::SendStream() {
  if (FFinished || FFinishPending || FClosing)
    return;
  FAnswering = true;
  if (!FDocStream)
    return CloseAfterSend();
  if (!FDocStream->isOpen())
    FDocStream->open(QIODevice::ReadOnly);
  // A stream still being written says when more has come or it has ended; it is read in a later pass, so
  // that whoever writes it is never inside the sending, and the stream may go when it ends.
  if (FDocStream->isSequential()) {
    const auto resume = [this] {
      if (FDocStream && !FFinished)
        PumpStream();
    };
    connect(FDocStream.get(), &QIODevice::readyRead, this, resume, Qt::QueuedConnection);
    connect(FDocStream.get(), &QIODevice::readChannelFinished, this, resume, Qt::QueuedConnection);
  }
  PumpStream();
}

void THttpConnection::PumpStream() {
  RestartIdleTimer();
  while (FDocStream && FSocket->BytesToWrite() < kSendQueue) {
    // No piece larger than what is left, so the end of a file costs no large allocation.
    const bool sequential = FDocStream->isSequential();
    const qint64 left = sequential ? FDocStream->bytesAvailable() : FDocStream->size() - FDocStream->pos();
    const QByteArray chunk = FDocStream->read(std::clamp<qint64>(left, 1, kSendChunk));
    if (chunk.isEmpty()) {
      // A stream still being written has more to come; its readyRead resumes the sending.
      if (sequential && !FDocStream->atEnd())
        return;
      FDocStream.reset();
      return CloseAfterSend();
    }
    FSocket->Write(chunk);
  }
}

void THttpConnection::OnBytesWritten() {
  if (FFinished)
    return;
  if (FSendFile >= 0)
    return PumpFile();
  if (FDocStream)
    return PumpStream();
  RestartIdleTimer();
  if (FClosing && FSocket->BytesToWrite() == 0)
    ShutDownSending();
}

void THttpConnection::SendAnswer(const QByteArray& headAndBody) {
  if (FFinished || FFinishPending || FClosing)
    return;
  FAnswering = true;
  FDocStream.reset();
  // The answer to HEAD is the head alone, whatever page the same answer carries for GET.
  FSocket->Write(Request().RequestMethod == "HEAD" ? AnswerHead(headAndBody) : headAndBody, true);
  CloseAfterSend();
}

void THttpConnection::AnswerStatus(int status) {
  const QByteArray title = QByteArray::number(status) + ' ' + ReasonPhrase(status);
  const QByteArray body = "<HTML><HEAD><TITLE>" + title + "</TITLE></HEAD><BODY><H1>" + title + "</H1></BODY></HTML>\r\n";
  SendAnswer(RequestVersion() + ' ' + title + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
             QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

void THttpConnection::Answer404() {
  const QByteArray body = "<HTML><HEAD><TITLE>404 Not Found</TITLE></HEAD><BODY><H1>404 Not Found</H1>The requested URL " +
                          HtmlEscape(Path()) + " was not found on this server.<P></BODY></HTML>\r\n";
  SendAnswer(RequestVersion() + " 404 Not Found\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
             QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

void THttpConnection::Answer403() {
  AnswerStatus(403);
}

void THttpConnection::CloseAfterSend() {
  if (FClosing || FFinished)
    return;
  FAnswering = true;
  FClosing = true;
  RestartIdleTimer();
  // Sends now what can go without waiting, so the shutdown follows in the same pass.
  FSocket->Flush();
  if (FSocket->BytesToWrite() == 0)
    ShutDownSending();
}

// Closing outright while the client still sends would reset the connection and could take the answer
// with it, so the sending side is shut and the rest of the request is read and dropped until the client
// closes or a short grace time ends. A client whose whole request has been read, and of which nothing more
// waits, has nothing left to send: the answer says that the connection closes. Its connection closes at once,
// which sends the end of the answer as the shut would.
void THttpConnection::ShutDownSending() {
  if (FSendingShutDown)
    return;
  if (WholeRequestRead() && FSocket->BytesWaiting() == 0)
    return Abort();
  FSendingShutDown = true;
  FSocket->ShutDownSending();
  FLingerSince = FServer.FArrivals++;
  FIdleTimer.start(std::min(FServer.IdleTimeoutMs > 0 ? FServer.IdleTimeoutMs : kLingerMs, kLingerMs));
  FServer.RoomMayHaveChanged();
}

void THttpConnection::Abort() {
  FDocStream.reset();
  StopFileSending();
  FSocket->Abort();
  Finish();
}

void THttpConnection::Reset() {
  FSocket->SetResetOnClose();
  Abort();
}

void THttpConnection::OnDisconnected() {
  Finish();
}

void THttpConnection::Finish() {
  if (FHandlerDepth > 0) {
    FFinishPending = true;
    return;
  }
  if (FFinished)
    return;
  FFinished = true;
  FIdleTimer.stop();
  FDocStream.reset();
  StopFileSending();
  CloseDocumentFile();
  FServer.ReleaseClient(this);
}

// ---- TKwPhpHttpServer ----

TKwPhpHttpServer::TKwPhpHttpServer(QObject* parent) : QObject(parent) {
  FClientClass = [](THttpSocket* socket, TKwPhpHttpServer& server) { return new THttpConnection(socket, server); };
  FClock.start();
  FEvictionTimer.setSingleShot(true);
  connect(&FEvictionTimer, &QTimer::timeout, this, &TKwPhpHttpServer::RoomMayHaveChanged);
}

TKwPhpHttpServer::~TKwPhpHttpServer() {
  // Connections report to the server as they close; keep them quiet while everything goes.
  OnClientDisconnect = nullptr;
  OnServerStopped = nullptr;
  Stop();
}

void TKwPhpHttpServer::SetPort(const QString& port) {
  if (port == FPort)
    return;
  FPort = port;
  if (IsListening()) {
    FListener->Close();
    Start();
  }
}

quint16 TKwPhpHttpServer::ListeningPort() const {
  return IsListening() ? FListener->Port() : 0;
}

char* TKwPhpHttpServer::SendPiece() {
  if (!FSendPiece)
    FSendPiece = std::make_unique<char[]>(std::size_t(kSendPiece));
  return FSendPiece.get();
}

void TKwPhpHttpServer::SetClientClass(TClientFactory factory) {
  FClientClass = std::move(factory);
}

void TKwPhpHttpServer::SetRequiredCookie(const QByteArray& name, const QByteArray& value) {
  FRequiredCookieName = name;
  FRequiredCookieValue = value;
}

void TKwPhpHttpServer::Start() {
  if (!FListener) {
    FListener = new THttpListener(this);
    FListener->CanAccept = [this] { return MakeRoomForNewcomer(); };
    FListener->OnNewConnection = [this](int descriptor, const QHostAddress& peer) { OnNewConnection(descriptor, peer); };
  }
  if (FListener->IsListening())
    return;
  KeepFreedMemoryForReuse();
  bool ok = false;
  const uint port = FPort.trimmed().toUInt(&ok);
  if (!ok || port > 65535)
    throw ERunError("Invalid port number: " + FPort.toStdString());
  QString error;
  if (!FPoller)
    FPoller = TSocketPoller::Create(error);
  if (FPoller && !FListener->Listen(quint16(port)))
    error = FListener->ErrorString();
  if (!error.isEmpty())
    throw ERunError("Cannot listen on " + Addr().toStdString() + ":" + FPort.toStdString() + ": " +
                    error.toStdString());
  TriggerServerStarted();
}

void TKwPhpHttpServer::Stop() {
  const bool wasListening = IsListening();
  FEvictionTimer.stop();
  if (FListener)
    FListener->Close();
  AbortClients();
  if (wasListening)
    TriggerServerStopped();
}

void TKwPhpHttpServer::AbortClients() {
  while (!FClients.empty()) {
    const std::size_t before = FClients.size();
    FClients.back()->Abort();
    // A client busy in a handler stays until its handler returns; it no longer counts as ours.
    if (FClients.size() == before)
      FClients.pop_back();
  }
}

bool TKwPhpHttpServer::IsListening() const {
  return FListener && FListener->IsListening();
}

bool TKwPhpHttpServer::IsRequestAllowed(const THttpConnection& client) const {
  // A dual-stack peer shows as ::ffff:127.0.0.1, so addresses are compared, not their texts.
  if (!client.PeerAddress().isLoopback())
    return false;
  const QByteArray host = client.Request().RequestHost.toLower();
  const QByteArray port = QByteArray::number(ListeningPort());
  bool hostOk = host == "127.0.0.1:" + port || host == "localhost:" + port;
  if (port == "80")
    hostOk = hostOk || host == "127.0.0.1" || host == "localhost";
  if (!hostOk)
    return false;
  return FRequiredCookieName.isEmpty() ||
         CookieHeaderHas(client.Request().RequestCookie, FRequiredCookieName, FRequiredCookieValue);
}

// A connection counts against MaxConnections until its answer is out; one still draining its client's
// bytes does not. Those whose request head has not arrived whole count against MaxUncheckedConnections too.
// Without room the newcomer stays in the system's queue: a client taken and closed at once would lose the
// request it has sent. A request that has arrived is read and judged before anyone goes; only a connection
// whose head has stayed incomplete past the grace time, the oldest first, makes room, so clients that never
// finish a request cannot keep the editor's own out for long.
bool TKwPhpHttpServer::MakeRoomForNewcomer() {
  const qint64 now = FClock.elapsed();
  int active = 0;
  int unchecked = 0;
  int lingering = 0;
  THttpConnection* oldestLingering = nullptr;
  THttpConnection* evictable = nullptr;
  qint64 nextGraceEnd = -1;
  for (THttpConnection* client : FClients) {
    if (client->FFinishPending || client->FFinished)
      continue;
    if (client->FSendingShutDown) {
      ++lingering;
      if (!oldestLingering || client->FLingerSince < oldestLingering->FLingerSince)
        oldestLingering = client;
      continue;
    }
    ++active;
    if (client->FConnectionState == THttpConnection::csPostedData)
      continue;
    ++unchecked;
    const qint64 graceEnd = client->FConnectedAtMs + EvictionGraceMs;
    if (graceEnd > now) {
      if (nextGraceEnd < 0 || graceEnd < nextGraceEnd)
        nextGraceEnd = graceEnd;
    } else if (!evictable && client->FHandlerDepth == 0 && client->FSocket->BytesWaiting() == 0) {
      // The first in connection order is the oldest; one whose bytes wait is read before it is judged.
      evictable = client;
    }
  }
  if (lingering >= kMaxLingering)
    oldestLingering->Abort();
  if (active < MaxConnections && unchecked < MaxUncheckedConnections)
    return true;
  if (evictable && FListener->HasWaitingClient()) {
    evictable->Abort();
    return true;
  }
  if (nextGraceEnd >= 0 && !FEvictionTimer.isActive())
    FEvictionTimer.start(int(nextGraceEnd - now));
  return false;
}

void TKwPhpHttpServer::RoomMayHaveChanged() {
  if (FListener && FListener->IsPaused())
    FListener->Resume();
}

void TKwPhpHttpServer::OnNewConnection(int descriptor, const QHostAddress& peer) {
  THttpConnection* client = FClientClass(new THttpSocket(descriptor, peer, FPoller), *this);
  FClients.push_back(client);
  const QPointer<THttpConnection> connected(client);
  TriggerClientConnect(*client, 0);
  if (connected && client->FSocket->IsOpen())
    client->FSocket->ReadArrived();
}

void TKwPhpHttpServer::ReleaseClient(THttpConnection* client) {
  const auto found = std::find(FClients.begin(), FClients.end(), client);
  if (found != FClients.end())
    FClients.erase(found);
  TriggerClientDisconnect(*client, 0);
  TSocketPoller::DeleteAfterDispatch(client);
  RoomMayHaveChanged();
}

void TKwPhpHttpServer::TriggerServerStarted() {
  if (OnServerStarted)
    OnServerStarted();
}

void TKwPhpHttpServer::TriggerServerStopped() {
  if (OnServerStopped)
    OnServerStopped();
}

void TKwPhpHttpServer::TriggerClientConnect(THttpConnection& client, int error) {
  if (OnClientConnect)
    OnClientConnect(client, error);
}

void TKwPhpHttpServer::TriggerClientDisconnect(THttpConnection& client, int error) {
  if (OnClientDisconnect)
    OnClientDisconnect(client, error);
}

void TKwPhpHttpServer::TriggerGetDocument(THttpConnection& client, THttpGetFlag& flags) {
  if (OnGetDocument)
    OnGetDocument(client, flags);
}

void TKwPhpHttpServer::TriggerHeadDocument(THttpConnection& client, THttpGetFlag& flags) {
  if (OnHeadDocument)
    OnHeadDocument(client, flags);
}

void TKwPhpHttpServer::TriggerPostDocument(THttpConnection& client, THttpGetFlag& flags) {
  if (OnPostDocument)
    OnPostDocument(client, flags);
}

void TKwPhpHttpServer::TriggerPostedData(THttpConnection& client, int error) {
  if (OnPostedData)
    OnPostedData(client, error);
}
