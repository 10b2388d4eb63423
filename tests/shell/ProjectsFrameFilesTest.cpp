/*
 * Checks the file list of the projects pane against a real scratch folder. Each test builds a
 * TFilePane, which writes the chosen files and a Projects.ini naming them, creates the form and
 * waits for its list pass to hand the rows over. Commands are fired through the form's actions or
 * handler methods. Meanwhile a TSeamRecorder records message boxes, file dialogs, trashing and
 * opened URLs and plays back scripted answers. Results are checked on the tree rows and in the
 * projects file read back from disk. Every row helper settles first, so no check sees a
 * half-delivered pass.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/projects/ProjectsFrame.h"
#include "tests/support/CostGrowth.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTreeWidget>
#include <QUrl>

#include <fstream>
#include <memory>

namespace {

// A project whose entries name real files in a scratch folder; names without a file are missing.
struct TFilePane {
  // Each of names becomes an entry FileN, counted from 1 in order, with the comment "note <name>".
  // Only the names in existing are written to disk, so the rest are listed but missing. For
  // example, names {"a.php", "gone.txt"} with existing {"a.php"} gives File1Name=<Dir>/a.php and
  // File2Name=<Dir>/gone.txt, with only a.php on disk.
  TFilePane(const std::vector<std::string>& names, const std::vector<std::string>& existing)
      : Dir(QString::fromStdString(testsupport::MakeScratchDir("files"))) {
    // Plain writes: a safe write looks through the folder for stale copies, which a large fixture cannot afford.
    for (const std::string& name : existing)
      EXPECT_TRUE(std::ofstream(Full(name).toStdString()) << "content of " << name);
    // Active=1 makes the form open this project, and the comment's escaped line break is shown by
    // the form as two lines, "about" and "all".
    std::string ini = "[Proj1]\nProjectName=P\nProjectComments=about\\nall\nActive=1\n";
    for (size_t i = 0; i < names.size(); ++i)
      ini += "File" + std::to_string(i + 1) + "Name=" + Full(names[i]).toStdString() + "\nFile" +
             std::to_string(i + 1) + "Comments=note " + names[i] + "\n";
    Ini = Dir.toStdString() + "/Projects.ini";
    EXPECT_TRUE(WriteStringToFile(Ini, ini));
    // Settling right after DoCreate means every test starts with the first listing already in the
    // tree.
    Form = std::make_unique<TProjectsFrameForm>(nullptr, Ini);
    Form->DoCreate();
    Settle();
  }

  // The list worker hands its rows over through the event loop; the bound only ends a failed test.
  void Settle() const {
    QDeadlineTimer deadline(10000);
    while (Form->ListPassPending() && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // If the bound ran out with a pass still pending, this reports it instead of letting the test
    // go on with stale rows.
    EXPECT_FALSE(Form->ListPassPending());
  }

  // Full("a.php") is Dir followed by "/a.php", the same text the fixture wrote into the projects
  // file.
  QString Full(const std::string& name) const { return Dir + "/" + QString::fromStdString(name); }
  // A fresh TProjectsFile is opened on each call, so this is what the form wrote to disk; an
  // absent key gives an empty optional.
  std::optional<std::string> Value(const std::string& key) const { return TProjectsFile(Ini).ReadValue("Proj1", key); }
  // Bare file names in entry order, so renumbering and appended entries show as order here.
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    for (const TProjectFileEntry& entry : TProjectsFile(Ini).ReadFileEntries("Proj1"))
      names.push_back(ExtractFileName(entry.Name));
    return names;
  }
  QStringList Rows() const {
    Settle();
    QStringList rows;
    for (int r = 0; r < Form->ProjectView->topLevelItemCount(); ++r)
      rows << Form->ProjectView->topLevelItem(r)->text(0);
    return rows;
  }
  // An empty list leaves nothing selected, which puts the comment box back on the project.
  void Select(std::initializer_list<int> rows) {
    Settle();
    Form->ProjectView->clearSelection();
    for (const int r : rows)
      Form->ProjectView->topLevelItem(r)->setSelected(true);
  }
  QTreeWidgetItem* Row(int r) const {
    Settle();
    return Form->ProjectView->topLevelItem(r);
  }
  // Rename File on the row: its name's editor.
  QLineEdit* StartRename(int row) {
    Select({row});
    Form->RenameFile1Click();
    // Only a line edit visible within the viewport counts, so a hidden editor left from an earlier
    // edit is skipped; nullptr means no editor opened.
    QWidget* viewport = Form->ProjectView->viewport();
    for (QLineEdit* editor : viewport->findChildren<QLineEdit*>())
      if (editor->isVisibleTo(viewport))
        return editor;
    return nullptr;
  }
  // The list's own rebuild after a change on disk.
  void ChangeOnDisk() const {
    // The change handler and the timer handler are called directly, in that order, so no real
    // folder event or timer is awaited.
    Form->abfFolderMonitor1Change();
    Form->Timer1Timer();
    Settle();
  }

  QString Dir;
  std::string Ini;
  std::unique_ptr<TProjectsFrameForm> Form;
};

// Only a key press is sent, synchronously; no release follows.
void PressReturn(QWidget* widget) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

QStringList Texts(const TSeamRecorder& seams) {
  QStringList texts;
  for (const TMessageBoxRequest& box : seams.MessageBoxes)
    texts << box.Text;
  return texts;
}

} // namespace

TEST(ProjectsFrameFiles, ListShowsEntriesAndMarksMissingFiles) {
  TFilePane pane({"a.php", "gone.txt"}, {"a.php"});
  ASSERT_EQ(pane.Rows(), (QStringList{"a.php", "gone.txt"}));
  // Column 1 is the folder with a trailing slash, 2 the size, 3 is empty for a missing file, and 4
  // holds the comment. The 16-byte a.php shows 1KB and the missing file 0KB. Only the missing row
  // gets the pale red foreground, and it brings up the not-found panel.
  QTreeWidgetItem* present = pane.Row(0);
  EXPECT_EQ(present->text(1), pane.Dir + "/");
  EXPECT_EQ(present->text(2), "1KB");
  EXPECT_EQ(present->text(4), "note a.php");
  QTreeWidgetItem* missing = pane.Row(1);
  EXPECT_EQ(missing->text(2), "0KB");
  EXPECT_EQ(missing->text(3), "");
  EXPECT_EQ(missing->foreground(0).color(), QColor(255, 128, 128));
  EXPECT_EQ(missing->data(0, Qt::UserRole + 1).toInt(), 12);
  EXPECT_NE(present->foreground(0).color(), QColor(255, 128, 128));
  EXPECT_FALSE(pane.Form->PanelFileNotFound->isHidden());
}

TEST(ProjectsFrameFiles, SelectionDrivesButtonsAndCommentBox) {
  TFilePane pane({"a.php", "b.php"}, {"a.php", "b.php"});
  // One row: its comment under its name, and the folder button on.
  pane.Select({1});
  EXPECT_EQ(pane.Form->FileAndProjDescPanel->text(), "Comments: b.php");
  EXPECT_EQ(pane.Form->FileAndProjDescMemo->toPlainText(), "note b.php");
  EXPECT_TRUE(pane.Form->OpenFolderButton->isEnabled());
  // Two rows: removing still works, but there is no single comment or folder to show.
  pane.Select({0, 1});
  EXPECT_FALSE(pane.Form->FileAndProjDescMemo->isEnabled());
  EXPECT_EQ(pane.Form->FileAndProjDescPanel->text(), "");
  EXPECT_TRUE(pane.Form->RemoveFileBtton->isEnabled());
  EXPECT_FALSE(pane.Form->OpenFolderButton->isEnabled());
  // No rows: the box returns to the project's comment, its escaped break shown as a real one.
  pane.Select({});
  EXPECT_TRUE(pane.Form->FileAndProjDescMemo->isEnabled());
  EXPECT_EQ(pane.Form->FileAndProjDescPanel->text(), "Project Comments");
  EXPECT_EQ(pane.Form->FileAndProjDescMemo->toPlainText(), "about\nall");
  EXPECT_FALSE(pane.Form->DeleteFileButton->isEnabled());
}

TEST(ProjectsFrameFiles, AddingSkipsListedFilesAndFolders) {
  TFilePane pane({"a.php"}, {"a.php", "new.php"});
  TSeamRecorder seams;
  // The two answers are used in order by the two add commands below. The first picks only a listed
  // file and a folder, so nothing is added and one information box comes up.
  seams.FileDialogAnswers = {{pane.Full("a.php"), pane.Dir}, {pane.Full("new.php"), pane.Full("a.php")}};
  pane.Form->AddFileButton->trigger();
  EXPECT_EQ(Texts(seams), QStringList{"Some of the files have already been included in the list."});
  EXPECT_EQ(seams.MessageBoxes[0].Flags, MB_OK | MB_ICONINFORMATION);
  EXPECT_TRUE(seams.FileDialogs[0].MultiSelect);

  // The menu item adds new.php and skips a.php without another message; the new entry gets an
  // empty comment.
  pane.Form->AddFile1->trigger();
  EXPECT_EQ(seams.MessageBoxes.size(), 1u);
  EXPECT_EQ(pane.Listed(), (std::vector<std::string>{"a.php", "new.php"}));
  EXPECT_EQ(pane.Value("File2Comments"), "");
  EXPECT_EQ(pane.Rows(), (QStringList{"a.php", "new.php"}));
}

TEST(ProjectsFrameFiles, ANameWithALineBreakIsRefusedWithAMessage) {
  TFilePane pane({"a.php"}, {"a.php", "two\nlines.php", "ok.php"});
  TSeamRecorder seams;
  // The name with a line break is refused with an error box, while ok.php from the same pick is
  // still appended.
  seams.FileDialogAnswers = {{pane.Full("two\nlines.php"), pane.Full("ok.php")}};
  pane.Form->AddFileButton->trigger();
  ASSERT_EQ(seams.MessageBoxes.size(), 1u);
  EXPECT_TRUE(seams.MessageBoxes[0].Text.startsWith("A line break cannot be stored"));
  EXPECT_EQ(seams.MessageBoxes[0].Flags, MB_OK | MB_ICONERROR);
  EXPECT_EQ(pane.Listed(), (std::vector<std::string>{"a.php", "ok.php"}));
}

TEST(ProjectsFrameFiles, DroppedFilesAreAdded) {
  TFilePane pane({"a.php"}, {"a.php", "b.php", "c.php"});
  TSeamRecorder seams;
  // Enter is sent before the drop, as in a real drag; entries follow the URL order, c.php before
  // b.php.
  pane.Form->show();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(pane.Full("c.php")), QUrl::fromLocalFile(pane.Full("b.php"))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(pane.Form.get(), &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(pane.Form.get(), &drop);
  EXPECT_EQ(pane.Listed(), (std::vector<std::string>{"a.php", "c.php", "b.php"}));
  EXPECT_TRUE(seams.MessageBoxes.empty());
}

// A folder is no file of a project: its own files are added, and what is said fits what happened.
TEST(ProjectsFrameFiles, ADroppedFolderAddsTheFilesInIt) {
  TFilePane pane({"a.php"}, {"a.php"});
  for (const char* folder : {"site/inner", "empty"})
    ASSERT_TRUE(QDir().mkpath(pane.Full(folder)));
  for (const char* file : {"site/x.php", "site/.htaccess", "site/inner/deep.php"})
    ASSERT_TRUE(WriteStringToFile(pane.Full(file).toStdString(), "<?php\n\techo 1;\n"));
  pane.Form->show();
  TSeamRecorder seams;
  const auto dropFolder = [&](const std::string& name) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(pane.Full(name))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane.Form.get(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane.Form.get(), &drop);
    pane.Settle();
  };

  dropFolder("site");
  // Only the folder's own files are added, the hidden .htaccess included and inner/deep.php left
  // out, with no message.
  EXPECT_EQ(pane.Listed(), (std::vector<std::string>{"a.php", ".htaccess", "x.php"}));
  EXPECT_TRUE(seams.MessageBoxes.empty());

  // An empty folder and a folder whose files are all listed each raise their own message, and the
  // list stays at three.
  dropFolder("empty");
  dropFolder("site");
  EXPECT_EQ(Texts(seams), (QStringList{"There are no files to add.",
                                       "Some of the files have already been included in the list."}));
  EXPECT_EQ(pane.Listed().size(), 3u);
}

TEST(ProjectsFrameFiles, RemovingRowsRenumbersTheRest) {
  TFilePane pane({"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", "e"});
  // Rows 1 and 3 (b and d) go. The entries after them move down, so File3 now names e and keeps
  // e's comment.
  pane.Select({1, 3});
  pane.Form->RemoveFile1->trigger();
  EXPECT_EQ(pane.Listed(), (std::vector<std::string>{"a", "c", "e"}));
  EXPECT_EQ(pane.Value("File3Comments"), "note e");
  EXPECT_EQ(pane.Rows(), (QStringList{"a", "c", "e"}));
  EXPECT_TRUE(pane.Form->ProjectPages->isEnabled());
  EXPECT_TRUE(pane.Form->ProjectView->selectedItems().isEmpty());
}

TEST(ProjectsFrameFiles, CopyAsksBeforeOverwritingAndListsTheCopyOnce) {
  TFilePane pane({"a.php", "gone.php"}, {"a.php", "Copy of a.php"});
  TSeamRecorder seams;
  // The copy's name is taken on disk, so the question comes up; No leaves its content and the list
  // alone.
  seams.MessageBoxAnswers = {IDNO};
  pane.Select({0});
  pane.Form->CreateDuplicate1->trigger();
  EXPECT_EQ(Texts(seams), QStringList{"This file already exists. Overwrite it?"});
  EXPECT_EQ(ReadFileToString(pane.Full("Copy of a.php").toStdString()), "content of Copy of a.php");
  EXPECT_EQ(pane.Listed().size(), 2u);

  // With gone.php also selected, the copy of a.php overwrites and is appended once, and gone.php
  // gives "File not found." instead of a copy.
  pane.Select({0, 1});
  pane.Form->DupliateFileButton->trigger(); // the second question is answered Yes
  EXPECT_EQ(Texts(seams).mid(1), (QStringList{"This file already exists. Overwrite it?", "File not found."}));
  EXPECT_EQ(ReadFileToString(pane.Full("Copy of a.php").toStdString()), "content of a.php");
  EXPECT_EQ(pane.Listed(), (std::vector<std::string>{"a.php", "gone.php", "Copy of a.php"}));

  // The copy is listed already, so copying again does not add it twice.
  pane.Select({0});
  pane.Form->CreateDuplicate1->trigger();
  EXPECT_EQ(pane.Listed().size(), 3u);
}

TEST(ProjectsFrameFiles, RenameMovesTheFileOrKeepsTheOldName) {
  TFilePane pane({"a.php", "b.php"}, {"a.php", "b.php"});
  TSeamRecorder seams;
  QStringList renames; // what the main window hears, so that an open document follows
  pane.Form->OnFileRenamed = [&](const QString& oldPath, const QString& newPath) { renames << oldPath << newPath; };
  const std::string before = ReadFileToString(pane.Ini);
  pane.Select({0});
  // An empty name is rejected and the row goes back to a.php.
  pane.Row(0)->setText(0, "");
  EXPECT_EQ(pane.Row(0)->text(0), "a.php");

  pane.Row(0)->setText(0, "b.php"); // the system refuses to replace another file
  EXPECT_EQ(Texts(seams), QStringList{"Unable to rename the file."});
  EXPECT_EQ(pane.Row(0)->text(0), "a.php");
  // A refused rename leaves the projects file byte for byte as it was.
  EXPECT_EQ(ReadFileToString(pane.Ini), before);
  EXPECT_EQ(ReadFileToString(pane.Full("b.php").toStdString()), "content of b.php");

  // A free name moves the file, rewrites File1Name and reports the old and new full paths once.
  pane.Row(0)->setText(0, "c.php");
  EXPECT_TRUE(QFile::exists(pane.Full("c.php")));
  EXPECT_FALSE(QFile::exists(pane.Full("a.php")));
  EXPECT_EQ(pane.Value("File1Name"), pane.Full("c.php").toStdString());
  EXPECT_EQ(renames, (QStringList{pane.Full("a.php"), pane.Full("c.php")}));
  QCoreApplication::processEvents();
  EXPECT_EQ(pane.Rows(), (QStringList{"c.php", "b.php"}));
}

// Enter hands a typed name over only after its key, and opens nothing itself: opening the row at once opens the
// file by its new name.
TEST(ProjectsFrameFiles, OpeningRightAfterARenameOpensTheRenamedFile) {
  TFilePane pane({"a.php", "page2.php"}, {"a.php", "page2.php"});
  QStringList opened;
  pane.Form->OnOpenFile = [&](const QString& name) { opened << name; };
  // The rename goes through the real editor and Return rather than setting the row text.
  QLineEdit* editor = pane.StartRename(1);
  ASSERT_NE(editor, nullptr);
  editor->setText("page3.php");
  PressReturn(editor);
  EXPECT_TRUE(opened.isEmpty());
  // The double-click comes before any further event turn and already opens the new path.
  pane.Form->ProjectViewDblClick();
  EXPECT_EQ(opened, QStringList{pane.Full("page3.php")});
  EXPECT_TRUE(QFile::exists(pane.Full("page3.php")));
  EXPECT_EQ(pane.Value("File2Name"), pane.Full("page3.php").toStdString());
  QCoreApplication::processEvents();
  EXPECT_EQ(pane.Rows(), (QStringList{"a.php", "page3.php"}));
}

// A change on disk rebuilds the list keeping its selected and current rows; while a name is being edited it
// waits for the edit to end, so the editor and what is typed into it stay.
TEST(ProjectsFrameFiles, AListRebuildKeepsTheCurrentRowAndWaitsForANameBeingEdited) {
  TFilePane pane({"a.php", "b.php", "c.php"}, {"a.php", "b.php", "c.php"});
  QTreeWidget* list = pane.Form->ProjectView;
  pane.Select({1});
  // Row 1 is made current as well as selected; NoUpdate sets the current index without touching
  // the selection.
  list->selectionModel()->setCurrentIndex(list->model()->index(1, 0), QItemSelectionModel::NoUpdate);
  pane.ChangeOnDisk();
  EXPECT_EQ(list->currentIndex().row(), 1);
  ASSERT_EQ(list->selectedItems().size(), 1);
  EXPECT_EQ(list->selectedItems().front(), pane.Row(1));

  // QPointer turns null if a rebuild deletes the editor, which the checks after the next change
  // rely on.
  const QPointer<QLineEdit> editor = pane.StartRename(1);
  ASSERT_NE(editor, nullptr);
  editor->setText("d.p");
  // Another program adds a file to the project meanwhile.
  TProjectsFile(pane.Ini).WriteValue("Proj1", "File4Name", pane.Full("e.php").toStdString());
  pane.ChangeOnDisk();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "d.p");
  EXPECT_TRUE(editor->isVisibleTo(list->viewport()));
  // Three rows mean the rebuild is held back while the editor is open, so e.php is not listed yet.
  EXPECT_EQ(list->topLevelItemCount(), 3);

  editor->setText("d.php");
  // Ending the edit applies the rename and lets the held rebuild add e.php, with row 1 still the
  // only selected row.
  PressReturn(editor);
  QCoreApplication::processEvents();
  EXPECT_EQ(pane.Rows(), (QStringList{"a.php", "d.php", "c.php", "e.php"}));
  EXPECT_TRUE(QFile::exists(pane.Full("d.php")));
  ASSERT_EQ(list->selectedItems().size(), 1);
  EXPECT_EQ(list->selectedItems().front(), pane.Row(1));
}

TEST(ProjectsFrameFiles, DeleteTrashesExistingFilesAndKeepsMissingOnes) {
  TFilePane pane({"a.php", "gone.php", "c.php", "d.php"}, {"a.php", "c.php", "d.php"});
  TSeamRecorder seams;
  // ReallyTrash makes the trashing real, so the file's absence can be checked.
  seams.ReallyTrash = true;
  // a.php and c.php exist and are trashed in row order. gone.php cannot be trashed and stays
  // listed. d.php is not selected.
  pane.Select({0, 1, 2});
  pane.Form->DeleteFile1->trigger();
  EXPECT_EQ(seams.Trashed, (std::vector<QString>{pane.Full("a.php"), pane.Full("c.php")}));
  EXPECT_FALSE(QFile::exists(pane.Full("a.php")));
  EXPECT_EQ(pane.Listed(), (std::vector<std::string>{"gone.php", "d.php"}));
  ASSERT_EQ(seams.MessageBoxes.size(), 2u); // the confirmation, then one error
  EXPECT_EQ(seams.MessageBoxes[1].Text, "Can not delete the file \"" + pane.Full("gone.php") + "\"");

  seams.MessageBoxAnswers = {IDNO};
  // Row 1 is now d.php; No on the confirmation keeps it on disk and in the list.
  pane.Select({1});
  pane.Form->DeleteFileButton->trigger();
  EXPECT_TRUE(QFile::exists(pane.Full("d.php")));
  EXPECT_EQ(pane.Listed().size(), 2u);
  EXPECT_EQ(seams.MessageBoxes.size(), 3u); // a kept file gets no error
}

TEST(ProjectsFrameFiles, LocatingTheFirstMissingFileCanFixTheOthers) {
  TFilePane pane({"a.php", "here.php", "b.php", "c.php"}, {"here.php"});
  // a.php and b.php now exist only in the second folder; c.php exists nowhere.
  const QString moved = QString::fromStdString(testsupport::MakeScratchDir("moved"));
  for (const char* name : {"a.php", "b.php"})
    ASSERT_TRUE(WriteStringToFile((moved + "/" + name).toStdString(), "x"));
  TSeamRecorder seams;
  // Only the first answer is used. After a.php is located, the pane asks about the others, and
  // b.php is taken from the same folder without a dialog.
  seams.FileDialogAnswers = {{moved + "/a.php"}, {}};
  pane.Form->PanelFileNotFoundClick();
  EXPECT_EQ(Texts(seams), QStringList{"Do you want to try to find other files?"});
  EXPECT_EQ(seams.FileDialogs[0].FileName, "a.php");
  EXPECT_EQ(pane.Value("File1Name"), (moved + "/a.php").toStdString());
  EXPECT_EQ(pane.Value("File3Name"), (moved + "/b.php").toStdString());
  EXPECT_EQ(pane.Value("File4Name"), pane.Full("c.php").toStdString());
  EXPECT_EQ(seams.FileDialogs.size(), 1u);
  EXPECT_FALSE(pane.Form->PanelFileNotFound->isHidden()); // c.php is still missing

  // One selected missing row: another name is only taken after asking.
  seams.MessageBoxAnswers = {IDNO};
  // Double-clicking the still missing c.php row asks before taking b.php; No keeps File4Name
  // unchanged.
  seams.FileDialogAnswers = {{moved + "/b.php"}};
  pane.Select({3});
  pane.Form->ProjectViewDblClick();
  EXPECT_EQ(Texts(seams).last(), "Do you want to replace this item?");
  EXPECT_EQ(pane.Value("File4Name"), pane.Full("c.php").toStdString());
}

TEST(ProjectsFrameFiles, OpeningAFileOrItsFolder) {
  TFilePane pane({"a.php"}, {"a.php"});
  TSeamRecorder seams;
  QStringList opened;
  pane.Form->OnOpenFile = [&](const QString& name) { opened << name; };
  pane.Select({0});
  pane.Form->ProjectViewDblClick();
  // A double-click hands the row's full path to OnOpenFile, and the folder button opens the
  // folder's URL, trailing slash included.
  EXPECT_EQ(opened, QStringList{pane.Full("a.php")});
  pane.Form->OpenFolderButton->trigger();
  ASSERT_EQ(seams.OpenedUrls.size(), 1u);
  EXPECT_EQ(seams.OpenedUrls[0], QUrl::fromLocalFile(pane.Dir + "/"));
}

// A large project lists, and grows by a large drop, in time linear in its files: each entry once through the
// projects file, the file system and the list. Half of the files are listed, the other half dropped.
TEST(ProjectsFrameFiles, SixteenThousandFilesListAndAddInLinearTime) {
  struct TCost {
    double List = 0;
    double Add = 0;
  };
  const auto run = [](int files) {
    SCOPED_TRACE(std::to_string(files) + " files");
    TCost cost;
    std::vector<std::string> names;
    for (int i = 0; i < files; ++i)
      names.push_back("f" + std::to_string(i) + ".php");
    // The stopwatch starts before the pane, so listing time also covers writing every file and the
    // projects file.
    const testsupport::TCpuStopwatch listing;
    TFilePane pane(std::vector<std::string>(names.begin(), names.begin() + files / 2), names);
    cost.List = listing.Seconds();
    EXPECT_EQ(pane.Form->ProjectView->topLevelItemCount(), files / 2);

    QList<QUrl> dropped;
    // For 4000 files this drops f1999.php to f3999.php: 2001 URLs, one listed already, so 2000 are
    // added without a message.
    for (int i = files / 2 - 1; i < files; ++i) // the first is listed already
      dropped << QUrl::fromLocalFile(pane.Full(names[static_cast<size_t>(i)]));
    QMimeData data;
    data.setUrls(dropped);
    TSeamRecorder seams;
    pane.Form->show();
    const testsupport::TCpuStopwatch adding;
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane.Form.get(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane.Form.get(), &drop);
    pane.Settle();
    cost.Add = adding.Seconds();
    EXPECT_TRUE(seams.MessageBoxes.empty());
    EXPECT_EQ(pane.Form->ProjectView->topLevelItemCount(), files);
    const std::vector<std::string> listed = pane.Listed();
    EXPECT_EQ(listed.size(), static_cast<size_t>(files));
    // The middle and last entries are compared only when the count is right.
    if (listed.size() == static_cast<size_t>(files)) {
      EXPECT_EQ(listed[static_cast<size_t>(files / 2)], names[static_cast<size_t>(files / 2)]);
      EXPECT_EQ(listed.back(), names.back());
    }
    EXPECT_EQ(pane.Value("File" + std::to_string(files) + "Comments"), "");
    return cost;
  };
  // The second size is four times the first; GrowsLinearly judges each phase's two timings.
  const TCost quarter = run(4000);
  const TCost full = run(16000);
  EXPECT_TRUE(testsupport::GrowsLinearly(quarter.List, full.List)) << "listing";
  EXPECT_TRUE(testsupport::GrowsLinearly(quarter.Add, full.Add)) << "adding";
}
