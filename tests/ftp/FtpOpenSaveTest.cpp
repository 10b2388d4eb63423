// Open from and upload to FTP through the real browser against the real test server, the cache folder's
// note, and which dated upload copies are old enough to go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include "ftp/accounts/FtpAccountStore.h"
#include "ftp/windows/FtpMain.h"
#include "ftp/windows/FtpMainListing.h"
#include "ftp/windows/FtpOpenSave.h"
#include "ftp/accounts/FtpSecretStore.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/qt/SeamRecorder.h"
#include "tests/ftp/FtpTestServers.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Gives an empty array when the file cannot be opened, so a missing readme fails the comparison
// below instead of stopping the test.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates or truncates the file and leaves the single byte "x", which is why index.php is later
// reported with size 1; a failed open is a fatal failure that returns from this helper only.
void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
}

class FtpOpenSave : public ::testing::Test {
protected:
  // The document is made before the server starts so the served root already holds it, and the
  // server starts before the account is saved because the account carries the port the fixture
  // reported.
  void SetUp() override {
    Root = QString::fromStdString(testsupport::MakeScratchDir("opensave-root"));
    Touch(Root + "/index.php");
    Server = std::make_unique<PythonFixture>("ftp_server.py", QStringList{"--root", Root});
    RegWriteInteger(HKEY_CURRENT_USER, FtpRegKey, "CurrentAliasIndex", 0);
    TFtpAccountTables tables;
    tables.Connections.push_back(
        {"Local", "127.0.0.1", "user", "secret", "/", QString::number(Server->Port()), "0", "Y", "0", "N"});
    TFtpAccountStore(Secrets).SaveConnections(tables);
    // Removing the cache folder makes every test see it created afresh.
    QDir(FtpCacheFolder()).removeRecursively();
  }

  // Runs the step on the browser once its modal loop is running.
  static void WhenShown(std::function<void(TFtpDialog&)> step) {
    // A zero-delay timer fires only once an event loop runs, which here is the browser's modal
    // loop, so the active modal widget is the browser; a dialog the step left open is rejected so
    // that the loop returns and the call under test can finish.
    QTimer::singleShot(0, [step] {
      auto* dialog = qobject_cast<TFtpDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      step(*dialog);
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the browser stayed open";
        dialog->reject();
      }
    });
  }

  // Every row is set, not only the match, so exactly the row titled by the caption ends selected,
  // and a caption with no row leaves none selected.
  static void Pick(TFtpDialog& dialog, const QString& caption) {
    dialog.TBConnectClick();
    QTreeWidget* list = dialog.lvwListing();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      list->topLevelItem(i)->setSelected(list->topLevelItem(i)->text(0) == caption);
  }

  QString Root;
  std::unique_ptr<PythonFixture> Server;
  TMemorySecretStore Secrets;
  TSeamRecorder Seams;
};

TEST_F(FtpOpenSave, OpeningGivesTheChosenDocumentAndItsSizeAndCancellingGivesNothing) {
  QString caption;
  WhenShown([&](TFtpDialog& dialog) {
    caption = dialog.windowTitle() + "|" + dialog.ActionButton()->text();
    Pick(dialog, "index.php");
    dialog.lvwListingDblClick();
  });
  // Starting at -1 proves that OpenFromFtp wrote the size.
  qint64 size = -1;
  EXPECT_EQ(OpenFromFtp(nullptr, &size, &Secrets), "[Local] ftp://127.0.0.1//index.php");
  EXPECT_EQ(size, 1);
  EXPECT_TRUE(caption.startsWith("Open from FTP")) << caption.toStdString();
  EXPECT_TRUE(caption.endsWith("|Open")) << caption.toStdString();

  // Cancelling yields an empty name and sets the size to 0 without showing any message.
  WhenShown([](TFtpDialog& dialog) { dialog.BtnCancelClick(); });
  EXPECT_EQ(OpenFromFtp(nullptr, &size, &Secrets), "");
  EXPECT_EQ(size, 0);
  EXPECT_TRUE(Seams.MessageBoxes.empty());
}

