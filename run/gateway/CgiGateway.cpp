// Script requests of the built-in server: each runs in a resident php-cgi (or, where that cannot be, a php-cgi
// of its own) while the event loop goes on, and its answer reaches the connection only if the connection is
// still there.
#include "run/gateway/CgiGateway.h"

#include "run/gateway/CgiAnswer.h"
#include "run/gateway/CgiEnvironment.h"
#include "run/gateway/CgiScriptRequest.h"
#include "run/gateway/KeptInterpreter.h"
#include "run/gateway/PhpConsole.h"
#include "run/gateway/PhpFastCgiPool.h"
#include "run/launch/DocumentFolderStart.h"
#include "run/launch/PhpInterpreter.h"
#include "run/launch/PhpInterpreterLookup.h"
#include "platform/qt/FileNameBytes.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <memory>
#include <utility>

namespace {

// As long as a keeper that keeps making progress is given, and a little more.
constexpr int ExitWaitMs = 12000;

QByteArray RandomToken() {
  quint32 words[8];
  QRandomGenerator::system()->fillRange(words);
  return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

QString PeerAddressText(const THttpConnection& client) {
  const QHostAddress peer = client.PeerAddress();
  bool isV4 = false;
  const quint32 v4 = peer.toIPv4Address(&isV4);
  return isV4 ? QHostAddress(v4).toString() : peer.toString();
}

} // namespace

// ---- TMyHttpConnection ----

void TMyHttpConnection::Answer403() {
  SendAnswer(Answer403Text(RequestVersion()));
}

void TMyHttpConnection::Answer405() {
  SendAnswer(Answer405Text(RequestVersion()));
}

// ---- TCgiGateway ----

TCgiGateway::TCgiGateway(TKwPhpHttpServer& server, QObject* parent)
    : QObject(parent), FServer(&server), FInterpreters(new TPhpFastCgiPool(this)) {
  server.SetClientClass(
      [](THttpSocket* socket, TKwPhpHttpServer& owner) { return new TMyHttpConnection(socket, owner); });
  server.OnServerStarted = [this] { HttpServerServerStarted(); };
  server.OnServerStopped = [this] { HttpServerServerStopped(); };
  server.OnGetDocument = [this](THttpConnection& client, THttpGetFlag& flags) { HttpServerGetDocument(client, flags); };
  server.OnHeadDocument = [this](THttpConnection& client, THttpGetFlag& flags) { HttpServerHeadDocument(client, flags); };
  server.OnPostDocument = [this](THttpConnection& client, THttpGetFlag& flags) { HttpServerPostDocument(client, flags); };
  server.OnPostedData = [this](THttpConnection& client, int error) { HttpServerPostedData(client, error); };
  if (server.IsListening())
    HttpServerServerStarted();
  else
    NewAccessToken(false);
}

TCgiGateway::~TCgiGateway() {
  StopScripts();
  FInterpreters->Stop();
  // The editor's own end: the interpreters' ends, which went on beside the event loop until now, are waited for.
  WaitForKeptInterpreterEnds(ExitWaitMs);
  if (FBusyCursor)
    QGuiApplication::restoreOverrideCursor();
  if (FServer) {
    FServer->OnServerStarted = nullptr;
    FServer->OnServerStopped = nullptr;
    FServer->OnGetDocument = nullptr;
    FServer->OnHeadDocument = nullptr;
    FServer->OnPostDocument = nullptr;
    FServer->OnPostedData = nullptr;
    // Without the gateway scripts would be sent as plain files; nobody is let in any more.
    FServer->SetRequiredCookie(AccessCookieName(), RandomToken());
  }
}

QByteArray TCgiGateway::AccessCookieName() {
  return QByteArrayLiteral("azarod_run");
}

void TCgiGateway::HttpServerServerStarted() {
  FScriptExtensions = LoadPhpScriptExtensions();
  NewAccessToken(true);
}

void TCgiGateway::HttpServerServerStopped() {
  StopScripts();
  FInterpreters->Stop();
  RemoveDocumentFolderStart();
  FScriptExtensions.clear();
  FPhpPath.clear();
  FExtraEnvironment.clear();
  NewAccessToken(false);
}

// A stopped server keeps a required cookie that nobody was given, so the old token opens nothing.
void TCgiGateway::NewAccessToken(bool listening) {
  const QByteArray token = RandomToken();
  FAccessToken = listening ? token : QByteArray();
  if (FServer)
    FServer->SetRequiredCookie(AccessCookieName(), token);
}

bool TCgiGateway::IsScriptFile(const QString& fileName) const {
  const QString suffix = QFileInfo(fileName).suffix();
  return !suffix.isEmpty() && FScriptExtensions.contains(u'.' + suffix, Qt::CaseInsensitive);
}

// The server has checked the request already; a handler answers nobody the server would not.
bool TCgiGateway::RefuseIfNotAllowed(THttpConnection& client) {
  if (FServer && FServer->IsRequestAllowed(client))
    return false;
  client.Answer403();
  return true;
}

QString TCgiGateway::WorkDirFor(const QString& fileToRun) const {
  const QFileInfo running(FRunningFileName);
  if (running.isAbsolute() && IsFolderAt(running.absolutePath()))
    return running.absolutePath();
  return QFileInfo(fileToRun).absolutePath();
}

bool TCgiGateway::IsRunning(const THttpConnection& client, const QString& document) const {
  return CheckIfThisIsRunningFilename(client.DocDir(), document, FRunningFileName);
}

// The document itself when it is a script; else the first path segment that is one, as servers find
// "/index.php/a/b" with "/a/b" as its path info.
TCgiGateway::TScriptTarget TCgiGateway::FindScript(const THttpConnection& client) const {
  const QString document = client.Document();
  const bool documentRuns = IsRunning(client, document);
  if (documentRuns || IsScriptFile(document)) {
    const QString fileToRun = FileToRunFor(document, documentRuns, FTempRunFileName);
    if (fileToRun == document ? client.DocumentIsFile() : IsFileAt(fileToRun))
      return {true, document, fileToRun, {}};
  }
  const QStringList& segments = client.PathSegments();
  const qsizetype last = client.PathNamesFolder() ? segments.size() : segments.size() - 1;
  QString path = client.PathRoot();
  for (qsizetype i = 0; i < last; ++i) {
    path += (i > 0 ? QStringLiteral("/") : QString()) + segments[i];
    const bool running = IsRunning(client, path);
    if (running || (IsScriptFile(path) && IsFileAt(path))) {
      const QString fileToRun = FileToRunFor(path, running, FTempRunFileName);
      if (!IsFileAt(fileToRun))
        return {};
      const QStringList rest = segments.mid(i + 1);
      const bool slash = client.PathNamesFolder() && !rest.isEmpty();
      return {true, path, fileToRun, u'/' + rest.join(u'/') + (slash ? QStringLiteral("/") : QString())};
    }
    if (!IsFolderAt(path))
      break;
  }
  return {};
}

void TCgiGateway::ServeDocument(THttpConnection& client, THttpGetFlag& flags) {
  if (FNavigateState == 1)
    FNavigateState = 2;
  if (RefuseIfNotAllowed(client)) {
    flags = THttpGetFlag::hgWillSendMySelf;
    return;
  }
  const TScriptTarget script = FindScript(client);
  if (!script.Found) {
    // A script that is not there; any other file the server sends or refuses itself.
    if (IsRunning(client, client.Document()) || IsScriptFile(client.Document()))
      flags = THttpGetFlag::hg404;
    return;
  }
  flags = THttpGetFlag::hgWillSendMySelf;
  RunPhpCgi(client, script, {});
}

void TCgiGateway::HttpServerGetDocument(THttpConnection& client, THttpGetFlag& flags) {
  ServeDocument(client, flags);
}

void TCgiGateway::HttpServerHeadDocument(THttpConnection& client, THttpGetFlag& flags) {
  ServeDocument(client, flags);
}

// A POST that no script takes is refused at once: its client is not told to send the body, nor is it read.
void TCgiGateway::HttpServerPostDocument(THttpConnection& client, THttpGetFlag& flags) {
  flags = THttpGetFlag::hgWillSendMySelf;
  if (RefuseIfNotAllowed(client))
    return;
  if (FindScript(client).Found)
    flags = THttpGetFlag::hgAcceptData;
  else
    RefusePost(client);
}

void TCgiGateway::HttpServerPostedData(THttpConnection& client, int /*error*/) {
  if (!client.PostedDataComplete())
    return;
  if (RefuseIfNotAllowed(client))
    return;
  // The script may have gone while its body arrived.
  const TScriptTarget script = FindScript(client);
  if (script.Found)
    return RunPhpCgi(client, script, client.PostedData());
  RefusePost(client);
}

void TCgiGateway::RefusePost(THttpConnection& client) {
  if (!IsFileAt(client.Document()))
    return client.Answer404();
  if (auto* own = dynamic_cast<TMyHttpConnection*>(&client))
    return own->Answer405();
  client.SendAnswer(Answer405Text(client.RequestVersion()));
}

void TCgiGateway::RunPhpCgi(THttpConnection& client, const TScriptTarget& script, const QByteArray& body) {
  if (!IsFileAt(FPhpPath))
    return SendScriptOutput(client, const_Answer_PHPPathError());
  if (!IsPhpCgiFileName(FPhpPath))
    return SendScriptOutput(client, const_Answer_PHPCgiExeError());

  const THttpRequest& http = client.Request();
  TCgiRequest request;
  // The interpreter drops the body of a HEAD itself; run as GET, the answer keeps GET's length and the
  // server leaves the body out.
  request.Method = http.RequestMethod == "HEAD" ? QByteArray("GET") : http.RequestMethod;
  request.Target = http.RequestTarget;
  request.Query = http.Params;
  request.Version = client.RequestVersion();
  request.HeaderLines = http.RequestHeaders;
  request.ContentLength = body.size();
  request.ContentType = http.RequestContentType;
  request.RemoteAddr = PeerAddressText(client);
  request.ServerPort = FServer ? FServer->ListeningPort() : 0;
  request.DocDir = client.DocDir();
  request.Document = script.Document;
  request.PathInfo = script.PathInfo;
  request.FileToRun = script.FileToRun;
  const QString fileToRun = script.FileToRun;
  const QStringList environment = BuildCgiEnvironment(FExtraEnvironment, request, AccessCookieName());
  const QString workDir = WorkDirFor(fileToRun);

  // Owned by the connection, so a client that goes away takes its interpreter's run with it.
  auto* scriptRequest = new TCgiScriptRequest(client, fileToRun, FCgiTimeOutMs, FMaxScriptOutput);
  FRequests.append(scriptRequest);
  connect(scriptRequest, &QObject::destroyed, this, [this, scriptRequest] {
    FRequests.removeOne(scriptRequest);
    UpdateBusyCursor();
  });
  scriptRequest->OnDone = [this](TCgiScriptRequest& sender, const QStringList& messages, bool fellBack) {
    ScriptEnded(sender, messages, fellBack);
  };
  UpdateBusyCursor();
  const TProgramCall ownProcess = PhpCgiCall(FPhpPath, workDir, fileToRun);
  const auto fallback = [ownProcess, environment, body]() -> TCgiScriptRun* {
    return new TPHPConsole(ownProcess, environment, body);
  };
  if (!FResidentInterpreters || !FInterpreters->Serves(FPhpPath))
    return scriptRequest->Start(fallback(), {});
  // The interpreters may keep compiled files without looking at them each time only where every change is seen:
  // in the watched folders, and in a temporary copy, which the editor says it writes.
  const bool changesWatched = FInterpreters->WatchFolder(request.DocDir) && FInterpreters->WatchFolder(workDir) &&
                              (fileToRun == FTempRunFileName || FInterpreters->WatchFolder(QFileInfo(fileToRun).path()));
  const TPhpFastCgiSetup setup{PhpFastCgiCall(FPhpPath, workDir, fileToRun, changesWatched),
                               BuildInterpreterEnvironment(FExtraEnvironment), changesWatched};
  scriptRequest->Start(new TPhpFastCgiRequest(*FInterpreters, setup, environment, body), fallback);
}

void TCgiGateway::FileSaved(const QString& fileName) {
  FInterpreters->FilesChanged({QFileInfo(fileName).absoluteFilePath()});
}

// The note that the interpreter cannot serve FastCGI goes with the first request that ends after it was found
// out, whether that request fell back or started in a process of its own at once.
void TCgiGateway::ScriptEnded(TCgiScriptRequest& request, QStringList messages, bool) {
  const QString note = FInterpreters->TakeUnavailableNote();
  if (!note.isEmpty())
    messages.prepend(note);
  FRequests.removeOne(&request);
  UpdateBusyCursor();
  // It goes with its connection, which closes once the answer is out; a deletion of its own would cost the
  // event loop one more wake-up per request.
  if (!messages.isEmpty() && OnScriptMessages)
    OnScriptMessages(request.FileToRun(), messages);
}

void TCgiGateway::SendScriptOutput(THttpConnection& client, const QByteArray& output) {
  const bool head = client.Request().RequestMethod == "HEAD";
  client.SendAnswer(CgiOutputToHttpAnswer(client.RequestVersion(), output, !head));
}

void TCgiGateway::StopScripts() {
  for (TCgiScriptRequest* request : std::exchange(FRequests, {})) {
    request->Stop();
    request->deleteLater();
  }
  UpdateBusyCursor();
}

// The hourglass shows while any script runs.
void TCgiGateway::UpdateBusyCursor() {
  const bool busy = !FRequests.isEmpty();
  if (busy == FBusyCursor || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return;
  FBusyCursor = busy;
  if (busy)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QGuiApplication::restoreOverrideCursor();
}
