// One run of the PHP CGI interpreter for one script request, whoever does it (a resident FastCGI interpreter
// or a process of its own): its output handed on as it comes, held back while the answer cannot take more.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <functional>

class TCgiScriptRun : public QObject {
public:
  enum class TEnd {
    Finished,      // the script ended; everything it wrote has been handed on
    Cut,           // the interpreter ended before its answer did; what it wrote has been handed on
    FailedToStart, // no interpreter could be started
    Unavailable    // no resident interpreter can take it; nothing of it ran
  };

  using QObject::QObject;

  // The script's standard output, piece by piece in order.
  std::function<void(const QByteArray& chunk)> OnOutput;
  // An interpreter has taken the request (at once for a process of its own; when one is free for a resident one).
  std::function<void()> OnStarted;
  // Once, when the run is over by itself; never after Kill. The handler may deleteLater the run.
  std::function<void(TEnd end)> OnEnd;

  virtual void Start() = 0;
  // While paused no output is read: the interpreter waits on its full pipe or socket.
  virtual void SetPaused(bool paused) = 0;
  // Ends the interpreter running the request with whatever it started, at once; no events follow.
  virtual void Kill() = 0;

  // The non-empty lines the interpreter wrote to standard error for this request (the first MiB of it).
  QStringList ErrorLines() const;

protected:
  void AddErrors(const QByteArray& bytes);

private:
  QByteArray FErrors;
};
