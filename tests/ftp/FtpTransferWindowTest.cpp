// The transfer window, offscreen, against the real test server: opening into a sheet, saving back with a
// dated copy, and what the user is told when a connection, a file or an upload is missing or refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QTimer>

#include <stdexcept>

#include "ftp/windows/FtpTransferWindow.h"
#include "ftp/windows/FtpLoginForm.h"
#include "ftp/accounts/FtpAccountStore.h"
#include "ftp/windows/FtpMain.h"
#include "ftp/windows/FtpMainListing.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/qt/SeamRecorder.h"
#include "tests/ftp/FtpTestServers.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Empty when missing, so a download that left no file compares unequal.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(data);
}

// Sheets as the window sees them: what was opened and what each sheet's text is.
class TFakeSheets : public IFtpDocumentTarget {
public:
  // The bytes are read while the file still exists, since tests later check that the cache folder
  // is empty.
  void OpenDownloaded(const QString& fileName, const QString& caption, const QString& documentName) override {
    Opened.push_back({ReadAll(fileName), caption, documentName});
  }
  // Only sheet 0 exists; a wrong index or a short write throws, so the window's handling of a
  // failed sheet write can be reached. The written file is what gets uploaded.
  void WriteDocument(int sheetIndex, const QString& fileName) override {
    if (sheetIndex != 0) throw std::runtime_error("no such sheet");
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(Text) != Text.size()) throw std::runtime_error("cannot write");
    Written << fileName;
  }
  // The sheet index is kept as text in Data.
  void MarkUploaded(int sheetIndex, const QString& caption, const QString& documentName) override {
    Uploaded.push_back({QByteArray::number(sheetIndex), caption, documentName});
  }

  struct Record {
    QByteArray Data;
    QString Caption;
    QString Name;
  };
  std::vector<Record> Opened;
  std::vector<Record> Uploaded;
  QStringList Written;
  QByteArray Text = "<?php echo 'new';\n";
};

class FTPAutofrm : public ::testing::Test {
protected:
  // Root's file and folder exist before the server starts, and the server starts before the
  // account because the account carries its port. LogReopen starts false so the last test can show
  // that it is turned on.
  void SetUp() override {
    Root = QString::fromStdString(testsupport::MakeScratchDir("transfer-root"));
    QDir(Root).mkpath("dir/sub");
    WriteFile(Root + "/dir/a.php", "<?php echo 1;\r\n");
    Server = std::make_unique<PythonFixture>("ftp_server.py", QStringList{"--root", Root});
    QDir(FtpCacheFolder()).removeRecursively();
    RegWriteBool(HKEY_CURRENT_USER, FtpRegKey, "LogReopen", false);
    SaveAccount("secret");
  }

  // Reads the current Server's port, so tests that replace the server call it again.
  void SaveAccount(const char* password) {
    TFtpAccountTables tables;
    tables.Connections.push_back(
        {"Site", "127.0.0.1", "user", password, "/", QString::number(Server->Port()), "0", "Y", "0", "N"});
    TFtpAccountStore(Secrets).SaveConnections(tables);
  }

  // Runs one entry as the main window does, without showing the window.
  void Transfer(const char* mode, const QString& entry) {
    TFTPAutoForm form(Sheets, nullptr, &Secrets);
    form.Mode = mode;
    form.Entries << entry;
    form.Run();
    EXPECT_TRUE(form.Finished());
    Log = form.Log()->toPlainText();
    Status = form.StatusPanel(1)->text();
  }

  // The bracketed name is lower case while the account is "Site", relying on case-blind lookup; -1
  // marks opening and 0 the sheet to save.
  QString Entry(const QString& path, int sheet) const { return "[site] ftp://127.0.0.1" + path + QString("{%1}").arg(sheet); }

  // Lists files only, so folders in the cache are not counted.
  QStringList CacheFiles() const { return QDir(FtpCacheFolder()).entryList(QDir::Files); }

  QString Root;
  std::unique_ptr<PythonFixture> Server;
  TMemorySecretStore Secrets;
  TSeamRecorder Seams;
  TFakeSheets Sheets;
  QString Log;
  QString Status;
};

// The caption is "ftp: " with the file name, the document name is the entry without its sheet
// index, and the downloaded file is removed once opened.
TEST_F(FTPAutofrm, OpeningLoadsTheFileIntoASheetAndLeavesNoCacheFile) {
  Transfer("FTPOpen", Entry("/dir/a.php", -1));
  EXPECT_TRUE(Seams.MessageBoxes.empty()) << Seams.MessageBoxes.front().Text.toStdString();
  ASSERT_EQ(Sheets.Opened.size(), 1u);
  EXPECT_EQ(Sheets.Opened[0].Data, "<?php echo 1;\r\n");
  EXPECT_EQ(Sheets.Opened[0].Caption, "ftp: a.php");
  EXPECT_EQ(Sheets.Opened[0].Name, "[site] ftp://127.0.0.1/dir/a.php");
  EXPECT_TRUE(CacheFiles().isEmpty());
  EXPECT_TRUE(Log.contains("Connecting ...")) << Log.toStdString();
}

