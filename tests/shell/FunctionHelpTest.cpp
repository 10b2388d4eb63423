/*
 * Tests TFunctionHelp attached to the main form. It covers loading the function hints and the
 * sorted list, and showing a hint when "(" follows a known name. The hint hides on ")", on focus
 * loss and on a page change. The insert-function list replaces the typed name. The PHP manual
 * opens whole or at a keyword's page. SetUp clears the manual path and swaps the path dialog for a
 * counter, and TSeamRecorder captures message boxes and opened URLs.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>

#include <memory>

#include "editor/control/EasyEditWidget.h"
#include "platform/core/Paths.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "shell/help/HintWindow.h"
#include "shell/help/FunctionHelp.h"
#include "shell/documents/DocumentTabControl.h"
#include "shell/help/PhpHelp.h"
#include "tests/support/TestEnvironment.h"

namespace {

class FunctionHelp : public testing::Test {
protected:
  void SetUp() override {
    WritePHPHelpFile("");
    Form = std::make_unique<TBrelixPhpEditorForm>();
    Help = std::make_unique<TFunctionHelp>(*Form);
    Help->ShowHelpPathDialog = [this] { ++PathDialogs; };
    Form->show();
  }
  // The helper goes before the form it was built on; WindowAndHelperMayGoInEitherOrder covers the
  // reverse.
  void TearDown() override {
    Help.reset();
    Form.reset();
  }

  // As typing does: the text goes in and the caret after it, in one change.
  void Type(const WideString& text) {
    TCustomEasyEditSource& source = Form->GetActiveEditor()->EditSource();
    source.BeginChange(ckInsert);
    source.InsertText(text);
    // The caret moves within its line by the text's UTF-16 length, so the text must hold no line
    // break.
    source.SetCaretPos(source.Caret().X + static_cast<int>(text.size()), source.Caret().Y);
    source.EndChange();
  }
  WideString CaretLine() const {
    TCustomEasyEdit* editor = Form->GetActiveEditor();
    return editor->Lines().GetRaw(editor->CaretPos().Y);
  }
  void PressKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
  }
  // A shown hint needs both the hint's own flag and its window being visible.
  bool HintShown() const { return Help->FHint().Visible() && Help->FHint().HintWindow()->isVisible(); }

  // A php.net HTML manual with the page of strlen.
  QString MakeHtmlManual() {
    // The pages are empty; only their names matter for finding the manual and a function's page.
    const QString folder = QString::fromStdString(testsupport::MakeScratchDir("manual"));
    for (const char* page : {"index.html", "funcref.html", "function.strlen.html"}) {
      QFile file(folder + "/" + page);
      file.open(QIODevice::WriteOnly);
    }
    return folder;
  }

  TSeamRecorder Seams;
  std::unique_ptr<TBrelixPhpEditorForm> Form;
  std::unique_ptr<TFunctionHelp> Help;
  int PathDialogs = 0;
};

} // namespace

TEST_F(FunctionHelp, LoadsTheShippedHintsAndASortedFunctionList) {
  Help->LoadFunctionHints();
  ASSERT_TRUE(Help->FunctionHints().has_value());
  EXPECT_TRUE(Seams.MessageBoxes.empty());
  QListWidget* list = Help->FunctionsListBox();
  // The list holds one item per hint line, compared in plain string order below.
  EXPECT_EQ(list->count(), Help->FunctionHints()->Lines().size());
  EXPECT_FALSE(list->findItems("strlen", Qt::MatchExactly).isEmpty());
  for (int i = 1; i < list->count(); ++i)
    ASSERT_LE(list->item(i - 1)->text(), list->item(i)->text());
  EXPECT_EQ(list->size(), QSize(200, 100));
  EXPECT_TRUE(list->isHidden());
  EXPECT_EQ(Help->FHint().Interval(), 30000);
  EXPECT_TRUE(Help->FHint().Immediate());
  EXPECT_TRUE(Help->FHint().BoldFont().bold());
}

TEST_F(FunctionHelp, WithoutTheHintsFileItAsksAndGoesOnWithoutHints) {
  // Pointing the program folder at an empty scratch folder makes the hints file missing; the old
  // value is restored at once.
  const QByteArray oldDir = qgetenv("AZAROD_PROGRAM_DIR");
  qputenv("AZAROD_PROGRAM_DIR", QByteArray::fromStdString(testsupport::MakeScratchDir("noprogram")));
  Help->LoadFunctionHints();
  qputenv("AZAROD_PROGRAM_DIR", oldDir);

  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_TRUE(Seams.MessageBoxes[0].Text.startsWith("Some of the program files of Brelix DIR Azarod have not"));
  EXPECT_EQ(Seams.MessageBoxes[0].Flags, MB_YESNO | MB_ICONERROR);
  // With the recorder's answer, one http URL is opened. Loading then goes on with no hints, so an
  // empty list and no hint on "strlen(".
  ASSERT_EQ(Seams.OpenedUrls.size(), 1u) << "Yes opens the maker's page";
  EXPECT_EQ(Seams.OpenedUrls[0].scheme(), "http");

  EXPECT_FALSE(Help->FunctionHints().has_value());
  EXPECT_EQ(Help->FunctionsListBox()->count(), 0);
  Form->NewSheet();
  Type(u"strlen(");
  EXPECT_FALSE(Help->FHint().Visible());
}

TEST_F(FunctionHelp, TypingAParenthesisShowsTheHintAboveTheCaret) {
  Help->LoadFunctionHints();
  Form->NewSheet();
  // The sheet's editor gets its real size, so the caret stays in view without scrolling.
  QApplication::processEvents();
  // The mixed case "StrLen" still finds strlen. The anchor column is 12, the length of "$n =
  // StrLen(", with the caret just after "(".
  Type(u"$n = StrLen(");
  ASSERT_TRUE(HintShown());
  EXPECT_EQ(Help->FHint().Caption(), "strlen(~string $string~): int");
  EXPECT_EQ(Form->HintAnchor.Line, 0);
  EXPECT_EQ(Form->HintAnchor.Column, 12);

  TCustomEasyEdit& editor = *Form->GetActiveEditor();
  auto* widget = dynamic_cast<TEasyEditWidget*>(editor.Window());
  const QPoint origin = widget->viewport()->mapToGlobal(QPoint(0, 0));
  const QPoint caret = CaretClientPoint(editor);
  EXPECT_EQ(caret, QPoint(editor.TextLeft() + 12 * editor.CharWidth(), 0));
  const QRect window = Help->FHint().HintWindow()->geometry();
  EXPECT_EQ(window.left(), origin.x() + caret.x());
  EXPECT_EQ(window.top() + window.height(), origin.y() + caret.y()) << "the bottom edge on the caret cell's top";

  Type(u"$s");
  EXPECT_TRUE(HintShown()) << "typing the arguments keeps it";
  Type(u")");
  EXPECT_FALSE(HintShown());
}

TEST_F(FunctionHelp, UnknownNamesAndStopsShowNothing) {
  Help->LoadFunctionHints();
  Form->NewSheet();
  // Type appends, so the line grows with each case. "(x)(" has ")" before its last "(", and
  // "strlen  (" has spaces between the name and "(": neither gives a hint.
  for (const char16_t* text : {u"no_such_function(", u"(x)(", u"strlen  ("}) {
    Type(text);
    EXPECT_FALSE(HintShown()) << QString::fromStdU16String(text).toStdString();
  }
  EXPECT_EQ(Help->FHint().Caption(), "");
}

TEST_F(FunctionHelp, ClosingParenthesisLeavingTheEditorAndTheEditPageHideTheHint) {
  Help->LoadFunctionHints();
  Form->NewSheet();
  const auto showAgain = [&] {
    Type(u" strlen(");
    ASSERT_TRUE(HintShown());
  };
  showAgain();
  // Only ')' among keys hides the hint; other keys such as 'x' leave it up.
  Help->HiddenEasyEditKeyPress(u'x');
  EXPECT_TRUE(HintShown());
  Help->HiddenEasyEditKeyPress(u')');
  EXPECT_FALSE(HintShown());
  showAgain();
  Help->HiddenEasyEditExit();
  EXPECT_FALSE(HintShown());
  showAgain();
  Form->ChangePagesToEdit();
  EXPECT_FALSE(HintShown());

  // The editor really losing the focus.
  QApplication::setActiveWindow(Form.get());
  QWidget* editorWidget = dynamic_cast<TEasyEditWidget*>(Form->GetActiveEditor()->Window());
  editorWidget->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), editorWidget);
  showAgain();
  Form->FilesPageControl()->setFocus();
  EXPECT_FALSE(HintShown());
}

TEST_F(FunctionHelp, InsertFunctionListInsertsTheChosenNameAndShowsItsHint) {
  Help->LoadFunctionHints();
  Form->NewSheet();
  Type(u"$n = ");
  QListWidget* list = Help->FunctionsListBox();
  Help->TBInsertFunctionClick();
  ASSERT_TRUE(list->isVisible());

  // With no current item Enter inserts nothing and the list stays open.
  PressKey(list, Qt::Key_Return);
  EXPECT_EQ(CaretLine(), u"$n = ") << "Enter without a selection does nothing";
  EXPECT_TRUE(list->isVisible());

  list->setCurrentItem(list->findItems("strlen", Qt::MatchExactly).value(0));
  Help->FunctionsListBoxClick();
  // Clicking an item puts its name in the list's tooltip.
  EXPECT_EQ(list->toolTip(), "strlen");
  PressKey(list, Qt::Key_Return);
  EXPECT_EQ(CaretLine(), u"$n = strlen(");
  // "$n = " plus "strlen(" leaves the caret at column 12. Choosing a name also hides the list and
  // shows its hint.
  EXPECT_EQ(Form->GetActiveEditor()->CaretPos().X, 12);
  EXPECT_FALSE(list->isVisible());
  EXPECT_TRUE(HintShown());
  EXPECT_EQ(Help->FHint().Caption(), "strlen(~string $string~): int");

  Help->TBInsertFunctionClick();
  ASSERT_TRUE(list->isVisible());
  // Escape closes the list without inserting.
  PressKey(list, Qt::Key_Escape);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(CaretLine(), u"$n = strlen(");
}

TEST_F(FunctionHelp, InsertFunctionWithoutASheetDoesNothing) {
  Help->LoadFunctionHints();
  Help->TBInsertFunctionClick();
  EXPECT_FALSE(Help->FunctionsListBox()->isVisible());
}

// Without a manual path, both help commands call the path dialog instead of opening a URL, and the
// keyword-help action is hidden. A path to a file that does not exist counts as no manual, so the
// third call also asks.
TEST_F(FunctionHelp, HelpCommandsWithoutAManualAskForItsPath) {
  QAction keywordHelp;
  Help->TBPHPHelpClick();
  Help->TBKeywordHelpClick();
  EXPECT_EQ(PathDialogs, 2);
  EXPECT_TRUE(Seams.OpenedUrls.empty());
  Help->TBHelpPopup(&keywordHelp);
  EXPECT_FALSE(keywordHelp.isVisible());

  WritePHPHelpFile("/moved/away/php_manual_en.chm");
  Help->TBPHPHelpClick();
  EXPECT_EQ(PathDialogs, 3);

  // Editor help opens its local page whether or not a manual is set.
  Help->TBEditorHelpClick();
  ASSERT_EQ(Seams.OpenedUrls.size(), 1u);
  EXPECT_TRUE(Seams.OpenedUrls[0].toLocalFile().endsWith("/Quillon.html"));
}

// An HTML manual shows the keyword-help action. Without a sheet, keyword help opens the index.
TEST_F(FunctionHelp, KeywordHelpOpensTheManualsPageForTheWordAtTheCaret) {
  const QString manual = MakeHtmlManual();
  WritePHPHelpFile(manual + "/index.html");
  QAction keywordHelp;
  Help->TBHelpPopup(&keywordHelp);
  EXPECT_TRUE(keywordHelp.isVisible());

  Help->TBKeywordHelpClick();
  ASSERT_EQ(Seams.OpenedUrls.size(), 1u) << "without a sheet the whole manual";
  EXPECT_EQ(Seams.OpenedUrls[0].toLocalFile(), manual + "/index.html");

  Form->NewSheet();
  Type(u"$n = strlen");
  // Column 7 lies inside "strlen", which starts at column 5, so that word's page opens.
  Form->GetActiveEditor()->SetCaretPos({7, 0});
  Help->TBKeywordHelpClick();
  ASSERT_EQ(Seams.OpenedUrls.size(), 2u);
  EXPECT_EQ(Seams.OpenedUrls[1].toLocalFile(), manual + "/function.strlen.html");

  Help->TBPHPHelpClick();
  ASSERT_EQ(Seams.OpenedUrls.size(), 3u);
  EXPECT_EQ(Seams.OpenedUrls[2].toLocalFile(), manual + "/index.html") << "F1 opens the whole manual";

  Form->NewSheet();
  // With only spaces before the caret, no word is found and the index opens.
  Type(u"    ");
  Help->TBKeywordHelpClick();
  ASSERT_EQ(Seams.OpenedUrls.size(), 4u);
  EXPECT_EQ(Seams.OpenedUrls[3].toLocalFile(), manual + "/index.html") << "white space: the whole manual";
}

// A CHM manual hides the keyword-help action, and keyword help opens the whole file even with the
// caret inside "strlen".
TEST_F(FunctionHelp, AManualWithoutKeywordPagesIsOpenedWhole) {
  const QString folder = QString::fromStdString(testsupport::MakeScratchDir("chm"));
  QFile chm(folder + "/php_manual_en.chm");
  chm.open(QIODevice::WriteOnly);
  chm.close();
  WritePHPHelpFile(chm.fileName());
  QAction keywordHelp;
  Help->TBHelpPopup(&keywordHelp);
  EXPECT_FALSE(keywordHelp.isVisible());

  Form->NewSheet();
  Type(u"strlen");
  Form->GetActiveEditor()->SetCaretPos({2, 0});
  Help->TBKeywordHelpClick();
  ASSERT_EQ(Seams.OpenedUrls.size(), 1u);
  EXPECT_EQ(Seams.OpenedUrls[0].toLocalFile(), chm.fileName());
}

TEST_F(FunctionHelp, WindowAndHelperMayGoInEitherOrder) {
  Help->LoadFunctionHints();
  Form->NewSheet();
  // Once the helper is gone, its list is removed from the form and typing "(" shows no hint.
  Help.reset();
  EXPECT_EQ(Form->findChild<QListWidget*>("FunctionsListBox"), nullptr);
  Type(u"strlen(");
  EXPECT_FALSE(Form->Hooks.HintVisible());

  // Owned by the window, it goes with it.
  new TFunctionHelp(*Form);
  Form->NewSheet();
  Form.reset();
}

TEST_F(FunctionHelp, OnTabIndentedLinesTheHintNamesTheFunctionBeforeTheCaret) {
  Help->LoadFunctionHints();
  Form->NewSheet();
  TCustomEasyEdit& editor = *Form->GetActiveEditor();
  // Tab stops of 4 and 8 make display columns differ from character indexes, so the hint must
  // convert the caret back before reading the name.
  for (const char* tabs : {"4", "8"}) {
    editor.EditSource().SetTabStops(tabs);
    // "(" typed after the name, then the hint asked again with the caret just after "strlen(".
    TEasyStrings lines;
    lines.SetTextStr(u"\t\t$x = strlen");
    editor.SetLines(lines);
    // The caret is set in display columns, at the end of the line.
    editor.SetCaretPos({editor.EditSource().LineDisplayLength(0), 0});
    Type(u"(");
    ASSERT_TRUE(HintShown()) << "tab width " << tabs;
    EXPECT_EQ(Help->FHint().Caption(), "strlen(~string $string~): int");
    Help->HideHint();

    lines.SetTextStr(u"\t$x = strlen(1) + abs(2)");
    editor.SetLines(lines);
    // Character index 13 is just after "strlen(" and before "1". The hint must name strlen, not
    // the later abs.
    editor.SetCaretPos({editor.EditSource().TabStops().CharPosToColumn(lines.GetRaw(0), 13), 0});
    Help->ShowFunctionHint();
    EXPECT_EQ(Help->FHint().Caption(), "strlen(~string $string~): int") << "tab width " << tabs;
    Help->HideHint();
  }
}

TEST_F(FunctionHelp, InsertFunctionStartsAtTheTypedNameAndReplacesItInOneUndoStep) {
  Help->LoadFunctionHints();
  Form->NewSheet();
  TCustomEasyEdit& editor = *Form->GetActiveEditor();
  for (const char* tabs : {"4", "8"}) {
    editor.EditSource().SetTabStops(tabs);
    TEasyStrings lines;
    lines.SetTextStr(u"\t\t$n = str_re");
    editor.SetLines(lines);
    // Clearing undo makes the single Undo below cover only the insertion.
    editor.EditSource().ClearUndo();
    editor.SetCaretPos({editor.EditSource().LineDisplayLength(0), 0});
    QListWidget* list = Help->FunctionsListBox();
    Help->TBInsertFunctionClick();
    ASSERT_TRUE(list->isVisible());
    ASSERT_NE(list->currentItem(), nullptr);
    // The list starts at the first name sorted at or after the typed "str_re".
    EXPECT_EQ(list->currentItem()->text(), "str_repeat") << "the first name after what was typed";

    list->setCurrentItem(list->findItems("str_replace", Qt::MatchExactly).value(0));
    PressKey(list, Qt::Key_Return);
    // The chosen name replaces the typed "str_re" instead of following it, and "(" is added; the
    // caret ends at the line's display length.
    EXPECT_EQ(CaretLine(), u"\t\t$n = str_replace(") << "tab width " << tabs;
    EXPECT_EQ(editor.CaretPos().X, editor.EditSource().LineDisplayLength(0));
    EXPECT_TRUE(HintShown());
    EXPECT_TRUE(Help->FHint().Caption().startsWith("str_replace("));
    // One Undo restores the typed text, so the replacement and "(" form a single undo step.
    editor.EditSource().Undo();
    EXPECT_EQ(CaretLine(), u"\t\t$n = str_re") << "one undo step";
    Help->HideHint();
  }
}
