// The main window's syntax check with the real interpreter, and each sheet's Messages window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>

#include <fstream>
#include <memory>

#include "editor/control/EasyEditor.h"
#include "platform/core/Paths.h"
#include "platform/qt/SeamRecorder.h"
#include "run/launch/RunOptionsForm.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "shell/documents/DocumentTabControl.h"
#include "shell/documents/SheetParts.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The form is shown in SetUp so visibility checks on the Messages window reflect real showing and
// hiding.
class BrelixPhpEditorFormMessages : public testing::Test {
protected:
  void SetUp() override {
    Form = std::make_unique<TBrelixPhpEditorForm>();
    Form->show();
  }

  // Each file goes to a scratch folder and is written in binary mode, so the bytes on disk match
  // the string exactly.
  QString WriteFile(const std::string& name, const std::string& text) {
    const std::string path = testsupport::MakeScratchDir("messages") + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return QString::fromStdString(path);
  }

  // This returns an empty list when the active sheet has no messages list.
  QStringList Messages() const {
    QStringList items;
    const QListWidget* list = Form->GetActiveMessagesList();
    for (int i = 0; list && i < list->count(); ++i)
      items << list->item(i)->text();
    return items;
  }

  // The Messages window is the list's parent widget.
  TMessagesToolWindow* MessagesWindow() const {
    return qobject_cast<TMessagesToolWindow*>(Form->GetActiveMessagesList()->parentWidget());
  }

  QSplitter* SheetSplitter() const { return Form->GetActiveSheet()->findChild<QSplitter*>(); }
  // The bottom pane is entry 1 of the splitter's sizes; value() gives 0 if there is no such entry.
  int BottomHeight() const { return SheetSplitter()->sizes().value(1); }

  // Temporary copies match kwp*, and each check expects none to be left behind after a syntax
  // check.
  static QStringList TemporaryCopies() {
    return QDir(QString::fromStdString(GetTempFolder())).entryList({"kwp*"}, QDir::Files);
  }

  TSeamRecorder Seams;
  std::unique_ptr<TBrelixPhpEditorForm> Form;
};

TEST_F(BrelixPhpEditorFormMessages, AParseErrorNamesTheSheetAndLeadsToItsLine) {
  // The error is on the third line, "$b = ;".
  Form->OpenFile(WriteFile("page.php", "<?php\n$a = 1;\n$b = ;\necho $a;\n"));
  TCustomEasyEdit& editor = *Form->GetActiveEditor();
  // Two line styles are added so that index 1 exists for the error mark.
  editor.LineStyles().Add().SetName(u"Plain");
  editor.LineStyles().Add().SetName(u"Error");

  Form->SyntaxCheckBtn()->trigger();

  const QStringList messages = Messages();
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_TRUE(messages.first().contains("in page.php on line 3")) << messages.join('\n').toStdString();
  EXPECT_FALSE(messages.join('\n').contains("kwp")) << messages.join('\n').toStdString();
  EXPECT_TRUE(TemporaryCopies().isEmpty()) << TemporaryCopies().join(' ').toStdString();
  EXPECT_TRUE(MessagesWindow()->isVisible());
  // The Messages window opens at 80 pixels high.
  EXPECT_EQ(BottomHeight(), 80);
  EXPECT_TRUE(Form->SyntaxCheckBtn()->isEnabled());
  EXPECT_TRUE(Seams.MessageBoxes.empty());

  Form->GetActiveMessagesList()->setCurrentRow(0);
  Form->MessagesPopupMenuPopup();
  EXPECT_TRUE(Form->MessagesGoToLine()->isVisible());
  EXPECT_TRUE(Form->MessagesGoToLine()->isEnabled());
  EXPECT_TRUE(Form->MessagesGoToLineSeparator()->isVisible());

  Form->MessagesGoToLine()->trigger();
  EXPECT_EQ(editor.CaretPos().Y, 2);
  EXPECT_EQ(editor.CaretPos().X, 0);
  EXPECT_EQ(editor.EditSource().GetLineStyle(2), 1);
  editor.SetCaretPos(TPoint{0, 0});
  // Moving the caret removes the mark, which reads back as -1.
  EXPECT_EQ(editor.EditSource().GetLineStyle(2), -1) << "the mark lasts until the next change";
}

