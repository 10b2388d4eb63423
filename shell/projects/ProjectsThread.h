// The worker that reads the current project's file list: it runs a pass when started and each time it is
// resumed, reading Projects.ini on its own thread and handing the rows to the user-interface thread.
#pragma once

#include "shell/projects/ProjectFileList.h"

#include <QObject>
#include <QStringList>
#include <QThread>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class TCreateListThread : public QThread {
  Q_OBJECT

public:
  // Runs on the receiver's thread with the rows of pass number `pass` (counted from 1 by Resume), or nothing when
  // the file could not be read.
  using TRowsReady = std::function<void(int pass, std::optional<std::vector<TProjectFileRow>> rows)>;

  // The worker starts waiting; Resume runs the first pass. The section is fixed: another project has a worker of
  // its own.
  TCreateListThread(QObject* receiver, std::string projectsIniPath, std::string section, QStringList scriptExtensions,
                    TRowsReady rowsReady);
  ~TCreateListThread() override;

  // Asks for one more pass and returns its number; resumes made during a pass give one pass after it, which sees
  // every change made before them. Call on the receiver's thread.
  int Resume();
  // Ends the worker after the pass it is in; no rows reach the receiver after this call, not even those already
  // on their way. Call on the receiver's thread.
  void Stop();
  bool Stopped() const { return *FStopped; }

protected:
  void run() override;

private:
  QObject* FReceiver;
  std::string FIniPath;
  std::string FSection;
  QStringList FScriptExtensions;
  TRowsReady FRowsReady;
  // Shared with the queued hand-overs, which may run after the worker is gone; read and written only on the
  // receiver's thread.
  std::shared_ptr<bool> FStopped = std::make_shared<bool>(false);

  std::mutex FLock;
  std::condition_variable FWake;
  int FRequested = 0; // guarded by FLock
  int FStarted = 0;   // guarded by FLock
  bool FStopAsked = false; // guarded by FLock
};
