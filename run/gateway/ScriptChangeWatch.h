// Which files changed under the folders whose scripts the resident interpreters run, so that the compiled
// copies they keep can be dropped before the next request instead of every included file being looked at on
// every request.
//
// Changes are read when asked for, not on the event loop: a file written before a request was sent is known
// before that request is served.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class TScriptChangeWatch {
public:
  // A folder tree of more folders than this is not watched: walking it would hold up the request.
  static constexpr int MaxFolders = 4000;

  TScriptChangeWatch() = default;
  ~TScriptChangeWatch();
  TScriptChangeWatch(const TScriptChangeWatch&) = delete;
  TScriptChangeWatch& operator=(const TScriptChangeWatch&) = delete;

  // Watches folder and every folder below it (symbolic links are not followed). False when the tree could
  // not be watched whole; a change there may then go unseen.
  bool Watch(const QString& folder);
  // Whether folder is inside a tree watched whole. A tree that grows past MaxFolders is watched whole no more.
  bool Watches(const QString& folder) const;

  // Paths of the files created, written, renamed or removed since the last call. Lost is set when changes
  // were lost (the kernel's queue overflowed): anything may have changed.
  QStringList TakeChanges(bool& lost);

  // Stops watching everything.
  void Clear();

  // How many trees it has stopped watching whole since it was made (a change says that interpreters which relied
  // on the watch can no longer).
  int TreesGivenUp() const { return FTreesGivenUp; }

private:
  // Adds watches for folder and the folders below it, and the files in them to files when given; false past
  // MaxFolders in all or when one fails.
  bool AddTree(const QString& folder, QList<int>& added, QSet<QString>* files = nullptr);
  void GiveUp(const QString& folder);
  // Watches the roots again from scratch, after folders were renamed and the paths of the watches are wrong.
  void Rebuild();

  int FFd = -1;
  QHash<int, QString> FFolders;
  QStringList FRoots;
  QSet<QString> FFailedRoots;
  int FTreesGivenUp = 0;
};
