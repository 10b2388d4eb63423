/*
 * Tests of the editor window's file handling: opening, the already-open question, Save, Save As
 * and Save All, closing, line ends, encodings, FTP hand-off, drag and drop, explorer renames,
 * typing and the projects pane. Each test gets a fresh scratch folder and a shown
 * TBrelixPhpEditorForm from the fixture. It writes files there in binary so line ends are exact,
 * drives the form through its click handlers or real Qt events, and reads the results back from
 * disk and from the sheets. The TSeamRecorder member catches message boxes, file dialogs and
 * opened URLs: tests queue answers in it before a call and check the recorded requests afterwards.
 * Where a test must act during a question, it installs its own message box handler and restores
 * the previous one after.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QDockWidget>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <utility>

#include "editor/control/EasyEditWidget.h"
#include "platform/qt/FileDrop.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "shell/explorers/ExplorerBar.h"
#include "shell/documents/DocumentTabControl.h"
#include "shell/projects/ProjectsFrame.h"
#include "shell/documents/SheetParts.h"
#include "shell/explorers/ShellTree.h"
#include "shell/documents/SheetRules.h"
#include "platform/core/Registry.h"
#include "run/launch/RunOptions.h"
#include "tests/support/FreePort.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Each test starts with a new scratch folder and a form holding no sheets, since a single NewSheet
// already gives the hint list {"untitled-1"}.
class BrelixPhpEditorFormFiles : public testing::Test {
protected:
  // The form is shown before any test step, because later tests check keyboard focus and send
  // events to its widgets.
  void SetUp() override {
    Folder = testsupport::MakeScratchDir("files");
    Form = std::make_unique<TBrelixPhpEditorForm>();
    Form->show();
  }

  // Writes the bytes exactly as given, with no line-end translation in binary mode, and replaces
  // any earlier file of that name; the returned full path is what sheet hints are compared with.
  QString WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = Folder + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return QString::fromStdString(path);
  }

  static std::string ReadFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Both helpers dereference the active editor, so they need an active sheet.
  TCustomEasyEdit& Editor() { return *Form->GetActiveEditor(); }
  TCustomEasyEditSource& Source() { return Editor().EditSource(); }

  // The insertion at the caret is bracketed by BeginChange and EndChange as one ckInsert change;
  // tests rely on it to mark the document modified.
  void Type(const WideString& text) {
    Source().BeginChange(ckInsert);
    Source().InsertText(text);
    Source().EndChange();
  }

  // Each sheet's hint in tab order, either a file's full path or a new document's untitled name,
  // so one assertion checks both the number and the order of sheets.
  QStringList Hints() const {
    QStringList hints;
    for (int i = 0; i < Form->SheetCount(); ++i)
      hints << Form->FilesPageControl()->Pages(i)->Hint();
    return hints;
  }

  std::string Folder;
  // Seams is declared before Form, and members are destroyed in reverse order, so the form goes
  // first while the recorder still exists.
  TSeamRecorder Seams;
  std::unique_ptr<TBrelixPhpEditorForm> Form;
};

} // namespace

// Three steps: a blank new sheet gives way to the first file, a second file gets its own sheet,
// and once there are two sheets a new blank one is kept.
TEST_F(BrelixPhpEditorFormFiles, AFileReplacesAnUntouchedNewDocumentAndOtherwiseGetsItsOwnSheet) {
  const QString first = WriteFile("first.php", "<?php\r\necho 1;\r\n");
  const QString second = WriteFile("second.html", "<p>\xc3\xa9</p>\n");
  Form->NewSheet();
  Form->OpenFile(first);
  ASSERT_EQ(Form->SheetCount(), 1) << "the new document made way";
  EXPECT_EQ(Form->GetActiveSheet()->Caption(), "first.php");
  EXPECT_EQ(Form->GetActiveSheet()->Hint(), first);
  EXPECT_EQ(Source().FileName(), first.toStdString());
  // GetRaw(1) is the second line with its CRLF gone: lines are indexed from zero and stored
  // without their ends.
  EXPECT_EQ(Editor().Lines().GetRaw(1), u"echo 1;");
  EXPECT_FALSE(Editor().Modified());

  Form->OpenFile(second);
  ASSERT_EQ(Form->SheetCount(), 2);
  EXPECT_EQ(Editor().Lines().GetRaw(0), u"<p>\u00e9</p>");
  // The é in the HTML file is valid two-byte UTF-8, so the encoding is detected as teUtf8.
  EXPECT_EQ(Editor().Lines().Encoding(), teUtf8);
  EXPECT_EQ(Form->StatusBar()->PanelText(4), second);
  // The recent list puts the newest file first, and the open dialog will start in the folder of
  // the last opened file.
  EXPECT_EQ(Form->TBMRUList().Items(), (QStringList{second, first}));
  EXPECT_EQ(Form->OpenDialogInitialDir(), QString::fromStdString(Folder));

  // Two sheets plus this blank one make three; opening first again asks the already-opened
  // question once, and the count of four shows the file opened again in its own sheet.
  Form->NewSheet();
  Form->OpenFile(first);
  EXPECT_EQ(Form->SheetCount(), 4) << "with more than one sheet the new document stays";
  EXPECT_TRUE(Seams.MessageBoxes.size() == 1 && Seams.MessageBoxes[0].Text.contains("already opened"));
}

TEST_F(BrelixPhpEditorFormFiles, AFileAlreadyOpenAsksAndNoSwitchesToIt) {
  const QString script = WriteFile("a.php", "x");
  Form->OpenFile(script);
  Form->NewSheet();
  Type(u"keep");

  // No means switch to the open file: the count stays at two and the first sheet comes to the
  // front.
  Seams.MessageBoxAnswers = {IDNO};
  Form->OpenFile(script);
  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_EQ(Seams.MessageBoxes[0].Text, "The file " + script +
                                            " is already opened!\nOpen it again?\n\nPress \"Yes\" to Open or "
                                            "\"No\" to switch to the already opened file.");
  EXPECT_EQ(Seams.MessageBoxes[0].Flags, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(Form->SheetCount(), 2);
  EXPECT_EQ(Form->FilesPageControl()->ActivePageIndex(), 0);

  // A relative name of the same file is the same file.
  Seams.MessageBoxAnswers = {IDYES};
  const QString oldCurrent = QDir::currentPath();
  // The current folder is changed only around the call so the relative name resolves into the
  // scratch folder, and it is restored before any assertion can fail and leave it changed.
  QDir::setCurrent(QString::fromStdString(Folder));
  Form->OpenFile("a.php");
  QDir::setCurrent(oldCurrent);
  // Yes opens the same file again in a new sheet after the untitled one.
  EXPECT_EQ(Hints(), (QStringList{script, "untitled-2", script}));
}

TEST_F(BrelixPhpEditorFormFiles, AMissingFileIsReportedAndChangesNothing) {
  Form->NewSheet();
  const QString missing = QString::fromStdString(Folder + "/missing.php");
  Form->OpenFile(missing);
  Form->OpenFile(QString::fromStdString(Folder)); // a folder is no file
  ASSERT_EQ(Seams.MessageBoxes.size(), 2u);
  EXPECT_EQ(Seams.MessageBoxes[0].Text, "Error opening the " + missing + " file.");
  EXPECT_EQ(Seams.MessageBoxes[0].Flags, MB_OK | MB_ICONERROR);
  // No sheet was added and the blank one was not replaced, and neither failed name reached the
  // recent list.
  EXPECT_EQ(Hints(), QStringList{"untitled-1"}) << "the blank sheet stays blank";
  EXPECT_TRUE(Form->TBMRUList().IsEmpty());
}

// The question about a file already open runs an event loop, in which a rename elsewhere may take the file
// away: the sheet made for it goes again, as for a file missing from the start.
TEST_F(BrelixPhpEditorFormFiles, AFileGoneWhileItsOpenAsksLeavesNoNewSheet) {
  const QString script = WriteFile("page2.php", "<?php\n\techo 2;\n");
  const QString renamed = QString::fromStdString(Folder + "/page3.php");
  Form->OpenFile(script);
  Form->NewSheet();
  Form->FilesPageControl()->SetActivePageIndex(0);
  // SetMessageBoxHandler returns the handler it replaces, kept as recorder; the wrapper renames
  // the file only on the already-opened question, then forwards so the recorder still logs and
  // answers it.
  const TMessageBoxHandler recorder = SetMessageBoxHandler([&](const TMessageBoxRequest& box) {
    if (box.Text.contains("already opened"))
      QFile::rename(script, renamed);
    return recorder(box);
  });
  Form->OpenFile(script);
  SetMessageBoxHandler(recorder);
  // Two boxes: the question, then the open error for the now missing path.
  ASSERT_EQ(Seams.MessageBoxes.size(), 2u);
  EXPECT_EQ(Seams.MessageBoxes[1].Text, "Error opening the " + script + " file.");
  EXPECT_EQ(Hints(), (QStringList{script, "untitled-2"}));
  EXPECT_EQ(Form->FilesPageControl()->ActivePageIndex(), 0);
  // The first sheet still holds the file's text as it was loaded before the rename.
  EXPECT_EQ(Form->GetActiveEditor()->Lines().GetRaw(1), u"\techo 2;");
}

TEST_F(BrelixPhpEditorFormFiles, TheOpenDialogOpensEveryChosenFileInItsOrder) {
  const QString a = WriteFile("a.php", "a");
  const QString b = WriteFile("b.txt", "b");
  Form->SetOpenDialogInitialDir("/srv/www");
  // A free port is stored so the server the Run page starts does not clash with one already
  // listening.
  RegWriteString(HKEY_CURRENT_USER, RunOptionsRegKey, "HTTPPort", testsupport::FreePort().toStdString()); // the Run page starts the server
  // Page 1 is the Run page; opening files must bring page 0, the Edit page, to the front.
  Form->PageControlEx()->setCurrentIndex(1);
  // One queued answer holding two files, b before a, so the sheets follow the dialog's order, not
  // name order.
  Seams.FileDialogAnswers = {{b, a}};
  Form->TBOpenClick();
  ASSERT_EQ(Seams.FileDialogs.size(), 1u);
  const TFileDialogRequest& request = Seams.FileDialogs[0];
  EXPECT_EQ(request.Kind, TFileDialogKind::Open);
  EXPECT_TRUE(request.MultiSelect);
  EXPECT_EQ(request.InitialDir, "/srv/www");
  EXPECT_EQ(request.Filters.size(), 7u);
  EXPECT_EQ(request.DefaultSuffix, "php");
  EXPECT_EQ(Hints(), (QStringList{b, a}));
  EXPECT_EQ(Form->PageControlEx()->currentIndex(), 0) << "the Edit page comes forward";

  // The answer queue is now empty, which the recorder treats as a cancelled dialog.
  Form->TBOpenClick();
  EXPECT_EQ(Form->SheetCount(), 2) << "a cancelled dialog opens nothing";
}

TEST_F(BrelixPhpEditorFormFiles, SaveWritesANamedDocumentEvenUnchangedAndCanKeepABackup) {
  const QString script = WriteFile("index.php", "old\r\n");
  Form->OpenFile(script);
  // The file changes on disk behind the editor; Save must overwrite it with the editor's unchanged
  // text.
  WriteFile("index.php", "changed on disk\r\n");
  EXPECT_TRUE(Form->TBSaveClick(nullptr)) << "Save does not ask whether the text changed";
  EXPECT_EQ(ReadFile(script), "old\r\n");
  EXPECT_FALSE(std::filesystem::exists(script.toStdString() + ".bak"));

  // With the backup option on, the file as it was on disk before this save goes to the same name
  // plus ".bak".
  Form->TBBakFile()->setChecked(true);
  // Typing at the caret, at the start, gives "new old", and the tab icon shows tiModified until
  // saved.
  Type(u"new ");
  EXPECT_EQ(Form->GetActiveSheet()->ImageIndex(), tiModified);
  EXPECT_TRUE(Form->TBSaveClick(Form->TBSave()));
  EXPECT_EQ(ReadFile(script), "new old\r\n");
  EXPECT_EQ(ReadFile(script + ".bak"), "old\r\n") << "index.php gives index.php.bak";
  EXPECT_FALSE(Editor().Modified());
  EXPECT_EQ(Form->GetActiveSheet()->ImageIndex(), tiPlain);
  EXPECT_TRUE(Seams.MessageBoxes.empty());
  EXPECT_TRUE(Seams.FileDialogs.empty());
}

TEST_F(BrelixPhpEditorFormFiles, SaveAsNamesTheDocumentAndARefusedSaveKeepsEverything) {
  Form->NewSheet();
  // U+4E2D is the second character, after 'a'; ANSI cannot hold it.
  Type(u"a\u4e2d");
  const QString target = QString::fromStdString(Folder + "/named.php");

  // The text cannot be held in ANSI: the encoding layer names the place, and nothing is written.
  Form->TBAnsiClick();
  Seams.FileDialogAnswers = {{target}};
  EXPECT_FALSE(Form->TBSaveClick(nullptr));
  ASSERT_EQ(Seams.FileDialogs.size(), 1u);
  EXPECT_EQ(Seams.FileDialogs[0].Kind, TFileDialogKind::Save);
  EXPECT_EQ(Seams.FileDialogs[0].FileName, "") << "an untitled document proposes no name";
  EXPECT_EQ(Seams.FileDialogs[0].Filters.size(), 3u);
  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_EQ(Seams.MessageBoxes[0].Text, "Cannot save the file to " + target +
                                            "\nLine 1, column 2 holds a character that cannot be saved in the ANSI "
                                            "encoding");
  EXPECT_EQ(Seams.MessageBoxes[0].Flags, MB_OK | MB_ICONERROR);
  // Nothing is written, and the modified flag, the undo history and the untitled hint all stay.
  EXPECT_FALSE(std::filesystem::exists(target.toStdString()));
  EXPECT_TRUE(Editor().Modified());
  EXPECT_TRUE(Source().CanUndo()) << "a failed save keeps the undo history";
  EXPECT_EQ(Form->GetActiveSheet()->Hint(), "untitled-1");

  // With UTF-8 the same text saves: 'a', three bytes for U+4E2D and an LF, as a new document uses
  // Unix ends.
  Form->TBUtf8Click();
  Seams.FileDialogAnswers = {{target}};
  EXPECT_TRUE(Form->TBSaveAsClick(nullptr));
  EXPECT_EQ(ReadFile(target), "a\xe4\xb8\xad\n");
  EXPECT_EQ(Form->GetActiveSheet()->Caption(), "named.php");
  EXPECT_EQ(Form->GetActiveSheet()->Hint(), target);
  EXPECT_EQ(Source().FileName(), target.toStdString());
  EXPECT_FALSE(Editor().Modified());
  EXPECT_EQ(Form->TBMRUList().Items(), QStringList{target});
  EXPECT_EQ(Form->StatusBar()->PanelText(4), target);
  EXPECT_FALSE(std::filesystem::exists(target.toStdString() + ".bak")) << "Save As makes no copy";

  // With no queued answer the dialog is cancelled and Save As returns false, but the request shows
  // the current file was proposed.
  Seams.FileDialogAnswers.clear();
  EXPECT_FALSE(Form->TBSaveAsClick(nullptr));
  EXPECT_EQ(Seams.FileDialogs.back().FileName, target) << "an existing file is proposed";
}

TEST_F(BrelixPhpEditorFormFiles, AReadOnlyFileTurnsSaveIntoSaveAsAndIsNeverReplaced) {
  const QString locked = WriteFile("locked.php", "locked\r\n");
  chmod(locked.toStdString().c_str(), 0444);
  Form->OpenFile(locked);
  Type(u"x");
  // Save on a read-only file opens the Save As dialog with the file's own name; picking that same
  // name is refused with a message and the disk copy stays as it was.
  Seams.FileDialogAnswers = {{locked}};
  EXPECT_FALSE(Form->TBSaveClick(nullptr));
  ASSERT_EQ(Seams.FileDialogs.size(), 1u);
  EXPECT_EQ(Seams.FileDialogs[0].FileName, locked);
  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_EQ(Seams.MessageBoxes[0].Text, "Cannot save the file to " + locked + "\nThe file is read-only.");
  EXPECT_EQ(ReadFile(locked), "locked\r\n");
  EXPECT_TRUE(Editor().Modified());
}

// While Close All (and the program's close) asks about each modified document, the status bar names it.
TEST_F(BrelixPhpEditorFormFiles, TheCloseQuestionsStatusBarNamesTheDocumentAskedAbout) {
  const QString a = WriteFile("a.php", "a\n");
  const QString b = WriteFile("b.php", "b\n");
  Form->OpenFile(a);
  Type(u"x");
  Form->OpenFile(b);
  Type(u"y");
  QStringList named;
  // The handler reads status panel 4 at the moment each question is shown; IDNO closes each sheet
  // without saving.
  const TMessageBoxHandler old = SetMessageBoxHandler([&](const TMessageBoxRequest&) {
    named << Form->StatusBar()->PanelText(4);
    return IDNO;
  });
  Form->TBCloseAllClick();
  SetMessageBoxHandler(old);
  // Questions come in sheet order, a then b.
  EXPECT_EQ(named, (QStringList{a, b}));
  EXPECT_EQ(Form->SheetCount(), 0);
}

TEST_F(BrelixPhpEditorFormFiles, SaveAllWritesNamedDocumentsAndAsksNamesForModifiedNewOnes) {
  const QString a = WriteFile("a.php", "a\r\n");
  const QString b = WriteFile("b.php", "b\r\n");
  Form->OpenFile(a);
  Form->NewSheet();       // untouched: skipped
  Form->NewSheet();
  Type(u"fresh");         // modified and untitled: asks
  Form->OpenFile(b);
  Type(u"b");
  // a changes on disk while its sheet stays unmodified; Save All still rewrites it from the
  // editor.
  WriteFile("a.php", "edited elsewhere");
  // Sheet 1, the untouched untitled one, is in front before Save All and must be in front again
  // afterwards.
  Form->FilesPageControl()->SetActivePageIndex(1);
  const QString fresh = QString::fromStdString(Folder + "/fresh.php");
  // Only one name is queued and only one dialog is expected: the untouched sheet is never asked
  // about.
  Seams.FileDialogAnswers = {{fresh}};

  Form->TBSaveAllClick(Form->TBSaveAll());
  EXPECT_EQ(ReadFile(a), "a\r\n") << "an unchanged named document is written again";
  EXPECT_EQ(ReadFile(b), "bb\r\n");
  EXPECT_EQ(ReadFile(fresh), "fresh\n") << "a new document ends its lines with LF";
  EXPECT_EQ(Seams.FileDialogs.size(), 1u);
  // The modified untitled sheet takes the chosen path as its hint; the untouched one keeps
  // untitled-2.
  EXPECT_EQ(Hints(), (QStringList{a, "untitled-2", fresh, b}));
  EXPECT_EQ(Form->FilesPageControl()->ActivePageIndex(), 1) << "the sheet in front comes back";
  EXPECT_EQ(Form->StatusBar()->PanelText(4), "untitled-2");
  // Save All leaves no busy cursor set.
  EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(BrelixPhpEditorFormFiles, YesToTheCloseQuestionSavesANamedDocument) {
  const QString script = WriteFile("close.php", "");
  Form->OpenFile(script);
  Type(u"kept");
  // Yes to the close question saves to the file's own name without a dialog before the sheet goes.
  Seams.MessageBoxAnswers = {IDYES};
  Form->TBCloseClick();
  EXPECT_EQ(Form->SheetCount(), 0);
  EXPECT_EQ(ReadFile(script), "kept\n") << "a file without line ends takes this platform's";
}

// On first start the File Format menu is on Unix, so a new document ends its lines with LF; an opened file
// keeps its own line ends.
TEST_F(BrelixPhpEditorFormFiles, ANewDocumentEndsItsLinesWithLfAndAnOpenedFileKeepsItsOwn) {
  EXPECT_TRUE(Form->TBOFUnix()->isChecked());
  Form->NewSheet();
  EXPECT_EQ(Editor().LineBreak(), lbLF);
  // TBOutputFormatPopup sets the menu ticks from the active document, as opening the menu does.
  Form->TBOutputFormatPopup();
  EXPECT_TRUE(Form->TBOFUnix()->isChecked());

  const QString script = WriteFile("windows.php", "one\r\ntwo\r\n");
  Form->OpenFile(script);
  // CRLF is detected from the file, and the menu follows it on the next popup.
  EXPECT_EQ(Editor().LineBreak(), lbCRLF);
  Form->TBOutputFormatPopup();
  EXPECT_TRUE(Form->TBOFWindows()->isChecked());
  Type(u"x");
  Form->TBSaveClick(nullptr);
  // The typed x goes before "one", and both lines keep CRLF.
  EXPECT_EQ(ReadFile(script), "xone\r\ntwo\r\n");
}

TEST_F(BrelixPhpEditorFormFiles, LineEndsMarkTheDocumentAndTheEncodingIsWrittenNextSave) {
  const QString script = WriteFile("ends.php", "one\r\ntwo\r\n");
  Form->OpenFile(script);
  // Triggering the menu action converts the document's line ends, which counts as a modification.
  Form->TBOFUnix()->trigger();
  EXPECT_EQ(Editor().LineBreak(), lbLF);
  EXPECT_TRUE(Editor().Modified());
  // Ticking Windows directly changes only the action, not the document, so the popup puts the tick
  // back on Unix.
  Form->TBOFWindows()->setChecked(true);
  Form->TBOutputFormatPopup();
  EXPECT_TRUE(Form->TBOFUnix()->isChecked()) << "the menu shows the document's choice";

  Form->TBSaveClick(nullptr);
  EXPECT_EQ(ReadFile(script), "one\ntwo\n");

  Form->TBUtf16Click();
  EXPECT_FALSE(Editor().Modified()) << "an encoding choice alone is no change";
  Form->TBSaveClick(nullptr);
  // UTF-16 little-endian with the FF FE byte order mark: two bytes of mark plus eight characters
  // of two bytes each give 18, with the ends still LF.
  EXPECT_EQ(ReadFile(script), std::string("\xff\xfeo\0n\0e\0\n\0t\0w\0o\0\n\0", 18));
}

TEST_F(BrelixPhpEditorFormFiles, TheFileMenuShowsTheEncodingsTheTextMayTake) {
  // TBFilePopup updates which items are enabled, ticked and visible, as opening the File menu
  // does.
  Form->TBFilePopup();
  EXPECT_FALSE(Form->TBReopen()->menuAction()->isEnabled()) << "no recent files yet";
  EXPECT_TRUE(Form->TBFileEncoding()->menuAction()->isEnabled()) << "the template editor counts";

  // The two UTF-8 bytes of é make the file detected as UTF-8 without a byte order mark.
  Form->OpenFile(WriteFile("utf8.php", "\xc3\xa9"));
  Form->TBFilePopup();
  EXPECT_TRUE(Form->TBReopen()->menuAction()->isEnabled());
  ASSERT_EQ(Form->TBReopen()->actions().size(), 1);
  EXPECT_TRUE(Form->TBReopen()->actions()[0]->text().startsWith("utf8.php  (")) << "the name, then its folder";
  EXPECT_TRUE(Form->TBUtf8()->isChecked());
  EXPECT_TRUE(Form->TBUtf8Bom()->isVisible());
  EXPECT_FALSE(Form->TBUtf16()->isVisible()) << "UTF-16 is offered only for UTF-16 files";
  EXPECT_FALSE(Form->TBAnsi()->isVisible());
  EXPECT_FALSE(Form->TBShiftJis()->isVisible()) << "only the Japanese edition shows it";

  // Triggering the BOM item changes the document's encoding to teUtf8Bom.
  Form->TBUtf8Bom()->trigger();
  EXPECT_EQ(Editor().Lines().Encoding(), teUtf8Bom);
  // A lone 0xE9 byte is not valid UTF-8, so this file is read as ANSI and the ANSI item shows
  // ticked.
  Form->OpenFile(WriteFile("ansi.txt", "caf\xe9"));
  Form->TBFilePopup();
  EXPECT_TRUE(Form->TBAnsi()->isVisible());
  EXPECT_TRUE(Form->TBAnsi()->isChecked());
  EXPECT_FALSE(Form->TBUtf8()->isChecked());
  EXPECT_FALSE(Form->TBUtf16()->isVisible());
}

// A new document and a file of pure ASCII are UTF-8 without a mark (what PHP's pages are served as), so what
// is typed into them is saved as UTF-8; ANSI stays on offer, as it holds their text. A file with other bytes
// keeps its detected encoding.
TEST_F(BrelixPhpEditorFormFiles, NewDocumentsAndAsciiFilesSaveAsUtf8AndOtherFilesKeepTheirEncoding) {
  // Checks the encoding name in status panel 1, the ticked item, that ANSI is offered and that
  // UTF-16 is not.
  const auto expectEncoding = [this](const char* shown, QAction* ticked) {
    EXPECT_EQ(Form->StatusBar()->PanelText(1), shown);
    Form->TBFilePopup();
    EXPECT_TRUE(ticked->isChecked()) << shown;
    EXPECT_TRUE(Form->TBAnsi()->isVisible()) << shown;
    EXPECT_FALSE(Form->TBUtf16()->isVisible()) << shown;
  };
  Form->NewSheet();
  // Text beyond ASCII typed into a new document still shows as UTF-8 and saves without a message.
  Type(u"\u00e9\u65e5");
  expectEncoding("UTF-8", Form->TBUtf8());
  const QString named = QString::fromStdString(Folder + "/new.php");
  Seams.FileDialogAnswers = {{named}};
  EXPECT_TRUE(Form->TBSaveClick(nullptr));
  EXPECT_EQ(ReadFile(named), "\xc3\xa9\xe6\x97\xa5\n");
  EXPECT_TRUE(Seams.MessageBoxes.empty());

  // Each case gives the file's bytes, the expected panel text and the bytes after typing é at the
  // start and saving.
  struct Case {
    const char* picture;
    std::string bytes;
    const char* shown;
    std::string typed; // after typing "\u00e9" at the start
  };
  const std::string tabbed = "<?php\r\n\tif ($a) {\r\n\t\techo 1;\r\n\t}\r\n";
  const std::string spaced = "<?php\nif ($a) {\n    echo 1;\n}\n";
  const Case cases[] = {
      {"tab-indented ASCII", tabbed, "UTF-8", "\xc3\xa9" + tabbed},
      {"space-indented ASCII", spaced, "UTF-8", "\xc3\xa9" + spaced},
      {"empty", "", "UTF-8", "\xc3\xa9\n"},
      {"Windows-1252", "<?php echo 'caf\xe9';\r\n", "ANSI", "\xe9<?php echo 'caf\xe9';\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    // Every case reuses file.php; the sheet is closed at the end of the loop so the next open does
    // not meet the already-opened question.
    const QString file = WriteFile("file.php", c.bytes);
    Form->OpenFile(file);
    expectEncoding(c.shown, std::string(c.shown) == "ANSI" ? Form->TBAnsi() : Form->TBUtf8());
    EXPECT_TRUE(Form->StatusBar()->PanelText(2).isEmpty());
    // Saving before typing must write back exactly the bytes read, CRLF and tabs included.
    EXPECT_TRUE(Form->TBSaveClick(nullptr));
    EXPECT_EQ(ReadFile(file), c.bytes) << "saved unchanged, the same bytes";
    // The é saves as two UTF-8 bytes in the first three cases and as the single byte 0xE9 in the
    // ANSI one; the empty file also gains an LF line end.
    Type(u"\u00e9");
    EXPECT_TRUE(Form->TBSaveClick(nullptr));
    EXPECT_EQ(ReadFile(file), c.typed);
    Form->TBCloseClick();
  }
  EXPECT_TRUE(Seams.MessageBoxes.empty());
}

TEST_F(BrelixPhpEditorFormFiles, FtpDocumentsGoBackThroughTheTransferWindow) {
  std::vector<std::pair<QString, QString>> transfers;
  // The hook gets a mode, the entry and a number; the test keeps the mode and the entry.
  Form->Hooks.FtpTransfer = [&](const QString& mode, const QString& entry, qint64) { transfers.emplace_back(mode, entry); };
  const QString remote = "[conn]/ftp://host/www/a.php";
  // Opening this entry from the recent list hands it to the hook with "FTPOpen" instead of reading
  // a file.
  Form->TBMRUListClick(remote);
  Form->NewSheet();
  Form->NewSheet();
  // The second new sheet is made remote by setting its hint directly, so Save routes it through
  // the hook.
  Form->GetActiveSheet()->SetHint(remote);
  Type(u"x");
  Form->TBSaveClick(nullptr);
  ASSERT_EQ(transfers.size(), 2u);
  EXPECT_EQ(transfers[0], std::make_pair(QString("FTPOpen"), remote + "{-1}"));
  EXPECT_EQ(transfers[1], std::make_pair(QString("FTPSave"), remote + "{1}"));
  EXPECT_TRUE(Seams.FileDialogs.empty());

  // Without the transfer window the text can still be kept in a local file.
  Form->Hooks.FtpTransfer = nullptr;
  Form->TBSaveClick(nullptr);
  EXPECT_EQ(Seams.FileDialogs.size(), 1u);
  Form->TBMRUListClick(remote);
  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_EQ(Seams.MessageBoxes[0].Text, "Error opening the " + remote + " file.");
}

TEST_F(BrelixPhpEditorFormFiles, DroppedFilesOpenInDropOrderAndAnOpenOneAsksOnce) {
  const QString one = WriteFile("1.php", "1");
  const QString two = WriteFile("2.php", "2");
  const QString three = WriteFile("3.php", "3");
  Form->OpenFile(two);
  QMimeData data;
  // Drop order is three, one, two, and two is already open.
  data.setUrls({QUrl::fromLocalFile(three), QUrl::fromLocalFile(one), QUrl::fromLocalFile(two)});
  EXPECT_TRUE(Form->PanelDockEditTab()->acceptDrops());
  // Acceptance of the drag enter is checked first, as a real drag delivers the drop only after it.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Form->PanelDockEditTab(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // One No answer: the question for two is asked once and switches to it instead of opening a
  // copy.
  Seams.MessageBoxAnswers = {IDNO};
  QCoreApplication::sendEvent(Form->PanelDockEditTab(), &drop);
  // Three and one are added in drop order; two comes last in the drop, so switching to it leaves
  // sheet 0 in front.
  EXPECT_EQ(Hints(), (QStringList{two, three, one}));
  EXPECT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_EQ(Form->FilesPageControl()->ActivePageIndex(), 0) << "No switched to the open file";
}

// Files dropped on a document's text open as files dropped around it, and so does a file dragged there from the
// file explorer; the editor's own text drags are not taken.
TEST_F(BrelixPhpEditorFormFiles, FilesDroppedOnAnEditorOpenAsAroundIt) {
  const QString page = WriteFile("page.php", "<?php\n");
  const QString desktop = WriteFile("desktop.php", "<?php\n\techo 1;\n");
  const QString listed = WriteFile("listed.php", "<?php\n\t\techo 2;\n");
  Form->OpenFile(page);
  // Finds the widget showing the active document, since the drops must reach that editor's
  // viewport.
  TEasyEditWidget* editor = nullptr;
  for (auto* candidate : Form->findChildren<TEasyEditWidget*>())
    if (&candidate->Editor() == Form->GetActiveEditor())
      editor = candidate;
  ASSERT_NE(editor, nullptr);
  // Sends a drag enter and, only if it is accepted, a drop at the same point; returns whether the
  // drop was taken.
  const auto drop = [&](const QMimeData& data) {
    QDragEnterEvent enter(QPoint(30, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor->viewport(), &enter);
    if (!enter.isAccepted())
      return false;
    QDropEvent dropped(QPointF(30, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor->viewport(), &dropped);
    return dropped.isAccepted();
  };

  QMimeData fromDesktop;
  fromDesktop.setUrls({QUrl::fromLocalFile(desktop)});
  EXPECT_TRUE(drop(fromDesktop));
  EXPECT_EQ(Hints(), (QStringList{page, desktop}));

  TExplorerBar* explorer = Form->ExplorerBarPages();
  explorer->TBFileExplorerSheetClick();
  TShellTree* files = explorer->FileExplorer();
  // Selecting the file in the explorer tree lets the model's mime data carry it as a dragged item
  // would.
  files->SetPath(listed);
  ASSERT_NE(files->Selected(), nullptr);
  ASSERT_EQ(files->Selected()->Path(), listed);
  const std::unique_ptr<QMimeData> fromExplorer(files->model()->mimeData(files->selectionModel()->selectedIndexes()));
  // Opening desktop.php made a different editor active, so the target widget is looked up again.
  editor = nullptr;
  for (auto* candidate : Form->findChildren<TEasyEditWidget*>())
    if (&candidate->Editor() == Form->GetActiveEditor())
      editor = candidate;
  EXPECT_TRUE(drop(*fromExplorer));
  EXPECT_EQ(Hints(), (QStringList{page, desktop, listed}));

  QMimeData editorText;
  // The editor's own drag format carries text, not files, and must be refused at drag enter,
  // adding no sheet.
  editorText.setData("application/x-azarod-editor-text", "echo");
  EXPECT_FALSE(drop(editorText));
  EXPECT_EQ(Form->SheetCount(), 3);
}

// Renaming an open file, or its folder, in the file explorer: the document takes the new name, and saving it
// writes the new file instead of bringing back the old one.
TEST_F(BrelixPhpEditorFormFiles, AnOpenDocumentFollowsARenameInTheFileExplorer) {
  const QString page = WriteFile("page.php", "<?php\n\techo 1;\n");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Folder + "/lib")));
  const QString inLib = WriteFile("lib/inc.php", "<?php\n\t\techo 2;\n");
  const QString other = WriteFile("other.php", "<?php\n");
  for (const QString& name : {page, inLib, other})
    Form->OpenFile(name);
  TExplorerBar* explorer = Form->ExplorerBarPages();
  explorer->TBFileExplorerSheetClick();
  TShellTree* files = explorer->FileExplorer();
  // Selects the path in the tree and commits a new name through the item delegate, as finishing an
  // in-place edit does.
  const auto rename = [&](const QString& path, const QString& name) {
    files->SetPath(path);
    ASSERT_NE(files->Selected(), nullptr);
    ASSERT_EQ(files->Selected()->Path(), path);
    QLineEdit editor;
    editor.setText(name);
    files->itemDelegate()->setModelData(&editor, files->model(), files->currentIndex());
  };

  rename(page, "renamed.php");
  const QString renamed = QString::fromStdString(Folder + "/renamed.php");
  // Renaming the folder moves inc.php to core/inc.php; its sheet's hint follows though the file's
  // own name is unchanged.
  rename(QString::fromStdString(Folder + "/lib"), "core");
  const QString inCore = QString::fromStdString(Folder + "/core/inc.php");
  EXPECT_EQ(Hints(), (QStringList{renamed, inCore, other}));
  EXPECT_EQ(Form->FilesPageControl()->Pages(0)->Caption(), "renamed.php");
  EXPECT_EQ(Form->FilesPageControl()->Pages(1)->Caption(), "inc.php");

  // Each renamed sheet is brought forward and the tab-change handler is called, so the active
  // editor is the one typed into and saved.
  for (int sheet : {0, 1}) {
    Form->FilesPageControl()->SetActivePageIndex(sheet);
    Form->FilesPageControlChange(nullptr);
    Type(u"// more");
    EXPECT_TRUE(Form->TBSaveClick(Form->TBSave()));
  }
  EXPECT_FALSE(QFile::exists(page)) << "the old name is not written again";
  EXPECT_FALSE(QFile::exists(inLib));
  for (const auto& [name, line] : {std::pair{renamed, "\techo 1;"}, std::pair{inCore, "\t\techo 2;"}}) {
    const std::string text = ReadFile(name);
    EXPECT_NE(text.find("// more"), std::string::npos) << text;
    EXPECT_NE(text.find(line), std::string::npos) << text;
  }
  EXPECT_TRUE(Seams.FileDialogs.empty()) << "Save does not ask for a name";
}

TEST_F(BrelixPhpEditorFormFiles, KeysTypedIntoASheetAreShownInTheStatusBarUndoneAndSaved) {
  const QString script = WriteFile("page.php", "<?php\r\necho 1;\r\n");
  Form->OpenFile(script);
  // Finds the editor widget of the opened file, which must hold the keyboard focus.
  QWidget* editor = nullptr;
  for (auto* candidate : Form->findChildren<TEasyEditWidget*>())
    if (&candidate->Editor() == Form->GetActiveEditor())
      editor = candidate;
  ASSERT_NE(editor, nullptr);
  // Pending events run so the focus move after opening has taken place.
  QApplication::processEvents();
  EXPECT_EQ(Form->focusWidget(), editor) << "the opened document takes the keyboard";
  // Sends a press and then a release to the editor widget, with text for printable keys.
  const auto key = [&](int qtKey, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
    QApplication::sendEvent(editor, &release);
  };
  // Ctrl+End lands at the end of "echo 1;": the final CRLF makes no extra line, as the saved text
  // shows.
  key(Qt::Key_End, {}, Qt::ControlModifier);
  key(Qt::Key_Return, QStringLiteral("\r"));
  for (const QChar ch : QStringLiteral("$a = 2;"))
    key(ch.unicode(), ch);
  EXPECT_EQ(Form->StatusBar()->PanelText(0), CaretPosText({7, 2}));
  EXPECT_EQ(Form->GetActiveSheet()->ImageIndex(), tiModified);
  // Insert switches to overwrite mode, shown in panel 3; every status panel label must be wide
  // enough for its text, and a second Insert switches back.
  key(Qt::Key_Insert, {});
  EXPECT_EQ(Form->StatusBar()->PanelText(3), "Overwrite");
  QApplication::processEvents();
  for (const QLabel* panel : Form->StatusBar()->findChildren<QLabel*>())
    EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->contentsRect().width())
        << "the status bar shows \"" << panel->text().toStdString() << "\" whole";
  key(Qt::Key_Insert, {});

  // Ctrl+Z undoes and Ctrl+Shift+Z redoes, so the saved file still holds the typed line, ended
  // with CRLF like the rest.
  key(Qt::Key_Z, {}, Qt::ControlModifier);
  key(Qt::Key_Z, QStringLiteral("Z"), Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(Form->TBSaveClick(Form->TBSave()));
  EXPECT_EQ(ReadFile(script), "<?php\r\necho 1;\r\n$a = 2;\r\n");
  EXPECT_EQ(Form->GetActiveSheet()->ImageIndex(), tiPlain);
  EXPECT_EQ(Form->findChild<QAction*>("TBUndo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z))
      << "the menu names the editor's key of the scheme";
}

// The projects pane of the window: a listed file opens as a document by double click or Enter, and the list's
// menu acts on the selected file.
TEST_F(BrelixPhpEditorFormFiles, ProjectFilesOpenFromTheProjectsPane) {
  const QString listed = WriteFile("listed.php", "<?php\n\techo 1;\n");
  Form->ProjectsDockablePanel()->show();
  auto* pane = Form->ProjectsDockablePanel()->findChild<TProjectsFrameForm*>();
  ASSERT_NE(pane, nullptr);
  // AddFile1 asks for files through the dialog, and the queued answer is the listed file.
  Seams.FileDialogAnswers = {{listed}};
  pane->AddFile1->trigger();
  QTreeWidget* list = pane->ProjectView;
  QTreeWidgetItem* row = nullptr;
  // The list fills later through events, so they are pumped in 10 ms slices for up to 10 seconds;
  // rows are read only when no list pass is pending, and columns 1 and 0 joined must equal the
  // full path.
  for (QDeadlineTimer deadline(10000); !row && !deadline.hasExpired();) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int r = 0; r < list->topLevelItemCount() && !pane->ListPassPending(); ++r)
      if (list->topLevelItem(r)->text(1) + list->topLevelItem(r)->text(0) == listed)
        row = list->topLevelItem(r);
  }
  ASSERT_NE(row, nullptr) << "the added file is listed";
  // Makes the row the only selected item and the current one, which the double click, Enter and
  // the menu act on.
  const auto selectOnly = [&] {
    list->clearSelection();
    row->setSelected(true);
    list->setCurrentItem(row);
  };

  selectOnly();
  const QPoint center = list->visualItemRect(row).center();
  // Press, release, double click, release, as a real double click arrives; the release events
  // carry no held button.
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, center, list->viewport()->mapToGlobal(center), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &click);
  }
  EXPECT_EQ(Hints(), QStringList{listed}) << "a double click opens the file";

  // All sheets are closed so the sheet opened by Enter is seen on its own.
  ASSERT_TRUE(Form->CloseAllSheets(false));
  selectOnly();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(list, &enter);
  EXPECT_EQ(Hints(), QStringList{listed}) << "Enter opens it too";

  selectOnly();
  // Opening the popup sets which items are enabled; Open Folder asks for the file's folder as a
  // local URL ending in a slash.
  pane->ProjectPopupMenuPopup();
  ASSERT_TRUE(pane->OpenFolder1->isEnabled());
  pane->OpenFolder1->trigger();
  ASSERT_EQ(Seams.OpenedUrls.size(), 1u);
  EXPECT_EQ(Seams.OpenedUrls[0], QUrl::fromLocalFile(QString::fromStdString(Folder) + "/"));
}