TEST_F(BrelixPhpEditorFormMessages, ACleanUntitledDocumentListsTheSuccessLineOnly) {
  Form->NewSheet();
  Form->GetActiveEditor()->EditSource().Lines().SetTextStr(u"<?php\necho 1;\n");
  Form->TBSyntaxCheckMenuClick();
  EXPECT_EQ(Messages(), QStringList{"No syntax errors detected in untitled-1"});

  Form->GetActiveMessagesList()->setCurrentRow(0);
  Form->MessagesPopupMenuPopup();
  // The success line names no line to go to, so Go To Line and its separator are hidden, while
  // Copy Line stays available.
  EXPECT_FALSE(Form->MessagesGoToLine()->isVisible());
  EXPECT_FALSE(Form->MessagesGoToLineSeparator()->isVisible());
  EXPECT_TRUE(Form->MessagesCopyLine()->isEnabled());
  // Double-clicking a message with no line number leaves the caret on the first line.
  Form->SynCheckListBoxDblClick();
  EXPECT_EQ(Form->GetActiveEditor()->CaretPos().Y, 0);

  Form->GetActiveMessagesList()->clearSelection();
  Form->MessagesPopupMenuPopup();
  // With nothing selected, there is no line to copy.
  EXPECT_FALSE(Form->MessagesCopyLine()->isEnabled());
}

TEST_F(BrelixPhpEditorFormMessages, CopiesMessagesAsPlainText) {
  Form->NewSheet();
  QListWidget* list = Form->GetActiveMessagesList();
  // The copies must drop the tags and decode the entities: &quot; becomes " and &lt; becomes <.
  list->addItems({"<b>Parse error</b>: unexpected &quot;&lt;&quot; on line <b>2</b>", "Errors parsing a.php"});
  list->setCurrentRow(0);
  Form->MessagesCopyLineClick();
  EXPECT_EQ(QApplication::clipboard()->text(), "Parse error: unexpected \"<\" on line 2");
  Form->MessagesCopyAllClick();
  EXPECT_EQ(QApplication::clipboard()->text(), "Parse error: unexpected \"<\" on line 2\nErrors parsing a.php");
}

TEST_F(BrelixPhpEditorFormMessages, WithoutAnInterpreterOnlyAWarningShows) {
  // The global RunParamsForm points at an options form whose interpreter paths do not exist, and
  // it is reset before the local goes out of scope.
  TRunParamsForm options(nullptr, TPhpSearchPlaces{{}, {}, "/nonexistent/php-cgi"});
  options.PHPFilePath->setText("/nonexistent/php");
  RunParamsForm = &options;
  Form->NewSheet();
  Form->TBSyntaxCheckMenuClick();
  RunParamsForm = nullptr;

  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_TRUE(Seams.MessageBoxes[0].Text.startsWith("To use the Run and Syntax Check features"));
  EXPECT_EQ(Seams.MessageBoxes[0].Flags, MB_OK | MB_ICONWARNING);
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_TRUE(MessagesWindow()->isHidden());
  EXPECT_TRUE(TemporaryCopies().isEmpty());
  EXPECT_TRUE(Form->SyntaxCheckBtn()->isEnabled());
}

TEST_F(BrelixPhpEditorFormMessages, ThePanelComesBackAtMostThreeHundredHigh) {
  // Room for the menu bar and toolbars above a sheet taller than the panel's limit.
  Form->resize(900, 750);
  Form->NewSheet();
  QApplication::processEvents();
  // The sheet must be taller than the 500 pixels the panel is given below, so that the 300 limit
  // is what decides the height.
  ASSERT_GT(SheetSplitter()->height(), 500 + 32);
  MessagesWindow()->show();
  EXPECT_EQ(BottomHeight(), 80);

  const int total = SheetSplitter()->sizes().value(0) + BottomHeight();
  // The bottom pane is given 500 pixels before the window is hidden; showing it again must clamp
  // it to 300.
  SheetSplitter()->setSizes({total - 500, 500});
  Form->TBXItem3Click();
  EXPECT_TRUE(MessagesWindow()->isHidden());
  EXPECT_EQ(BottomHeight(), 0);

  MessagesWindow()->show();
  EXPECT_EQ(BottomHeight(), 300);

  // Another sheet coming forward hides this one's window with its sheet; that must not fold the panel.
  Form->NewSheet();
  // Bringing the first sheet forward again must leave its panel height as it was.
  Form->FilesPageControl()->SetActivePageIndex(0);
  EXPECT_EQ(BottomHeight(), 300);
}

} // namespace
