// Which folders the project list watches: a file's folder is watched through its parent, and folders that share
// leading components share one watcher, the common ancestor, so a few watchers cover a whole project.
#pragma once

#include <QString>
#include <QStringList>

// The leading component with its "/", and what follows it. The root "/" is a component of its own.
QString FirstPathPart(const QString& path);
QString PathAfterFirstPart(const QString& path);
// The number of leading named folders two folders share (each ends in "/"); the root, which every path shares,
// does not count, so folders meeting only at the root share nothing.
int CountCommonPathParts(const QString& a, const QString& b);
// The shared leading folders, ending in "/".
QString CommonPathPrefix(const QString& a, const QString& b);
// The folder (ending in "/") cut after its second-last "/"; a folder directly below the root, or the root, is
// kept, so no watch ever spans the whole file system.
QString ParentFolderPath(const QString& folder);

// Gives the file's watched folder to a watcher: activeFolders are the folders of the active watchers in order,
// at most maxMonitors. Returns the watcher that takes it (an index, possibly one past the active ones) or -1
// when every watcher is in use for other folders; the caller sets that watcher's folder and activates it.
struct TMonitorChoice {
  int Monitor = -1;
  QString Folder;
};
TMonitorChoice ChooseMonitor(const QStringList& activeFolders, const QString& fileName, int maxMonitors);
