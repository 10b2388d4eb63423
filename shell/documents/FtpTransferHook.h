// The main window's side of the FTP transfer window: the sheets a download opens in and an upload is
// written from, and the hook that runs the window.
#pragma once

#include "ftp/windows/FtpTransferWindow.h"

class TBrelixPhpEditorForm;
class TFtpSecretStore;

class TFtpSheetTarget : public IFtpDocumentTarget {
public:
  explicit TFtpSheetTarget(TBrelixPhpEditorForm& form) : FForm(form) {}

  void OpenDownloaded(const QString& fileName, const QString& caption, const QString& documentName) override;
  void WriteDocument(int sheetIndex, const QString& fileName) override;
  void MarkUploaded(int sheetIndex, const QString& caption, const QString& documentName) override;

private:
  TBrelixPhpEditorForm& FForm;
};

// Sets the form's FtpTransfer hook to run the transfer window modally, and its OpenFromFtp and UploadToFtp
// hooks to run the FTP browser. Without a secret store the
// desktop's secret service keeps the passwords.
void InstallFtpTransferHook(TBrelixPhpEditorForm& form, TFtpSecretStore* secrets = nullptr);
