// The File menu's FTP commands end to end: the real browser, driven while it is shown, and the real transfer
// window against the real test server.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include "ftp/accounts/FtpAccountStore.h"
#include "ftp/windows/FtpMain.h"
#include "ftp/windows/FtpMainListing.h"
#include "ftp/accounts/FtpSecretStore.h"
#include "platform/core/Registry.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "shell/documents/FtpTransferHook.h"
#include "shell/documents/DocumentTabControl.h"
#include "tests/ftp/FtpTestServers.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Fixture: each test starts with a scratch FTP root holding a.php, a local test FTP server serving
// that root, one saved account pointing at it, an empty FTP cache folder, and a shown editor
// window wired to do real transfers.
class BrelixPhpEditorFormFtp : public testing::Test {
protected:
  void SetUp() override {
    Root = QString::fromStdString(testsupport::MakeScratchDir("formftp-root"));
    QFile file(Root + "/a.php");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?php echo 1;\n");
    file.close();
    // The server is started before the account is saved because the account's port is taken from
    // Server->Port().
    Server = std::make_unique<PythonFixture>("ftp_server.py", QStringList{"--root", Root});
    RegWriteBool(HKEY_CURRENT_USER, FtpRegKey, "LogReopen", false);
    // Index 0 is the first saved connection, and the only one saved below.
    RegWriteInteger(HKEY_CURRENT_USER, FtpRegKey, "CurrentAliasIndex", 0);
    TFtpAccountTables tables;
    tables.Connections.push_back(
        {"Site", "127.0.0.1", "user", "secret", "/", QString::number(Server->Port()), "0", "Y", "0", "N"});
    TFtpAccountStore(Secrets).SaveConnections(tables);
    QDir(FtpCacheFolder()).removeRecursively();
    // The hook is installed after the accounts are saved, and show() comes last.
    Form = std::make_unique<TBrelixPhpEditorForm>();
    InstallFtpTransferHook(*Form, &Secrets);
    Form->show();
  }

  // Runs the step on the browser once its modal loop is running, connected to the server.
  static void WhenBrowsing(std::function<void(TFtpDialog&)> step) {
    // trigger() blocks inside the browser's modal loop, so a zero timer is the first point at
    // which the dialog exists and can be driven.
    QTimer::singleShot(0, [step] {
      auto* dialog = qobject_cast<TFtpDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      // The browser is connected first and any selection is cleared, so only what the step types
      // or picks decides the result.
      dialog->TBConnectClick();
      dialog->lvwListing()->clearSelection();
      step(*dialog);
      // A step that leaves the dialog open would block trigger() for good; rejecting it lets the
      // test go on and report the failure.
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the browser stayed open";
        dialog->reject();
      }
    });
  }

  // Looks up a window action by its object name; it returns null when no action has that name.
  QAction* Item(const char* name) { return Form->findChild<QAction*>(name); }
  TCustomEasyEditSource& Source() { return Form->GetActiveEditor()->EditSource(); }
  QString Text() { return QString::fromStdU16String(Source().Lines().GetTextStr()); }
  QByteArray ServerFile(const QString& path) {
    QFile file(Root + path);
    // A missing file gives an empty array, so a later startsWith check fails instead of crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QString Root;
  std::unique_ptr<PythonFixture> Server;
  TMemorySecretStore Secrets;
  // Records message boxes; an empty list means the command raised no error.
  TSeamRecorder Seams;
  std::unique_ptr<TBrelixPhpEditorForm> Form;
};

TEST_F(BrelixPhpEditorFormFtp, OpenFromFtpOpensThePickedFileAndCancellingOpensNothing) {
  ASSERT_NE(Item("TBOpenFromFTP"), nullptr);
  EXPECT_TRUE(Item("TBOpenFromFTP")->isEnabled());
  WhenBrowsing([](TFtpDialog& dialog) { dialog.BtnCancelClick(); });
  Item("TBOpenFromFTP")->trigger();
  EXPECT_EQ(Form->SheetCount(), 0);
  EXPECT_TRUE(Seams.MessageBoxes.empty());

  WhenBrowsing([](TFtpDialog& dialog) {
    dialog.FileNameEdit()->setText("a.php");
    dialog.BtnActionClick();
  });
  Item("TBOpenFromFTP")->trigger();
  EXPECT_TRUE(Seams.MessageBoxes.empty());
  ASSERT_EQ(Form->SheetCount(), 1);
  EXPECT_EQ(Form->GetActiveSheet()->Caption(), "ftp: a.php");
  // The account's path "/" joined with "/a.php" gives the double slash.
  EXPECT_EQ(Form->GetActiveSheet()->Hint(), "[Site] ftp://127.0.0.1//a.php");
  EXPECT_TRUE(Text().startsWith("<?php echo 1;")) << Text().toStdString();
}

TEST_F(BrelixPhpEditorFormFtp, SaveToFtpUploadsAnUntitledSheetUnderItsNameAndLeavesOnlyTheDatedCopy) {
  Form->NewSheet();
  // A new sheet's hint is its untitled name, which the browser should offer as the file name.
  const QString untitled = Form->GetActiveSheet()->Hint();
  Source().BeginChange(ckInsert);
  Source().InsertText(u"<?php echo 2;\n");
  Source().EndChange();
  ASSERT_TRUE(Item("TBSaveToFTP")->isEnabled());

  QString preset;
  WhenBrowsing([&](TFtpDialog& dialog) {
    preset = dialog.FileNameEdit()->text();
    // The first file type is chosen; the expectations below show that the uploaded file then has
    // ".php" added.
    dialog.FilesType()->setCurrentIndex(0);
    dialog.BtnActionClick();
  });
  Item("TBSaveToFTP")->trigger();
  EXPECT_TRUE(Seams.MessageBoxes.empty());
  EXPECT_EQ(preset, untitled);
  EXPECT_TRUE(ServerFile("/" + untitled + ".php").startsWith("<?php echo 2;")) << untitled.toStdString();
  EXPECT_EQ(Form->GetActiveSheet()->Hint(), "[Site] ftp://127.0.0.1//" + untitled + ".php");
  EXPECT_FALSE(Source().Modified());
  // Only one dated copy of the upload may remain in the cache.
  const QStringList left = QDir(FtpCacheFolder()).entryList({"*" + untitled + "*"}, QDir::Files);
  ASSERT_EQ(left.size(), 1) << left.join(",").toStdString();
  EXPECT_TRUE(left[0].endsWith("-" + untitled + ".php"));

  // Cancelled: nothing changes, and the copy made for the browser is gone again.
  WhenBrowsing([](TFtpDialog& dialog) { dialog.BtnCancelClick(); });
  Item("TBSaveToFTP")->trigger();
  // A cancelled save must leave the cache exactly as it was.
  EXPECT_EQ(QDir(FtpCacheFolder()).entryList({"*" + untitled + "*"}, QDir::Files), left);
}

} // namespace
