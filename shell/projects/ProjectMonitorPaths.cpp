// Which folders the project list watches.
#include "shell/projects/ProjectMonitorPaths.h"

namespace {

// Keeps everything up to and including the last "/", so "/home/u/a.php" gives "/home/u/"; a name
// with no "/" gives an empty string, which ChooseMonitor turns into "watch nothing".
QString FolderOf(const QString& fileName) {
  const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : fileName.left(slash + 1);
}

} // namespace

QString FirstPathPart(const QString& path) {
  const qsizetype slash = path.indexOf(QLatin1Char('/'));
  // "/usr/x" has its slash at 0, so the part is "/" alone; "usr/x" gives "usr/"; with no slash the
  // whole path comes back without a trailing "/".
  return slash < 0 ? path : path.left(slash + 1);
}

QString PathAfterFirstPart(const QString& path) {
  const qsizetype slash = path.indexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : path.mid(slash + 1);
}

int CountCommonPathParts(const QString& a, const QString& b) {
  const QString prefix = CommonPathPrefix(a, b);
  const int parts = static_cast<int>(prefix.count(QLatin1Char('/')));
  // The root's slash is in every shared prefix, so it is taken off: "/a/b/" and "/a/c/" share
  // "/a/", two slashes, one part.
  return prefix.startsWith(QLatin1Char('/')) ? parts - 1 : parts;
}

QString CommonPathPrefix(const QString& a, const QString& b) {
  QString prefix;
  QString restA = a;
  QString restB = b;
  for (;;) {
    const QString partA = FirstPathPart(restA);
    // A part without a trailing "/" is a file name or the empty rest, so only whole folders ever
    // enter the prefix.
    if (!partA.endsWith(QLatin1Char('/')) || partA != FirstPathPart(restB))
      return prefix;
    prefix += partA;
    restA = PathAfterFirstPart(restA);
    restB = PathAfterFirstPart(restB);
  }
}

QString ParentFolderPath(const QString& folder) {
  if (folder.count(QLatin1Char('/')) < 3)
    return folder;
  // From -2 the search skips the trailing "/": "/a/b/c/" finds the slash before "c" and gives
  // "/a/b/"; "/a/" has two slashes and is returned as it is.
  const qsizetype last = folder.lastIndexOf(QLatin1Char('/'), folder.endsWith(QLatin1Char('/')) ? -2 : -1);
  return folder.left(last + 1);
}

TMonitorChoice ChooseMonitor(const QStringList& activeFolders, const QString& fileName, int maxMonitors) {
  const QString folder = ParentFolderPath(FolderOf(fileName));
  if (folder.isEmpty())
    return {};
  int best = -1;
  int bestScore = 0;
  for (int i = 0; i < activeFolders.size(); ++i) {
    const int score = CountCommonPathParts(folder, activeFolders[i]);
    // A strict comparison means a tie goes to the earlier watcher, and a score of 0 (meeting only
    // at the root) never picks one.
    if (score > bestScore) {
      best = i;
      bestScore = score;
    }
  }
  if (best >= 0)
    return {best, CommonPathPrefix(folder, activeFolders[best])};
  if (activeFolders.size() >= maxMonitors)
    return {};
  return {static_cast<int>(activeFolders.size()), folder};
}
