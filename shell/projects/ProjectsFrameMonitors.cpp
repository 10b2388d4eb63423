// The projects pane's folder watch: up to five subtree watchers cover the folders of the listed files, and a
// change on disk rebuilds the list at the next tick of the timer.
#include "shell/projects/FolderMonitor.h"
#include "shell/projects/ProjectMonitorPaths.h"
#include "shell/projects/ProjectsFrame.h"

#include <QTimer>

namespace {

constexpr int RefreshIntervalMs = 5000;

} // namespace

void TProjectsFrameForm::CreateFolderMonitors() {
  // The first watcher also hears attribute changes.
  constexpr uint32_t Common = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
                              FILE_NOTIFY_CHANGE_LAST_WRITE;
  TFolderMonitor** monitors[FolderMonitorCount] = {&abfFolderMonitor1, &abfFolderMonitor2, &abfFolderMonitor3,
                                                   &abfFolderMonitor4, &abfFolderMonitor5};
  for (int i = 0; i < FolderMonitorCount; ++i) {
    auto* monitor = new TFolderMonitor(i == 0 ? Common | FILE_NOTIFY_CHANGE_ATTRIBUTES : Common, this);
    monitor->setObjectName(QStringLiteral("abfFolderMonitor%1").arg(i + 1));
    monitor->SetWatchSubTree(true);
    monitor->OnChange = [this] { abfFolderMonitor1Change(); };
    *monitors[i] = monitor;
  }
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(RefreshIntervalMs);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  Timer1->start();
}

TFolderMonitor* TProjectsFrameForm::FolderMonitor(int index) const {
  TFolderMonitor* const monitors[FolderMonitorCount] = {abfFolderMonitor1, abfFolderMonitor2, abfFolderMonitor3,
                                                        abfFolderMonitor4, abfFolderMonitor5};
  return monitors[index];
}

void TProjectsFrameForm::StopMonitors() {
  for (int i = 0; i < FolderMonitorCount; ++i) {
    FolderMonitor(i)->SetActive(false);
    FolderMonitor(i)->SetFolder(QString());
  }
}

// Watchers are armed in order from a stopped state, so the active ones are always the first.
void TProjectsFrameForm::CheckMonitors(const QString& fileName) {
  QStringList active;
  for (int i = 0; i < FolderMonitorCount && FolderMonitor(i)->Active(); ++i)
    active << FolderMonitor(i)->Folder();
  const TMonitorChoice choice = ChooseMonitor(active, fileName, FolderMonitorCount);
  if (choice.Monitor < 0)
    return;
  TFolderMonitor* monitor = FolderMonitor(choice.Monitor);
  monitor->SetFolder(choice.Folder);
  monitor->SetActive(true);
}

void TProjectsFrameForm::abfFolderMonitor1Change() {
  FFolderChanged = true;
}

void TProjectsFrameForm::Timer1Timer() {
  if (FFolderChanged)
    RefreshList();
}
