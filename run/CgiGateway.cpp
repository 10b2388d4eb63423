// Script requests of the built-in server: each runs its own php-cgi child while the event loop goes on, and
// its answer reaches the connection only if the connection is still there.
#include "run/CgiGateway.h"

#include "run/CgiAnswer.h"
#include "run/CgiEnvironment.h"
#include "run/PhpConsole.h"
#include "run/PhpInterpreter.h"
#include "run/PhpInterpreterLookup.h"

#include <QBuffer>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <memory>

namespace {

// Thirty-two bytes from the system generator, hex-encoded into 64 characters. It serves both as
// the access token and as the cookie value that locks everybody out.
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
  // The refusal's status line uses the HTTP version of the request it answers.
  SendAnswer(Answer403Text(RequestVersion()));
}

void TMyHttpConnection::Answer405() {
  SendAnswer(Answer405Text(RequestVersion()));
}

// ---- TCgiGateway ----

TCgiGateway::TCgiGateway(TKwPhpHttpServer& server, QObject* parent) : QObject(parent), FServer(&server) {
  // Every connection is made as a TMyHttpConnection, which lets HttpServerPostedData reach
  // Answer405 through dynamic_cast.
  server.SetClientClass(
      [](QTcpSocket* socket, TKwPhpHttpServer& owner) { return new TMyHttpConnection(socket, owner); });
  // The handlers capture this, so the destructor clears all five before the gateway goes.
  server.OnServerStarted = [this] { HttpServerServerStarted(); };
  server.OnServerStopped = [this] { HttpServerServerStopped(); };
  server.OnGetDocument = [this](THttpConnection& client, THttpGetFlag& flags) { HttpServerGetDocument(client, flags); };
  server.OnPostDocument = [this](THttpConnection& client, THttpGetFlag& flags) { HttpServerPostDocument(client, flags); };
  server.OnPostedData = [this](THttpConnection& client, int error) { HttpServerPostedData(client, error); };
  // A server that was already listening has sent its started event before the gateway existed, so
  // it is run here. Otherwise a random cookie is required and no token is held.
  if (server.IsListening())
    HttpServerServerStarted();
  else
    NewAccessToken(false);
}

