// The main window's File menu commands that go through the FTP browser.
#include "shell/window/BrelixPhpEditorForm.h"

#include <QDir>
#include <QFile>

#include "editor/control/EasyEditWidget.h"
#include "ftp/windows/FtpMainListing.h"
#include "ftp/windows/FtpTransferEntry.h"
#include "platform/core/FileUtils.h"
#include "platform/qt/Seams.h"
#include "shell/documents/DocumentFiles.h"
#include "shell/documents/DocumentTabControl.h"
#include "shell/startup/ProgramStart.h"
#include "text/base/EasyError.h"

// Does nothing unless both FTP hooks are set. remoteSize starts at 0 and is handed to OpenFromFtp,
// then passed unchanged to the "FTPOpen" transfer. An empty name from the browser ends the command
// with no transfer. The entry's -1 sits where an upload passes the sheet's page index.
void TBrelixPhpEditorForm::TBOpenFTPClick() {
  if (!Hooks.OpenFromFtp || !Hooks.FtpTransfer)
    return;
  qint64 remoteSize = 0;
  const QString name = Hooks.OpenFromFtp(remoteSize);
  if (!name.isEmpty())
    Hooks.FtpTransfer("FTPOpen", FtpTransferEntry(name, -1), remoteSize);
}

void TBrelixPhpEditorForm::TBUploadClick() {
  TTabSheet* sheet = GetActiveSheet();
  TCustomEasyEdit* editor = sheet ? GetSheetEditor(sheet->PageIndex()) : nullptr;
  if (!editor || !Hooks.UploadToFtp || !Hooks.FtpTransfer)
    return;
  // The last part of a local path and of an FTP document name alike.
  QString hint = sheet->Hint();
  // Both separators become backslashes so one lastIndexOf finds the last part. For example,
  // "site/sub\a.php" gives "a.php". A hint with no separator gives -1 + 1 = 0, so the whole hint
  // is kept.
  hint.replace(QLatin1Char('/'), QLatin1Char('\\'));
  const QString fileName = hint.mid(hint.lastIndexOf(QLatin1Char('\\')) + 1);
  const QString localFile = FtpCachePath(fileName);
  // An empty cache path stops the upload before anything is written.
  if (localFile.isEmpty())
    return;
  const std::string local = LocalFileName(localFile);
  try {
    // The cache folder is made before the save, so the first upload finds somewhere to write.
    QDir().mkpath(FtpCacheFolder());
    editor->EditSource().Lines().SaveToFile(local);
  } catch (const EEasyError& error) {
    // Nothing is offered for upload that was not written completely.
    ShowMessageBox(this, SaveErrorText(localFile, QString::fromUtf8(error.what())), QString::fromUtf8(AppTitle),
                   MB_OK | MB_ICONERROR);
    // Only a copy inside the FTP temporary folder is ever deleted.
    if (IsInFtpTempDir(local))
      QFile::remove(localFile);
    return;
  }
  // An empty name means nothing was uploaded, so no "FTPSave" transfer is recorded for the sheet.
  const QString name = Hooks.UploadToFtp(localFile, fileName);
  if (!name.isEmpty())
    Hooks.FtpTransfer("FTPSave", FtpTransferEntry(name, sheet->PageIndex()), 0);
  // The temporary copy goes whether or not the upload returned a name.
  if (IsInFtpTempDir(local))
    QFile::remove(localFile);
}
