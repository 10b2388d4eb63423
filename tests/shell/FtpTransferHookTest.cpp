// The main window's FTP transfers against the real test server: which sheet a download opens in, and
// that Save of an FTP document uploads it or, when refused, keeps it modified.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ftp/accounts/FtpAccountStore.h"
#include "ftp/windows/FtpMain.h"
#include "ftp/accounts/FtpSecretStore.h"
#include "platform/core/Registry.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "shell/documents/FtpTransferHook.h"
#include "shell/documents/DocumentTabControl.h"
#include "tests/ftp/FtpTestServers.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Serves a scratch root holding www/a.php and an empty www/sub through the FTP test server. A
// single account, "Site", is saved with the server's port. The main form is then built and the
// transfer hook installed, using the same in-memory secret store.
class FtpTransferHook : public testing::Test {
protected:
  void SetUp() override {
    Root = QString::fromStdString(testsupport::MakeScratchDir("hook-root"));
    QDir(Root).mkpath("www/sub");
    QFile file(Root + "/www/a.php");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?php echo 1;\n");
    file.close();
    // The server's port is known only once it runs, so the account row is built after it starts.
    Server = std::make_unique<PythonFixture>("ftp_server.py", QStringList{"--root", Root});
    RegWriteBool(HKEY_CURRENT_USER, FtpRegKey, "LogReopen", false);
    TFtpAccountTables tables;
    tables.Connections.push_back(
        {"Site", "127.0.0.1", "user", "secret", "/", QString::number(Server->Port()), "0", "Y", "0", "N"});
    TFtpAccountStore(Secrets).SaveConnections(tables);
    Form = std::make_unique<TBrelixPhpEditorForm>();
    InstallFtpTransferHook(*Form, &Secrets);
    Form->show();
  }

  TCustomEasyEditSource& Source() { return Form->GetActiveEditor()->EditSource(); }
  QString Text() { return QString::fromStdU16String(Source().Lines().GetTextStr()); }
  void Type(const WideString& text) {
    Source().BeginChange(ckInsert);
    Source().InsertText(text);
    Source().EndChange();
  }
  // Reads the file straight from the served root; an empty array means it could not be opened.
  QByteArray ServerFile(const QString& path) {
    QFile file(Root + path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // The MRU entry in "[account] url" form; the opened sheet also carries it as its hint.
  const QString Document = "[Site] ftp://127.0.0.1/www/a.php";
  QString Root;
  std::unique_ptr<PythonFixture> Server;
  TMemorySecretStore Secrets;
  TSeamRecorder Seams;
  std::unique_ptr<TBrelixPhpEditorForm> Form;
};

// The untouched new sheet is reused, so the count stays 1. Opening the document again adds a sheet
// (2). A new sheet with typed text (3) is not reused either, so the download makes 4.
TEST_F(FtpTransferHook, OpeningUsesAnUntouchedSheetElseANewOne) {
  Form->NewSheet();
  Form->TBMRUListClick(Document);
  EXPECT_TRUE(Seams.MessageBoxes.empty());
  ASSERT_EQ(Form->SheetCount(), 1);
  EXPECT_EQ(Form->GetActiveSheet()->Caption(), "ftp: a.php");
  EXPECT_EQ(Form->GetActiveSheet()->Hint(), Document);
  EXPECT_TRUE(Text().startsWith("<?php echo 1;")) << Text().toStdString();
  // The document has no local file name; it is known only by its hint.
  EXPECT_TRUE(Source().FileName().empty());
  EXPECT_FALSE(Source().Modified());
  EXPECT_TRUE(Form->TBMRUList().Items().contains(Document));

  // An FTP document is never replaced; neither is a modified new one.
  Form->TBMRUListClick(Document);
  EXPECT_EQ(Form->SheetCount(), 2);
  Form->NewSheet();
  Type(u"keep");
  Form->TBMRUListClick(Document);
  EXPECT_EQ(Form->SheetCount(), 4);
  EXPECT_EQ(Form->GetActiveSheet()->Caption(), "ftp: a.php");
}

// Typing happens at the caret at the start, so the uploaded file must begin with the added line
// followed by the old text.
TEST_F(FtpTransferHook, SaveUploadsTheDocumentOrKeepsItModifiedWhenRefused) {
  Form->NewSheet();
  Form->TBMRUListClick(Document);
  Type(u"// changed\n");
  EXPECT_TRUE(Form->TBSaveClick(nullptr));
  EXPECT_TRUE(Seams.MessageBoxes.empty());
  EXPECT_FALSE(Source().Modified());
  EXPECT_TRUE(ServerFile("/www/a.php").startsWith("// changed\n<?php echo 1;")) << ServerFile("/www/a.php").constData();
  EXPECT_TRUE(Source().FileName().empty());

  // A folder stands where the file should go: the server refuses, the text stays modified.
  Form->GetActiveSheet()->SetHint("[Site] ftp://127.0.0.1/www/sub");
  Type(u"x");
  EXPECT_FALSE(Form->TBSaveClick(nullptr));
  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_TRUE(Seams.MessageBoxes[0].Text.startsWith("Saving error (550)"));
  EXPECT_TRUE(Source().Modified());
  EXPECT_EQ(Form->GetActiveSheet()->Hint(), "[Site] ftp://127.0.0.1/www/sub");
}

} // namespace
