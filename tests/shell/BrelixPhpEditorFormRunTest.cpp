// Running documents from the main window: the real server and php-cgi, with the preview recorded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QCheckBox>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <memory>

#include "editor/control/EasyEditWidget.h"
#include "editor/control/EasyEditor.h"
#include "platform/core/Paths.h"
#include "platform/qt/SeamRecorder.h"
#include "run/gateway/CgiGateway.h"
#include "run/server/HttpServer.h"
#include "run/launch/RunOptionsForm.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "shell/documents/DocumentTabControl.h"
#include "shell/documents/SheetParts.h"
#include "shell/documents/PreviewBrowser.h"
#include "shell/documents/PreviewPane.h"
#include "tests/support/FreePort.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Holds everything the form asks of the preview during a run: each navigation, the last access
// cookie and any HTML shown instead of a page.
struct TPreviewLog {
  std::vector<TPreviewNavigation> Navigations;
  QUrl CookieOrigin;
  QByteArray CookieName;
  QByteArray CookieValue;
  QStringList Html;
};

class TRecordingPreview : public TPreviewBrowser {
public:
  explicit TRecordingPreview(TPreviewLog& log) : FLog(log) {}
  void Stop() override {}
  // Only the latest cookie is kept; the fixture's Cookie() rebuilds the header value as name=value
  // from it.
  void SetAccessCookie(const QUrl& origin, const QByteArray& name, const QByteArray& value) override {
    FLog.CookieOrigin = origin;
    FLog.CookieName = name;
    FLog.CookieValue = value;
  }
  void Navigate(const TPreviewNavigation& navigation) override { FLog.Navigations.push_back(navigation); }
  void ShowHtml(const QString& html) override { FLog.Html << html; }

private:
  TPreviewLog& FLog;
};

// Sends one request and returns the body, running a local event loop until the reply finishes. The
// form content type is always set; post picks POST with postData, otherwise GET. A 10-second timer
// also ends the wait, so a server that never answers fails the test's check instead of hanging it.
// The body is then whatever had arrived, possibly nothing.
QByteArray Fetch(const QUrl& url, const QByteArray& cookie, const QByteArray& postData = {}, bool post = false) {
  QNetworkAccessManager manager;
  QNetworkRequest request(url);
  request.setRawHeader("Cookie", cookie);
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
  QNetworkReply* reply = post ? manager.post(request, postData) : manager.get(request);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  const QByteArray body = reply->readAll();
  delete reply;
  return body;
}

class BrelixPhpEditorFormRun : public testing::Test {
protected:
  // Sets up run options for /usr/bin/php-cgi on a free port: no fixed root folder, the built-in
  // server, GET and no parameters. They are published through RunParamsForm before the form is
  // created. The form gets the recording preview and is shown, and each test writes its files into
  // a fresh scratch folder.
  void SetUp() override {
    Options = std::make_unique<TRunParamsForm>(nullptr, TPhpSearchPlaces{{}, {}, "/usr/bin/php-cgi"});
    Options->PHPFilePath->setText("/usr/bin/php-cgi");
    Port = testsupport::FreePort();
    Options->PortEdit->setCurrentText(Port);
    Options->NoUseRootDirRadioButton->setChecked(true);
    Options->UseExCheckBox->setChecked(false);
    Options->SaveAllFilesCheckBox->setChecked(false);
    Options->GETRadioButton->setChecked(true);
    Options->InputParams->clear();
    RunParamsForm = Options.get();
    Form = std::make_unique<TBrelixPhpEditorForm>();
    Form->SetPreviewBrowser(std::make_unique<TRecordingPreview>(Log));
    Form->show();
    Folder = QString::fromStdString(testsupport::MakeScratchDir("run"));
  }
  // The form is destroyed first, while the options it may read still exist. Clearing RunParamsForm
  // afterwards leaves no pointer to Options, which the fixture destroys later.
  void TearDown() override {
    Form.reset();
    RunParamsForm = nullptr;
  }

  QString WriteFile(const QString& name, const std::string& text) {
    const QString path = Folder + "/" + name;
    std::ofstream(path.toStdString(), std::ios::binary) << text;
    return path;
  }

