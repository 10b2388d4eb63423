// Records a console runner's events as readable strings and waits for the end of a run.
#pragma once

#include "run/console/ConsoleRunner.h"

#include <QString>
#include <QStringList>

// Events as "Start", "Line:a", "Prompt:login> ", "Error:...", "Status:...", "PreTerminate", "Done";
// CR and LF inside a line show as \r and \n.
class TConsoleRecorder {
public:
  explicit TConsoleRecorder(TCustomGUI2Console& console);

  // Processes events until OnDone, at most timeoutMs; false on time-out.
  bool WaitForDone(int timeoutMs = 10000);

  QStringList Events;
  QString CommandLine;
  int DoneCount = 0;
};

// "/bin/sh -c script" on the console.
void SetShellCommand(TCustomGUI2Console& console, const QString& script);
