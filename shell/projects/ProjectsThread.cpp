// The worker that reads the current project's file list.
#include "shell/projects/ProjectsThread.h"

#include <QtDebug>

#include <exception>

TCreateListThread::TCreateListThread(QObject* receiver, std::string projectsIniPath, std::string section,
                                     QStringList scriptExtensions, TRowsReady rowsReady)
    : FReceiver(receiver), FIniPath(std::move(projectsIniPath)), FSection(std::move(section)),
      FScriptExtensions(std::move(scriptExtensions)), FRowsReady(std::move(rowsReady)) {}

TCreateListThread::~TCreateListThread() {
  {
    const std::lock_guard<std::mutex> lock(FLock);
    FStopAsked = true;
  }
  FWake.notify_all();
  wait();
}

int TCreateListThread::Resume() {
  int pass;
  {
    const std::lock_guard<std::mutex> lock(FLock);
    pass = ++FRequested;
  }
  FWake.notify_all();
  return pass;
}

void TCreateListThread::Stop() {
  *FStopped = true;
  {
    const std::lock_guard<std::mutex> lock(FLock);
    FStopAsked = true;
  }
  FWake.notify_all();
}

void TCreateListThread::run() {
  for (;;) {
    int pass;
    {
      std::unique_lock<std::mutex> lock(FLock);
      FWake.wait(lock, [this] { return FStopAsked || FRequested > FStarted; });
      if (FStopAsked)
        return;
      pass = FStarted = FRequested;
    }
    std::optional<std::vector<TProjectFileRow>> rows;
    try {
      // A reader of its own: the user-interface thread writes the file meanwhile, each write replacing it whole.
      const TProjectsFile file(FIniPath);
      rows = ReadProjectFileRows(file, FSection, FScriptExtensions);
    } catch (const std::exception& error) {
      // The list stays as it was shown; the next change or command tries again.
      qWarning("The project's file list could not be read: %s", error.what());
    }
    // The receiver's event loop runs the hand-over; it is dropped when the receiver is gone or the worker was
    // stopped before it ran.
    QMetaObject::invokeMethod(
        FReceiver,
        [stopped = FStopped, rowsReady = FRowsReady, pass, rows = std::move(rows)]() mutable {
          if (!*stopped)
            rowsReady(pass, std::move(rows));
        },
        Qt::QueuedConnection);
  }
}
