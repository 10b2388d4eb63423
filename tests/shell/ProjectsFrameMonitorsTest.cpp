/*
 * Checks the folder monitors with real changes on disk. TWatchedPane writes one file in each of
 * a/x, a/y and b/c under a scratch root and lists all three in the active project. It shortens
 * Timer1 before creating the form, and Settle waits out the first list pass. The tests then touch
 * the disk and pump the event loop through WaitFor instead of calling the change handlers.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "shell/projects/FolderMonitor.h"
#include "shell/projects/ProjectsFrame.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace {

// Pumps events in 10 ms slices until the condition holds or the bound passes, then checks once
// more, so a condition met at the last moment still counts.
template <typename Condition> bool WaitFor(Condition condition, int boundMs = 15000) {
  QDeadlineTimer deadline(boundMs);
  while (!condition() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return condition();
}

// A project listing files of two sites below one folder and one file elsewhere.
struct TWatchedPane {
  TWatchedPane() : Root(QString::fromStdString(testsupport::MakeScratchDir("watched"))) {
    for (const char* folder : {"a/x", "a/y", "b/c"})
      EXPECT_TRUE(QDir(Root).mkpath(folder));
    std::string ini = "[Proj1]\nProjectName=P\nActive=1\n";
    int k = 0;
    for (const char* name : {"a/x/one.php", "a/y/two.php", "b/c/three.php"}) {
      EXPECT_TRUE(WriteStringToFile(Full(name).toStdString(), "x"));
      ini += "File" + std::to_string(++k) + "Name=" + Full(name).toStdString() + "\n";
    }
    const std::string iniPath = Root.toStdString() + "/Projects.ini";
    EXPECT_TRUE(WriteStringToFile(iniPath, ini));
    Form = std::make_unique<TProjectsFrameForm>(nullptr, iniPath);
    // A 50 ms interval keeps the rebuild after a disk change well inside WaitFor's bound.
    Form->Timer1->setInterval(50);
    Form->DoCreate();
    Settle();
  }

  // The list worker hands its rows over through the event loop; the bound only ends a failed test.
  void Settle() const {
    QDeadlineTimer deadline(10000);
    while (Form->ListPassPending() && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(Form->ListPassPending());
  }
  QString Full(const char* name) const { return Root + "/" + QLatin1String(name); }
  QString Size(int row) const { return Form->ProjectView->topLevelItem(row)->text(2); }

  QString Root;
  std::unique_ptr<TProjectsFrameForm> Form;
};

} // namespace

TEST(ProjectsFrameMonitors, FoldersWithACommonAncestorShareOneWatcher) {
  TWatchedPane pane;
  // The three folders share the scratch root, so one monitor watches it over its whole subtree and
  // the second stays off; StopMonitors turns it off and clears its folder.
  EXPECT_EQ(pane.Form->abfFolderMonitor1->Folder(), pane.Root + "/");
  EXPECT_TRUE(pane.Form->abfFolderMonitor1->Active());
  EXPECT_TRUE(pane.Form->abfFolderMonitor1->WatchSubTree());
  EXPECT_FALSE(pane.Form->abfFolderMonitor2->Active());
  pane.Form->StopMonitors();
  EXPECT_FALSE(pane.Form->abfFolderMonitor1->Active());
  EXPECT_TRUE(pane.Form->abfFolderMonitor1->Folder().isEmpty());
}

TEST(ProjectsFrameMonitors, AChangeOnDiskRebuildsTheListKeepingTheSelection) {
  TWatchedPane pane;
  pane.Form->ProjectView->topLevelItem(1)->setSelected(true);
  QFile file(pane.Full("a/y/two.php"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(4000, 'x'));
  file.close();
  // The 4000 bytes show as 4KB only after the monitor's rebuild; the selection on row 1 alone must
  // survive it.
  ASSERT_TRUE(WaitFor([&] { return pane.Size(1) == "4KB"; }));
  EXPECT_TRUE(pane.Form->ProjectView->topLevelItem(1)->isSelected());
  EXPECT_FALSE(pane.Form->ProjectView->topLevelItem(0)->isSelected());
}
