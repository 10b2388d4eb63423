/*
 * Exercises the main editor window end to end: each test builds and shows a fresh form in SetUp,
 * then drives it through its public handlers (NewSheet, the close clicks, CloseActiveSheet,
 * OpenCommandLine) and checks the sheets, editors, status bar panels and tab images that result.
 * The Seams member is read for the message boxes and file dialogs the form showed, and filled with
 * the answers those dialogs get, in order. Type inserts text and moves the caret inside one
 * change, so the modified marks, the status bar and a single Undo all see it as one step.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>

#include <fstream>
#include <memory>

#include "editor/control/EasyEditWidget.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "shell/documents/DocumentTabControl.h"
#include "shell/help/ScreenSaverCheck.h"
#include "shell/documents/SheetParts.h"
#include "platform/core/Registry.h"
#include "run/launch/RunOptions.h"
#include "tests/support/FreePort.h"
#include "tests/support/TestEnvironment.h"

namespace {

class BrelixPhpEditorForm : public testing::Test {
protected:
  void SetUp() override {
    Form = std::make_unique<TBrelixPhpEditorForm>();
    // Showing the window matters because isVisible on the page controls and the explorer bar is
    // only true once their window is shown.
    Form->show();
  }

  // As typing does: the text goes in and the caret after it, in one change.
  void Type(const WideString& text) {
    TCustomEasyEditSource& source = Form->GetActiveEditor()->EditSource();
    // Bracketing the insert and caret move in BeginChange/EndChange makes them one undo step; the
    // tab-image test relies on one Undo removing a whole typed "b".
    source.BeginChange(ckInsert);
    source.InsertText(text);
    // The caret moves right on the same row by the number of UTF-16 units typed: "<?php" typed at
    // column 0 leaves it at column 5. Typing "x" gives status text "1:   2", which shows a 1-based
    // column.
    source.SetCaretPos(source.Caret().X + static_cast<int>(text.size()), source.Caret().Y);
    source.EndChange();
  }

  // Writes into a fresh scratch folder and returns the path as a QString, which is what the form's
  // open methods take.
  QString WriteFile(const std::string& name, const std::string& text) {
    const std::string path = testsupport::MakeScratchDir("form") + "/" + name;
    // The stream is binary, so "\r\n" line ends reach the file unchanged. It is a temporary that
    // is flushed and closed at the end of this statement, before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return QString::fromStdString(path);
  }

  // Declared before Form, so it is destroyed after it, and it still exists while the form is torn
  // down.
  TSeamRecorder Seams;
  std::unique_ptr<TBrelixPhpEditorForm> Form;
};

} // namespace

// With no sheets, the hidden template editor serves as the active editor and the highlighter is
// attached to it, while every per-sheet lookup gives null.
TEST_F(BrelixPhpEditorForm, WithoutSheetsCommandsReachTheTemplateEditor) {
  EXPECT_EQ(Form->windowTitle(), "Brelix DIR Azarod 4.2.5");
  EXPECT_EQ(Form->GetActiveSheet(), nullptr);
  EXPECT_EQ(Form->GetActiveEditor(), &Form->HiddenEasyEdit());
  EXPECT_EQ(Form->GetActiveBottomPanel(), nullptr);
  EXPECT_EQ(Form->GetActiveMessagesList(), nullptr);
  EXPECT_EQ(Form->GetSheetEditor(0), nullptr);
  EXPECT_FALSE(Form->PageControlEx()->isVisible());
  EXPECT_FALSE(Form->ExplorerBarInEditDock());
  EXPECT_GT(Form->SyntaxHighlighting().StyleCount(), 0) << "the scheme and styles come from the program folder";
  EXPECT_EQ(Form->HiddenEasyEdit().Parser(), &Form->SyntaxHighlighting());
  EXPECT_FALSE(Form->ScreenSaverCheck1()->Polling());
}

TEST_F(BrelixPhpEditorForm, NewSheetBuildsItsPartsAndCopiesTheTemplate) {
  // The margin is a setting the stored settings leave alone while they do not name it.
  Form->HiddenEasyEdit().Margin().SetPosition(97);
  // The Unix line-end tick is expected to become the new editor's lbLF line break.
  Form->TBOFUnix()->setChecked(true);
  TTabSheet* sheet = Form->NewSheet();
  EXPECT_EQ(sheet->objectName(), "Sheet1");
  EXPECT_EQ(sheet->Caption(), "untitled-1");
  EXPECT_EQ(sheet->Hint(), "untitled-1");
  EXPECT_EQ(sheet->ImageIndex(), tiPlain);
  EXPECT_EQ(Form->GetActiveSheet(), sheet);
  EXPECT_TRUE(Form->PageControlEx()->isVisible());
  EXPECT_TRUE(Form->ExplorerBarInEditDock());
  EXPECT_FALSE(Form->PanelDockEditTab()->isWindow()) << "the Edit page's docks live inside the page";
  EXPECT_TRUE(Form->FilesPageControl()->isVisible());
  // Each part's object name ends in the sheet number, so the first sheet's parts end in 1.
  for (const char* name : {"SheetPanelBottom1", "SheetSplitter1", "SheetPanelTop1", "SheetDock1", "SheetToolWindow1",
                           "SheetListBox1", "Memo1"})
    EXPECT_NE(sheet->findChild<QWidget*>(name), nullptr) << name;

  EXPECT_EQ(Form->GetActiveBottomPanel(), sheet->findChild<TPanel*>("SheetPanelBottom1"));
  EXPECT_EQ(Form->GetActiveBottomPanel()->Tag(), BottomPanelTag);
  QListWidget* messages = Form->GetActiveMessagesList();
  ASSERT_NE(messages, nullptr);
  EXPECT_EQ(messages->objectName(), "SheetListBox1");
  auto* toolWindow = sheet->findChild<TMessagesToolWindow*>();
  EXPECT_EQ(toolWindow->Caption(), "Messages");
  EXPECT_FALSE(toolWindow->isVisible()) << "hidden until a syntax check fills it";

  TCustomEasyEdit* editor = Form->GetActiveEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor, &sheet->findChild<TEasyEditWidget*>("Memo1")->Editor());
  EXPECT_EQ(editor, Form->GetSheetEditor(0));
  EXPECT_EQ(Form->GetSheetEditor(1), nullptr);
  // FActiveEdit follows the new sheet as soon as it is created, with no tab switch needed.
  EXPECT_EQ(Form->FActiveEdit, editor);
  EXPECT_EQ(editor->Parser(), &Form->SyntaxHighlighting());
  EXPECT_EQ(editor->Margin().Position(), 97);
  EXPECT_EQ(editor->LineBreak(), lbLF);
  EXPECT_TRUE(editor->LineNumbers().Visible());
  EXPECT_EQ(editor->AutoCorrectDelims(), SheetAutoCorrectDelims);
  EXPECT_EQ(Form->StatusBar()->PanelText(4), "untitled-1");
}

// Lookups select sheet panels by tag. Once the tags are changed, the editor lookup and the
// messages-list lookup must return null rather than take a panel carrying another tag.
TEST_F(BrelixPhpEditorForm, ALookupNeverTakesAPanelWithAnotherTag) {
  TTabSheet* sheet = Form->NewSheet();
  // An extra panel with no name, owned by the sheet, which a lookup by tag must pass over.
  auto* impostor = new TPanel(sheet);
  impostor->SetTag(1);
  sheet->findChild<TPanel*>("SheetPanelTop1")->SetTag(1);
  EXPECT_EQ(Form->GetActiveEditor(), nullptr);
  // Clearing the bottom panel's tag leaves the messages list without a panel that qualifies.
  sheet->findChild<TPanel*>("SheetPanelBottom1")->SetTag(0);
  EXPECT_EQ(Form->GetActiveMessagesList(), nullptr);
}

TEST_F(BrelixPhpEditorForm, ClosingTheLastSheetEmptiesTheWindowAndNumbersNeverRepeat) {
  Form->NewSheet();
  Form->NewSheet();
  TTabSheet* third = Form->NewSheet();
  EXPECT_EQ(third->Caption(), "untitled-3");
  // Closing the third sheet makes the new last sheet active and moves the status bar to it.
  Form->TBCloseClick();
  EXPECT_EQ(Form->SheetCount(), 2);
  EXPECT_EQ(Form->FilesPageControl()->ActivePageIndex(), 1) << "the new last sheet is active";
  EXPECT_EQ(Form->StatusBar()->PanelText(4), "untitled-2");
  // The counter keeps rising after a close: the next sheet is untitled-4, never a second
  // untitled-3.
  EXPECT_EQ(Form->NewSheet()->Caption(), "untitled-4");

  Form->TBCloseAllClick();
  EXPECT_EQ(Form->SheetCount(), 0);
  EXPECT_TRUE(Seams.MessageBoxes.empty()) << "unchanged documents close without a question";
  // All five status panels are cleared once no sheet remains.
  EXPECT_EQ(Form->StatusBar()->PanelTexts(), QStringList(5, QString()));
  EXPECT_FALSE(Form->PageControlEx()->isVisible());
  EXPECT_FALSE(Form->ExplorerBarInEditDock());
  EXPECT_FALSE(Form->ExplorerBar()->isHidden());
  // With no sheets, the active editor falls back to the template editor.
  EXPECT_EQ(Form->FActiveEdit, &Form->HiddenEasyEdit());

  // Closing every sheet does not reset the numbering either.
  EXPECT_EQ(Form->NewSheet()->Caption(), "untitled-5");
  EXPECT_TRUE(Form->ExplorerBarInEditDock());
}

TEST_F(BrelixPhpEditorForm, TheSaveQuestionDecidesWhetherAModifiedSheetCloses) {
  // A new document's save asks for a name: a chosen name saves it, a cancelled dialog does not.
  struct Case {
    const char* picture;
    bool closingPass;
    int answer;
    bool nameGiven;
    // The expected return value of CloseActiveSheet and the value it leaves in cancel. They differ
    // on a closing pass: a saved sheet is neither closed nor cancelled.
    bool closed, cancel;
    // The expected number of file dialogs: one Save As for each Yes, because a new document has no
    // name yet.
    size_t dialogs;
  };
  const Case cases[] = {
      {"No closes and forgets the changes", false, IDNO, true, true, false, 0},
      {"Cancel keeps the sheet", false, IDCANCEL, true, false, true, 0},
      {"Yes saves, then closes", false, IDYES, true, true, false, 1},
      {"Yes with a cancelled Save As keeps the sheet", false, IDYES, false, false, true, 1},
      {"closing pass: No frees the sheet", true, IDNO, true, true, false, 0},
      {"closing pass: a saved sheet stays until the window goes", true, IDYES, true, false, false, 1},
  };
  const std::string folder = testsupport::MakeScratchDir("close");
  int n = 0;
  for (const Case& c : cases) {
    Form->NewSheet();
    Type(u"<?php");
    Seams.MessageBoxes.clear();
    Seams.FileDialogs.clear();
    // Exactly one answer is queued, because the save question is asked once per case.
    Seams.MessageBoxAnswers = {c.answer};
    Seams.FileDialogAnswers.clear();
    if (c.nameGiven)
      Seams.FileDialogAnswers = {{QString::fromStdString(folder + "/saved" + std::to_string(++n) + ".php")}};
    bool cancel = false;
    EXPECT_EQ(Form->CloseActiveSheet(c.closingPass, cancel), c.closed) << c.picture;
    EXPECT_EQ(cancel, c.cancel) << c.picture;
    EXPECT_EQ(Seams.FileDialogs.size(), c.dialogs) << c.picture;
    ASSERT_EQ(Seams.MessageBoxes.size(), 1u) << c.picture;
    // SheetNumber is the last number handed out, which is the sheet this case just created, so the
    // question names untitled-1, then untitled-2, and so on.
    EXPECT_EQ(Seams.MessageBoxes[0].Text, "Do you want to save your changes to untitled-" +
                                              QString::number(Form->SheetNumber()) + "?");
    EXPECT_EQ(Seams.MessageBoxes[0].Flags, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(Form->SheetCount(), c.closed ? 0 : 1) << c.picture;
    // Leftover sheets are deleted directly, skipping the close question, so that every case starts
    // with no sheets.
    while (Form->SheetCount() > 0)
      delete Form->FilesPageControl()->Pages(0);
  }
  EXPECT_FALSE(QApplication::overrideCursor()) << "the hourglass never stays";
}

// Sheets close in order: the unmodified first sheet closes silently, the modified second sheet
// asks, and Cancel stops the loop before the third sheet is reached.
TEST_F(BrelixPhpEditorForm, CancelStopsCloseAllWithTheRemainingSheets) {
  Form->NewSheet();
  Form->NewSheet();
  Type(u"x");
  Form->NewSheet();
  Seams.MessageBoxAnswers = {IDCANCEL};
  EXPECT_FALSE(Form->CloseAllSheets(false));
  EXPECT_EQ(Form->SheetCount(), 2) << "the first closed, the modified one stayed, the last was not reached";
  EXPECT_FALSE(QApplication::overrideCursor());
}

// On a closing pass, a Cancel leaves the sheet that was asked about active, and the status bar
// shows its name, its modified state and its caret.
TEST_F(BrelixPhpEditorForm, AfterACancelledCloseAllTheStatusBarFollowsTheSheetAskedAbout) {
  Form->NewSheet();
  Type(u"x");
  Form->NewSheet();
  Seams.MessageBoxAnswers = {IDCANCEL};
  EXPECT_FALSE(Form->CloseAllSheets(true));
  EXPECT_EQ(Form->FilesPageControl()->ActivePageIndex(), 0);
  EXPECT_EQ(Form->StatusBar()->PanelText(4), "untitled-1");
  EXPECT_EQ(Form->StatusBar()->PanelText(2), "Modified");
  EXPECT_EQ(Form->StatusBar()->PanelText(0), "     1:   2");
}

TEST_F(BrelixPhpEditorForm, ClosingTheWindowAsksForModifiedDocumentsAndCancelKeepsIt) {
  bool closing = false;
  // OnClosing fires only when the close goes through, so it marks whether the window agreed to
  // close.
  Form->OnClosing = [&] { closing = true; };
  Form->NewSheet();
  Type(u"unsaved");
  Form->NewSheet();
  Seams.MessageBoxAnswers = {IDCANCEL};
  // QWidget::close returns false when the close event is ignored; here that happens because Cancel
  // was answered.
  EXPECT_FALSE(Form->close());
  EXPECT_FALSE(closing);
  EXPECT_EQ(Form->SheetCount(), 2);
  Seams.MessageBoxAnswers = {IDNO};
  EXPECT_TRUE(Form->close());
  EXPECT_TRUE(closing);
  EXPECT_EQ(Form->SheetCount(), 1) << "the unchanged sheet stays until the window goes";
}

// A tab's image combines two states, modified and start script, and follows both as they change.
TEST_F(BrelixPhpEditorForm, TabImagesShowChangesAndTheStartScript) {
  TTabSheet* first = Form->NewSheet();
  TTabSheet* second = Form->NewSheet();
  Type(u"a");
  EXPECT_EQ(second->ImageIndex(), tiModified);
  EXPECT_EQ(Form->StatusBar()->PanelText(2), "Modified");
  EXPECT_EQ(Form->StatusBar()->PanelText(0), "     1:   2");

  // Marks the active sheet (the second one) as the start script while it is still modified.
  Form->TBSetStartScriptClick();
  EXPECT_EQ(second->ImageIndex(), tiStartScriptModified);
  // Moves to the first sheet, so the next click moves the start-script mark there.
  Form->TBItemPreviousSheetClick();
  Form->TBSetStartScriptClick();
  EXPECT_EQ(first->ImageIndex(), tiStartScript);
  EXPECT_EQ(second->ImageIndex(), tiModified) << "the mark moved";

  Type(u"b");
  EXPECT_EQ(first->ImageIndex(), tiStartScriptModified);
  // Undoing back to the saved text clears the modified part of the image and status panel 2.
  Form->GetActiveEditor()->EditSource().Undo();
  EXPECT_EQ(first->ImageIndex(), tiStartScript) << "undone back to the saved text";
  EXPECT_EQ(Form->StatusBar()->PanelText(2), "");
}

// The view ticks are changed while the second sheet is active; switching to the first sheet
// applies them to its editor at the moment it is shown.
TEST_F(BrelixPhpEditorForm, SwitchingSheetsAppliesTheViewTicksAndShowsItsCaret) {
  Form->NewSheet();
  Type(u"abc");
  Form->NewSheet();
  Form->TBWordWrap()->setChecked(true);
  Form->TBHighlightLine()->setChecked(true);
  Form->TBXShowLineNumbers()->setChecked(false);
  Form->TBItemNextSheetClick();
  EXPECT_EQ(Form->FilesPageControl()->ActivePageIndex(), 0) << "wraps from the last to the first";
  TCustomEasyEdit* editor = Form->GetActiveEditor();
  EXPECT_TRUE(editor->WordWrap());
  // With word wrap on, only the vertical scroll bar remains.
  EXPECT_EQ(editor->ScrollBars(), ssVertical);
  EXPECT_TRUE(editor->LineDivider().HasOption(ldHighlightCurrentLine));
  EXPECT_FALSE(editor->LineNumbers().Visible());
  // "abc" was typed at column 0, so the caret is at 0-based column 3, shown as column 4.
  EXPECT_EQ(Form->StatusBar()->PanelText(0), "     1:   4");
  EXPECT_EQ(Form->StatusBar()->PanelText(4), "untitled-1");
  EXPECT_FALSE(Form->GetSheetEditor(1)->WordWrap()) << "the other sheet takes the ticks when shown";
}

TEST_F(BrelixPhpEditorForm, TypingABracketAsksForTheFunctionHint) {
  int shown = 0, hidden = 0;
  bool visible = false;
  // The hooks count show and hide calls and keep the visibility flag that HintVisible reports
  // back.
  Form->Hooks.ShowFunctionHint = [&] { ++shown; visible = true; };
  Form->Hooks.HideHint = [&] { ++hidden; visible = false; };
  Form->Hooks.HintVisible = [&] { return visible; };
  Form->NewSheet();
  Type(u"strlen(");
  EXPECT_EQ(shown, 1);
  Form->HintAnchor = {0, 6};
  // Typing more on the same line after the bracket leaves the hint open.
  Type(u"$s");
  EXPECT_EQ(hidden, 0);
  Form->GetActiveEditor()->EditSource().SplitLine();
  // Moving the caret to another line is what closes the hint.
  Form->GetActiveEditor()->SetCaretPos({0, 1});
  EXPECT_EQ(hidden, 1) << "another line closes it";
}

TEST_F(BrelixPhpEditorForm, FilesFromTheCommandLineAndAHandOver) {
  const QString script = WriteFile("index.php", "<?php\r\necho 1;\r\n");
  // "-sleep" is an option and "x" is a one-character argument; neither opens a file. The existing
  // script opens, and the missing path is reported in one message box.
  Form->OpenCommandLine({script, "-sleep", "x", "/nowhere/missing.php"});
  ASSERT_EQ(Form->SheetCount(), 1);
  EXPECT_EQ(Form->GetActiveSheet()->Caption(), "index.php");
  EXPECT_EQ(Form->GetActiveSheet()->Hint(), script);
  EXPECT_EQ(Form->GetActiveEditor()->Lines().GetRaw(1), u"echo 1;");
  EXPECT_EQ(Form->StatusBar()->PanelText(4), script);
  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_EQ(Seams.MessageBoxes[0].Text, "Error opening the /nowhere/missing.php file.");

  Seams.MessageBoxes.clear();
  RegWriteString(HKEY_CURRENT_USER, RunOptionsRegKey, "HTTPPort", testsupport::FreePort().toStdString()); // the Run page starts the server
  // Shows page 1 first, so that the hand-over has to bring the Edit page back to the front.
  Form->PageControlEx()->setCurrentIndex(1);
  // The arguments are handled in order: the missing file is reported first, then the script that
  // is already open is asked about.
  Form->OpenHandedOverFiles({"/nowhere/missing.php", script, "-sleep"});
  EXPECT_EQ(Form->SheetCount(), 2) << "Yes to the question opens the file again";
  EXPECT_EQ(Form->PageControlEx()->currentIndex(), 0) << "the Edit page comes forward";
  ASSERT_EQ(Seams.MessageBoxes.size(), 2u) << "a missing handed-over file is reported as at the first start";
  EXPECT_EQ(Seams.MessageBoxes[0].Text, "Error opening the /nowhere/missing.php file.");
  EXPECT_TRUE(Seams.MessageBoxes[1].Text.startsWith("The file " + script + " is already opened!"));
}

// Line numbering starts from 1, and still does after closing all sheets makes the settings load
// again.
TEST_F(BrelixPhpEditorForm, DocumentsNumberTheirLinesFromOne) {
  Form->NewSheet();
  EXPECT_EQ(Form->GetActiveEditor()->LineNumbers().StartFrom(), 1);
  EXPECT_EQ(Form->GetActiveEditor()->LineNumbers().NumberOf(0), 1);
  Form->TBCloseAllClick();
  Form->NewSheet();
  EXPECT_EQ(Form->GetActiveEditor()->LineNumbers().StartFrom(), 1) << "also after the settings were read again";
}

TEST_F(BrelixPhpEditorForm, AtStartTheDocumentHasTheKeyboardFocus) {
  const QString script = WriteFile("focus.php", "<?php\n");
  // Covers both starting ways: an empty document, and a file named on the command line.
  for (const QStringList& arguments : {QStringList{}, QStringList{script}}) {
    TBrelixPhpEditorForm form;
    form.show();
    form.OpenCommandLine(arguments);
    // Processing events lets pending focus changes take effect before focusWidget is read.
    QApplication::processEvents();
    ASSERT_EQ(form.SheetCount(), 1);
    QWidget* focus = form.focusWidget();
    ASSERT_NE(focus, nullptr) << arguments.join(' ').toStdString();
    TEasyEditWidget* editor = dynamic_cast<TEasyEditWidget*>(focus);
    // Focus can sit on a child of the editor widget rather than on the widget itself, so the
    // parent is tried as well.
    if (!editor)
      editor = dynamic_cast<TEasyEditWidget*>(focus->parentWidget());
    ASSERT_NE(editor, nullptr) << focus->metaObject()->className();
    EXPECT_EQ(&editor->Editor(), form.GetActiveEditor());
  }
}

// With no arguments, or with options only, an empty document is created. A one-character argument
// counts as a file argument, so no empty document is made, yet it opens nothing.
TEST_F(BrelixPhpEditorForm, WithoutFilesTheCommandLineStartsAnEmptyDocument) {
  for (const QStringList& arguments : {QStringList{}, QStringList{"-sleep"}}) {
    TBrelixPhpEditorForm form;
    form.OpenCommandLine(arguments);
    EXPECT_EQ(form.SheetCount(), 1) << arguments.join(' ').toStdString();
  }
  TBrelixPhpEditorForm form;
  form.OpenCommandLine({"x"});
  EXPECT_EQ(form.SheetCount(), 0) << "a one-character argument opens nothing";
}
