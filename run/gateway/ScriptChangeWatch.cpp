// Folder watches through inotify, read without waiting.
#include "run/gateway/ScriptChangeWatch.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr quint32 WatchedEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                  IN_MOVED_TO | IN_ONLYDIR;

bool IsInside(const QString& folder, const QString& root) {
  return folder == root || (folder.startsWith(root) && (root.endsWith(u'/') || folder.at(root.size()) == u'/'));
}

} // namespace

TScriptChangeWatch::~TScriptChangeWatch() {
  Clear();
}

void TScriptChangeWatch::Clear() {
  if (FFd >= 0)
    ::close(std::exchange(FFd, -1));
  FFolders.clear();
  FRoots.clear();
  FFailedRoots.clear();
}

bool TScriptChangeWatch::Watches(const QString& folder) const {
  const QString clean = QDir::cleanPath(folder);
  for (const QString& root : FRoots)
    if (IsInside(clean, root))
      return true;
  return false;
}

bool TScriptChangeWatch::Watch(const QString& folder) {
  const QString root = QDir::cleanPath(folder);
  if (root.isEmpty() || !QDir::isAbsolutePath(root) || FFailedRoots.contains(root))
    return false;
  if (Watches(root))
    return true;
  if (FFd < 0)
    FFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  QList<int> added;
  if (FFd < 0 || !AddTree(root, added)) {
    for (int wd : added) {
      ::inotify_rm_watch(FFd, wd);
      FFolders.remove(wd);
    }
    FFailedRoots.insert(root);
    return false;
  }
  FRoots.append(root);
  return true;
}

bool TScriptChangeWatch::AddTree(const QString& folder, QList<int>& added, QSet<QString>* files) {
  QStringList folders{folder};
  QDirIterator below(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                     QDirIterator::Subdirectories);
  while (below.hasNext()) {
    folders.append(below.next());
    if (FFolders.size() + folders.size() > MaxFolders)
      return false;
  }
  if (files) {
    QDirIterator inside(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (inside.hasNext())
      files->insert(inside.next());
  }
  for (const QString& path : folders) {
    const int wd = ::inotify_add_watch(FFd, QFile::encodeName(path).constData(), WatchedEvents);
    if (wd < 0) {
      // A folder below removed meanwhile holds nothing to run; any other failure leaves changes unseen.
      if (errno == ENOENT && path != folder)
        continue;
      return false;
    }
    if (!FFolders.contains(wd))
      added.append(wd);
    FFolders.insert(wd, path);
  }
  return true;
}

// A folder below a watched tree could not be watched: changes in that tree may go unseen from now on.
void TScriptChangeWatch::GiveUp(const QString& folder) {
  for (qsizetype i = 0; i < FRoots.size();) {
    if (IsInside(folder, FRoots[i])) {
      FFailedRoots.insert(FRoots.takeAt(i));
      ++FTreesGivenUp;
    } else
      ++i;
  }
}

void TScriptChangeWatch::Rebuild() {
  const QStringList roots = FRoots;
  const QSet<QString> failed = FFailedRoots;
  Clear();
  for (const QString& root : roots)
    if (!Watch(root))
      ++FTreesGivenUp;
  FFailedRoots.unite(failed);
}

QStringList TScriptChangeWatch::TakeChanges(bool& lost) {
  lost = false;
  if (FFd < 0)
    return {};
  QSet<QString> changed;
  bool rebuild = false;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(FFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += ssize_t(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        lost = true;
        continue;
      }
      if (event->mask & IN_IGNORED) {
        FFolders.remove(event->wd);
        continue;
      }
      const auto folder = FFolders.constFind(event->wd);
      if (folder == FFolders.cend() || event->len == 0)
        continue;
      const QString path = *folder + u'/' + QFile::decodeName(event->name);
      if (!(event->mask & IN_ISDIR)) {
        changed.insert(path);
        continue;
      }
      // A renamed folder leaves the paths of the watches below it wrong, and what was compiled from it
      // unknown: everything counts as changed.
      if (event->mask & (IN_MOVED_FROM | IN_MOVED_TO)) {
        rebuild = true;
      } else if (event->mask & IN_CREATE) {
        // Whatever was written in the new folder before its watch was added counts as changed. A folder removed
        // again meanwhile (a lock, a script's scratch folder) holds nothing to run.
        QList<int> added;
        if (!AddTree(path, added, &changed) && QFileInfo(path).isDir())
          GiveUp(path);
      }
    }
  }
  if (rebuild) {
    lost = true;
    Rebuild();
  }
  return QStringList(changed.begin(), changed.end());
}
