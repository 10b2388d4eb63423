// One run of the PHP CGI interpreter in a process of its own for one script request: the request body on its
// standard input, its standard output handed on as it comes through a pipe that is read only while the
// answer can take more, its standard error collected as lines.
#pragma once

#include "run/gateway/CgiScriptRun.h"
#include "run/launch/PhpInterpreter.h"

class QProcess;
class QSocketNotifier;

class TPHPConsole : public TCgiScriptRun {
public:
  // Runs call with exactly this environment under the keeper, which ends whatever the script leaves running
  // when the interpreter ends; input is written once the child runs, then its input is closed.
  TPHPConsole(const TProgramCall& call, const QStringList& environment, const QByteArray& input,
              QObject* parent = nullptr);
  // A child still running is ended with all below it.
  ~TPHPConsole() override;

  void Start() override;
  void SetPaused(bool paused) override;
  void Kill() override;

  bool Done() const { return FDone; }

private:
  void ReadOutput();
  void ProcessEnded();
  void CloseOutput();
  void Finish(TEnd end);
  void ReleaseProcess();

  TProgramCall FCall;
  QStringList FEnvironment;
  QByteArray FInput;
  QProcess* FProcess = nullptr;
  int FOutput = -1;
  QSocketNotifier* FOutputNotifier = nullptr;
  bool FPaused = false;
  bool FProcessEnded = false;
  bool FCrashed = false;
  bool FDone = false;
};
