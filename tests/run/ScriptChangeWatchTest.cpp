// The watch of the served folders: which changes it reports, and when it gives up.
#include "run/gateway/ScriptChangeWatch.h"

#include "tests/run/RunTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

using testing::UnorderedElementsAreArray;

namespace {

using runtest::WriteFile;

// Each test starts from a scratch Root holding a.php and lib/b.php, so the watch has a root file
// and one subfolder to report on.
class ScriptChangeWatchTest : public testing::Test {
protected:
  void SetUp() override {
    Root = QString::fromStdString(testsupport::MakeScratchDir("watch"));
    WriteFile(Root + "/a.php", "<?php");
    WriteFile(Root + "/lib/b.php", "<?php");
  }

  QString Root;
};

TEST_F(ScriptChangeWatchTest, ReportsTheFilesChangedBelowTheFolder) {
  const struct {
    const char* Picture;
    std::function<void(const QString& root)> Change;
    QStringList Changed; // below Root
  } cases[] = {
      {"a file written", [](const QString& r) { WriteFile(r + "/lib/b.php", "<?php //"); }, {"lib/b.php"}},
      {"a file removed", [](const QString& r) { QFile::remove(r + "/a.php"); }, {"a.php"}},
      {"a file renamed", [](const QString& r) { QFile::rename(r + "/a.php", r + "/lib/c.php"); }, {"a.php", "lib/c.php"}},
      // Written before the new folder's watch was added.
      {"a file in a new folder",
       [](const QString& r) {
         QDir().mkpath(r + "/new");
         WriteFile(r + "/new/d.php", "<?php");
       },
       {"new/d.php"}},
      {"nothing", [](const QString&) {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Picture);
    // SetUp runs again for each case, so every case starts with a.php and lib/b.php written under
    // Root.
    SetUp();
    TScriptChangeWatch watch;
    ASSERT_TRUE(watch.Watch(Root));
    EXPECT_TRUE(watch.Watches(Root + "/lib"));
    // Root + "x" shares Root's text as a prefix but is a sibling folder, so Watches must compare
    // folders rather than string prefixes.
    EXPECT_FALSE(watch.Watches(Root + "x"));
    c.Change(Root);
    // lost starts true so that the later EXPECT_FALSE proves TakeChanges writes it rather than
    // leaving it alone.
    bool lost = true;
    QStringList expected;
    for (const QString& name : c.Changed)
      expected.append(Root + "/" + name);
    // A rename is reported under both its old and its new path. Order is not checked, since the
    // watch's event order is not pinned here.
    EXPECT_THAT(watch.TakeChanges(lost), UnorderedElementsAreArray(expected));
    EXPECT_FALSE(lost);
  }
}

TEST_F(ScriptChangeWatchTest, RenamedFolderCountsAsEverythingChangedAndIsWatchedAgain) {
  TScriptChangeWatch watch;
  ASSERT_TRUE(watch.Watch(Root));
  // Renaming a watched subfolder cannot be mapped to single files. TakeChanges therefore sets
  // lost, and later writes under the new name are reported again.
  ASSERT_TRUE(QDir(Root).rename("lib", "moved"));
  bool lost = false;
  watch.TakeChanges(lost);
  EXPECT_TRUE(lost);
  WriteFile(Root + "/moved/b.php", "<?php //");
  EXPECT_EQ(watch.TakeChanges(lost), QStringList{Root + "/moved/b.php"});
  EXPECT_FALSE(lost);
}

// A lock or a scratch folder, gone before the watch looks at it.
TEST_F(ScriptChangeWatchTest, FolderMadeAndRemovedAgainLeavesTheTreeWatched) {
  TScriptChangeWatch watch;
  ASSERT_TRUE(watch.Watch(Root));
  ASSERT_TRUE(QDir().mkpath(Root + "/lock/inner"));
  WriteFile(Root + "/lock/inner/owner", "x");
  // The folder and its contents are removed before TakeChanges runs. The watch must neither report
  // the tree lost nor give it up.
  ASSERT_TRUE(QDir(Root + "/lock").removeRecursively());
  bool lost = true;
  watch.TakeChanges(lost);
  EXPECT_FALSE(lost);
  EXPECT_TRUE(watch.Watches(Root));
  EXPECT_EQ(watch.TreesGivenUp(), 0);
  WriteFile(Root + "/lib/b.php", "<?php //");
  EXPECT_EQ(watch.TakeChanges(lost), QStringList{Root + "/lib/b.php"});
}

TEST_F(ScriptChangeWatchTest, TreeOfTooManyFoldersIsNotWatched) {
  // These MaxFolders folders, plus "many", lib and Root itself, go past the limit, so Watch
  // refuses the whole tree. It also returns false for a folder that does not exist.
  for (int i = 0; i < TScriptChangeWatch::MaxFolders; ++i)
    ASSERT_TRUE(QDir().mkpath(Root + "/many/" + QString::number(i)));
  TScriptChangeWatch watch;
  EXPECT_FALSE(watch.Watch(Root));
  EXPECT_FALSE(watch.Watches(Root + "/lib"));
  EXPECT_TRUE(watch.Watch(Root + "/lib")) << "a smaller tree inside it can be";
  EXPECT_FALSE(watch.Watch(Root + "/nowhere"));
}

TEST_F(ScriptChangeWatchTest, TreeThatGrowsTooLargeIsWatchedWholeNoMore) {
  TScriptChangeWatch watch;
  ASSERT_TRUE(watch.Watch(Root));
  const QString staging = QString::fromStdString(testsupport::MakeScratchDir("watch-many"));
  for (int i = 0; i < TScriptChangeWatch::MaxFolders; ++i)
    ASSERT_TRUE(QDir().mkpath(staging + "/many/" + QString::number(i)));
  // Moving a prepared large tree in at once pushes the watched tree past MaxFolders. TakeChanges
  // then drops Root, counts one tree given up, and a new Watch of Root fails as well.
  ASSERT_TRUE(QDir().rename(staging + "/many", Root + "/lib/many"));
  bool lost = false;
  watch.TakeChanges(lost);
  EXPECT_FALSE(watch.Watches(Root));
  EXPECT_FALSE(watch.Watch(Root));
  EXPECT_EQ(watch.TreesGivenUp(), 1);
}

} // namespace