  // Inserts the text as one change through the active editor's source. The tests use this after
  // SetTextStr to give the document an edit before a run.
  void Type(const WideString& text) {
    TCustomEasyEditSource& source = Form->GetActiveEditor()->EditSource();
    source.BeginChange(ckInsert);
    source.InsertText(text);
    source.EndChange();
  }

  QByteArray Cookie() const { return Log.CookieName + "=" + Log.CookieValue; }
  // Index 1 of the page control is the page a run switches to; leaving it ends the run.
  bool OnRunPage() const { return Form->PageControlEx()->currentIndex() == 1; }
  // Run copies match php*.tmp; counting them shows whether a copy was made and then removed.
  QStringList TmpFilesIn(const QString& folder) const { return QDir(folder).entryList({"php*.tmp"}, QDir::Files); }

  std::unique_ptr<TRunParamsForm> Options;
  // Records message boxes and supplies the queued answers, so refusals and save prompts can be
  // checked without a real dialog.
  TSeamRecorder Seams;
  TPreviewLog Log;
  std::unique_ptr<TBrelixPhpEditorForm> Form;
  QString Folder;
  QString Port;
};

// The editor text differs from the saved file; the script prints the GET value a and then the base
// name of the file PHP actually runs.
TEST_F(BrelixPhpEditorFormRun, ModifiedDocumentRunsFromACopyBesideItThroughTheRealInterpreter) {
  Form->OpenFile(WriteFile("page one.php", "<?php echo 'saved';\n"));
  Form->GetActiveEditor()->EditSource().Lines().SetTextStr(u"<?php echo 'unsaved ', $_GET['a'] ?? '', basename(__FILE__);\n");
  Type(u" ");
  // Spaces around names and values and the empty line are dropped: " a = 1 ", "" and "b=2" become
  // the query a=1&b=2.
  Options->InputParams->setPlainText(" a = 1 \n\nb=2");
  Form->TBRunItemClick();

  ASSERT_TRUE(OnRunPage());
  ASSERT_TRUE(Form->HttpServer().IsListening());
  // The copy of the unsaved text is written beside the document, in Folder, and the gateway names
  // that copy as its temporary run file.
  const QStringList copies = TmpFilesIn(Folder);
  ASSERT_EQ(copies.size(), 1);
  EXPECT_EQ(Form->CgiGateway().TempRunFileName(), Folder + "/" + copies[0]);
  ASSERT_EQ(Log.Navigations.size(), 1u);
  const TPreviewNavigation& navigation = Log.Navigations[0];
  // The address still names the document, with its space encoded as %20, though the server runs
  // the copy.
  EXPECT_EQ(navigation.Url.toString(QUrl::FullyEncoded).toStdString(), ("http://127.0.0.1:" + Port + "/page%20one.php?a=1&b=2").toStdString());
  EXPECT_FALSE(navigation.Post);
  EXPECT_EQ(Log.CookieOrigin, QUrl("http://127.0.0.1:" + Port + "/"));
  // The preview gets the gateway's access token as a cookie for the server's origin; Fetch has to
  // send it back or the server refuses.
  EXPECT_EQ(Log.CookieValue, Form->CgiGateway().AccessToken());
  EXPECT_EQ(Form->CgiGateway().NavigateState(), 1);
  EXPECT_EQ(Form->TBtnRun()->toolTip(), "Stop (F9)");

  const QByteArray page = Fetch(navigation.Url, Cookie());
  // "unsaved " plus $_GET['a'], which is 1, plus the copy's base name, which starts with php,
  // gives "unsaved 1php". That shows the copy was run and not the saved file.
  EXPECT_TRUE(page.contains("unsaved 1php")) << page.toStdString();
  // Without the cookie the server refuses.
  EXPECT_FALSE(Fetch(navigation.Url, "").contains("unsaved"));

  // A second Run click stops the run: back to the edit page, the server closed, the copy deleted
  // and the tooltip back to Run.
  Form->TBRunItemClick();
  EXPECT_FALSE(OnRunPage());
  EXPECT_FALSE(Form->HttpServer().IsListening());
  EXPECT_TRUE(TmpFilesIn(Folder).isEmpty());
  EXPECT_TRUE(Form->CgiGateway().TempRunFileName().isEmpty());
  EXPECT_EQ(Form->TBtnRun()->toolTip(), "Run (F9)");
}

