// The built-in HTTP server that serves the document folder and script output to the preview browser.
#pragma once

#include "run/server/HttpRequest.h"

#include <QStringList>

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class THttpChunkedDecoder;
class THttpListener;
class TSocketPoller;
class THttpSocket;
class TKwPhpHttpServer;

// What the server does with a request after its owner has seen it.
enum class THttpGetFlag {
  hgSendDoc,        // the server sends Document itself (default for GET and HEAD)
  hgSendStream,     // the server sends the stream given to SetDocStream, as it stands
  hgWillSendMySelf, // the owner answers now or later through the connection's answer calls
  hg404,            // the server answers 404 (default for POST)
  hgAcceptData      // POST only: the body is wanted and arrives through OnPostedData
};

// One client of the server. Every answer ends with closing the connection once its bytes are out.
class THttpConnection : public QObject {
  Q_OBJECT

public:
  // 0 request line expected, 1 header lines, 2 request read (body, handling, answering).
  enum { csRequestLine = 0, csHeaders = 1, csPostedData = 2 };

  THttpConnection(THttpSocket* socket, TKwPhpHttpServer& server);
  ~THttpConnection() override;

  const THttpRequest& Request() const { return FParser.Request(); }
  const QByteArray& Path() const { return Request().Path; }
  const QByteArray& Params() const { return Request().Params; }
  // The version to answer with; HTTP/1.0 when the request line gave none that is usable.
  QByteArray RequestVersion() const;
  int ConnectionState() const { return FConnectionState; }
  QHostAddress PeerAddress() const;

  const QString& DocDir() const { return FDocDir; }
  const QString& DefaultDoc() const { return FDefaultDoc; }
  // The file the request path maps to inside DocDir (empty when the path could not be mapped); for a
  // folder, the first of DefaultDoc, "index.html" and "index.php" that exists there.
  const QString& Document() const { return FDocument; }
  // Whether Document is a regular file, judged by the descriptor the server opened it with while a GET or HEAD
  // handler runs (no second look up of its path); by its path otherwise.
  bool DocumentIsFile() const;
  // The decoded segments of the request path below DocDir, and whether the path names a folder.
  const QString& PathRoot() const { return FPathRoot; } // DocDir ending in "/"
  const QStringList& PathSegments() const { return FPathSegments; }
  bool PathNamesFolder() const { return FPathNamesFolder; }
  const QString& AnswerContentType() const { return FAnswerContentType; }

  bool AcceptPostedData() const { return FAcceptPostedData; }
  // Body bytes of an accepted POST received so far; complete when PostedLength equals the content length.
  const QByteArray& PostedData() const { return FPostedData; }
  qint64 PostedLength() const { return FPostedData.size(); }
  // A chunked body is complete at its last chunk.
  bool PostedDataComplete() const;

  // Answers. Each queues its bytes and closes the connection when they have been sent.
  void SetDocStream(std::unique_ptr<QIODevice> stream);
  void SendStream();
  // A whole answer; to a HEAD request only its status line and headers go.
  void SendAnswer(const QByteArray& headAndBody);
  void AnswerStatus(int status);
  void Answer404();
  // The refusal of a client that failed the access check; the owner may give its own page.
  virtual void Answer403();
  // Ends the connection at once, dropping anything not yet sent.
  void Abort();
  // The same, and the client is told that the connection broke rather than ended.
  void Reset();

protected:
  TKwPhpHttpServer& Server() const { return FServer; }

private:
  friend class TKwPhpHttpServer;
  QStringList FolderDocuments() const;
  void OnReadyRead();
  void OnBytesWritten();
  void OnDisconnected();
  void ProcessRequest();
  void DispatchDocument(bool head);
  void ReceivePostedData();
  void SendDocument(bool head);
  void CloseDocumentFile();
  void PumpFile();
  void StopFileSending();
  void PumpStream();
  void CloseAfterSend();
  void ShutDownSending();
  // The request and its body are read whole, and nothing follows them.
  bool WholeRequestRead() const;
  void Finish();
  void RestartIdleTimer();

  TKwPhpHttpServer& FServer;
  THttpSocket* FSocket;
  QTimer FIdleTimer;
  THttpRequestParser FParser;
  QByteArray FReceived;
  int FConnectionState = csRequestLine;
  QString FDocDir;
  QString FDefaultDoc;
  QString FDocument;
  // The document as opened by the inside-the-folder check, until it is sent or not wanted.
  int FDocumentFile = -1;
  QString FAnswerContentType;
  QString FPathRoot;
  QStringList FPathSegments;
  bool FPathNamesFolder = false;
  qint64 FConnectedAtMs = 0;
  quint64 FLingerSince = 0;
  bool FAcceptPostedData = false;
  QByteArray FPostedData;
  std::unique_ptr<THttpChunkedDecoder> FChunkedBody;
  std::unique_ptr<QIODevice> FDocStream;
  // A file sent in pieces as the socket takes them, and how far it has gone.
  int FSendFile = -1;
  qint64 FSendOffset = 0;
  qint64 FSendEnd = 0;
  bool FAnswering = false;
  bool FClosing = false;
  bool FSendingShutDown = false;
  bool FCompleteAnnounced = false;
  bool FFinished = false;
  int FHandlerDepth = 0; // an owner's handler may run a nested event loop; no deletion under it
  bool FFinishPending = false;
};