// The browser shows the name passed to UploadToFtp; with no listed item picked the typed name
// stands, and once the first file type is chosen the target carries a ".php" that the typed name
// lacks.
TEST_F(FtpOpenSave, UploadingPresetsTheNameAndGivesTheTargetDocument) {
  QString preset;
  WhenShown([&](TFtpDialog& dialog) {
    preset = dialog.FileNameEdit()->text();
    EXPECT_EQ(dialog.ActionButton()->text(), "Upload");
    Pick(dialog, "no such item");
    dialog.FileNameEdit()->setText(preset);
    dialog.FilesType()->setCurrentIndex(0);
    dialog.BtnActionClick();
  });
  // Names are appended straight to FtpCacheFolder, so its value ends with a separator.
  const QString local = FtpCacheFolder() + "untitled-3";
  EXPECT_EQ(UploadToFtp(local, "untitled-3", nullptr, &Secrets), "[Local] ftp://127.0.0.1//untitled-3.php");
  EXPECT_EQ(preset, "untitled-3");
}

TEST_F(FtpOpenSave, TheCacheFolderIsMadeWithItsNoteWrittenAnewEachTime) {
  const QString readme = FtpCacheFolder() + "readme.txt";
  const QByteArray expected = "This folder is used by the FTP client to store temporary files.\r\n\r\n"
                              "Also, the files you upload are cached here for three days\r\n"
                              "to secure them in case something goes wrong during\r\n"
                              "the uploading process.\r\n";
  ASSERT_TRUE(EnsureFtpTempFolder());
  EXPECT_EQ(ReadAll(readme), expected);
  // Overwriting the note with one byte checks that the second call rewrites it rather than keeping
  // the existing file.
  Touch(readme);
  ASSERT_TRUE(EnsureFtpTempFolder());
  EXPECT_EQ(ReadAll(readme), expected);

  // A file where the folder should be: nothing can be cached, and opening says so.
  QDir(FtpCacheFolder()).removeRecursively();
  // A plain file named FTPTMP in the application data folder takes the cache folder's place; it is
  // removed at the end so later tests can make the folder.
  Touch(QString::fromStdString(GetAppDataDir()) + "FTPTMP");
  EXPECT_FALSE(EnsureFtpTempFolder());
  // No browser step is queued, so opening must stop at the message without showing the browser.
  EXPECT_EQ(OpenFromFtp(nullptr, nullptr, &Secrets), "");
  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  EXPECT_EQ(Seams.MessageBoxes[0].Text, "Can not create temporary directories.");
  QFile::remove(QString::fromStdString(GetAppDataDir()) + "FTPTMP");
}

// With now at 2024-05-09 12:00, the copy stamped 2024-05-06 23:59:59 is about two and a half days
// old by its time but is deleted, so age counts from the start of the named day; 2024-05-07 gives
// two and a half days and stays. Invalid dates, non-numeric stamps and undated names are kept.
TEST_F(FtpOpenSave, OnlyDatedCopiesOlderThanThreeDaysAreDeleted) {
  ASSERT_TRUE(EnsureFtpTempFolder());
  const QString cache = FtpCacheFolder();
  const QDateTime now(QDate(2024, 5, 9), QTime(12, 0));
  struct Case {
    const char* Name;
    bool Kept;
  } cases[] = {
      {"2024-05-06-23-59-59-old.php", false}, // three and a half days since its day began
      {"2024-05-07-00-00-00-recent.php", true},
      {"2024-02-30-00-00-00-bad-date.php", true},
      {"abcd-05-01-00-00-00-no-number.php", true},
      {"index.php", true},
      {"readme.txt", true},
  };
  for (const Case& item : cases) Touch(cache + item.Name);
  // A directory with an old stamp must survive, so only files are candidates.
  QDir(cache).mkpath("2024-01-01-00-00-00-folder");
  DeleteOldFtpCopies(now);
  for (const Case& item : cases) EXPECT_EQ(QFile::exists(cache + item.Name), item.Kept) << item.Name;
  EXPECT_TRUE(QDir(cache + "2024-01-01-00-00-00-folder").exists());

  // A copy outside the cache folder is never touched.
  const QString outside = QString::fromStdString(GetAppDataDir()) + "2024-01-01-00-00-00-a.php";
  Touch(outside);
  // The stamp is older than three days, so only the file's location keeps it.
  DeleteOldFtpCopy(outside, now);
  EXPECT_TRUE(QFile::exists(outside));
}

} // namespace
