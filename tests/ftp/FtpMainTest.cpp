// The FTP browser window, offscreen, against the real test server: connecting, walking folders, picking
// files to open and names to upload, and the folder commands, checked in the server's own folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <unistd.h>

#include "ftp/control/FtpControl.h"
#include "ftp/windows/FtpMain.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/qt/SeamRecorder.h"
#include "tests/ftp/FtpTestServers.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A failed ASSERT here returns only from this helper, so the calling SetUp goes on.
void WriteFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(data);
}

// Reads column 0 of the top-level rows in display order; the parent row shows up as "".
QStringList Captions(const QTreeWidget* list) {
  QStringList captions;
  for (int i = 0; i < list->topLevelItemCount(); ++i) captions << list->topLevelItem(i)->text(0);
  return captions;
}

// Each test gets a new scratch folder served by the Python FTP server, and stored account files
// are removed first. Two connections are saved: index 0 "Other" with a wrong password and index 1
// "Local" with the right one, and the stored alias index 0 makes new dialogs open on "Other".
class FtpMain : public ::testing::Test {
protected:
  void SetUp() override {
    Root = QString::fromStdString(testsupport::MakeScratchDir("browser-root"));
    QDir(Root).mkpath("sub");
    WriteFile(Root + "/index.php", "<?php echo 1;\n");
    WriteFile(Root + "/since.txt", "text\n");
    WriteFile(Root + "/photo.jpg", "jpg");
    WriteFile(Root + "/sub/inner.php", "<?php\n");
    // The link target is relative, so the server lists "linked -> sub" and the browser takes "sub"
    // as the link's target.
    ASSERT_EQ(symlink("sub", QFile::encodeName(Root + "/linked").constData()), 0);
    Server = std::make_unique<PythonFixture>("ftp_server.py", QStringList{"--root", Root});

    QFile::remove(QString::fromStdString(GetAppDataFileName("ftp.dat")));
    QFile::remove(QString::fromStdString(GetAppDataFileName("proxy.dat")));
    RegWriteInteger(HKEY_CURRENT_USER, FtpRegKey, "CurrentAliasIndex", 0);
    TFtpAccountTables tables;
    tables.Connections.push_back(Account("Other", "wrong"));
    tables.Connections.push_back(Account("Local", "secret"));
    TFtpAccountStore(Secrets).SaveConnections(tables);
  }

  // The fields are filled by position, with the port given as text taken from the running server.
  TFtpConnection Account(const char* name, const char* password) const {
    return {name, "127.0.0.1", "user", password, "/", QString::number(Server->Port()), "0", "Y", "0", "N"};
  }

  // A browser connected through the "Local" account.
  std::unique_ptr<TFtpDialog> Connected() {
    // The alias change handler is called directly after the index is set; EXPECT rather than
    // ASSERT lets the dialog be returned even when the login failed.
    auto dialog = std::make_unique<TFtpDialog>(nullptr, &Secrets);
    dialog->CurrentAlias()->setCurrentIndex(1);
    dialog->CurrentAliasChange();
    dialog->TBConnectClick();
    EXPECT_EQ(dialog->Ftp1().State(), ftpStateConnected);
    return dialog;
  }

  static void Select(TFtpDialog& dialog, const QString& caption) {
    // Every row whose caption matches is selected. A caption that matches nothing leaves no
    // selection, and "" selects the parent row.
    QTreeWidget* list = dialog.lvwListing();
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0) == caption) list->topLevelItem(i)->setSelected(true);
  }

  // Root is the server's folder on disk, so the tests check what the commands did by looking at it
  // directly.
  QString Root;
  std::unique_ptr<PythonFixture> Server;
  TMemorySecretStore Secrets;
  // Records the message boxes shown and answers them in turn from MessageBoxAnswers, so no box
  // waits for a user.
  TSeamRecorder Seams;
};