TCgiGateway::~TCgiGateway() {
  // Scripts are stopped first, which kills their children. Then the wait cursor is given back, but
  // only if this gateway set it.
  StopScripts();
  if (FBusyCursor)
    QGuiApplication::restoreOverrideCursor();
  if (FServer) {
    FServer->OnServerStarted = nullptr;
    FServer->OnServerStopped = nullptr;
    FServer->OnGetDocument = nullptr;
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
  // The extensions are read again on every start.
  FScriptExtensions = LoadPhpScriptExtensions();
  NewAccessToken(true);
}

void TCgiGateway::HttpServerServerStopped() {
  StopScripts();
  FScriptExtensions.clear();
  // The interpreter path is cleared, so until it is set again each run answers with the path error
  // page.
  FPhpPath.clear();
  FExtraEnvironment.clear();
  NewAccessToken(false);
}

// A stopped server keeps a required cookie that nobody was given, so the old token opens nothing.
void TCgiGateway::NewAccessToken(bool listening) {
  const QByteArray token = RandomToken();
  // FAccessToken is empty while the server is stopped, even though the server still requires the
  // fresh random value.
  FAccessToken = listening ? token : QByteArray();
  if (FServer)
    FServer->SetRequiredCookie(AccessCookieName(), token);
}

bool TCgiGateway::IsScriptFile(const QString& fileName) const {
  // The suffix comes without its dot, so "a/index.PHP" gives ".PHP", which matches ".php"
  // regardless of case. A file without a suffix is never a script.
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
  if (running.isAbsolute() && QFileInfo(running.absolutePath()).isDir())
    return running.absolutePath();
  return QFileInfo(fileToRun).absolutePath();
}

void TCgiGateway::HttpServerGetDocument(THttpConnection& client, THttpGetFlag& flags) {
  // The state moves from 1 to 2 before the access check, so a refused GET moves it too.
  if (FNavigateState == 1)
    FNavigateState = 2;
  if (RefuseIfNotAllowed(client)) {
    // The 403 has already been sent; this flag keeps the server from answering as well.
    flags = THttpGetFlag::hgWillSendMySelf;
    return;
  }
  const QString document = client.Document();
  const bool isRunning = CheckIfThisIsRunningFilename(client.DocDir(), document, FRunningFileName);
  // The flags are left alone here, so the server serves the document as an ordinary file.
  if (!isRunning && !IsScriptFile(document))
    return;
  const QString fileToRun = FileToRunFor(document, isRunning, FTempRunFileName);
  // The file that is checked is fileToRun, not the requested document.
  if (!QFileInfo(fileToRun).isFile()) {
    flags = THttpGetFlag::hg404;
    return;
  }
  // The flag is set before RunPhpCgi because the answer arrives later, from the event loop.
  flags = THttpGetFlag::hgWillSendMySelf;
  RunPhpCgi(client, document, fileToRun, {});
}

void TCgiGateway::HttpServerPostDocument(THttpConnection& client, THttpGetFlag& flags) {
  // POST data is taken only from an allowed client; the script runs in HttpServerPostedData once
  // the body is whole.
  flags = RefuseIfNotAllowed(client) ? THttpGetFlag::hgWillSendMySelf : THttpGetFlag::hgAcceptData;
}

void TCgiGateway::HttpServerPostedData(THttpConnection& client, int /*error*/) {
  // Partial bodies are ignored, so only the call with the complete body acts.
  if (!client.PostedDataComplete())
    return;
  const QString document = client.Document();
  const bool isRunning = CheckIfThisIsRunningFilename(client.DocDir(), document, FRunningFileName);
  const QString fileToRun = FileToRunFor(document, isRunning, FTempRunFileName);
  // Access is checked again once the body is complete; a refusal answers 403 and nothing runs.
  if (RefuseIfNotAllowed(client))
    return;
  if (!QFileInfo(fileToRun).isFile())
    return client.Answer404();
  // A POST to a document that is not a script gets 405. Connections of another class receive the
  // same answer text directly.
  if (!isRunning && !IsScriptFile(document)) {
    if (auto* own = dynamic_cast<TMyHttpConnection*>(&client))
      return own->Answer405();
    return client.SendAnswer(Answer405Text(client.RequestVersion()));
  }
  RunPhpCgi(client, document, fileToRun, client.PostedData());
}

void TCgiGateway::RunPhpCgi(THttpConnection& client, const QString& document, const QString& fileToRun,
                            const QByteArray& body) {
  // Both failure pages are in CGI output form, so they pass through the same conversion as a real
  // script's output.
  if (!QFileInfo(FPhpPath).isFile())
    return SendScriptOutput(client, const_Answer_PHPPathError());
  if (!IsPhpCgiFileName(FPhpPath))
    return SendScriptOutput(client, const_Answer_PHPCgiExeError());

  const THttpRequest& http = client.Request();
  TCgiRequest request;
  request.Method = http.RequestMethod;
  request.Query = http.Params;
  request.Version = client.RequestVersion();
  request.HeaderLines = http.RequestHeaders;
  // The length is the body's actual size, so a GET gives 0.
  request.ContentLength = body.size();
  request.ContentType = http.RequestContentType;
  request.RemoteAddr = PeerAddressText(client);
  request.ServerPort = FServer ? FServer->ListeningPort() : 0;
  request.DocDir = client.DocDir();
  request.Document = document;
  request.FileToRun = fileToRun;
  const QStringList environment = BuildCgiEnvironment(FExtraEnvironment, request, AccessCookieName());

  // Owned by the connection, so a client that goes away takes its child with it.
  auto* console = new TPHPConsole(&client);
  // The list drives StopScripts and the busy cursor. destroyed removes the console however it
  // goes, whether through ScriptEnded, StopScripts or its connection.
  FConsoles.append(console);
  connect(console, &QObject::destroyed, this, [this, console] {
    FConsoles.removeOne(console);
    UpdateBusyCursor();
  });
  // The guard becomes null if the connection is deleted first, and the answer is then dropped.
  const QPointer<THttpConnection> guard(&client);
  console->OnDone = [this, guard, fileToRun](TPHPConsole& sender) { ScriptEnded(sender, guard, fileToRun); };
  UpdateBusyCursor();
  console->Start(PhpCgiCall(FPhpPath, WorkDirFor(fileToRun), fileToRun), environment, body, FCgiTimeOutMs,
                  FMaxScriptOutput);
}

void TCgiGateway::ScriptEnded(TPHPConsole& console, const QPointer<THttpConnection>& client,
                              const QString& fileToRun) {
  // The error lines are taken before the console is scheduled for deletion.
  const QStringList messages = console.ErrorLines();
  QByteArray output;
  switch (console.End()) {
  case TPHPConsole::TEnd::FailedToStart: output = const_Answer_PHPPathError(); break;
  case TPHPConsole::TEnd::TimedOut: output = const_Answer_TimeOut(); break;
  case TPHPConsole::TEnd::OutputTooLarge: output = OutputTooLargeAnswer(FMaxScriptOutput); break;
  default: output = WrapStatusOnlyOutput(console.Output()); break;
  }
  // deleteLater, because this runs inside the console's own OnDone.
  console.deleteLater();
  if (client)
    SendScriptOutput(*client, output);
  // Error lines are reported even when no one is left to receive the page.
  if (!messages.isEmpty() && OnScriptMessages)
    OnScriptMessages(fileToRun, messages);
}

void TCgiGateway::SendScriptOutput(THttpConnection& client, const QByteArray& output) {
  auto stream = std::make_unique<QBuffer>();
  stream->setData(CgiOutputToHttpAnswer(client.RequestVersion(), output));
  // The whole answer is buffered, and the connection takes ownership of the stream.
  client.SetDocStream(std::move(stream));
  client.SendStream();
}

void TCgiGateway::StopScripts() {
  // A copy is iterated, since a destroyed console removes itself from FConsoles. Stop clears
  // OnDone, so ScriptEnded never runs and those connections get no answer.
  const QList<TPHPConsole*> running = FConsoles;
  for (TPHPConsole* console : running) {
    console->Stop();
    console->deleteLater();
  }
}

// The hourglass shows while any script runs.
void TCgiGateway::UpdateBusyCursor() {
  const bool busy = !FConsoles.isEmpty();
  // FBusyCursor records whether this gateway's override is on, which keeps set and restore paired.
  // Without a QGuiApplication nothing is done.
  if (busy == FBusyCursor || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return;
  FBusyCursor = busy;
  if (busy)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QGuiApplication::restoreOverrideCursor();
}
