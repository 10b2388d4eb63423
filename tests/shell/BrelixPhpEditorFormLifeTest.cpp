/*
 * Checks the first-start helpers and the main window's life cycle. The helpers cover copying the
 * shipped projects file and reading the updates-check flag. The window tests cover restoring the
 * layout after a close, a second close arriving during the save question, and a save that fails at
 * close. The tests work on scratch folders and on files in the app data folder. Message boxes and
 * file dialogs go through TSeamRecorder or a replaced message box handler. The global AppClosing
 * flag is reset after each window test.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QTabBar>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/core/Paths.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "shell/startup/CrashPolicy.h"
#include "shell/startup/FirstStart.h"
#include "shell/help/FunctionHelp.h"
#include "shell/projects/ProjectsFrame.h"
#include "shell/documents/SheetParts.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Binary mode keeps "\r\n" unchanged, so the comparisons against the written text are exact.
std::string ReadAll(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary, so the file is flushed and closed by the end of this statement.
void WriteAll(const std::string& fileName, const std::string& text) {
  std::ofstream(fileName, std::ios::binary) << text;
}

// Wrapping the insert in BeginChange and EndChange makes it a normal edit, which leaves the
// document modified.
void Type(TBrelixPhpEditorForm& form, const WideString& text) {
  TCustomEasyEditSource& source = form.GetActiveEditor()->EditSource();
  source.BeginChange(ckInsert);
  source.InsertText(text);
  source.EndChange();
}

TEST(FirstStart, ProjectsFileIsCopiedOnlyWhereTheUserHasNone) {
  const std::string program = testsupport::MakeScratchDir("program");
  const std::string data = testsupport::MakeScratchDir("data");
  EXPECT_FALSE(CopyProjectsIniOnFirstStart(program, data)) << "nothing shipped, nothing copied";
  EXPECT_FALSE(std::filesystem::exists(data + "/Projects.ini"));

  // Once a shipped file exists, the first call copies it word for word.
  WriteAll(program + "/Projects.ini", "[Proj1]\r\nProjectName=Project1\r\n");
  EXPECT_TRUE(CopyProjectsIniOnFirstStart(program, data));
  EXPECT_EQ(ReadAll(data + "/Projects.ini"), "[Proj1]\r\nProjectName=Project1\r\n");

  // A projects file that the user already has blocks the copy and is not overwritten.
  WriteAll(data + "/Projects.ini", "[Proj1]\r\nProjectName=Mine\r\n");
  EXPECT_FALSE(CopyProjectsIniOnFirstStart(program, data));
  EXPECT_EQ(ReadAll(data + "/Projects.ini"), "[Proj1]\r\nProjectName=Mine\r\n") << "the user's projects stay";
}

TEST(FirstStart, UpdatesCheckIsOnUnlessTheEditionSaysZero) {
  const std::string folder = testsupport::MakeScratchDir("distrib");
  // A missing distribution file leaves the check on.
  EXPECT_TRUE(ReadUpdatesCheckEnabled(folder + "/missing.ini"));
  const struct {
    const char* value;
    bool enabled;
  } cases[] = {{"0", false}, {"1", true}, {"2", true}, {"no", true}, {"", true}};
  for (const auto& c : cases) {
    WriteAll(folder + "/Distrib.ini", std::string("[Distribution]\r\nID=World\r\nUpdatesCheck=") + c.value + "\r\n");
    EXPECT_EQ(ReadUpdatesCheckEnabled(folder + "/Distrib.ini"), c.enabled) << "UpdatesCheck=" << c.value;
  }
}

class BrelixPhpEditorFormLife : public testing::Test {
protected:
  // A successful close sets the global AppClosing, so it is cleared here to keep it from leaking
  // into later tests.
  void TearDown() override { AppClosing = false; }
  TSeamRecorder Seams;
};

// Size, bars, the explorer bar and the open projects pane, as the user left them at the last close.
TEST_F(BrelixPhpEditorFormLife, ClosedWindowComesBackAsTheUserLeftIt) {
  // Removed so that the first window's start has to copy the shipped projects file again.
  std::filesystem::remove(GetAppDataDir() + "Projects.ini");
  auto first = std::make_unique<TBrelixPhpEditorForm>();
  first->FormCreate();
  first->show();
  EXPECT_TRUE(first->Item("TBPhpHelp")->isEnabled()) << "Help works once the window is made";
  ASSERT_NE(first->FunctionHelp(), nullptr);
  EXPECT_TRUE(first->FunctionHelp()->FunctionHints().has_value()) << "the shipped hints were read";
  EXPECT_TRUE(std::filesystem::exists(GetAppDataDir() + "Projects.ini")) << "the shipped projects were copied";

  first->resize(731, 517);
  // Hides the explorer bar and the status bar, so the second window has to restore both as hidden.
  first->Item("TBExplorerBar")->trigger();
  first->Item("TBViewStatusBar")->trigger();
  first->ProjectsDockablePanel()->show();
  ASSERT_NE(first->ProjectsDockablePanel()->findChild<TProjectsFrameForm*>(), nullptr);
  EXPECT_TRUE(first->close());
  EXPECT_TRUE(first->windowTitle().endsWith(" - Closing...")) << "a later start no longer finds this window";
  EXPECT_TRUE(AppClosing.load());
  EXPECT_FALSE(first->isVisible());
  // The first window is destroyed before the second one is built, so the second reads the state
  // saved at close.
  first.reset();

  // Cleared by hand because the first close set it.
  AppClosing = false;
  auto second = std::make_unique<TBrelixPhpEditorForm>();
  second->FormCreate();
  second->show();
  QApplication::processEvents();
  EXPECT_EQ(second->size(), QSize(731, 517));
  EXPECT_TRUE(second->ExplorerBar()->isHidden());
  EXPECT_FALSE(second->Item("TBExplorerBar")->isChecked());
  EXPECT_TRUE(second->StatusBar()->isHidden());
  EXPECT_FALSE(second->ProjectsDockablePanel()->isHidden());
  auto* pane = second->ProjectsDockablePanel()->findChild<TProjectsFrameForm*>();
  ASSERT_NE(pane, nullptr) << "the projects pane comes back open";
  auto* tabs = pane->findChild<QTabBar*>("ProjectPages");
  ASSERT_NE(tabs, nullptr);
  ASSERT_GE(tabs->count(), 1) << "and lists the projects";
  EXPECT_EQ(tabs->tabText(0), "Project1");
}

// The window is asked to close again while its save question waits (a second click, the session ending):
// the second request waits for the first one's answer instead of running a second pass over the sheets.
TEST_F(BrelixPhpEditorFormLife, SecondCloseDuringTheSaveQuestionWaitsForItsAnswer) {
  TBrelixPhpEditorForm form;
  form.show();
  form.NewSheet();
  Type(form, u"unsaved");
  int questions = 0;
  // The handler calls close() again while the question is still showing, then answers Cancel; the
  // old handler is kept so it can be restored at the end.
  const TMessageBoxHandler recorder = SetMessageBoxHandler([&](const TMessageBoxRequest&) {
    ++questions;
    form.close();
    return IDCANCEL;
  });
  EXPECT_FALSE(form.close());
  EXPECT_EQ(questions, 1) << "no second pass over the sheets";
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.SheetCount(), 1);
  EXPECT_FALSE(form.windowTitle().endsWith(" - Closing..."));
  // Answering No throws the edit away, so this close goes through.
  SetMessageBoxHandler([](const TMessageBoxRequest&) { return IDNO; });
  EXPECT_TRUE(form.close());
  EXPECT_FALSE(form.isVisible());
  // Puts back the previous handler so later tests get their message boxes recorded again.
  SetMessageBoxHandler(recorder);
}

// The answer Yes saves; a save that fails says why and keeps the window with the document still modified.
TEST_F(BrelixPhpEditorFormLife, FailedSaveAtCloseSaysWhyAndKeepsTheWindow) {
  const std::string folder = testsupport::MakeScratchDir("vanishing");
  WriteAll(folder + "/page.php", "<p>kept</p>\n");
  TBrelixPhpEditorForm form;
  form.show();
  form.OpenFile(QString::fromStdString(folder + "/page.php"));
  ASSERT_EQ(form.SheetCount(), 1);
  Type(form, u"changed ");
  // Root may write anywhere, so the save is made to fail by taking its folder away: the file can then only
  // be saved under a name the user gives, and the one given lies in the missing folder.
  std::filesystem::remove_all(folder);
  // Yes to the save question, then the save path that the file dialog returns.
  Seams.MessageBoxAnswers = {IDYES};
  Seams.FileDialogAnswers = {{QString::fromStdString(folder + "/page.php")}};
  // The save fails, so close() returns false, and the window and its sheet remain.
  EXPECT_FALSE(form.close());
  ASSERT_EQ(Seams.MessageBoxes.size(), 2u) << "the question, then the reason";
  EXPECT_TRUE(Seams.MessageBoxes[1].Text.contains("page.php")) << Seams.MessageBoxes[1].Text.toStdString();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.SheetCount(), 1);
  EXPECT_TRUE(form.GetActiveEditor()->Modified()) << "nothing was lost";
  // A failed close must not leave the app marked as closing.
  EXPECT_FALSE(AppClosing.load());
}

} // namespace