TEST_F(BrelixPhpEditorFormRun, WhatTheScriptWritesToStandardErrorIsListedUnderTheDocument) {
  const QString file = WriteFile("warn.php", "<?php\n");
  Form->OpenFile(file);
  Form->GetActiveEditor()->EditSource().Lines().SetTextStr(
      u"<?php file_put_contents('php://stderr', 'PHP Warning:  odd in ' . __FILE__ . \" on line 1\\n\"); echo 'page';\n");
  Type(u" ");
  Form->TBRunItemClick();
  ASSERT_TRUE(OnRunPage());
  ASSERT_EQ(Log.Navigations.size(), 1u);
  EXPECT_TRUE(Fetch(Log.Navigations[0].Url, Cookie()).contains("page"));
  QListWidget* list = Form->GetActiveMessagesList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "PHP Warning:  odd in " + file + " on line 1") << "named as the document, not its copy";
  // The messages panel, the list's parent, is shown once a message arrives.
  EXPECT_FALSE(list->parentWidget()->isHidden());
  // Ends the run so the server and the copy are released before the fixture is torn down.
  Form->TBRunItemClick();
}

// The first line of an uncaught error gives its place as FILE:LINE, the last one as "on line N"; a double
// click on either leads to that line.
TEST_F(BrelixPhpEditorFormRun, BothLinesOfAnUncaughtErrorLeadToItsLine) {
  const QString file = WriteFile("fatal.php", "<?php\nif (true) {\n\t\tnope();\n\t\t\t$after = 1;\n}\n");
  Form->OpenFile(file);
  Form->TBRunItemClick();
  ASSERT_TRUE(OnRunPage());
  ASSERT_EQ(Log.Navigations.size(), 1u);
  // Only a fetch makes php-cgi run the script; the run is then ended before the list is read.
  Fetch(Log.Navigations[0].Url, Cookie());
  Form->TBRunItemClick();
  QListWidget* list = Form->GetActiveMessagesList();
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->count(), 2);
  const int last = list->count() - 1;
  ASSERT_TRUE(list->item(0)->text().endsWith(file + ":3")) << list->item(0)->text().toStdString();
  ASSERT_TRUE(list->item(last)->text().endsWith(file + " on line 3")) << list->item(last)->text().toStdString();
  TCustomEasyEdit& editor = *Form->GetActiveEditor();
  for (int row : {0, last}) {
    SCOPED_TRACE(row);
    editor.SetCaretPos(TPoint{2, 3});
    list->setCurrentRow(row);
    Form->SynCheckListBoxDblClick();
    EXPECT_EQ(editor.CaretPos().Y, 2);
    EXPECT_EQ(editor.CaretPos().X, 0);
  }
}

// Messages placed in a file the document includes lead into that file, at the line they name, however short
// the document itself is.
TEST_F(BrelixPhpEditorFormRun, MessagesFromAnIncludedFileLeadIntoThatFile) {
  const QString lib = WriteFile("lib.php", "<?php\nfunction warn() {\n\tif (true) {\n\t\t$a = 1;\n\t}\n"
                                           "\t\treturn $undefined;\n}\nfunction fail() {\n\tif (true) {\n"
                                           "\t\tthrow new Exception('boom');\n\t}\n}\n");
  const QString main = WriteFile("main.php", "<?php\nrequire __DIR__ . '/lib.php';\nwarn();\nfail();\n");
  Form->OpenFile(main);
  Form->TBRunItemClick();
  ASSERT_TRUE(OnRunPage());
  ASSERT_EQ(Log.Navigations.size(), 1u);
  Fetch(Log.Navigations[0].Url, Cookie());
  Form->TBRunItemClick();
  QListWidget* list = Form->GetActiveMessagesList();
  ASSERT_NE(list, nullptr);
  const struct {
    QString Ending;
    int Line;
  } places[] = {{lib + " on line 6", 5}, {lib + ":10", 9}, {lib + " on line 10", 9}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.Ending.toStdString());
    // Each pass first returns to main.php, whose sheet holds the messages, because the previous
    // double click left lib.php in front.
    Form->FilesPageControl()->SetActivePageIndex(0);
    Form->FilesPageControlChange(nullptr);
    ASSERT_EQ(Form->GetActiveSheet()->Hint(), main);
    QListWidget* messages = Form->GetActiveMessagesList();
    // Takes the first message ending with this place; row stays -1 if none does.
    int row = -1;
    for (int i = 0; i < messages->count() && row < 0; ++i)
      if (messages->item(i)->text().endsWith(place.Ending))
        row = i;
    ASSERT_GE(row, 0) << list->count() << " messages, the first: "
                      << (list->count() ? list->item(0)->text().toStdString() : "");
    messages->setCurrentRow(row);
    Form->SynCheckListBoxDblClick();
    EXPECT_EQ(Form->GetActiveSheet()->Hint(), lib);
    EXPECT_EQ(Form->GetActiveEditor()->CaretPos().Y, place.Line);
    // The first jump opens lib.php; later jumps must reuse that sheet.
    EXPECT_EQ(Form->SheetCount(), 2) << "an open file is brought to the front, not opened again";
  }
  EXPECT_TRUE(Seams.MessageBoxes.empty()) << Seams.MessageBoxes[0].Text.toStdString();
}