// Each case shows exactly one message, opens nothing and leaves no cache file; the ".." case is
// refused before any download starts.
TEST_F(FTPAutofrm, MissingConnectionFileOrFolderIsReportedAndOpensNothing) {
  struct Case {
    QString entry;
    QString message;
  } cases[] = {
      {"[Nope] ftp://127.0.0.1/x{-1}", "Error: FTP connection \"Nope\" was not found."},
      {Entry("/dir/gone.php", -1),
       "The file gone.php cannot be opened because it was not found on the FTP server."},
      {Entry("/nodir/a.php", -1), "The file a.php cannot be opened because it was not found on the FTP server."},
      // A name that is no plain file would lead the download out of the cache folder.
      {Entry("/dir/..", -1), "\"..\" is not a file name that can be transferred."},
  };
  for (const Case& c : cases) {
    // Messages are cleared per case because the recorder lives through the whole loop.
    Seams.MessageBoxes.clear();
    Transfer("FTPOpen", c.entry);
    ASSERT_EQ(Seams.MessageBoxes.size(), 1u) << c.entry.toStdString();
    EXPECT_EQ(Seams.MessageBoxes[0].Text, c.message);
    EXPECT_TRUE(Sheets.Opened.empty());
    EXPECT_TRUE(CacheFiles().isEmpty());
  }
}

// A failing code is quoted as the server gave it; a code that reads as no failure gets a note that
// the data connection was cut.
TEST_F(FTPAutofrm, ADownloadTheServerCutsOffIsReportedInTheServersWords) {
  const struct {
    const char* reply; // the server's answer to the cut
    const char* words; // what the message says after naming the file
  } cases[] = {
      {"426 Failure writing network stream.", "426 Failure writing network stream."},
      // pure-ftpd's timing line, whose code reads as no failure
      {"150 2.166 seconds (measured here), 1.73 Mbytes per second",
       "The data connection was cut; the server said: 150 2.166 seconds (measured here), 1.73 Mbytes per second"},
  };
  // 4 << 20 is 4194304 bytes, far past the 65536 at which the server is told to cut.
  WriteFile(Root + "/dir/big.php", QByteArray(4 << 20, 'x'));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    // A new server per case gets a new port, so the account is saved again.
    Server = std::make_unique<PythonFixture>(
        "ftp_server.py", QStringList{"--root", Root, "--cut-download", "65536", "--cut-download-reply", c.reply});
    SaveAccount("secret");
    Seams.MessageBoxes.clear();
    Transfer("FTPOpen", Entry("/dir/big.php", -1));
    ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
    EXPECT_EQ(Seams.MessageBoxes[0].Text,
              QStringLiteral("The file big.php could not be downloaded from the FTP server.\n") + c.words);
    EXPECT_TRUE(Sheets.Opened.empty());
    EXPECT_TRUE(CacheFiles().isEmpty());
  }
}

// The server's file now holds the sheet's text, and exactly one dated copy ending "-a.php" with
// the same text stays in the cache.
TEST_F(FTPAutofrm, SavingUploadsTheSheetKeepsADatedCopyAndMarksItSaved) {
  Transfer("FTPSave", Entry("/dir/a.php", 0));
  EXPECT_TRUE(Seams.MessageBoxes.empty()) << Seams.MessageBoxes.front().Text.toStdString();
  EXPECT_EQ(ReadAll(Root + "/dir/a.php"), Sheets.Text);
  ASSERT_EQ(Sheets.Uploaded.size(), 1u);
  EXPECT_EQ(Sheets.Uploaded[0].Caption, "ftp: a.php");
  EXPECT_EQ(Sheets.Uploaded[0].Name, "[site] ftp://127.0.0.1/dir/a.php");
  const QStringList left = CacheFiles();
  ASSERT_EQ(left.size(), 1);
  EXPECT_TRUE(left[0].endsWith("-a.php")) << left[0].toStdString();
  EXPECT_EQ(ReadAll(FtpCacheFolder() + left[0]), Sheets.Text);
}

