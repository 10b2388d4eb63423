/*
 * Checks the project side of the pane: the tabs, the project name, the shared comment box and the
 * project commands. TPane writes the given text as Projects.ini in a scratch folder, creates the
 * form and settles its first list pass. Value reopens the file on each read and gives an empty
 * optional for a missing key. Type feeds one key press per character, so handlers that act on each
 * change run as for a user.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/projects/ProjectsFrame.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextCursor>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>

namespace {

struct TPane {
  // The content is written as is; an empty string gives an empty projects file.
  explicit TPane(const std::string& content) : Path(testsupport::MakeScratchDir("pane") + "/Projects.ini") {
    EXPECT_TRUE(WriteStringToFile(Path, content));
    Form = std::make_unique<TProjectsFrameForm>(nullptr, Path);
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

  std::optional<std::string> Value(const std::string& section, const std::string& key) const {
    return TProjectsFile(Path).ReadValue(section, key);
  }

  QStringList TabTexts() const {
    QStringList texts;
    for (int i = 0; i < Form->ProjectPages->count(); ++i)
      texts << Form->ProjectPages->tabText(i);
    return texts;
  }

  std::string Path;
  std::unique_ptr<TProjectsFrameForm> Form;
};

// Proj1 is active with one entry. Its name has an ampersand, which the tabs show doubled so Qt
// does not take it as a shortcut mark, and its comment has an escaped line break.
const char* TwoProjects = "[Proj1]\nProjectName=Site & Shop\nProjectComments=first\\nline\nActive=1\n"
                          "File1Name=/w/a.php\nFile1Comments=\n"
                          "[Proj2]\nProjectName=Blog\nProjectComments=\n";

void Type(QWidget* control, const QString& text) {
  for (const QChar c : text) {
    // The key code is the upper-case character, as Qt numbers letter keys, and the event text
    // carries the character itself; no release is sent.
    QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(control, &press);
  }
}

} // namespace

TEST(ProjectsFrame, ShowsTheProjectsAndTheCurrentOnesNameAndComment) {
  TPane pane(TwoProjects);
  EXPECT_EQ(pane.TabTexts(), (QStringList{"Site && Shop", "Blog"}));
  EXPECT_EQ(pane.Form->ProjectPages->currentIndex(), 0);
  EXPECT_EQ(pane.Form->ProjectNameEdit->text(), "Site & Shop");
  EXPECT_EQ(pane.Form->FileAndProjDescMemo->toPlainText(), "first\nline");
  EXPECT_EQ(pane.Form->FileAndProjDescPanel->text(), "Project Comments");
  EXPECT_TRUE(pane.Form->DelProjButton->isEnabled());
  EXPECT_FALSE(pane.Form->RemoveFileBtton->isEnabled());
  EXPECT_TRUE(pane.Form->AddFileButton->isEnabled());
  EXPECT_FALSE(pane.Form->ScriptExtensions().isEmpty());
}

TEST(ProjectsFrame, ClickingATabSwitchesTheCurrentProject) {
  TPane pane(TwoProjects);
  pane.Form->ProjectPages->setCurrentIndex(1);
  EXPECT_EQ(pane.Form->CurrentSection(), "Proj2");
  EXPECT_EQ(pane.Form->ProjectNameEdit->text(), "Blog");
  EXPECT_EQ(pane.Form->FileAndProjDescMemo->toPlainText(), "");
  // Switching removes Proj1's Active key altogether and leaves its stored comment escaped as it
  // was.
  EXPECT_FALSE(pane.Value("Proj1", "Active"));
  EXPECT_EQ(pane.Value("Proj2", "Active"), "1");
  EXPECT_EQ(pane.Value("Proj1", "ProjectComments"), "first\\nline"); // the shown comment was not written across
}

TEST(ProjectsFrame, TypingANameRenamesTheTabAtEachKeystroke) {
  TPane pane(TwoProjects);
  pane.Form->ProjectNameEdit->clear();
  // Each keystroke is written at once: after two keys the stored name is already "Ne".
  Type(pane.Form->ProjectNameEdit, "Ne");
  EXPECT_EQ(pane.Value("Proj1", "ProjectName"), "Ne");
  Type(pane.Form->ProjectNameEdit, "w");
  EXPECT_EQ(pane.Value("Proj1", "ProjectName"), "New");
  EXPECT_EQ(pane.Form->ProjectPages->tabText(0), "New");
}

TEST(ProjectsFrame, ProjectCommandsChangeTheTabs) {
  TPane pane(TwoProjects);
  // The clone is appended as Proj3, made current, and given the source's files and comment.
  pane.Form->CloneProject1->trigger();
  EXPECT_EQ(pane.TabTexts(), (QStringList{"Site && Shop", "Blog", "Copy of Site && Shop"}));
  EXPECT_EQ(pane.Form->ProjectPages->currentIndex(), 2);
  EXPECT_EQ(pane.Form->FileAndProjDescMemo->toPlainText(), "first\nline");
  EXPECT_EQ(pane.Value("Proj3", "File1Name"), "/w/a.php");

  pane.Form->NewProjButton->trigger();
  EXPECT_EQ(pane.Form->ProjectNameEdit->text(), "Project4");
  EXPECT_EQ(pane.Form->FileAndProjDescMemo->toPlainText(), "");

  TSeamRecorder seams;
  // The first deletion is answered No and changes nothing. The second removes the current
  // Project4, moves to the last remaining tab and deletes its section.
  seams.MessageBoxAnswers = {IDNO, IDYES};
  pane.Form->DelProjButton->trigger();
  EXPECT_EQ(pane.TabTexts().size(), 4);
  pane.Form->DelProjButton->trigger();
  ASSERT_EQ(seams.MessageBoxes.size(), 2u);
  EXPECT_EQ(seams.MessageBoxes[0].Text, "Are you sure you want to permanently remove this project?");
  EXPECT_EQ(seams.MessageBoxes[0].Flags, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(pane.TabTexts(), (QStringList{"Site && Shop", "Blog", "Copy of Site && Shop"}));
  EXPECT_EQ(pane.Form->ProjectPages->currentIndex(), 2);
  EXPECT_EQ(pane.Form->CurrentSection(), "Proj3");
  EXPECT_FALSE(pane.Value("Proj4", "ProjectName"));
}

TEST(ProjectsFrame, TheLastProjectCannotBeRemoved) {
  // An empty file still yields Project1, and with a single project the remove commands are off
  // while describing stays on.
  TPane pane("");
  EXPECT_EQ(pane.TabTexts(), QStringList{"Project1"});
  EXPECT_FALSE(pane.Form->DelProjButton->isEnabled());
  pane.Form->ProjectPopupMenuPopup();
  EXPECT_FALSE(pane.Form->RemoveProject1->isEnabled());
  EXPECT_TRUE(pane.Form->ChangeDescription1->isEnabled());
}

TEST(ProjectsFrame, CommentBoxSavesTheProjectOrTheSelectedFilesComment) {
  TPane pane(TwoProjects);
  pane.Form->FileAndProjDescMemo->setPlainText("one\ntwo\\");
  // A line break is stored as \n and a trailing backslash as \S, so "one", break, "two\" reads
  // back as one\ntwo\S.
  EXPECT_EQ(pane.Value("Proj1", "ProjectComments"), "one\\ntwo\\S");

  // Row 0 is File1.
  pane.Form->ProjectView->topLevelItem(0)->setSelected(true);
  // With a file selected, the box edits that file's comment, which is written only when the box is
  // left.
  pane.Form->FileAndProjDescMemo->setPlainText("about a");
  EXPECT_EQ(pane.Value("Proj1", "ProjectComments"), "one\\ntwo\\S"); // typing with a file selected changes nothing yet
  pane.Form->FileAndProjDescMemoExit();
  EXPECT_EQ(pane.Value("Proj1", "File1Comments"), "about a");

  pane.Form->ProjectPopupMenuPopup();
  EXPECT_TRUE(pane.Form->RenameFile1->isEnabled());
  EXPECT_TRUE(pane.Form->OpenFolder1->isEnabled());
}

// Clicking a tab or a toolbar button does not take the focus from the comment box, so leaving it that way must
// save what was typed as well.
TEST(ProjectsFrame, AFileCommentIsSavedOnEveryWayOutOfTheBox) {
  const struct {
    const char* picture;
    std::function<void(TProjectsFrameForm&)> leave;
  } ways[] = {
      {"another project's tab", [](TProjectsFrameForm& form) { form.ProjectPages->setCurrentIndex(1); }},
      {"New Project", [](TProjectsFrameForm& form) { form.NewProjButton->trigger(); }},
      {"Clone Project", [](TProjectsFrameForm& form) { form.CloneProjButton->trigger(); }},
      {"the project's own comment", [](TProjectsFrameForm& form) { form.ProjectView->clearSelection(); }},
  };
  // Each way runs on a fresh pane, so one case leaves nothing behind for the next.
  for (const auto& way : ways) {
    SCOPED_TRACE(way.picture);
    TPane pane(TwoProjects);
    pane.Form->ProjectView->topLevelItem(0)->setSelected(true);
    Type(pane.Form->FileAndProjDescMemo, "about a");
    way.leave(*pane.Form);
    EXPECT_EQ(pane.Value("Proj1", "File1Comments"), "about a");
    // The project's comment is unchanged, so the typed text went to the file only.
    EXPECT_EQ(pane.Value("Proj1", "ProjectComments"), "first\\nline");
    if (way.picture == std::string("Clone Project")) {
      EXPECT_EQ(pane.Value("Proj3", "File1Comments"), "about a") << "the clone takes the comment along";
    }
    // Lets any pass started by leaving end before the pane is destroyed.
    pane.Settle();
  }
}

// A change on disk lists the files again while a comment is being typed; the text and the caret stay.
TEST(ProjectsFrame, AListPassLeavesTheTextBeingTypedAlone) {
  TPane pane(TwoProjects);
  QPlainTextEdit* box = pane.Form->FileAndProjDescMemo;
  pane.Form->ProjectView->topLevelItem(0)->setSelected(true);
  Type(box, "abou");
  const auto listAgain = [&] {
    pane.Form->abfFolderMonitor1Change();
    pane.Form->Timer1Timer();
    // A pending pass is required here, so the typing really happens during a pass.
    EXPECT_TRUE(pane.Form->ListPassPending());
    pane.Settle();
  };
  listAgain();
  EXPECT_EQ(box->toPlainText(), "abou");
  EXPECT_EQ(box->textCursor().position(), 4);
  Type(box, "t a");
  pane.Form->FileAndProjDescMemoExit();
  EXPECT_EQ(pane.Value("Proj1", "File1Comments"), "about a");

  // The project's comment is saved as it is typed, also while a pass runs.
  pane.Form->ProjectView->clearSelection();
  box->moveCursor(QTextCursor::End);
  pane.Form->abfFolderMonitor1Change();
  pane.Form->Timer1Timer();
  Type(box, "!");
  // Saved with the keystroke while the pass is still pending.
  EXPECT_EQ(pane.Value("Proj1", "ProjectComments"), "first\\nline!");
  pane.Settle();
  EXPECT_EQ(box->toPlainText(), "first\nline!");
  // 11 is the end of "first\nline!": five letters, the break, four letters and the mark.
  EXPECT_EQ(box->textCursor().position(), 11);
}