class TKwPhpHttpServer : public QObject {
  Q_OBJECT

public:
  using TClientFactory = std::function<THttpConnection*(THttpSocket* socket, TKwPhpHttpServer& server)>;

  explicit TKwPhpHttpServer(QObject* parent = nullptr);
  ~TKwPhpHttpServer() override;

  // The TCP port ("0" picks a free one, see ListeningPort); setting another one restarts a listening server.
  const QString& Port() const { return FPort; }
  void SetPort(const QString& port);
  // The server only ever listens on the loopback interface.
  static QString Addr() { return QStringLiteral("127.0.0.1"); }
  quint16 ListeningPort() const;

  QString DocDir = QStringLiteral("/var/www");
  QString DefaultDoc = QStringLiteral("index.html");
  THttpLimits Limits;
  // The whole request head must arrive within this time of connecting.
  int RequestHeadTimeoutMs = 10000;
  // Silence allowed while a body arrives or an answer goes out.
  int IdleTimeoutMs = 30000;
  // Connections whose answer is not out yet; newcomers beyond wait in the system's queue.
  int MaxConnections = 32;
  // Connections whose request head has not arrived whole yet; newcomers beyond wait in the system's queue.
  int MaxUncheckedConnections = 16;
  // While the server is full and newcomers wait, a connection whose head has stayed incomplete this long
  // makes room for one, the oldest first. A real client sends its head at once, so it is never taken.
  int EvictionGraceMs = 1000;
  static QString SrcVersion() { return QStringLiteral("1.06"); }

  // The connection class made for each client; the owner substitutes its own before Start.
  void SetClientClass(TClientFactory factory);
  // When set, every request must carry this cookie with this value; an empty name requires none.
  void SetRequiredCookie(const QByteArray& name, const QByteArray& value);

  // Listens on 127.0.0.1:Port; raises ERunError when that fails.
  void Start();
  // Closes the listener, then every client, last first.
  void Stop();
  // Ends every client's connection at once, as when a client leaves, and goes on listening; what runs for a
  // request (a script's interpreter and its process group) ends with its connection.
  void AbortClients();
  bool IsListening() const;
  int ClientCount() const { return int(FClients.size()); }

  // A request is served only to a loopback peer that names this server in Host and carries the
  // required cookie.
  virtual bool IsRequestAllowed(const THttpConnection& client) const;

  std::function<void()> OnServerStarted;
  std::function<void()> OnServerStopped;
  std::function<void(THttpConnection& client, int error)> OnClientConnect;
  std::function<void(THttpConnection& client, int error)> OnClientDisconnect;
  std::function<void(THttpConnection& client, THttpGetFlag& flags)> OnGetDocument;
  std::function<void(THttpConnection& client, THttpGetFlag& flags)> OnHeadDocument;
  std::function<void(THttpConnection& client, THttpGetFlag& flags)> OnPostDocument;
  std::function<void(THttpConnection& client, int error)> OnPostedData;

protected:
  virtual void TriggerServerStarted();
  virtual void TriggerServerStopped();
  virtual void TriggerClientConnect(THttpConnection& client, int error);
  virtual void TriggerClientDisconnect(THttpConnection& client, int error);
  virtual void TriggerGetDocument(THttpConnection& client, THttpGetFlag& flags);
  virtual void TriggerHeadDocument(THttpConnection& client, THttpGetFlag& flags);
  virtual void TriggerPostDocument(THttpConnection& client, THttpGetFlag& flags);
  virtual void TriggerPostedData(THttpConnection& client, int error);

private:
  friend class THttpConnection;
  void OnNewConnection(int descriptor, const QHostAddress& peer);
  bool MakeRoomForNewcomer();
  void RoomMayHaveChanged();
  void ReleaseClient(THttpConnection* client);
  char* SendPiece();

  QString FPort = QStringLiteral("80");
  THttpListener* FListener = nullptr;
  std::shared_ptr<TSocketPoller> FPoller;
  // Where pieces of a file are read on their way to a client; connections take turns, so one serves all.
  std::unique_ptr<char[]> FSendPiece;
  TClientFactory FClientClass;
  QByteArray FRequiredCookieName;
  QByteArray FRequiredCookieValue;
  // In the order they connected.
  std::vector<THttpConnection*> FClients;
  quint64 FArrivals = 0;
  QElapsedTimer FClock;
  // Lets the listener look again once the oldest incomplete head has waited its grace time.
  QTimer FEvictionTimer;
};
