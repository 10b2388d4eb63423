// The shell's way into the FTP browser and the FTP cache folder.
#include "ftp/windows/FtpOpenSave.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

#include <memory>

#include "ftp/windows/FtpMain.h"
#include "ftp/windows/FtpMainListing.h"
#include "platform/core/FileUtils.h"
#include "platform/core/LangStrings.h"
#include "platform/qt/Seams.h"

namespace {

// Written into the cache folder as readme.txt on each successful EnsureFtpTempFolder call.
constexpr char ReadmeText[] =
    "This folder is used by the FTP client to store temporary files.\r\n"
    "\r\n"
    "Also, the files you upload are cached here for three days\r\n"
    "to secure them in case something goes wrong during\r\n"
    "the uploading process.\r\n";

constexpr char CannotCreateTempDir[] = "Can not create temporary directories.";

QString Lang(const char* identifier, const char* defaultText) {
  return QString::fromStdString(GetLangString(identifier, defaultText));
}

// Converts to the local 8-bit file-name encoding for the std::string file helpers.
std::string Local(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

// The browser's run: its result, or empty when it was cancelled.
QString RunBrowser(QWidget* parent, TFtpSecretStore* secrets, int mode, const QString& localFile,
                   const QString& fileName, qint64* remoteSize) {
  // The dialog is destroyed when this returns, so its results are read before that; remoteSize is
  // set only when the dialog is accepted.
  auto dialog = std::make_unique<TFtpDialog>(parent, secrets);
  PrepareFtpDialog(*dialog, mode, localFile, fileName);
  if (dialog->exec() != QDialog::Accepted) return QString();
  if (remoteSize) *remoteSize = dialog->RemoteSize();
  return (mode == TFtpDialog::fdmOpen ? dialog->OpenResult() : dialog->UploadResult()).trimmed();
}

} // namespace

// mkpath also succeeds when the folder already exists. The readme is rewritten each time, and its
// write does not affect the result.
bool EnsureFtpTempFolder() {
  const QString folder = FtpCacheFolder();
  if (!QDir().mkpath(folder)) return false;
  WriteStringToFile(Local(folder + QStringLiteral("readme.txt")), ReadmeText);
  return true;
}

void PrepareFtpDialog(TFtpDialog& dialog, int mode, const QString& localFile, const QString& fileName) {
  dialog.SetMode(mode);
  // Only an upload prefills the file-name box and receives the local file; opening leaves both as
  // the window made them.
  if (mode == TFtpDialog::fdmSave) {
    dialog.FileNameEdit()->setText(fileName);
    dialog.SetLocalFile(localFile);
  }
}

QString OpenFromFtp(QWidget* parent, qint64* remoteSize, TFtpSecretStore* secrets) {
  // Zeroed first, so a cancelled run or a failed folder creation reports an unknown size.
  if (remoteSize) *remoteSize = 0;
  if (!EnsureFtpTempFolder()) {
    ShowMessageBox(parent, Lang("const_CannotCreateTempDir", CannotCreateTempDir),
                   QCoreApplication::applicationName(), MB_OK | MB_ICONERROR);
    return QString();
  }
  return RunBrowser(parent, secrets, TFtpDialog::fdmOpen, QString(), QString(), remoteSize);
}

QString UploadToFtp(const QString& localFile, const QString& fileName, QWidget* parent, TFtpSecretStore* secrets) {
  if (!EnsureFtpTempFolder()) {
    ShowMessageBox(parent, QString::fromLatin1(CannotCreateTempDir), QCoreApplication::applicationName(),
                   MB_OK | MB_ICONERROR);
    return QString();
  }
  return RunBrowser(parent, secrets, TFtpDialog::fdmSave, localFile, fileName, nullptr);
}

// The first three dash-separated parts of the file name are year, month and day, and any
// non-numeric part or impossible date keeps the file. Age counts from midnight of that day. A copy
// is removed once more than 72 hours have passed since then, and only if it lies in the FTP temp
// folder.
void DeleteOldFtpCopy(const QString& fileName, const QDateTime& now) {
  const QStringList parts = QFileInfo(fileName).fileName().split(QLatin1Char('-'));
  if (parts.size() < 3) return;
  bool ok[3] = {};
  const QDate date(parts[0].toInt(&ok[0]), parts[1].toInt(&ok[1]), parts[2].toInt(&ok[2]));
  if (!ok[0] || !ok[1] || !ok[2] || !date.isValid()) return;
  const qint64 threeDays = 3LL * 24 * 60 * 60 * 1000;
  if (QDateTime(date, QTime(0, 0)).msecsTo(now) > threeDays && IsInFtpTempDir(Local(fileName)))
    QFile::remove(fileName);
}

void DeleteOldFtpCopies(const QDateTime& now) {
  // Needs six dash-separated fields of 4, 2, 2, 2, 2 and 2 characters of any kind plus a trailing
  // dash; DeleteOldFtpCopy checks the digits. Hidden and system files are scanned too.
  static const QRegularExpression dated(QStringLiteral("^.{4}-.{2}-.{2}-.{2}-.{2}-.{2}-"));
  const QDir folder(FtpCacheFolder());
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (dated.match(name).hasMatch()) DeleteOldFtpCopy(folder.filePath(name), now);
}
