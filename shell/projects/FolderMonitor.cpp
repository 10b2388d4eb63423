// A watcher of a folder and its subtree.
#include "shell/projects/FolderMonitor.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <deque>

TFolderMonitor::TFolderMonitor(uint32_t notifyFilters, QObject* parent) : QObject(parent), FNotifier(200, 1000, this) {
  FNotifier.SetFilter(notifyFilters);
}

TFolderMonitor::~TFolderMonitor() = default;

void TFolderMonitor::SetFolder(const QString& folder) {
  if (folder == FFolder)
    return;
  FFolder = folder;
  if (FActive)
    Arm();
}

void TFolderMonitor::SetActive(bool active) {
  if (active && FActive && !FWatches.empty())
    return;
  FActive = active;
  if (active)
    Arm();
  else
    Disarm();
}

void TFolderMonitor::SetWatchSubTree(bool watch) {
  FWatchSubTree = watch;
  if (FActive)
    Arm();
}

void TFolderMonitor::Disarm() {
  FWatches.clear();
}

// Folders nearest the top first; links to folders are not followed, so a loop of links cannot run away.
void TFolderMonitor::Arm() {
  Disarm();
  if (FFolder.isEmpty() || !QFileInfo(FFolder).isDir())
    return;
  std::deque<QString> queue{QDir::cleanPath(FFolder)};
  while (!queue.empty() && static_cast<int>(FWatches.size()) < MaxWatchedFolders) {
    const QString folder = queue.front();
    queue.pop_front();
    std::unique_ptr<TFolderWatch> watch = FNotifier.Watch(folder, [this] { Changed(); });
    if (watch->Failed())
      continue;
    FWatches.push_back(std::move(watch));
    if (!FWatchSubTree)
      break;
    const QStringList subfolders = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden |
                                                              QDir::NoSymLinks);
    for (const QString& name : subfolders)
      queue.push_back(folder + QLatin1Char('/') + name);
  }
}

// Folders may have come or gone below, so the subtree is armed afresh before the change is told; this runs
// inside the notifier's report, which allows its watches to be destroyed.
void TFolderMonitor::Changed() {
  if (!FActive)
    return;
  if (FWatchSubTree)
    Arm();
  if (OnChange)
    OnChange();
}
