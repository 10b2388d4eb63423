// The editor's handling of its HTTP server's requests: plain files are left to the server, scripts run
// through the PHP CGI interpreter, resident over FastCGI, and their output is the answer. The interpreter runs the user's code as
// the user, so only a request carrying this run's access cookie, which only the editor's own preview
// browser is given, is served at all.
#pragma once

#include "run/server/HttpServer.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class TCgiScriptRequest;
class TPhpFastCgiPool;

// The connection class the gateway installs: the server's connection with the gateway's refusal pages.
class TMyHttpConnection : public THttpConnection {
public:
  using THttpConnection::THttpConnection;

  void Answer403() override;
  void Answer405();
};

class TCgiGateway : public QObject {
public:
  // Installs its handlers and connection class on server, which must outlive it or stop first.
  explicit TCgiGateway(TKwPhpHttpServer& server, QObject* parent = nullptr);
  ~TCgiGateway() override;

  // The interpreter of this run and the extra NAME=value lines of the run options; both are emptied when
  // the server stops.
  const QString& PhpPath() const { return FPhpPath; }
  void SetPhpPath(const QString& value) { FPhpPath = value; }
  const QString& ExtraEnvironment() const { return FExtraEnvironment; }
  void SetExtraEnvironment(const QString& value) { FExtraEnvironment = value; }
  // The document being run: its full file name, or the caption of an untitled sheet.
  const QString& RunningFileName() const { return FRunningFileName; }
  void SetRunningFileName(const QString& value) { FRunningFileName = value; }
  // The temporary copy run in place of a modified or untitled document; empty when the file itself runs.
  const QString& TempRunFileName() const { return FTempRunFileName; }
  void SetTempRunFileName(const QString& value) { FTempRunFileName = value; }
  // A file the editor has written: a resident interpreter that compiled it compiles it afresh.
  void FileSaved(const QString& fileName);
  // 0 idle, 1 the navigation of a run was started, 2 a document request has arrived since.
  int NavigateState() const { return FNavigateState; }
  void SetNavigateState(int value) { FNavigateState = value; }
  // The extensions (with their dot) run through the interpreter; loaded each time the server starts.
  const QStringList& ScriptExtensions() const { return FScriptExtensions; }
  // The most milliseconds a script may run before the time-out page replaces its answer.
  int CgiTimeOutMs() const { return FCgiTimeOutMs; }
  void SetCgiTimeOutMs(int value) { FCgiTimeOutMs = value; }
  // The most bytes of output kept from one script; more ends it with an error page.
  qint64 MaxScriptOutput() const { return FMaxScriptOutput; }
  void SetMaxScriptOutput(qint64 value) { FMaxScriptOutput = value; }

  // The cookie the preview browser must send to http://127.0.0.1:<port> with every request. Its value is
  // new each time the server starts and empty while it is stopped; scripts never see it.
  static QByteArray AccessCookieName();
  const QByteArray& AccessToken() const { return FAccessToken; }

  int RunningScripts() const { return int(FRequests.size()); }

  // Scripts run in resident interpreters over FastCGI (the default), or each request in a php-cgi of its own,
  // as they do anyway when the interpreter cannot serve FastCGI.
  bool ResidentInterpreters() const { return FResidentInterpreters; }
  void SetResidentInterpreters(bool value) { FResidentInterpreters = value; }
  TPhpFastCgiPool& Interpreters() const { return *FInterpreters; }

  // The lines a script wrote to standard error, with the file that was run.
  std::function<void(const QString& fileToRun, const QStringList& lines)> OnScriptMessages;

  void HttpServerServerStarted();
  void HttpServerServerStopped();
  void HttpServerGetDocument(THttpConnection& client, THttpGetFlag& flags);
  // A script runs as for GET and only its headers are sent.
  void HttpServerHeadDocument(THttpConnection& client, THttpGetFlag& flags);
  void HttpServerPostDocument(THttpConnection& client, THttpGetFlag& flags);
  void HttpServerPostedData(THttpConnection& client, int error);

private:
  // The script a request runs: its path inside the folder, the file run for it, and the path info after it.
  struct TScriptTarget {
    bool Found = false;
    QString Document;
    QString FileToRun;
    QString PathInfo;
  };

  bool IsScriptFile(const QString& fileName) const;
  bool IsRunning(const THttpConnection& client, const QString& document) const;
  TScriptTarget FindScript(const THttpConnection& client) const;
  void ServeDocument(THttpConnection& client, THttpGetFlag& flags);
  bool RefuseIfNotAllowed(THttpConnection& client);
  // 404 for a file that is not there, else 405: only scripts take a POST.
  void RefusePost(THttpConnection& client);
  QString WorkDirFor(const QString& fileToRun) const;
  void RunPhpCgi(THttpConnection& client, const TScriptTarget& script, const QByteArray& body);
  void ScriptEnded(TCgiScriptRequest& request, QStringList messages, bool fellBack);
  void SendScriptOutput(THttpConnection& client, const QByteArray& output);
  void NewAccessToken(bool listening);
  void StopScripts();
  void UpdateBusyCursor();

  QPointer<TKwPhpHttpServer> FServer;
  QString FPhpPath;
  QString FExtraEnvironment;
  QString FRunningFileName;
  QString FTempRunFileName;
  int FNavigateState = 0;
  QStringList FScriptExtensions;
  int FCgiTimeOutMs = 5000;
  qint64 FMaxScriptOutput = 256LL * 1024 * 1024;
  QByteArray FAccessToken;
  QList<TCgiScriptRequest*> FRequests;
  TPhpFastCgiPool* FInterpreters = nullptr;
  bool FResidentInterpreters = true;
  bool FBusyCursor = false;
};
