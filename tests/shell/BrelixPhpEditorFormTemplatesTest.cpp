/*
 * Tests the main form's templates. New-document commands fill a sheet from a per-user .tem file, a
 * shipped one in the folder AZAROD_PROGRAM_DIR names, or built-in text; they remove the | mark and
 * put the caret there. The file templates dialog writes each page back to the user data folder,
 * and the code templates dialog edits code2.dat, whose saved list reaches every open editor. Each
 * test starts and ends with the user files removed and the program folder variable restored.
 * WhenShown must be armed before the command that opens a modal dialog, since that command blocks
 * until the dialog closes.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/core/Paths.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "shell/templates/CodeTemplateForm.h"
#include "shell/templates/FileTemplates.h"
#include "shell/templates/FilesTemplatesForm.h"
#include "shell/documents/DocumentTabControl.h"
#include "tests/support/TestEnvironment.h"

// Shown by the comparisons below.
void PrintTo(const TCodeTemplateRecord& record, std::ostream* os) {
  *os << "{" << record.Name.toStdString() << " | " << record.Description.toStdString() << " | "
      << record.Code.toStdString() << "}";
}

namespace {

namespace fs = std::filesystem;

// These are the files the tests may leave in the user data folder. They are removed with
// remove_all because one test puts a folder in place of html.tem.
const char* const UserFiles[] = {"php.tem", "html.tem", "phphtml.tem", "text.tem", "xml.tem", "code2.dat"};

// Runs Act on the dialog of class T once a command has opened it modally under Owner.
template <class T>
void WhenShown(QObject* owner, std::function<void(T&)> act) {
  // The timer belongs to owner and checks every 10 ms for a visible child dialog of type T. It
  // gives up with a failure after 2000 tries, about 20 seconds. Act runs inside the dialog's own
  // event loop, so it must close the dialog, by OK or reject, for the command to return. The timer
  // stops at once and is deleted after this slot returns.
  auto* timer = new QTimer(owner);
  timer->setInterval(10);
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, owner, [timer, owner, act, tries] {
    T* dialog = owner->findChild<T*>();
    if (dialog && dialog->isVisible()) {
      timer->deleteLater();
      timer->stop();
      act(*dialog);
    } else if (++*tries > 2000) {
      timer->deleteLater();
      timer->stop();
      ADD_FAILURE() << "the dialog did not open";
    }
  });
  timer->start();
}

// Reads raw bytes, so the \r\n line ends the dialog writes are compared exactly as they are on
// disk.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class BrelixPhpEditorFormTemplates : public testing::Test {
protected:
  // User files are removed first so that a file left by another test cannot stand in for a shipped
  // or built-in template. The program folder variable is saved for TearDown.
  void SetUp() override {
    RemoveUserFiles();
    ShippedDir = qgetenv("AZAROD_PROGRAM_DIR");
    Form = std::make_unique<TBrelixPhpEditorForm>();
  }
  // The form is destroyed first; then the variable is restored and the user files removed, so the
  // next test starts clean.
  void TearDown() override {
    Form.reset();
    qputenv("AZAROD_PROGRAM_DIR", ShippedDir);
    RemoveUserFiles();
  }
  static void RemoveUserFiles() {
    for (const char* name : UserFiles) {
      std::error_code ec;
      fs::remove_all(GetAppDataFileName(name), ec);
    }
  }
  // The program's folder without any template.
  void UseEmptyProgramDir() { qputenv("AZAROD_PROGRAM_DIR", testsupport::MakeScratchDir("program").c_str()); }

  TCustomEasyEdit& Editor() { return *Form->GetActiveEditor(); }
  // Joins the raw lines with \r\n, the separator the expected texts use. An empty document gives
  // an empty string.
  WideString Text() {
    WideString text;
    for (int i = 0; i < Editor().Lines().GetCount(); ++i)
      text += (i > 0 ? u"\r\n" : u"") + Editor().Lines().GetRaw(i);
    return text;
  }
  // Besides its text and caret, a document made from a template must count as unchanged and have
  // nothing to undo.
  void ExpectDocument(const WideString& text, TPoint caret, const char* label) {
    EXPECT_EQ(Text(), text) << label;
    EXPECT_EQ(Editor().CaretPos().X, caret.X) << label;
    EXPECT_EQ(Editor().CaretPos().Y, caret.Y) << label;
    EXPECT_FALSE(Editor().Modified()) << label;
    EXPECT_FALSE(Editor().EditSource().CanUndo()) << label;
  }

  QByteArray ShippedDir;
  TSeamRecorder Seams;
  std::unique_ptr<TBrelixPhpEditorForm> Form;
};

const WideString PhpHtmlPage = u"<html>\r\n\r\n<head>\r\n  <title></title>\r\n</head>\r\n\r\n<body>\r\n\r\n<?php\r\n\r\n"
                               u"\r\n\r\n?>\r\n\r\n</body>\r\n\r\n</html>";

struct TNewCase {
  const char* Item;
  WideString Text;
  TPoint Caret;
};

const TNewCase NewCases[] = {
    {"TBPHPHTML", PhpHtmlPage, {0, 10}},
    {"TBNewPHPm", PhpHtmlPage, {0, 10}},
    {"TBtnNew", PhpHtmlPage, {0, 10}},
    {"TBNewPHP", u"<?php\r\n\r\n\r\n\r\n?>", {0, 2}},
    {"TBNewHTML",
     u"<html>\r\n\r\n<head>\r\n  <title></title>\r\n</head>\r\n\r\n<body>\r\n\r\n</body>\r\n\r\n</html>",
     {0, 7}},
    {"TBNewPlainText", u"", {0, 0}},
    {"TBXML", u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n", {0, 1}},
};

} // namespace

// The shipped files and the built-in texts for missing files give the same documents.
TEST_F(BrelixPhpEditorFormTemplates, NewDocumentsStartFromTheirTemplatesWithTheCaretAtTheMark) {
  // The first pass uses the shipped files. The second points the program folder at an empty
  // scratch folder so only the built-in texts remain, and both passes must give the same NewCases
  // rows.
  for (const bool shipped : {true, false}) {
    if (!shipped)
      UseEmptyProgramDir();
    for (const TNewCase& c : NewCases) {
      const std::string label = std::string(c.Item) + (shipped ? " (shipped file)" : " (built-in)");
      const int sheets = Form->SheetCount();
      Form->Item(c.Item)->trigger();
      // A toolbar button's command runs once the click has finished.
      ASSERT_TRUE(QTest::qWaitFor([&] { return Form->SheetCount() == sheets + 1; }, 5000)) << label;
      ExpectDocument(c.Text, c.Caret, label.c_str());
      EXPECT_TRUE(Editor().EditSource().FileName().empty()) << label;
    }
  }
  EXPECT_TRUE(Seams.MessageBoxes.empty());
}

// The caret of the PHP-in-HTML page lies below what an editor not yet laid out shows.
TEST_F(BrelixPhpEditorFormTemplates, ANewDocumentShowsFromItsFirstLine) {
  Form->resize(900, 650);
  Form->show();
  Form->Item("TBPHPHTML")->trigger();
  for (int i = 0; i < 100 && Editor().TopLine() != 0; ++i)
    QCoreApplication::processEvents();
  EXPECT_EQ(Editor().TopLine(), 0);
  EXPECT_EQ(Editor().CaretPos().Y, 10);
}

TEST_F(BrelixPhpEditorFormTemplates, AUserTemplateComesFirstAndAStartWithoutFilesUsesThePhpInHtmlOne) {
  WriteTemplateLines(GetAppDataFileName("php.tem"), {u"<?php", u"  echo '|';", u"?>"});
  Form->Item("TBNewPHP")->trigger();
  ExpectDocument(u"<?php\r\n  echo '';\r\n?>", {8, 1}, "per-user php.tem");

  WriteTemplateLines(GetAppDataFileName("phphtml.tem"), {u"<p>|</p>"});
  // With no files on the command line, the form starts one document from phphtml.tem; here that is
  // the user's <p>|</p>, with the caret at column 3.
  Form->OpenCommandLine({});
  ExpectDocument(u"<p></p>", {3, 0}, "start without files");
}

TEST_F(BrelixPhpEditorFormTemplates, TheFilesTemplatesDialogWritesEveryPageToTheUserFolder) {
  // The edit box shows \n line ends and the mark as a plain |.
  WhenShown<TFilesTemplatesForm>(Form.get(), [](TFilesTemplatesForm& dialog) {
    EXPECT_EQ(dialog.Pages()->tabText(0), "PHP in HTML");
    EXPECT_EQ(dialog.TemplateEdit(ftkPhp)->toPlainText(), "<?php\n\n|\n\n?>");
    dialog.TemplateEdit(ftkPhp)->setPlainText("<?php\necho 1;|\n?>");
    dialog.BtnOKClick();
  });
  Form->Item("TBEditFileTemplates")->trigger();

  for (const char* name : {"php.tem", "html.tem", "phphtml.tem", "text.tem", "xml.tem"})
    EXPECT_TRUE(fs::is_regular_file(GetAppDataFileName(name))) << name;
  // The file is saved with \r\n between lines and after the last one, with the mark kept.
  EXPECT_EQ(ReadBytes(GetAppDataFileName("php.tem")), "<?php\r\necho 1;|\r\n?>\r\n");
  // An empty page still writes its file, empty.
  EXPECT_EQ(ReadBytes(GetAppDataFileName("text.tem")), "");
  Form->Item("TBNewPHP")->trigger();
  ExpectDocument(u"<?php\r\necho 1;\r\n?>", {7, 1}, "edited php.tem");
  Form->Item("TBNewHTML")->trigger();
  // NewCases[4] is the HTML row: the untouched page written by OK gives the same document as
  // before.
  ExpectDocument(NewCases[4].Text, NewCases[4].Caret, "html.tem written unchanged");
}

// A page without a file shows the built-in text, so OK does not replace it by an empty template.
TEST_F(BrelixPhpEditorFormTemplates, AMissingTemplateIsOfferedWithItsBuiltInText) {
  UseEmptyProgramDir();
  {
    // The dialog is built directly, not through the command, so OK can be called and its result
    // read in place.
    TFilesTemplatesForm dialog(Form.get());
    EXPECT_EQ(dialog.TemplateEdit(ftkXml)->toPlainText(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n|");
    EXPECT_EQ(dialog.TemplateEdit(ftkPlainText)->toPlainText(), "");
    dialog.BtnOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  // NewCases[6] is the XML row.
  Form->Item("TBXML")->trigger();
  ExpectDocument(NewCases[6].Text, NewCases[6].Caret, "xml.tem written from the built-in text");
}

TEST_F(BrelixPhpEditorFormTemplates, AFailedWriteIsReportedAndKeepsTheDialogOpen) {
  // A folder named html.tem in the user data folder makes writing that file fail.
  fs::create_directories(GetAppDataFileName("html.tem"));
  TFilesTemplatesForm dialog(Form.get());
  dialog.TemplateEdit(ftkHtml)->setPlainText("<p>|</p>");
  dialog.BtnOKClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_TRUE(Seams.MessageBoxes[0].Text.contains(QString::fromStdString(GetAppDataFileName("html.tem"))));
  EXPECT_EQ(dialog.TemplateEdit(ftkHtml)->toPlainText(), "<p>|</p>");
}

TEST_F(BrelixPhpEditorFormTemplates, CodeTemplatesAreAddedEditedAndDeletedThroughTheDialogAndReadBack) {
  // A name longer than can be typed comes from the file and goes back whole.
  const QString longName = "a_name_of_twenty_five_ch";
  {
    // The record is saved straight to code2.dat, so the dialog first meets it when it loads the
    // file.
    TEasyCodeTemplates templates;
    TEasyCodeTemplate& item = templates.Add();
    item.SetName(longName.toStdU16String());
    item.SetCode({u"x"});
    templates.SaveToFile(GetAppDataFileName("code2.dat"));
  }
  // Two sheets, so the check after each save shows that every open editor got the new list.
  Form->NewSheet();
  Form->NewSheet();
  const auto openDialog = [&](std::function<void(TCodeTemplateForm&)> act) {
    WhenShown<TCodeTemplateForm>(Form.get(), std::move(act));
    Form->Item("TBCustomizeCodeTemplates")->trigger();
  };
  const auto stored = [] {
    TEasyCodeTemplates templates;
    templates.LoadFromFile(GetAppDataFileName("code2.dat"));
    return RecordsFromTemplates(templates);
  };
  openDialog([&](TCodeTemplateForm& dialog) {
    ASSERT_EQ(dialog.Model().rowCount(), 1);
    EXPECT_EQ(dialog.NameEdit()->text().toStdString(), longName.toStdString());
    // Each add first keeps the record being edited, then starts a new one named New Code Template.
    dialog.TBAddClick();
    EXPECT_EQ(dialog.NameEdit()->text(), "New Code Template");
    dialog.NameEdit()->setText("fe");
    dialog.DescriptionEdit()->setText("foreach loop");
    dialog.CodeMemo()->setPlainText("foreach ($a as $b) {\n  |\n}");
    // No description: kept all the same.
    dialog.TBAddClick();
    dialog.NameEdit()->setText("pr");
    dialog.CodeMemo()->setPlainText("print_r(|);");
    // No code: nothing to insert, dropped.
    dialog.TBAddClick();
    dialog.BtnOKClick();
  });
  std::vector<TCodeTemplateRecord> expected = {{longName, "", "x"},
                                               {"fe", "foreach loop", "foreach ($a as $b) {\n  |\n}"},
                                               {"pr", "", "print_r(|);"}};
  EXPECT_EQ(stored(), expected);
  for (int i = 0; i < Form->SheetCount(); ++i)
    EXPECT_EQ(RecordsFromTemplates(Form->GetSheetEditor(i)->CodeTemplates()), expected) << "sheet " << i;

  openDialog([&](TCodeTemplateForm& dialog) {
    ASSERT_EQ(dialog.Model().rowCount(), 3);
    // Row 2 is pr, and its code is changed first. Insert then places a new record at row 2 and
    // pushes pr, with the changed code, to row 3.
    dialog.SetCurrentRow(2);
    dialog.CodeMemo()->setPlainText("print_r(|, true);");
    dialog.TBInsertClick();
    EXPECT_EQ(dialog.CurrentRow(), 2);
    dialog.NameEdit()->setText("if");
    dialog.CodeMemo()->setPlainText("if (|) {\n}");
    dialog.BtnOKClick();
  });
  expected = {expected[0], expected[1], {"if", "", "if (|) {\n}"}, {"pr", "", "print_r(|, true);"}};
  EXPECT_EQ(stored(), expected);

  // Answers in order: No to the first delete prompt, Yes to the second.
  Seams.MessageBoxAnswers = {IDNO, IDYES};
  openDialog([&](TCodeTemplateForm& dialog) {
    dialog.SetCurrentRow(0);
    dialog.TBDeleteClick();
    EXPECT_EQ(dialog.Model().rowCount(), 4) << "answered No";
    dialog.TBDeleteClick();
    dialog.BtnOKClick();
  });
  ASSERT_EQ(Seams.MessageBoxes.size(), 2u);
  EXPECT_EQ(Seams.MessageBoxes[1].Text.toStdString(), "Do you want delete this Code Template?");
  // The long-named first record is gone from the file and from sheet 0's editor.
  expected.erase(expected.begin());
  EXPECT_EQ(stored(), expected);
  EXPECT_EQ(RecordsFromTemplates(Form->GetSheetEditor(0)->CodeTemplates()), expected);

  // Cancel stores nothing.
  openDialog([](TCodeTemplateForm& dialog) {
    dialog.TBAddClick();
    dialog.CodeMemo()->setPlainText("y");
    dialog.reject();
  });
  EXPECT_EQ(stored(), expected);
}

// None are shipped: on a first start the command finds no template and leaves the document as it was, as
// with any editor without templates; the first one added through the dialog is offered at once.
TEST_F(BrelixPhpEditorFormTemplates, AFirstStartHasNoCodeTemplatesUntilTheDialogAddsOne) {
  Form->NewSheet();
  TCustomEasyEditSource& source = Editor().EditSource();
  const auto typeWord = [&](const char* tabStops) {
    source.SetTabStops(tabStops);
    Editor().Lines().SetTextStr(u"<?php\n\tif ($a) {\n\t\tfe\n\t}");
    Editor().SetCaretPos({source.CharIndexToColumn(Editor().Lines().GetRaw(2), 4), 2});
  };
  for (const char* tabStops : {"4", "8"}) {
    SCOPED_TRACE(tabStops);
    typeWord(tabStops);
    // With no template, the line keeps fe and no list pops up.
    Form->TBInsertCodeTemplateClick();
    EXPECT_EQ(Editor().Lines().GetRaw(2), u"\t\tfe");
    EXPECT_FALSE(Editor().PopupListVisible());
  }
  EXPECT_TRUE(Seams.MessageBoxes.empty());

  WhenShown<TCodeTemplateForm>(Form.get(), [](TCodeTemplateForm& dialog) {
    EXPECT_EQ(dialog.Model().rowCount(), 0);
    dialog.TBAddClick();
    dialog.NameEdit()->setText("fe");
    dialog.DescriptionEdit()->setText("foreach loop");
    dialog.CodeMemo()->setPlainText("foreach ($a as |) {}");
    dialog.BtnOKClick();
  });
  Form->Item("TBCustomizeCodeTemplates")->trigger();
  for (const char* tabStops : {"4", "8"}) {
    SCOPED_TRACE(tabStops);
    typeWord(tabStops);
    Form->TBInsertCodeTemplateClick();
    // Once the dialog has added fe, the same word expands in place with its mark removed, at
    // either tab width.
    EXPECT_EQ(Editor().Lines().GetRaw(2), u"\t\tforeach ($a as ) {}");
  }
}

TEST_F(BrelixPhpEditorFormTemplates, ADamagedCodeTemplatesFileIsNamedAndTheLoadedTemplatesStay) {
  TEasyCodeTemplates templates;
  TEasyCodeTemplate& item = templates.Add();
  item.SetName(u"fe");
  item.SetCode({u"foreach"});
  templates.SaveToFile(GetAppDataFileName("code2.dat"));
  Form->NewSheet();
  ASSERT_EQ(Editor().CodeTemplates().Count(), 1);

  // A truncated text replaces code2.dat after the editor has already loaded one template.
  std::ofstream(GetAppDataFileName("code2.dat"), std::ios::binary | std::ios::trunc) << "object Holder: TEasyH";
  WhenShown<TCodeTemplateForm>(Form.get(), [](TCodeTemplateForm& dialog) {
    EXPECT_EQ(dialog.Model().rowCount(), 1);
    dialog.reject();
  });
  Form->Item("TBCustomizeCodeTemplates")->trigger();
  // Opening the dialog reads the file again and names it in the report. The dialog and the editor
  // keep the one template already loaded.
  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_TRUE(Seams.MessageBoxes[0].Text.contains(QString::fromStdString(GetAppDataFileName("code2.dat"))));
  EXPECT_EQ(Editor().CodeTemplates().Count(), 1);
}

// Three records a, b and c start with row 0 current, where Up is off. Two Downs carry a to row 2,
// where Down turns off, and a third Down leaves b, c, a unchanged while the edits still show a's
// fields. Up then moves a back to row 1 with its code.
TEST(CodeTemplateForm, MovingARecordTakesAllItsFieldsAndStopsAtTheEnds) {
  TEasyCodeTemplates templates;
  for (const char16_t* name : {u"a", u"b", u"c"}) {
    TEasyCodeTemplate& item = templates.Add();
    item.SetName(name);
    item.SetDesc(WideString(name) + u" loop");
    item.SetCode({WideString(name) + u"();"});
  }
  TCodeTemplateForm dialog(templates);
  ASSERT_EQ(dialog.CurrentRow(), 0);
  EXPECT_FALSE(dialog.TBUp()->isEnabled());
  EXPECT_TRUE(dialog.TBDown()->isEnabled());
  dialog.TBDownClick();
  dialog.TBDownClick();
  EXPECT_EQ(dialog.CurrentRow(), 2);
  EXPECT_TRUE(dialog.TBUp()->isEnabled());
  EXPECT_FALSE(dialog.TBDown()->isEnabled());
  dialog.TBDownClick();
  EXPECT_EQ(dialog.Model().Records(), (std::vector<TCodeTemplateRecord>{
                                          {"b", "b loop", "b();"}, {"c", "c loop", "c();"}, {"a", "a loop", "a();"}}));
  EXPECT_EQ(dialog.NameEdit()->text(), "a");
  EXPECT_EQ(dialog.DescriptionEdit()->text(), "a loop");
  dialog.TBUpClick();
  EXPECT_EQ(dialog.CurrentRow(), 1);
  EXPECT_EQ(dialog.Model().Record(1).Name, "a");
  EXPECT_EQ(dialog.CodeMemo()->toPlainText(), "a();");
}
