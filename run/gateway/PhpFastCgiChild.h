// One resident php-cgi serving FastCGI on a listening socket given as its standard input. Before any request is
// answered the child must answer a management query on a connection of its own: an interpreter that does not
// speak FastCGI never reads the request at all, so the request can go elsewhere without having run.
//
// Each request gets a connection of its own, opened when the request is sent and closed once it is answered,
// and an id of its own: whatever a script leaves running (a forked copy of the interpreter, a program holding
// the connection) can reach no other request's answer. Nor does it live on: php-cgi passes its listening
// socket to every program a script starts, so an interpreter whose script left any process below its keeper,
// or replaced the interpreter through exec (with php-cgi itself included), ends with all of them once its answer
// is complete, or, for an exec that came after that, before another request is offered on that socket.
// An idle child holds no connection, so php-cgi waits in accept, where it has no time limit, instead of
// dropping a connection that brings no request in time.
#pragma once

#include "run/gateway/FastCgiRecords.h"
#include "run/gateway/PhpFastCgiPool.h"
#include "run/server/SocketPoller.h"

#include "platform/core/KeptProgram.h"

#include <QByteArray>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <sys/un.h>

class QProcess;
class QSocketNotifier;

class TPhpFastCgiChild : public QObject, public TPolledSocket {
public:
  // Its request connections are watched by poller.
  TPhpFastCgiChild(const TPhpFastCgiSetup& setup, std::shared_ptr<TSocketPoller> poller, QObject* parent = nullptr);
  // Ends the interpreter and all below it.
  ~TPhpFastCgiChild() override;

  // Makes the socket and starts the process; false with error set when the socket cannot be made.
  bool Start(QString& error);
  const TPhpFastCgiSetup& Setup() const { return FSetup; }
  // The interpreter's id; 0 until it has answered as a FastCGI server.
  qint64 ProcessId() const;
  bool Busy() const { return FRequest != nullptr; }
  bool Alive() const { return !FGone; }
  // It has answered as a FastCGI server.
  bool Verified() const { return FVerified; }
  // It has taken its last request and ends once that is answered.
  bool Retiring() const { return FRetiring; }
  // Whether the next request can be given to it: alive, not busy and not retiring.
  bool Free() const { return !FGone && !FRequest && !FRetiring; }

  // Sends the request; false when the child turned out to be gone before taking any of it.
  bool Serve(TPhpFastCgiRequest& request);
  void SetPaused(bool paused);
  // Ends the interpreter and all that its scripts started; Gone follows on the event loop.
  void Kill();

  // Files changed since it may have compiled them, which its cache must drop before its next request; all
  // when anything may have changed.
  void AddStale(const QStringList& paths, bool all);
  bool HasStale() const { return FStaleAll || !FStale.isEmpty(); }
  // The stale files, separated by NUL, or "*" for all; the set is empty afterwards.
  QByteArray TakeStale();

  // Answered a request and is free again.
  std::function<void(TPhpFastCgiChild& child)> OnIdle;
  // Took its last request: a replacement can start now, so that none has to be waited for.
  std::function<void(TPhpFastCgiChild& child)> OnRetiring;
  // The process is gone or useless. servesFastCgi is false when it never answered as a FastCGI server, with
  // reason saying why.
  std::function<void(TPhpFastCgiChild& child, bool servesFastCgi, const QString& reason)> OnGone;

  // Removes the socket names that editors which were killed left in the temporary folder.
  static void RemoveStaleSockets();

private:
  void OnReadable() override;
  void OnWritable() override;
  void ReadProbe();
  bool OpenConnection();
  void CloseConnection();
  void ReadAnswer();
  void DeliverRecords();
  void Answered();
  void WriteRequest();
  void SetWriteWanted(bool wanted);
  void EndRequest(TCgiScriptRun::TEnd end);
  void ProcessFinished();
  void Fail(const QString& reason);
  // The interpreter ended or broke off (closed its connection, exited), something other than the request's own
  // answer came, or the script left processes behind: a request in hand is cut off with what arrived, and the
  // interpreter ends with all below it and is gone.
  void Ended();
  bool AttachInterpreter();
  bool LeftProcessesBehind();
  void ReportGone(bool servesFastCgi, const QString& reason);
  void CloseSockets();
  void EndInterpreter();

  TPhpFastCgiSetup FSetup;
  QProcess* FProcess = nullptr;
  sockaddr_un FAddress{};
  bool FBound = false;
  int FProbe = -1;
  int FSocket = -1;
  // The interpreter below its keeper, found once it has answered.
  TKeptProgram FKept;
  QSocketNotifier* FProbeNotifier = nullptr;
  std::shared_ptr<TSocketPoller> FPoller;
  bool FWriteWanted = false;
  FastCgi::TRecordReader FProbeReader;
  FastCgi::TRecordReader FReader;
  QByteArray FOutgoing;
  qsizetype FOutgoingSent = 0;
  TPhpFastCgiRequest* FRequest = nullptr;
  quint16 FRequestId = 0;
  QByteArray FStartupOutput;
  bool FVerified = false;
  bool FPaused = false;
  // Inside the read of the end of an answer, where the process's end waits until the answer is handed on.
  bool FAnswering = false;
  bool FProcessEnded = false;
  bool FRetiring = false;
  bool FGone = false;
  int FServed = 0;
  int FMaxRequests = 0;
  QSet<QString> FStale;
  bool FStaleAll = false;
};
