// Change notices for the file explorer tree: one inotify instance on the event loop watches the listed
// folders and reports each changed folder once its changes have quietened; the mount table says when volumes
// come and go.
#pragma once

#include <QElapsedTimer>
#include <QMultiHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;
class TFolderChangeNotifier;

// Which changes of a folder's entries count: names of files, names of folders, attributes, sizes and writes.
enum : uint32_t {
  FILE_NOTIFY_CHANGE_FILE_NAME = 1,
  FILE_NOTIFY_CHANGE_DIR_NAME = 2,
  FILE_NOTIFY_CHANGE_ATTRIBUTES = 4,
  FILE_NOTIFY_CHANGE_SIZE = 8,
  FILE_NOTIFY_CHANGE_LAST_WRITE = 16,
};

// The watch of one folder, owned by whoever wants to hear of its changes; destroying it ends the watch.
class TFolderWatch {
public:
  ~TFolderWatch();
  TFolderWatch(const TFolderWatch&) = delete;
  TFolderWatch& operator=(const TFolderWatch&) = delete;

  // The folder could not be watched: missing, not a folder, not readable, or the system's limit of watches
  // was reached. A failed watch stays failed; watch the folder again to retry.
  bool Failed() const { return FFailed; }

private:
  friend class TFolderChangeNotifier;
  TFolderWatch(TFolderChangeNotifier* notifier, std::function<void()> onChange)
      : FNotifier(notifier), FOnChange(std::move(onChange)) {}

  TFolderChangeNotifier* FNotifier;
  std::function<void()> FOnChange;
  // The key in the notifier's table: the inotify descriptor while the watch lives, a negative number of its
  // own once the system has ended it (the folder was deleted or unmounted).
  int FKey = 0;
  bool FLive = false;
  bool FFailed = false;
};

class TFolderChangeNotifier : public QObject {
  Q_OBJECT

public:
  // A folder's changes are reported once no further change came for QuietMs, or MaxDelayMs after the first
  // one when the folder never quietens.
  explicit TFolderChangeNotifier(int quietMs = 200, int maxDelayMs = 1000, QObject* parent = nullptr);
  ~TFolderChangeNotifier() override;

  // Watches the folder itself, not its subfolders. OnChange runs on the event loop; it may destroy watches,
  // its own included. Two watches of one folder share the system's watch.
  std::unique_ptr<TFolderWatch> Watch(const QString& folder, std::function<void()> onChange);

  uint32_t Filter() const { return FFilter; }
  // Applies to every watch from the next change on; sizes and writes are only heard by watches made after the
  // filter asked for them.
  void SetFilter(uint32_t filter) { FFilter = filter; }

private:
  friend class TFolderWatch;
  void Detach(TFolderWatch* watch);
  void ReadEvents();
  bool Counts(uint32_t mask) const;
  void EndWatches(int descriptor);
  void MarkPending(int key);
  void Flush();

  int FFd = -1;
  QSocketNotifier* FReadNotifier = nullptr;
  QMultiHash<int, TFolderWatch*> FWatches;
  QSet<int> FPending;
  bool FAllPending = false; // the system's queue overflowed: changes were lost anywhere
  QTimer FQuietTimer;
  QElapsedTimer FFirstPending;
  int FQuietMs;
  int FMaxDelayMs;
  int FNextEndedKey = -1;
  uint32_t FFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES;
  bool FLimitReported = false;
};

// Watches the system's mount table and reports the user volumes (see IsUserVolume) that were mounted or
// unmounted since the last report, once the table has been still for a moment.
class TMountTableNotifier : public QObject {
  Q_OBJECT

public:
  explicit TMountTableNotifier(QObject* parent = nullptr);
  ~TMountTableNotifier() override;

  std::function<void(const QStringList& changedRoots)> OnVolumesChanged;

private:
  void Check();

  int FFd = -1;
  QSocketNotifier* FNotifier = nullptr;
  QTimer FQuietTimer;
  QStringList FRoots;
};