// Each run starts a new list: a run that writes nothing leaves no message of the one before.
TEST_F(BrelixPhpEditorFormRun, ANewRunStartsANewMessagesList) {
  const QString file = WriteFile("twice.php", "<?php\nif (true) {\n\t\techo $undefined;\n}\n");
  Form->OpenFile(file);
  Form->TBRunItemClick();
  ASSERT_EQ(Log.Navigations.size(), 1u);
  Fetch(Log.Navigations[0].Url, Cookie());
  Form->TBRunItemClick();
  // The same list pointer is read after the second run, so the widget must be emptied rather than
  // replaced.
  QListWidget* list = Form->GetActiveMessagesList();
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->count(), 0) << "the first run warns";

  // The new text writes nothing to stderr; Type adds an edit so the run takes this text.
  Form->GetActiveEditor()->EditSource().Lines().SetTextStr(u"<?php\nif (true) {\n\t\techo 'clean';\n}\n");
  Type(u" ");
  Form->TBRunItemClick();
  ASSERT_EQ(Log.Navigations.size(), 2u);
  EXPECT_TRUE(Fetch(Log.Navigations[1].Url, Cookie()).contains("clean"));
  Form->TBRunItemClick();
  EXPECT_EQ(list->count(), 0) << list->item(0)->text().toStdString();
}

// The page tabs, Ctrl or Alt, and a click on the menu bar switch pages as the Run command does.
TEST_F(BrelixPhpEditorFormRun, RunTabStartsARunAndReachingForTheMenusEndsIt) {
  Form->OpenFile(WriteFile("tab.php", "<?php echo 1;\n"));
  // Choosing the run tab directly has to start a run just as the Run command does.
  const auto runByTab = [this] {
    Form->PageControlEx()->setCurrentIndex(1);
    ASSERT_TRUE(OnRunPage());
    ASSERT_TRUE(Form->HttpServer().IsListening());
  };
  runByTab();
  EXPECT_EQ(Log.Navigations.size(), 1u);
  // A status text from the preview appears in panel 4; leaving the run page puts the sheet's hint
  // back there.
  Form->PreviewBrowser()->OnStatusText("http://example.org/");
  EXPECT_EQ(Form->StatusBar()->PanelText(4), "http://example.org/");

  // A bare Ctrl press on the page control leaves the run page.
  QTest::keyPress(Form->PageControlEx(), Qt::Key_Control, Qt::ControlModifier);
  EXPECT_FALSE(OnRunPage());
  EXPECT_FALSE(Form->HttpServer().IsListening());
  EXPECT_EQ(Form->StatusBar()->PanelText(4), Form->GetActiveSheet()->Hint());

  runByTab();
  // A left button press on the menu bar also ends the run.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(Form->menuBar(), &press);
  EXPECT_FALSE(OnRunPage());
  EXPECT_FALSE(Form->HttpServer().IsListening());

  runByTab();
  // Switching to the edit page by index stops the server as well; the three runs gave three
  // navigations.
  Form->PageControlEx()->setCurrentIndex(0);
  EXPECT_FALSE(Form->HttpServer().IsListening());
  EXPECT_EQ(Log.Navigations.size(), 3u);
}

