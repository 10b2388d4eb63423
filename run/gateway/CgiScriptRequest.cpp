// A script request's run and answer.
#include "run/gateway/CgiScriptRequest.h"

#include "run/gateway/CgiAnswer.h"
#include "run/server/HttpServer.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// An answer that ends within this goes out whole, with its length; a longer one is streamed.
constexpr qint64 HoldBytes = 1024 * 1024;
// Answer bytes waiting for the connection beyond which the interpreter is held back, and below which it
// goes on; the connection itself queues a little more for its socket.
constexpr qint64 PipeHighMark = 256 * 1024;
constexpr qint64 PipeLowMark = 64 * 1024;

bool IsHead(const THttpConnection& client) {
  return client.Request().RequestMethod == "HEAD";
}

} // namespace

TCgiScriptRequest::TCgiScriptRequest(THttpConnection& client, const QString& fileToRun, int timeOutMs,
                                     qint64 maxOutputBytes)
    : QObject(&client), FClient(&client), FFileToRun(fileToRun), FTimeOutMs(timeOutMs),
      FMaxOutputBytes(maxOutputBytes), FAnswer(client.RequestVersion(), !IsHead(client), HoldBytes) {
  FClock.setSingleShot(true);
  // A coarse timer may fire up to 5% early: a script would be cut off a quarter second before its limit.
  FClock.setTimerType(Qt::PreciseTimer);
  connect(&FClock, &QTimer::timeout, this, &TCgiScriptRequest::TimedOut);
}

TCgiScriptRequest::~TCgiScriptRequest() {
  if (FPipe)
    FPipe->SetDrainedHandler(0, nullptr);
  if (FRun && !FDone)
    FRun->Kill();
}

void TCgiScriptRequest::Start(TCgiScriptRun* run, TRunFactory fallback) {
  FFallback = std::move(fallback);
  // The wait for a free interpreter is bounded by the same time as the script.
  StartClock();
  Run(run);
}

void TCgiScriptRequest::Run(TCgiScriptRun* run) {
  FRun = run;
  FRun->setParent(this);
  FRun->OnStarted = [this] {
    FStarted = true;
    StartClock();
  };
  FRun->OnOutput = [this](const QByteArray& chunk) { Output(chunk); };
  FRun->OnEnd = [this](TCgiScriptRun::TEnd end) { Ended(end); };
  FRun->Start();
}

void TCgiScriptRequest::Stop() {
  FDone = true;
  FClock.stop();
  if (FPipe)
    FPipe->SetDrainedHandler(0, nullptr);
  if (FRun)
    FRun->Kill();
}

void TCgiScriptRequest::StartClock() {
  FUsedMs = 0;
  FRunning.start();
  if (!FPaused)
    FClock.start(FTimeOutMs);
}

void TCgiScriptRequest::SetPaused(bool paused) {
  if (FPaused == paused || FDone)
    return;
  FPaused = paused;
  if (paused) {
    FUsedMs += FRunning.elapsed();
    FClock.stop();
  } else {
    FRunning.start();
    FClock.start(int(std::max<qint64>(0, FTimeOutMs - FUsedMs)));
  }
  FRun->SetPaused(paused);
}

void TCgiScriptRequest::Output(const QByteArray& chunk) {
  if (FDone)
    return;
  FOutputBytes += chunk.size();
  if (FOutputBytes > FMaxOutputBytes)
    return Abandon(OutputTooLargeAnswer(FMaxOutputBytes));
  const QByteArray bytes = FAnswer.Add(chunk);
  if (FAnswer.Failed()) {
    FRun->Kill();
    SendWhole(bytes);
    return Done();
  }
  Send(bytes);
}

void TCgiScriptRequest::Ended(TCgiScriptRun::TEnd end) {
  if (FDone)
    return;
  switch (end) {
  case TCgiScriptRun::TEnd::Unavailable:
    if (FFallback) {
      // Nothing of the request ran: it starts over in a process of its own.
      FFellBack = true;
      TCgiScriptRun* old = std::exchange(FRun, nullptr);
      old->OnOutput = nullptr;
      old->OnEnd = nullptr;
      old->deleteLater();
      Run(std::exchange(FFallback, nullptr)());
      return;
    }
    SendPage(const_Answer_PHPPathError());
    break;
  case TCgiScriptRun::TEnd::FailedToStart:
    SendPage(const_Answer_PHPPathError());
    break;
  case TCgiScriptRun::TEnd::Cut:
    // Never delivered as a whole answer.
    if (FAnswer.Streaming())
      CutOff();
    else if (FClient)
      SendWhole(BadGatewayAnswer(FClient->RequestVersion(), "The PHP interpreter ended before its answer was complete.",
                                 !IsHead(*FClient)));
    break;
  case TCgiScriptRun::TEnd::Finished: {
    const QByteArray rest = FAnswer.Finish();
    if (FAnswer.Streaming()) {
      if (FPipe) {
        FPipe->Append(rest);
        FPipe->CloseInput();
      }
    } else {
      SendWhole(rest);
    }
    break;
  }
  }
  Done();
}

void TCgiScriptRequest::TimedOut() {
  if (FDone)
    return;
  Abandon(FStarted ? const_Answer_TimeOut() : InterpretersBusyAnswer());
}

// The interpreter is killed; an answer not begun becomes page, one on its way is cut off.
void TCgiScriptRequest::Abandon(const QByteArray& page) {
  FRun->Kill();
  if (!FAnswer.Streaming())
    SendPage(page);
  else
    CutOff();
  Done();
}

// An answer on its way ends so that the client cannot take it for whole: a chunked one without its last chunk,
// one that only the end of the connection ends with the connection reset.
void TCgiScriptRequest::CutOff() {
  if (!FClient)
    return;
  if (FAnswer.Chunked())
    FClient->Abort();
  else
    FClient->Reset();
}

void TCgiScriptRequest::Send(const QByteArray& bytes) {
  if (bytes.isEmpty() || !FClient)
    return;
  if (!FPipe) {
    auto pipe = std::make_unique<TAnswerPipe>();
    FPipe = pipe.get();
    FPipe->SetDrainedHandler(PipeLowMark, [this] { SetPaused(false); });
    FPipe->Append(bytes);
    FClient->SetDocStream(std::move(pipe));
    FClient->SendStream();
  } else {
    FPipe->Append(bytes);
  }
  if (FPipe && FPipe->Buffered() > PipeHighMark)
    SetPaused(true);
}

void TCgiScriptRequest::SendWhole(const QByteArray& answer) {
  if (FClient)
    FClient->SendAnswer(answer);
}

void TCgiScriptRequest::SendPage(const QByteArray& cgiPage) {
  if (FClient)
    SendWhole(CgiOutputToHttpAnswer(FClient->RequestVersion(), cgiPage, !IsHead(*FClient)));
}

void TCgiScriptRequest::Done() {
  if (FDone)
    return;
  FDone = true;
  FClock.stop();
  if (FPipe)
    FPipe->SetDrainedHandler(0, nullptr);
  const QStringList errors = FRun ? FRun->ErrorLines() : QStringList();
  if (auto handler = OnDone)
    handler(*this, errors, FFellBack);
}