TEST_F(FtpMain, ConnectingListsFoldersFirstThenLinksAndFilesAndWalksFoldersAndLinks) {
  auto dialog = Connected();
  EXPECT_TRUE(Seams.MessageBoxes.empty());
  // photo.jpg is missing because the first filter, all supported, does not pass ".jpg"; choosing
  // index 5 (all files) below brings it back.
  EXPECT_EQ(Captions(dialog->lvwListing()), (QStringList{"", "sub", "index.php", "linked", "since.txt"}));
  EXPECT_TRUE(dialog->windowTitle().endsWith("(Connected to: 127.0.0.1)")) << dialog->windowTitle().toStdString();
  EXPECT_FALSE(dialog->ConnectAction()->isEnabled());
  EXPECT_TRUE(dialog->DisconnectAction()->isEnabled());
  EXPECT_TRUE(dialog->ActionButton()->isEnabled());

  dialog->FilesType()->setCurrentIndex(5);
  EXPECT_TRUE(Captions(dialog->lvwListing()).contains("photo.jpg"));

  Select(*dialog, "sub");
  dialog->lvwListingDblClick();
  EXPECT_EQ(dialog->Ftp1().Directory(), "/sub");
  EXPECT_EQ(Captions(dialog->lvwListing()), (QStringList{"", "inner.php"}));
  Select(*dialog, "");
  dialog->lvwListingDblClick();
  EXPECT_EQ(dialog->Ftp1().Directory(), "/");

  // A link is first tried as a folder, then entered through its target.
  Select(*dialog, "linked");
  // The first double click only probes the link: the folder stays "/" and the row's image turns
  // into a folder link. The second double click then enters it through its target "/sub".
  dialog->lvwListingDblClick();
  EXPECT_EQ(dialog->Ftp1().Directory(), "/");
  Select(*dialog, "linked");
  EXPECT_EQ(dialog->lvwListing()->selectedItems().value(0)->data(0, TFtpDialog::ImageRole).toInt(), fiiFolderLink);
  dialog->lvwListingDblClick();
  EXPECT_EQ(dialog->Ftp1().Directory(), "/sub");

  // Logging out empties the list, turns Connect back on and writes the closing line to the log.
  dialog->mnuLogoutClick();
  EXPECT_EQ(dialog->Ftp1().State(), ftpStateClosed);
  EXPECT_EQ(dialog->lvwListing()->topLevelItemCount(), 0);
  EXPECT_TRUE(dialog->ConnectAction()->isEnabled());
  EXPECT_TRUE(dialog->txtLog()->toPlainText().contains("<Connection closed."));
}

TEST_F(FtpMain, OpeningAFileGivesItsDocumentNameAndClosingWritesTheTables) {
  auto dialog = Connected();
  Select(*dialog, "index.php");
  EXPECT_EQ(dialog->FileNameEdit()->text(), "index.php");
  // Transfer mode index 1 changes the mode character in the document name from the space used at
  // index 0 to the one expected below.
  dialog->TransferMode()->setCurrentIndex(1);
  dialog->lvwListingDblClick();
  EXPECT_EQ(dialog->OpenResult(), QString("[Local]") + QChar(30) + "ftp://127.0.0.1//index.php");
  // 14 is the byte length of "<?php echo 1;\n" as written in SetUp. Opening the file accepts the
  // dialog, and closing saves the chosen alias index 1 and both connections.
  EXPECT_EQ(dialog->RemoteSize(), 14);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, FtpRegKey, "CurrentAliasIndex", -1), 1);
  EXPECT_EQ(TFtpAccountStore(Secrets).LoadConnections().Connections.size(), 2u);
}

TEST_F(FtpMain, ATypedNameThatLeavesTheFolderIsRefused) {
  auto dialog = Connected();
  dialog->lvwListing()->clearSelection();
  // With nothing selected, the typed name is used, and a path that climbs out of the folder is
  // refused with one message box and no open.
  dialog->FileNameEdit()->setText("../../.bashrc");
  dialog->BtnActionClick();
  EXPECT_TRUE(dialog->OpenResult().isEmpty());
  EXPECT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_NE(dialog->result(), QDialog::Accepted);
}

