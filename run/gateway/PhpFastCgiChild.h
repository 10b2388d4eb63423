// One resident php-cgi serving FastCGI on a listening socket given as its standard input, and the one
// connection it is talked to over. Before any request is answered the child must answer a management query
// on a connection of its own: an interpreter that does not speak FastCGI never reads the request at all, so
// the request can go elsewhere without having run.
#pragma once

#include "run/gateway/FastCgiRecords.h"
#include "run/gateway/PhpFastCgiPool.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QProcess;
class QSocketNotifier;

class TPhpFastCgiChild : public QObject {
public:
  TPhpFastCgiChild(const TPhpFastCgiSetup& setup, QObject* parent = nullptr);
  // Kills the process group and reaps the child.
  ~TPhpFastCgiChild() override;

  // Makes the socket and starts the process; false with error set when the socket cannot be made.
  bool Start(QString& error);
  const TPhpFastCgiSetup& Setup() const { return FSetup; }
  qint64 ProcessId() const;
  bool Busy() const { return FRequest != nullptr; }
  bool Alive() const { return !FGone; }
  // It has answered as a FastCGI server.
  bool Verified() const { return FVerified; }
  // Whether the next request can be given to it: alive, not busy and not about to retire.
  bool Free() const { return !FGone && !FRequest && !FRetiring; }

  // Sends the request; false when the child turned out to be gone before taking any of it.
  bool Serve(TPhpFastCgiRequest& request);
  void SetPaused(bool paused);
  // Kills the process and what it started; Gone follows on the event loop.
  void Kill();

  // Answered a request and is free again.
  std::function<void(TPhpFastCgiChild& child)> OnIdle;
  // The process is gone or useless. servesFastCgi is false when it never answered as a FastCGI server, with
  // reason saying why.
  std::function<void(TPhpFastCgiChild& child, bool servesFastCgi, const QString& reason)> OnGone;

private:
  void ReadProbe();
  void ReadAnswer();
  void DeliverRecords();
  void WriteRequest();
  void EndRequest(TCgiScriptRun::TEnd end);
  void ProcessFinished();
  void Fail(const QString& reason);
  // The interpreter ended (closed its connection, broke the protocol or exited): the request in hand is
  // finished with what arrived, and the child is gone.
  void Ended();
  void ReportGone(bool servesFastCgi, const QString& reason);
  void CloseSockets();
  void KillGroup();

  TPhpFastCgiSetup FSetup;
  QProcess* FProcess = nullptr;
  int FProbe = -1;
  int FSocket = -1;
  QSocketNotifier* FProbeNotifier = nullptr;
  QSocketNotifier* FReadNotifier = nullptr;
  QSocketNotifier* FWriteNotifier = nullptr;
  FastCgi::TRecordReader FProbeReader;
  FastCgi::TRecordReader FReader;
  QByteArray FOutgoing;
  qsizetype FOutgoingSent = 0;
  TPhpFastCgiRequest* FRequest = nullptr;
  QByteArray FStartupOutput;
  bool FVerified = false;
  bool FPaused = false;
  bool FProcessEnded = false;
  bool FRetiring = false;
  bool FGone = false;
  int FServed = 0;
  int FMaxRequests = 0;
};
