/*
 * Tests the helpers that work on slash-ended folder paths, and the choice of which of a limited
 * number of folder watchers should cover a new file. The tests keep the list of active watched
 * folders themselves and append or replace entries as each returned choice says, as a caller
 * would.
 */
#include <gtest/gtest.h>

#include "shell/projects/ProjectMonitorPaths.h"

TEST(ProjectMonitorPaths, PathHelpers) {
  EXPECT_EQ(ParentFolderPath("/web/site/"), "/web/");
  EXPECT_EQ(ParentFolderPath("/home/u/p/"), "/home/u/");
  EXPECT_EQ(ParentFolderPath("/tmp/"), "/tmp/"); // never the root
  EXPECT_EQ(ParentFolderPath("/"), "/");
  EXPECT_EQ(CommonPathPrefix("/a/x/", "/a/y/"), "/a/");
  EXPECT_EQ(CommonPathPrefix("/ab/", "/a/"), "/");
  EXPECT_EQ(CountCommonPathParts("/a/x/", "/a/x/z/"), 2);
  EXPECT_EQ(CountCommonPathParts("/a/", "/b/"), 0); // the root is shared by all and does not count
  EXPECT_EQ(FirstPathPart("/a/b"), "/");
  EXPECT_EQ(PathAfterFirstPart("a/b/c"), "b/c");
}

TEST(ProjectMonitorPaths, FoldersSharingAncestorsShareOneWatcher) {
  QStringList active;
  // Monitor equal to the list size means a new watcher, a smaller index means that watcher now
  // watches the returned wider folder, and -1 means none is free.
  auto add = [&active](const QString& fileName) {
    const TMonitorChoice choice = ChooseMonitor(active, fileName, 5);
    if (choice.Monitor == active.size())
      active << choice.Folder;
    else if (choice.Monitor >= 0)
      active[choice.Monitor] = choice.Folder;
    return choice.Monitor;
  };
  EXPECT_EQ(add("/a/x/site/index.php"), 0);
  // /a/x/site and /a/y/site share /a/, so watcher 0 widens to /a/ instead of taking a second
  // watcher.
  EXPECT_EQ(add("/a/y/site/lib.php"), 0);
  EXPECT_EQ(add("/d/b/c/more.php"), 1);
  // The new watcher for /d/b/c/more.php watches /d/b/, one level above the file's folder.
  EXPECT_EQ(active, (QStringList{"/a/", "/d/b/"}));
  // The first of equally good watchers takes the folder.
  EXPECT_EQ(add("/d/b/c/other.php"), 1);
}

TEST(ProjectMonitorPaths, SixUnrelatedFoldersUseFiveWatchers) {
  QStringList active;
  for (const char* root : {"m1", "m2", "m3", "m4", "m5"}) {
    const TMonitorChoice choice = ChooseMonitor(active, QStringLiteral("/%1/w/f.php").arg(root), 5);
    ASSERT_EQ(choice.Monitor, active.size());
    active << choice.Folder;
  }
  // All five allowed watchers are in use and share no part with /m6/, so no watcher is chosen.
  EXPECT_EQ(ChooseMonitor(active, "/m6/w/f.php", 5).Monitor, -1);
}