TEST_F(FtpMain, UploadNamesTakeTheFilterExtensionAndAnExistingFileIsReplacedOnlyWhenConfirmed) {
  auto dialog = Connected();
  // Save mode relabels the action button, and the action becomes an upload of the typed or
  // selected name.
  dialog->SetMode(TFtpDialog::fdmSave);
  EXPECT_EQ(dialog->ActionButton()->text(), "Upload");

  // photo.jpg is not shown under the first filter, yet it is not replaced unasked.
  dialog->lvwListing()->clearSelection();
  // The server's copy is found even though the current filter hides it, and the IDNO answer leaves
  // no upload result.
  dialog->FileNameEdit()->setText("photo.jpg");
  Seams.MessageBoxAnswers = {IDNO};
  dialog->BtnActionClick();
  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_EQ(Seams.MessageBoxes[0].Text, "The file photo.jpg already exists. Do you want to replace the existing file?");
  EXPECT_TRUE(dialog->UploadResult().isEmpty());

  // Index 2 is the HTML filter, so "notes" becomes "notes.htm"; no file by that name exists, so no
  // question is asked.
  dialog->FilesType()->setCurrentIndex(2);
  dialog->FileNameEdit()->setText("notes");
  dialog->BtnActionClick();
  EXPECT_EQ(dialog->UploadResult(), "[Local] ftp://127.0.0.1//notes.htm");
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(FtpMain, FolderCommandsChangeTheServersFolder) {
  auto dialog = Connected();
  // Two clicks try "New folder" and then, since it exists, "New folder_0", the names NewFolderName
  // gives for 0 and 1.
  dialog->mnuMakeDirectoryClick();
  dialog->mnuMakeDirectoryClick();
  EXPECT_TRUE(QDir(Root + "/New folder").exists());
  EXPECT_TRUE(QDir(Root + "/New folder_0").exists());

  // The new folder's name is open for editing; Enter renames it on the server.
  auto* editor = dialog->lvwListing()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("renamed");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  for (int i = 0; i < 50 && !QDir(Root + "/renamed").exists(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_TRUE(QDir(Root + "/renamed").exists());
  EXPECT_FALSE(QDir(Root + "/New folder_0").exists());
  EXPECT_TRUE(Captions(dialog->lvwListing()).contains("renamed"));

  Select(*dialog, "since.txt");
  // Cancel at the confirmation must leave the file, and OK must delete it and drop its row; both
  // boxes carry the same question.
  Seams.MessageBoxAnswers = {IDCANCEL};
  dialog->mnuDeleteClick();
  EXPECT_TRUE(QFile::exists(Root + "/since.txt"));
  Seams.MessageBoxAnswers = {IDOK};
  dialog->mnuDeleteClick();
  EXPECT_FALSE(QFile::exists(Root + "/since.txt"));
  EXPECT_FALSE(Captions(dialog->lvwListing()).contains("since.txt"));
  EXPECT_EQ(Seams.MessageBoxes.back().Text, "Are you sure you want to delete since.txt?");
}

// A folder made here can be removed here; one with files in it stays, with the server's reason.
TEST_F(FtpMain, DeleteRemovesAnEmptyFolderAndReportsWhyAFullOneStays) {
  // The folder is made through the browser first, so the first case deletes a folder the server
  // knows to be empty.
  auto dialog = Connected();
  dialog->mnuMakeDirectoryClick();
  ASSERT_TRUE(QDir(Root + "/New folder").exists());
  const struct {
    const char* folder;
    bool removed;
  } cases[] = {{"New folder", true}, {"sub", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    Seams.MessageBoxes.clear();
    Select(*dialog, c.folder);
    Seams.MessageBoxAnswers = {IDOK};
    dialog->mnuDeleteClick();
    EXPECT_EQ(QDir(Root + "/" + c.folder).exists(), !c.removed);
    EXPECT_EQ(Captions(dialog->lvwListing()).contains(c.folder), !c.removed);
    // The full folder, "sub" holding inner.php, gives a second box with the server's 550 reply.
    // The folder, its row and the connection all stay.
    ASSERT_EQ(Seams.MessageBoxes.size(), c.removed ? 1u : 2u);
    EXPECT_EQ(Seams.MessageBoxes[0].Text, QString("Are you sure you want to delete ") + c.folder + "?");
    if (!c.removed) {
      EXPECT_TRUE(Seams.MessageBoxes[1].Text.startsWith("550 ")) << Seams.MessageBoxes[1].Text.toStdString();
    }
  }
  EXPECT_EQ(dialog->Ftp1().State(), ftpStateConnected);
  EXPECT_TRUE(QFile::exists(Root + "/sub/inner.php"));
}

TEST_F(FtpMain, AFailedLoginSaysSoAndLeavesConnectOn) {
  // The dialog opens on account 0, "Other", whose wrong password makes the login fail.
  TFtpDialog dialog(nullptr, &Secrets);
  dialog.CurrentAlias()->setCurrentIndex(0);
  dialog.CurrentAliasChange();
  dialog.TBConnectClick();
  EXPECT_NE(dialog.Ftp1().State(), ftpStateConnected);
  // Two boxes: first the server's 530 reply, then the browser's own error.
  ASSERT_EQ(Seams.MessageBoxes.size(), 2u);
  EXPECT_TRUE(Seams.MessageBoxes[0].Text.startsWith("530")) << Seams.MessageBoxes[0].Text.toStdString();
  EXPECT_EQ(Seams.MessageBoxes[1].Text, "Connection error.");
  EXPECT_TRUE(dialog.ConnectAction()->isEnabled());
  EXPECT_TRUE(dialog.lvwListing()->isEnabled());
  EXPECT_TRUE(dialog.txtLog()->toPlainText().contains("<Failed connection attempt."));
  // The status panel shows no transfer, because the failed attempt moved no data.
  EXPECT_EQ(dialog.StatusPanel(1)->text(), " Status:") << "nothing was transferred";
}

// The status and the bar tell what goes on now: a new window has done nothing, a finished listing is
// complete, and the bar is empty once the window is idle again.
TEST_F(FtpMain, StatusAndProgressFollowTheWindowsOwnWork) {
  TFtpDialog fresh(nullptr, &Secrets);
  // A new window has not transferred anything, so the status is bare and the bar is at its
  // minimum.
  EXPECT_EQ(fresh.StatusPanel(1)->text(), " Status:");
  EXPECT_LE(fresh.ProgressBar()->value(), fresh.ProgressBar()->minimum());

  auto dialog = Connected();
  EXPECT_EQ(dialog->StatusPanel(1)->text(), " Status: Transfer Complete.");
  EXPECT_LE(dialog->ProgressBar()->value(), dialog->ProgressBar()->minimum());
  dialog->mnuRefreshClick();
  EXPECT_EQ(dialog->StatusPanel(1)->text(), " Status: Transfer Complete.");
  EXPECT_LE(dialog->ProgressBar()->value(), dialog->ProgressBar()->minimum());
  dialog->mnuLogoutClick();
  EXPECT_EQ(dialog->StatusPanel(1)->text(), " Status:");
  // A failed connection after a finished transfer reports no transfer.
  dialog->CurrentAlias()->setCurrentIndex(0);
  dialog->CurrentAliasChange();
  dialog->TBConnectClick();
  EXPECT_NE(dialog->Ftp1().State(), ftpStateConnected);
  EXPECT_EQ(dialog->StatusPanel(1)->text(), " Status:");
}

// The server uses explicit TLS with a test certificate that is not trusted. Stored alias index 0
// makes each dialog start on the "Tls" account, so Connect is clicked without choosing it.
TEST(FtpMainTls, AnUntrustedServerCertificateIsConnectedToOnlyAfterTheSecurityAlert) {
  const QString root = QString::fromStdString(testsupport::MakeScratchDir("browser-tls"));
  PythonFixture server("ftp_server.py", {"--root", root, "--tls", "explicit", "--cert", ServerCertificate().CertFile,
                                         "--key", ServerCertificate().KeyFile});
  TMemorySecretStore secrets;
  TFtpAccountTables tables;
  tables.Connections.push_back(
      {"Tls", "127.0.0.1", "user", "secret", "", QString::number(server.Port()), "0", "Y", "2", "N"});
  TFtpAccountStore(secrets).SaveConnections(tables);
  RegWriteInteger(HKEY_CURRENT_USER, FtpRegKey, "CurrentAliasIndex", 0);

  for (const int answer : {IDNO, IDYES}) {
    // A new recorder each round keeps the two rounds' boxes and answers apart.
    TSeamRecorder seams;
    seams.MessageBoxAnswers = {answer};
    TFtpDialog dialog(nullptr, &secrets);
    dialog.TBConnectClick();
    ASSERT_FALSE(seams.MessageBoxes.empty());
    EXPECT_EQ(seams.MessageBoxes[0].Caption, "Security Alert");
    // Only the IDYES answer to the alert leads to a connected state.
    EXPECT_EQ(dialog.Ftp1().State() == ftpStateConnected, answer == IDYES);
    dialog.BtnCancelClick();
  }
}

TEST_F(FtpMain, WindowOpensOverItsParent) {
  QWidget main;
  // Checks that the dialog's center lies inside the shown parent.
  main.setGeometry(300, 200, 900, 700);
  main.show();
  TFtpDialog dialog(&main, &Secrets);
  dialog.show();
  EXPECT_TRUE(main.geometry().contains(dialog.geometry().center()))
      << dialog.geometry().x() << "," << dialog.geometry().y();
}

TEST_F(FtpMain, WithoutConnectionsTheBalloonPointsToTheConnectionsDialog) {
  // ftp.dat is removed again after the fixture saved the accounts, so the dialog finds no
  // connections, disables Connect and leaves only connection management on.
  QFile::remove(QString::fromStdString(GetAppDataFileName("ftp.dat")));
  TFtpDialog dialog(nullptr, &Secrets);
  dialog.show();
  EXPECT_TRUE(dialog.BalloonPanel()->isVisible());
  EXPECT_FALSE(dialog.ConnectAction()->isEnabled());
  EXPECT_TRUE(dialog.ManageAction()->isEnabled());
  // A left-button release on the balloon dismisses it.
  QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(dialog.BalloonPanel(), &click);
  EXPECT_FALSE(dialog.BalloonPanel()->isVisible());
  dialog.BtnCancelClick();
}

} // namespace
