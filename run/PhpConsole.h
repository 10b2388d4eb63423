// One run of the PHP CGI interpreter for one script request: the request body on its standard input, its
// standard output collected as bytes and its standard error as lines, ended when it takes too long.
#pragma once

#include "run/PhpInterpreter.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class QProcess;

class TPHPConsole : public QObject {
public:
  enum class TEnd { Running, Finished, TimedOut, FailedToStart, OutputTooLarge };

  explicit TPHPConsole(QObject* parent = nullptr);
  // A child still running is killed and reaped.
  ~TPHPConsole() override;

  // Starts call with exactly this environment, in a session of its own; input is written once the child
  // runs, then its input is closed. After timeOutMs the child and its process group are killed and the run
  // ends as TimedOut; output beyond maxOutputBytes kills them too, ending the run as OutputTooLarge, so a
  // runaway script cannot exhaust the editor's memory.
  void Start(const TProgramCall& call, const QStringList& environment, const QByteArray& input, int timeOutMs,
             qint64 maxOutputBytes);
  // Kills the child and whatever it started at once; OnDone is not called.
  void Stop();

  bool Done() const { return FEnd != TEnd::Running; }
  TEnd End() const { return FEnd; }
  const QByteArray& Output() const { return FOutput; }
  // The non-empty lines the child wrote to standard error (the first MiB of it).
  QStringList ErrorLines() const;

  // Called once when the run ends by itself, on the event loop; the handler may deleteLater the console.
  std::function<void(TPHPConsole& sender)> OnDone;

private:
  void ReadOutput();
  void ReadErrors();
  void Finish(TEnd end);
  void KillGroup();
  void ReleaseProcess();

  QProcess* FProcess = nullptr;
  QTimer FTimer;
  QByteArray FInput;
  QByteArray FOutput;
  QByteArray FErrors;
  qint64 FMaxOutputBytes = 0;
  bool FKilledForTime = false;
  TEnd FEnd = TEnd::Running;
};
