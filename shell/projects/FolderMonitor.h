// A watcher of a folder and, when asked, every folder below it, reporting any change of the kinds its filter
// names; made of the explorer's folder change notices, one notice per folder.
#pragma once

#include "shell/explorers/ShellTreeMonitor.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TFolderMonitor : public QObject {
  Q_OBJECT

public:
  // A subtree larger than this is watched in its first folders only (nearest first), so one watcher cannot use
  // up the system's watches.
  static constexpr int MaxWatchedFolders = 1000;

  explicit TFolderMonitor(uint32_t notifyFilters, QObject* parent = nullptr);
  ~TFolderMonitor() override;

  const QString& Folder() const { return FFolder; }
  // Setting the folder of an active watcher moves the watch.
  void SetFolder(const QString& folder);
  bool Active() const { return FActive; }
  // A folder that does not exist is not watched; activating stays set, so setting it again retries.
  void SetActive(bool active);
  bool WatchSubTree() const { return FWatchSubTree; }
  void SetWatchSubTree(bool watch);
  // The folders watched now.
  int WatchedFolderCount() const { return static_cast<int>(FWatches.size()); }

  // Runs on the event loop after a change settled; may change or deactivate the watcher.
  std::function<void()> OnChange;

private:
  void Arm();
  void Disarm();
  void Changed();

  TFolderChangeNotifier FNotifier;
  std::vector<std::unique_ptr<TFolderWatch>> FWatches;
  QString FFolder;
  bool FActive = false;
  bool FWatchSubTree = true;
};