TEST_F(FTPAutofrm, RefusedUploadSaysWhyAndLeavesTheSheetModified) {
  // The server cannot store a file where a folder stands.
  Transfer("FTPSave", Entry("/dir/sub", 0));
  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_TRUE(Seams.MessageBoxes[0].Text.startsWith("Saving error (550)")) << Seams.MessageBoxes[0].Text.toStdString();
  EXPECT_TRUE(Seams.MessageBoxes[0].Text.contains("The file /dir/sub was not saved"));
  EXPECT_TRUE(Sheets.Uploaded.empty());
  // The text the user wrote is still in the cache folder.
  EXPECT_TRUE(CacheFiles().contains("sub"));

  Seams.MessageBoxes.clear();
  // A missing folder is refused with 550 too, and again nothing is marked uploaded.
  Transfer("FTPSave", Entry("/nodir/a.php", 0));
  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_TRUE(Seams.MessageBoxes[0].Text.startsWith("Saving error (550)")) << Seams.MessageBoxes[0].Text.toStdString();
  EXPECT_TRUE(Sheets.Uploaded.empty());
}

TEST_F(FTPAutofrm, AnUploadRefusedInSeveralLinesLogsThemAllAndEndsFailed) {
  Server = std::make_unique<PythonFixture>(
      "ftp_server.py", QStringList{"--root", Root, "--max-store", "4", "--max-store-reply",
                                   "451-Error during write to file\r\n451-Transfer aborted\r\n"
                                   "451 0.006 seconds (measured here), 97.21 Mbytes per second"});
  SaveAccount("secret");
  Transfer("FTPSave", Entry("/dir/a.php", 0));
  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_TRUE(Seams.MessageBoxes[0].Text.startsWith("Saving error (451)")) << Seams.MessageBoxes[0].Text.toStdString();
  // The log holds the reply in FtpReplyMessage's shape: the code once, its lines joined by LF.
  EXPECT_TRUE(Log.contains("451 Error during write to file\nTransfer aborted\n0.006 seconds")) << Log.toStdString();
  // Status panel 1 ends at failed even though the reply's last line is a speed report.
  EXPECT_EQ(Status.toStdString(), " Status: Transfer Failed.");
  EXPECT_TRUE(Sheets.Uploaded.empty());
}

// A refused login is reported as a connection error and opens nothing.
TEST_F(FTPAutofrm, WrongPasswordIsAConnectionError) {
  SaveAccount("wrong");
  Transfer("FTPOpen", Entry("/dir/a.php", -1));
  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_TRUE(Seams.MessageBoxes[0].Text.startsWith("Connection error.")) << Seams.MessageBoxes[0].Text.toStdString();
  EXPECT_TRUE(Sheets.Opened.empty());
}

// Refusing the server's certificate ends the transfer with its reason; a certificate accepted once is not
// asked about again by the next transfer to the same server.
TEST_F(FTPAutofrm, ARefusedCertificateIsNamedAsTheReasonAndAnAcceptedOneIsAskedAboutOnce) {
  // Explicit TLS with the self-signed localhost certificate; this account differs from
  // SaveAccount's in its ninth field.
  Server = std::make_unique<PythonFixture>(
      "ftp_server.py", QStringList{"--root", Root, "--tls", "explicit", "--cert", ServerCertificate().CertFile, "--key",
                                   ServerCertificate().KeyFile});
  TFtpAccountTables tables;
  tables.Connections.push_back(
      {"Site", "127.0.0.1", "user", "secret", "/", QString::number(Server->Port()), "0", "Y", "2", "N"});
  TFtpAccountStore(Secrets).SaveConnections(tables);

  // The recorder answers the first question No: the alert and then the failure message make two
  // boxes.
  Seams.MessageBoxAnswers = {IDNO};
  Transfer("FTPOpen", Entry("/dir/a.php", -1));
  ASSERT_EQ(Seams.MessageBoxes.size(), 2u);
  EXPECT_EQ(Seams.MessageBoxes[0].Caption, "Security Alert");
  EXPECT_TRUE(Seams.MessageBoxes[1].Text.contains("certificate was not accepted")) << Seams.MessageBoxes[1].Text.toStdString();
  EXPECT_TRUE(Sheets.Opened.empty());

  // Answered Yes, the open and the save that follows add only one more alert, three boxes in all.
  Seams.MessageBoxAnswers = {IDYES};
  Transfer("FTPOpen", Entry("/dir/a.php", -1));
  EXPECT_EQ(Sheets.Opened.size(), 1u);
  Transfer("FTPSave", Entry("/dir/a.php", 0));
  EXPECT_EQ(Sheets.Uploaded.size(), 1u);
  ASSERT_EQ(Seams.MessageBoxes.size(), 3u) << "one question for both transfers";
  EXPECT_EQ(Seams.MessageBoxes[2].Caption, "Security Alert");
}