// The browser hands a key its page did not use back to the view's parent as a new event, late: a Ctrl pressed
// in the page, which has already led to the Edit page, may come back once F9 or Run Options has started the
// next run.
TEST_F(BrelixPhpEditorFormRun, CtrlTheBrowserHandsBackDoesNotEndTheRun) {
  Form->OpenFile(WriteFile("back.php", "<?php echo 1;\n"));
  Form->TBRunItemClick();
  ASSERT_TRUE(OnRunPage());
  // Ctrl and Alt reach the browser's host widget as if the page had handed them back. Neither may
  // leave the run page or stop the server.
  for (const Qt::Key key : {Qt::Key_Control, Qt::Key_Alt}) {
    QKeyEvent handedBack(QEvent::KeyPress, key, key == Qt::Key_Control ? Qt::ControlModifier : Qt::AltModifier);
    QApplication::sendEvent(Form->PreviewPane()->BrowserHost(), &handedBack);
    EXPECT_TRUE(OnRunPage()) << key;
    EXPECT_TRUE(Form->HttpServer().IsListening()) << key;
  }
}

// Plain keys pressed while the page shows belong to the page (they scroll it); only Ctrl or Alt go back.
TEST_F(BrelixPhpEditorFormRun, PlainKeysOnTheRunPageStayThere) {
  Form->OpenFile(WriteFile("keys.php", "<?php\n\techo 1;\n\t\techo 2;\n"));
  // Finds the widget around the active editor so keys can be sent to it with real focus.
  TEasyEditWidget* editor = nullptr;
  for (auto* candidate : Form->findChildren<TEasyEditWidget*>())
    if (&candidate->Editor() == Form->GetActiveEditor())
      editor = candidate;
  ASSERT_NE(editor, nullptr);
  QApplication::setActiveWindow(Form.get());
  editor->setFocus();
  QApplication::processEvents();
  // Without focus the F9 shortcut cannot be exercised, so the test is skipped rather than failed.
  if (!editor->hasFocus())
    GTEST_SKIP() << "the platform gives no focus";
  QTest::keyClick(editor, Qt::Key_F9);
  ASSERT_TRUE(OnRunPage());
  const TPoint caret = editor->Editor().CaretPos();
  // Each key goes to whatever holds focus on the run page. None may reach the hidden editor or
  // move its caret.
  for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_Down, Qt::Key_End}) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(focus == editor || editor->isAncestorOf(focus)) << "the hidden document keeps the focus";
    QTest::keyClick(focus, key);
    EXPECT_TRUE(OnRunPage());
  }
  EXPECT_EQ(editor->Editor().CaretPos(), caret);
  // Ctrl is the key that leaves the page.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Control, Qt::ControlModifier);
  EXPECT_FALSE(OnRunPage());
}

TEST_F(BrelixPhpEditorFormRun, UntitledDocumentIsServedFromThePrivateTempFolderByItsCaptionWithPost) {
  // An untitled sheet has no file. Its copy goes to the temp folder, which becomes the server's
  // document root, and the address uses the sheet's caption.
  Form->NewSheet();
  Type(u"<?php echo 'posted ', $_POST['q'];");
  Options->InputParams->setPlainText("q=7");
  Options->POSTRadioButton->setChecked(true);
  Form->RunScript(false);

  const QString temp = QString::fromStdString(GetTempFolder());
  ASSERT_EQ(TmpFilesIn(temp).size(), 1);
  EXPECT_EQ(Form->HttpServer().DocDir, temp);
  ASSERT_EQ(Log.Navigations.size(), 1u);
  const TPreviewNavigation& navigation = Log.Navigations[0];
  const QString caption = Form->GetActiveSheet()->Caption();
  EXPECT_EQ(navigation.Url.toString().toStdString(), ("http://127.0.0.1:" + Port + "/" + caption).toStdString());
  EXPECT_TRUE(navigation.Post);
  EXPECT_EQ(navigation.PostData, "q=7");
  // This POST run reports NavigateState 0, where the GET run in the first test reports 1.
  EXPECT_EQ(Form->CgiGateway().NavigateState(), 0);
  EXPECT_TRUE(Fetch(navigation.Url, Cookie(), navigation.PostData, true).startsWith("posted 7"));

  // Leaving for the edit page deletes the copy in the temp folder.
  Form->ChangePagesToEdit();
  EXPECT_TRUE(TmpFilesIn(temp).isEmpty());
}

