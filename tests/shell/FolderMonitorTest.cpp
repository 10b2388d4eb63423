/*
 * Tests that TFolderMonitor watches a folder together with its subfolders and calls OnChange. A
 * write deep in the tree is reported, and so is one in a folder made after activation. Nothing is
 * reported for a missing folder or while the monitor is inactive. The tests use real scratch
 * folders and pump the Qt event loop until a condition holds or a bound expires.
 */
#include <gtest/gtest.h>

#include "shell/projects/FolderMonitor.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

namespace {

template <typename Condition> bool WaitFor(Condition condition, int boundMs = 10000) {
  QDeadlineTimer deadline(boundMs);
  while (!condition() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return condition();
}

// Pumps events for a fixed time; used to give a change every chance to arrive before asserting
// that none did.
void Settle(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// True only if the file opened for appending and the single byte was written.
bool Append(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::Append) && file.write("x") == 1;
}

constexpr uint32_t AllChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

} // namespace

TEST(FolderMonitor, ReportsWritesDeepInTheSubtreeAndInFoldersMadeLater) {
  const QString root = QString::fromStdString(testsupport::MakeScratchDir("monitor"));
  ASSERT_TRUE(QDir(root).mkpath("site/lib"));
  ASSERT_TRUE(Append(root + "/site/lib/a.php"));
  TFolderMonitor monitor(AllChanges);
  int changes = 0;
  monitor.OnChange = [&changes] { ++changes; };
  monitor.SetFolder(root + "/");
  monitor.SetActive(true);
  // Three folders are watched: the root, site and site/lib.
  EXPECT_EQ(monitor.WatchedFolderCount(), 3);

  ASSERT_TRUE(Append(root + "/site/lib/a.php"));
  ASSERT_TRUE(WaitFor([&] { return changes >= 1; }));

  ASSERT_TRUE(QDir(root).mkpath("site/new"));
  // The new folder must be picked up, raising the count to 4, before a write inside it is expected
  // to be reported.
  ASSERT_TRUE(WaitFor([&] { return monitor.WatchedFolderCount() == 4; }));
  const int before = changes;
  ASSERT_TRUE(Append(root + "/site/new/b.php"));
  EXPECT_TRUE(WaitFor([&] { return changes > before; }));
}

TEST(FolderMonitor, InactiveOrMissingFolderReportsNothing) {
  const QString root = QString::fromStdString(testsupport::MakeScratchDir("quiet"));
  TFolderMonitor monitor(AllChanges);
  int changes = 0;
  monitor.OnChange = [&changes] { ++changes; };
  monitor.SetFolder(root + "/absent/");
  monitor.SetActive(true);
  // A missing folder leaves nothing watched. Switching to the empty scratch root while active
  // watches just that one folder.
  EXPECT_EQ(monitor.WatchedFolderCount(), 0);
  monitor.SetFolder(root + "/");
  EXPECT_EQ(monitor.WatchedFolderCount(), 1);
  monitor.SetActive(false);
  ASSERT_TRUE(Append(root + "/c.php"));
  // 600 ms gives a write time to be reported, if it were going to be, after deactivation.
  Settle(600);
  EXPECT_EQ(changes, 0);
}
