/*
 * Tests the worker that reads a project's file list from a Projects.ini and hands each pass to a
 * receiver on the caller's thread, and the projects pane that shows those passes. TWorker writes a
 * scratch ini, starts a TCreateListThread on it and records every delivered pass. Tests call
 * Resume and pump the event loop with WaitFor until the pass they expect has been recorded. Pane
 * tests build a TProjectsFrameForm over a written ini and wait until ListPassPending turns false
 * before they inspect the tree.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "shell/projects/FolderMonitor.h"
#include "shell/projects/ProjectsFrame.h"
#include "shell/projects/ProjectsThread.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFrame>
#include <QTabBar>
#include <QThread>
#include <QTreeWidget>

#include <memory>

namespace {

// Passes reach this thread as queued events, so the loop must process events or the condition
// could never change. It runs in 10 ms slices, and the condition is checked once more so that one
// turning true at the deadline still counts.
template <typename Condition> bool WaitFor(Condition condition, int boundMs = 10000) {
  QDeadlineTimer deadline(boundMs);
  while (!condition() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return condition();
}

struct TPass {
  int Number;
  QStringList Names;
};

// A worker on a one-project file whose passes are recorded as they arrive.
struct TWorker {
  // The path is set in the initializer list so WriteEntries can use it, and one entry is written
  // before the thread starts, so the first pass lists f1.php.
  TWorker() : Ini(testsupport::MakeScratchDir("worker") + "/Projects.ini") {
    WriteEntries(1);
    Thread = std::make_unique<TCreateListThread>(
        &Receiver, Ini, "Proj1", QStringList{},
        [this](int pass, std::optional<std::vector<TProjectFileRow>> rows) {
          // The callback must run on the thread that owns Receiver, which is the test thread.
          EXPECT_EQ(QThread::currentThread(), Receiver.thread());
          TPass arrived{pass, {}};
          for (const TProjectFileRow& row : rows.value())
            arrived.Names << row.Name;
          Passes.push_back(arrived);
        });
    Thread->start();
  }
  // Rewrites the whole file each time. With count 2 it lists File1Name=/w/f1.php and
  // File2Name=/w/f2.php, each with an empty comment. Passes report base names such as "f1.php".
  void WriteEntries(int count) {
    std::string ini = "[Proj1]\nProjectName=P\n";
    for (int k = 1; k <= count; ++k)
      ini += "File" + std::to_string(k) + "Name=/w/f" + std::to_string(k) + ".php\nFile" + std::to_string(k) +
             "Comments=\n";
    EXPECT_TRUE(WriteStringToFile(Ini, ini));
  }

  std::string Ini;
  QObject Receiver;
  std::vector<TPass> Passes;
  // Declared last so it is destroyed first, before the Receiver and Passes that its callback uses.
  std::unique_ptr<TCreateListThread> Thread;
};

} // namespace

TEST(ProjectsThread, EachResumeIsAnsweredByAPassThatSeesTheChangesBeforeIt) {
  TWorker worker;
  // Passes are numbered from 1.
  EXPECT_EQ(worker.Thread->Resume(), 1);
  ASSERT_TRUE(WaitFor([&] { return worker.Passes.size() == 1; }));
  EXPECT_EQ(worker.Passes[0].Names, QStringList{"f1.php"});

  // Several resumes in a row: the last pass to arrive carries the last number and the last change.
  worker.WriteEntries(2);
  worker.Thread->Resume();
  worker.WriteEntries(3);
  const int last = worker.Thread->Resume();
  // Two resumes in quick succession may share a pass, so only the last delivered pass is checked.
  // It must carry the number of the last Resume and the three entries written before it.
  ASSERT_TRUE(WaitFor([&] { return worker.Passes.back().Number == last; }));
  EXPECT_EQ(worker.Passes.back().Names, (QStringList{"f1.php", "f2.php", "f3.php"}));
}

TEST(ProjectsThread, AStoppedWorkerHandsNothingOverAndEnds) {
  TWorker worker;
  worker.Thread->Resume();
  // Let the pass reach the event queue, then stop before it is delivered.
  QDeadlineTimer deadline(300);
  // Sleeping instead of processing events keeps the queued pass undelivered until after Stop.
  while (!deadline.hasExpired())
    QThread::msleep(10);
  worker.Thread->Stop();
  EXPECT_TRUE(worker.Thread->wait(10000));
  // Runs whatever is queued; a pass handed over despite Stop would be recorded now.
  QCoreApplication::processEvents();
  EXPECT_TRUE(worker.Passes.empty());
}

TEST(ProjectsThread, SwitchingProjectsNeverShowsTheOldProjectsRows) {
  const std::string ini = testsupport::MakeScratchDir("switch") + "/Projects.ini";
  std::string content = "[Proj1]\nProjectName=One\nActive=1\n";
  // Two hundred files make the first project's pass slow enough that the page switch below comes
  // before it is shown.
  for (int k = 1; k <= 200; ++k)
    content += "File" + std::to_string(k) + "Name=/w/one" + std::to_string(k) + ".php\n";
  // The ini holds a backslash and "n" in the comment; the pane must show it as "line break" in
  // column 4.
  content += "[Proj2]\nProjectName=Two\nFile1Name=/w/two.php\nFile1Comments=line\\nbreak\n";
  ASSERT_TRUE(WriteStringToFile(ini, content));
  TProjectsFrameForm pane(nullptr, ini);
  pane.DoCreate();
  // Page index 1 is the second project, Proj2.
  pane.ProjectPages->setCurrentIndex(1); // before the first project's pass is shown
  ASSERT_TRUE(WaitFor([&] { return !pane.ListPassPending(); }));
  // Any pass of the first project still on its way would show up now.
  QDeadlineTimer deadline(300);
  while (!deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Exactly one row means none of Proj1's two hundred rows got through.
  ASSERT_EQ(pane.ProjectView->topLevelItemCount(), 1);
  EXPECT_EQ(pane.ProjectView->topLevelItem(0)->text(0), "two.php");
  EXPECT_EQ(pane.ProjectView->topLevelItem(0)->text(4), "line break");
}

TEST(ProjectsThread, AnEmptyProjectShowsNoRowsAndNoMissingPanel) {
  const std::string ini = testsupport::MakeScratchDir("empty") + "/Projects.ini";
  // The project has a name but no File entries.
  ASSERT_TRUE(WriteStringToFile(ini, "[Proj1]\nProjectName=Empty\nActive=1\n"));
  TProjectsFrameForm pane(nullptr, ini);
  pane.DoCreate();
  ASSERT_TRUE(WaitFor([&] { return !pane.ListPassPending(); }));
  EXPECT_EQ(pane.ProjectView->topLevelItemCount(), 0);
  EXPECT_TRUE(pane.PanelFileNotFound->isHidden());
  // With no files there is nothing for the folder monitor to watch.
  EXPECT_FALSE(pane.abfFolderMonitor1->Active());
}
