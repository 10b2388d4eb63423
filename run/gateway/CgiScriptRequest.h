// One script request from its start to the end of its answer: the run of the interpreter, the clock that
// limits it, and the answer sent on to the connection as it comes, with the interpreter held back while the
// client has not taken what was sent.
#pragma once

#include "run/gateway/CgiAnswerStream.h"
#include "run/gateway/CgiScriptRun.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class THttpConnection;

class TCgiScriptRequest : public QObject {
public:
  using TRunFactory = std::function<TCgiScriptRun*()>;

  // A child of client: a client that goes away ends the request and kills its interpreter. The clock counts
  // the script's own time, not the time its output waits for a slow client; past timeOutMs, or past
  // maxOutputBytes of output, the interpreter is killed. An answer not yet begun is then replaced by a page; one
  // already on its way is cut off.
  TCgiScriptRequest(THttpConnection& client, const QString& fileToRun, int timeOutMs, qint64 maxOutputBytes);
  ~TCgiScriptRequest() override;

  // Runs the request on run, which it takes over; a run that finds no resident interpreter is replaced by the
  // one fallback makes.
  void Start(TCgiScriptRun* run, TRunFactory fallback);
  // Kills the interpreter at once; no answer is sent and OnDone is not called.
  void Stop();

  const QString& FileToRun() const { return FFileToRun; }

  // Once, when the interpreter's part is over: what it wrote to standard error, and whether the request had to
  // leave the resident interpreters for a process of its own.
  std::function<void(TCgiScriptRequest& request, const QStringList& errors, bool fellBack)> OnDone;

private:
  void Run(TCgiScriptRun* run);
  void Output(const QByteArray& chunk);
  void Ended(TCgiScriptRun::TEnd end);
  void TimedOut();
  void Abandon(const QByteArray& page);
  void CutOff();
  void Send(const QByteArray& bytes);
  void SendWhole(const QByteArray& answer);
  void SendPage(const QByteArray& cgiPage);
  void SetPaused(bool paused);
  void StartClock();
  void Done();

  QPointer<THttpConnection> FClient;
  QString FFileToRun;
  int FTimeOutMs;
  qint64 FMaxOutputBytes;
  TCgiScriptRun* FRun = nullptr;
  TRunFactory FFallback;
  TCgiAnswerStream FAnswer;
  QPointer<TAnswerPipe> FPipe;
  QTimer FClock;
  QElapsedTimer FRunning;
  qint64 FUsedMs = 0;
  qint64 FOutputBytes = 0;
  bool FStarted = false;
  bool FPaused = false;
  bool FFellBack = false;
  bool FDone = false;
};