TEST_F(BrelixPhpEditorFormRun, StartScriptMarkChoosesTheDocumentAndAnUnchangedFileRunsItself) {
  // TBSetStartScriptClick marks the active document, so Run starts marked.php even though
  // other.php is in front.
  const QString marked = WriteFile("marked.php", "<?php echo 1;");
  Form->OpenFile(marked);
  Form->TBSetStartScriptClick();
  Form->OpenFile(WriteFile("other.php", "<?php echo 2;"));
  Form->RunScript(false);

  EXPECT_EQ(Form->CgiGateway().RunningFileName(), marked);
  // Neither file has edits, so the marked file runs in place and no copy is made.
  EXPECT_TRUE(Form->CgiGateway().TempRunFileName().isEmpty());
  EXPECT_TRUE(TmpFilesIn(Folder).isEmpty());
  ASSERT_EQ(Log.Navigations.size(), 1u);
  EXPECT_EQ(Log.Navigations[0].Url.toString().toStdString(), ("http://127.0.0.1:" + Port + "/marked.php").toStdString());
}

TEST_F(BrelixPhpEditorFormRun, RefusedRunsSayWhyAndReturnToTheEditPage) {
  Form->OpenFile(WriteFile("a.php", "<?php echo 1;"));

  // A fixed root the document is not in.
  Options->UseRootDirRadioButton->setChecked(true);
  // A fixed root of /srv/elsewhere does not contain Folder, so the run is refused and the message
  // quotes the root with a trailing slash.
  Options->HTTPRootDirEdit->setText("/srv/elsewhere");
  Form->RunScript(false);
  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_TRUE(Seams.MessageBoxes[0].Text.contains("\"/srv/elsewhere/\""));
  EXPECT_FALSE(OnRunPage());
  // Restored so that the next refusal comes only from the port.
  Options->NoUseRootDirRadioButton->setChecked(true);

  // The port is taken by someone else.
  QTcpServer blocker;
  // Holds the chosen port on localhost so the built-in server cannot listen there.
  ASSERT_TRUE(blocker.listen(QHostAddress::LocalHost, Port.toUShort()));
  Form->RunScript(false);
  ASSERT_EQ(Seams.MessageBoxes.size(), 2u);
  EXPECT_TRUE(Seams.MessageBoxes[1].Text.contains("TCP port number " + Port + "!"));
  EXPECT_FALSE(OnRunPage());
  EXPECT_TRUE(Log.Navigations.empty());
}

TEST_F(BrelixPhpEditorFormRun, ExternalServerAsksToSaveAndNeverStartsTheBuiltInOne) {
  const QString file = WriteFile("ext.php", "<?php echo 1;");
  Form->OpenFile(file);
  Type(u" ");
  Options->UseExCheckBox->setChecked(true);
  // With the external server on, the address is built from HostNameEx and the document's path
  // below RootDirEx.
  Options->HostNameEx->setText("localhost:8080");
  Options->RootDirEx->setText(Folder);

  // The first answer to the save prompt, No, cancels the run.
  Seams.MessageBoxAnswers.push_back(IDNO);
  Form->RunScript(false);
  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_TRUE(Seams.MessageBoxes[0].Text.contains("changes to " + file + "?"));
  EXPECT_FALSE(OnRunPage());
  EXPECT_TRUE(Log.Navigations.empty());

  // Yes saves the document, so the external server gets the saved file.
  Seams.MessageBoxAnswers.push_back(IDYES);
  Form->RunScript(true);
  EXPECT_FALSE(Form->GetActiveEditor()->Modified());
  EXPECT_FALSE(Form->HttpServer().IsListening());
  EXPECT_TRUE(TmpFilesIn(Folder).isEmpty());
  ASSERT_EQ(Log.Navigations.size(), 1u);
  EXPECT_EQ(Log.Navigations[0].Url.toString().toStdString(), "http://localhost:8080/ext.php");
  // The external page opens in a new window, and the preview shows an HTML note saying so.
  EXPECT_TRUE(Log.Navigations[0].NewWindow);
  EXPECT_TRUE(Log.Html.last().contains("new browser window")) << Log.Html.last().toStdString();
}

} // namespace
