// Change notices for the file explorer tree.
#include "shell/explorers/ShellTreeMonitor.h"

#include "shell/explorers/ShellNamespace.h"

#include <QFile>
#include <QSocketNotifier>
#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The folder's own entries coming and going or changing attributes, and the folder being unmounted (which
// replaces all of them). The folder's own deletion or move is left to its parent's watch.
constexpr uint32_t WatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_ONLYDIR;
// Writes are frequent, so they are asked of the system only by a notifier whose filter wants them.
constexpr uint32_t WriteMask = IN_MODIFY | IN_CLOSE_WRITE;
constexpr uint32_t SizeOrWrite = FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

QStringList UserVolumeRoots() {
  QStringList roots;
  for (const TMountedVolume& volume : MountedVolumes())
    roots << CleanAbsolutePath(volume.RootPath);
  roots.sort();
  roots.removeDuplicates();
  return roots;
}

} // namespace

TFolderWatch::~TFolderWatch() {
  if (FNotifier)
    FNotifier->Detach(this);
}

TFolderChangeNotifier::TFolderChangeNotifier(int quietMs, int maxDelayMs, QObject* parent)
    : QObject(parent), FQuietMs(quietMs), FMaxDelayMs(std::max(quietMs, maxDelayMs)) {
  FQuietTimer.setSingleShot(true);
  connect(&FQuietTimer, &QTimer::timeout, this, &TFolderChangeNotifier::Flush);
  FFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (FFd < 0) {
    qWarning("Folder changes are not watched: %s", std::strerror(errno));
    return;
  }
  FReadNotifier = new QSocketNotifier(FFd, QSocketNotifier::Read, this);
  connect(FReadNotifier, &QSocketNotifier::activated, this, &TFolderChangeNotifier::ReadEvents);
}

TFolderChangeNotifier::~TFolderChangeNotifier() {
  for (TFolderWatch* watch : std::as_const(FWatches))
    watch->FNotifier = nullptr;
  delete FReadNotifier;
  if (FFd >= 0)
    close(FFd);
}

std::unique_ptr<TFolderWatch> TFolderChangeNotifier::Watch(const QString& folder, std::function<void()> onChange) {
  std::unique_ptr<TFolderWatch> watch(new TFolderWatch(this, std::move(onChange)));
  const int descriptor = FFd < 0 ? -1 : inotify_add_watch(FFd, QFile::encodeName(folder).constData(),
                                                               WatchMask | ((FFilter & SizeOrWrite) ? WriteMask : 0));
  if (descriptor < 0) {
    if (errno == ENOSPC && !FLimitReported) {
      FLimitReported = true;
      qWarning("The system's limit of watched folders is reached; some folders are not refreshed on change "
               "(see fs.inotify.max_user_watches)");
    }
    watch->FNotifier = nullptr;
    watch->FFailed = true;
    return watch;
  }
  watch->FKey = descriptor;
  watch->FLive = true;
  FWatches.insert(descriptor, watch.get());
  return watch;
}

void TFolderChangeNotifier::Detach(TFolderWatch* watch) {
  FWatches.remove(watch->FKey, watch);
  // The system's watch is shared by every watch of the same folder, so it ends with the last of them.
  if (watch->FLive && !FWatches.contains(watch->FKey))
    inotify_rm_watch(FFd, watch->FKey);
}

void TFolderChangeNotifier::ReadEvents() {
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t length = read(FFd, buffer, sizeof buffer);
    if (length < 0 && errno == EINTR)
      continue;
    if (length <= 0)
      break;
    for (const char* at = buffer; at < buffer + length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      at += sizeof(inotify_event) + event->len;
      if (event->mask & IN_Q_OVERFLOW) {
        FAllPending = true;
        continue;
      }
      if ((event->mask & IN_UNMOUNT) || Counts(event->mask))
        MarkPending(event->wd);
      if (event->mask & IN_IGNORED)
        EndWatches(event->wd);
    }
  }
  if (FPending.isEmpty() && !FAllPending)
    return;
  if (!FFirstPending.isValid())
    FFirstPending.start();
  const qint64 left = FMaxDelayMs - FFirstPending.elapsed();
  FQuietTimer.start(int(std::clamp<qint64>(left, 0, FQuietMs)));
}

bool TFolderChangeNotifier::Counts(uint32_t mask) const {
  if ((mask & IN_ATTRIB) && (FFilter & FILE_NOTIFY_CHANGE_ATTRIBUTES))
    return true;
  if ((mask & IN_MODIFY) && (FFilter & SizeOrWrite))
    return true;
  if ((mask & IN_CLOSE_WRITE) && (FFilter & FILE_NOTIFY_CHANGE_LAST_WRITE))
    return true;
  if (!(mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)))
    return false;
  return FFilter & ((mask & IN_ISDIR) ? FILE_NOTIFY_CHANGE_DIR_NAME : FILE_NOTIFY_CHANGE_FILE_NAME);
}

// The system has ended the watch; its number may later be given to another folder, so the watches move to a
// key of their own, keeping a change that is still to be reported.
void TFolderChangeNotifier::EndWatches(int descriptor) {
  const QList<TFolderWatch*> ended = FWatches.values(descriptor);
  if (ended.isEmpty())
    return;
  const int key = FNextEndedKey--;
  FWatches.remove(descriptor);
  for (TFolderWatch* watch : ended) {
    watch->FKey = key;
    watch->FLive = false;
    FWatches.insert(key, watch);
  }
  if (FPending.remove(descriptor))
    FPending.insert(key);
}

void TFolderChangeNotifier::MarkPending(int key) {
  if (FWatches.contains(key))
    FPending.insert(key);
}

void TFolderChangeNotifier::Flush() {
  const QList<int> keys = FAllPending ? FWatches.uniqueKeys() : FPending.values();
  FPending.clear();
  FAllPending = false;
  FFirstPending.invalidate();
  // A change handler may destroy any watch, so the table is asked afresh before each call.
  for (const int key : keys) {
    QList<const TFolderWatch*> done;
    for (;;) {
      const QList<TFolderWatch*> watches = FWatches.values(key);
      const auto next = std::find_if(watches.begin(), watches.end(),
                                     [&done](const TFolderWatch* watch) { return !done.contains(watch); });
      if (next == watches.end())
        break;
      done.append(*next);
      const std::function<void()> onChange = (*next)->FOnChange;
      if (onChange)
        onChange();
    }
  }
}

TMountTableNotifier::TMountTableNotifier(QObject* parent) : QObject(parent) {
  FQuietTimer.setSingleShot(true);
  FQuietTimer.setInterval(300);
  connect(&FQuietTimer, &QTimer::timeout, this, &TMountTableNotifier::Check);
  // The mount table signals a change as an exceptional condition on any open descriptor of it.
  FFd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (FFd < 0)
    return;
  FRoots = UserVolumeRoots();
  FNotifier = new QSocketNotifier(FFd, QSocketNotifier::Exception, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] { FQuietTimer.start(); });
}

TMountTableNotifier::~TMountTableNotifier() {
  delete FNotifier;
  if (FFd >= 0)
    close(FFd);
}

void TMountTableNotifier::Check() {
  const QStringList roots = UserVolumeRoots();
  QStringList changed;
  std::set_symmetric_difference(FRoots.begin(), FRoots.end(), roots.begin(), roots.end(),
                                std::back_inserter(changed));
  FRoots = roots;
  if (!changed.isEmpty() && OnVolumesChanged)
    OnVolumesChanged(changed);
}
