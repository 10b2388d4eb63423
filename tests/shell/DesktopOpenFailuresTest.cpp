/*
 * Checks that every command which hands a folder, mail address, web address or file to the desktop
 * asks the desktop exactly once, and names that target in an error box only when the desktop
 * refuses. A fresh TSeamRecorder for each run captures the open requests and message boxes, and it
 * decides whether the open succeeds. Each row of the case table pairs a lambda that fires one
 * command with the exact name its failure text must carry. TOneFileProject builds a scratch
 * project so that the projects pane has a row for its folder commands to act on.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include "editor/control/EasyEditWidget.h"
#include "platform/core/FileUtils.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/explorers/ItemPropCommands.h"
#include "shell/help/About.h"
#include "shell/help/BuildDate.h"
#include "shell/help/FunctionHelp.h"
#include "shell/projects/ProjectsFrame.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A project of one file, its row selected, as Open Folder needs.
struct TOneFileProject {
  // Writes a two-line PHP script and a Projects.ini that lists it under one active project, so the
  // frame loads that script as its first top-level row.
  TOneFileProject() : Dir(QString::fromStdString(testsupport::MakeScratchDir("openfolder"))) {
    const std::string file = Dir.toStdString() + "/a.php";
    EXPECT_TRUE(WriteStringToFile(file, "<?php\n\techo 1;\n"));
    const std::string ini = Dir.toStdString() + "/Projects.ini";
    EXPECT_TRUE(WriteStringToFile(ini, "[Proj1]\nProjectName=P\nActive=1\nFile1Name=" + file + "\nFile1Comments=\n"));
    Form = std::make_unique<TProjectsFrameForm>(nullptr, ini);
    Form->DoCreate();
    // The frame's list is filled by a pending pass, so the test waits up to 10 seconds for it to
    // finish; topLevelItem(0) would not exist before then.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Form->ListPassPending(); }, 10000));
    Form->ProjectView->topLevelItem(0)->setSelected(true);
  }
  QString Dir;
  std::unique_ptr<TProjectsFrameForm> Form;
};

// The name sits in quotes, so a folder shows with its trailing slash, e.g. "Unable to open
// \"<dir>/\": the desktop found no application for it."
QString FailureText(const QString& name) {
  return "Unable to open \"" + name + "\": the desktop found no application for it.";
}

} // namespace

// Every command that hands a file, folder or address to the desktop says so, naming it, when the desktop
// cannot open it, and says nothing when it can.
TEST(DesktopOpenFailures, EachCommandNamesWhatTheDesktopCouldNotOpen) {
  TBrelixPhpEditorForm window;
  TOneFileProject project;
  TAboutForm about(&window, TLCDate(QDateTime(QDate(2024, 3, 5), QTime(14, 30))));
  TFunctionHelp help(window);
  TEasyEdit editor;
  const QString site = BuildWebSiteUrl();
  const QString file = project.Dir + "/a.php";
  struct TCase {
    const char* Command;
    std::function<void()> Run;
    QString Named;
  };
  // The folder commands expect the project directory with "/" appended, and both update-check
  // entries expect the same full query address.
  const TCase cases[] = {
      {"projects pane: Open Folder (menu)", [&] { project.Form->OpenFolder1->trigger(); }, project.Dir + "/"},
      {"projects pane: Open Folder (toolbar)", [&] { project.Form->OpenFolderButton->trigger(); },
       project.Dir + "/"},
      {"Help > E-mail Support", [&] { window.Item("TBItemSupport")->trigger(); }, BuildSupportMailUrl()},
      {"Help > Check for Updates", [&] { window.Item("UpdatesCheckMenu")->trigger(); },
       "http://www.example.com/update/?product=php-editor&version=4.2.5.1&mode=AAA"},
      {"the bold Check for Updates of the menu bar", [&] { window.Item("UpdatesCheckRoot")->trigger(); },
       "http://www.example.com/update/?product=php-editor&version=4.2.5.1&mode=AAA"},
      {"About: the e-mail address", [&] { about.lbEmailClick(); }, BuildSupportMailUrl()},
      {"About: the web site", [&] { about.lbWebClick(); }, site},
      {"missing program files: Yes opens the web site",
       [&] {
         // The hints loader is pointed at an empty scratch program directory, which is the
         // missing-files path whose Yes answer leads to the web site; the variable is put back at
         // once so that later runs see the real directory.
         const QByteArray programDir = qgetenv("AZAROD_PROGRAM_DIR");
         qputenv("AZAROD_PROGRAM_DIR", QByteArray::fromStdString(testsupport::MakeScratchDir("noprogram")));
         help.LoadFunctionHints();
         qputenv("AZAROD_PROGRAM_DIR", programDir);
       },
       site},
      {"file explorer: Open", [&] { CarryOutItemCommand(ItemMenuOpen, {file}); }, file},
      {"a link in the text", [&] { editor.FollowLink(u"https://example.org/a?b=c"); }, "https://example.org/a?b=c"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Command);
    // Each command runs twice, first with the desktop refusing and then accepting, so both the
    // error box and its absence are checked.
    for (const bool opens : {false, true}) {
      // A new recorder for each run keeps the counts of opened URLs and boxes limited to that run.
      TSeamRecorder seams;
      seams.OpenUrlResult = opens;
      c.Run();
      EXPECT_EQ(seams.OpenedUrls.size(), 1u) << "the desktop was asked once";
      QStringList failures;
      // Only boxes that begin with "Unable to open" count, so other boxes a command raises, such
      // as the missing-files question, do not affect the comparison.
      for (const TMessageBoxRequest& box : seams.MessageBoxes)
        if (box.Text.startsWith("Unable to open")) {
          failures << box.Text;
          EXPECT_EQ(box.Flags, MB_OK | MB_ICONERROR);
        }
      // All failure texts are joined, so a second failure box shows up as a mismatch; a successful
      // open must leave the joined text empty.
      EXPECT_EQ(failures.join('\n').toStdString(), opens ? "" : FailureText(c.Named).toStdString())
          << "opens: " << opens;
    }
  }
}