TEST_F(FTPAutofrm, RememberedPasswordIsStoredForTheNextConnection) {
  // A fresh store holds no password and the account saves an empty one, so the transfer must ask.
  Secrets = TMemorySecretStore();
  SaveAccount("");
  // Fires inside the login form's modal loop; ticking Remember is what makes the typed password
  // stored.
  QTimer::singleShot(0, [] {
    auto* login = qobject_cast<TFTPLoginForm*>(QApplication::activeModalWidget());
    ASSERT_NE(login, nullptr);
    login->PasswordEdit()->setText("secret");
    login->RememberCheck()->setChecked(true);
    login->accept();
  });
  Transfer("FTPOpen", Entry("/dir/a.php", -1));
  EXPECT_EQ(Sheets.Opened.size(), 1u);
  const TFtpAccountTables tables = TFtpAccountStore(Secrets).LoadConnections();
  ASSERT_EQ(tables.Connections.size(), 1u);
  EXPECT_EQ(tables.Connections[0].Password, "secret");
}

// Without a secret service the password typed at the first transfer serves the later ones of this run, each
// of which has a window and an account store of its own, and still reaches no file.
TEST_F(FTPAutofrm, WithoutASecretServiceAPasswordTypedOnceServesTheWholeSession) {
  // Cleared before and after so no session password from another test reaches this one or outlives
  // it.
  TMemorySecretStore none(false);
  SessionSecretStore().DeletePassword(QStringLiteral("connection:Site"));
  TFtpAccountTables tables;
  tables.Connections.push_back(
      {"Site", "127.0.0.1", "user", "", "/", QString::number(Server->Port()), "0", "Y", "0", "N"});
  TFtpAccountStore(none).SaveConnections(tables);
  int prompts = 0;
  QTimer answering;
  // A repeating timer answers every login form that appears during the three transfers and counts
  // them.
  QObject::connect(&answering, &QTimer::timeout, [&] {
    if (auto* login = qobject_cast<TFTPLoginForm*>(QApplication::activeModalWidget())) {
      ++prompts;
      login->PasswordEdit()->setText("secret");
      login->accept();
    }
  });
  answering.start(10);
  for (const char* mode : {"FTPOpen", "FTPSave", "FTPOpen"}) {
    TFTPAutoForm form(Sheets, nullptr, &none);
    form.Mode = mode;
    // The save needs sheet 0, the opens -1.
    form.Entries << Entry("/dir/a.php", QByteArray(mode) == "FTPSave" ? 0 : -1);
    form.Run();
  }
  answering.stop();
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(Sheets.Opened.size(), 2u);
  EXPECT_EQ(Sheets.Uploaded.size(), 1u);
  EXPECT_TRUE(Seams.MessageBoxes.empty()) << Seams.MessageBoxes.front().Text.toStdString();
  // Nothing reaches the store that has no service, and the account file holds no typed password.
  EXPECT_TRUE(none.Entries().empty());
  EXPECT_FALSE(ReadAll(QString::fromStdString(GetAppDataFileName("ftp.dat"))).contains("secret"));
  SessionSecretStore().DeletePassword(QStringLiteral("connection:Site"));
}

// The shown window's centre must fall inside the main window's area.
TEST_F(FTPAutofrm, WindowOpensOverTheMainWindow) {
  QWidget main;
  main.setGeometry(300, 200, 900, 700);
  main.show();
  TFTPAutoForm form(Sheets, &main, &Secrets);
  form.Mode = "FTPOpen";
  form.Entries << Entry("/dir/a.php", -1);
  QPoint shownCentre;
  // Queued with the window as context so it runs once exec has shown the window.
  QTimer::singleShot(0, &form, [&] { shownCentre = form.geometry().center(); });
  form.exec();
  EXPECT_TRUE(main.geometry().contains(shownCentre)) << shownCentre.x() << "," << shownCentre.y();
}

// exec runs the queued entry itself and closes the window when done, emptying Entries; the space
// after the bracketed name makes the mode binary, and LogReopen set true is still true after
// closing.
TEST_F(FTPAutofrm, ShownWindowRunsItselfAndClosesAndRemembersTheLogPane) {
  RegWriteBool(HKEY_CURRENT_USER, FtpRegKey, "LogReopen", true);
  TFTPAutoForm form(Sheets, nullptr, &Secrets);
  form.Mode = "FTPOpen";
  form.Entries << Entry("/dir/a.php", -1);
  EXPECT_EQ(form.windowTitle(), "FTP Transfer");
  form.exec();
  EXPECT_EQ(Sheets.Opened.size(), 1u);
  EXPECT_TRUE(form.Entries.isEmpty());
  EXPECT_EQ(form.StatusLabel()->text(), "Opening a.php from Site...");
  EXPECT_EQ(form.StatusPanel(0)->text(), "Binary Mode");
  EXPECT_TRUE(RegReadBool(HKEY_CURRENT_USER, FtpRegKey, "LogReopen", false));
}

} // namespace
