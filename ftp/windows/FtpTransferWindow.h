// The "FTP Transfer" window: moves one document between an FTP server and an editor sheet, asking for
// nothing but a missing password. It runs its work once shown and closes itself when done.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <memory>

#include "ftp/accounts/FtpAccounts.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class TDartFtp;
class TFtpAccountStore;
class TFtpSecretStore;

// What the window needs from the sheets; the main window provides it. Failures raise std::exception
// with a text for the user.
class IFtpDocumentTarget {
public:
  virtual ~IFtpDocumentTarget() = default;
  // Loads the downloaded file into the active sheet when that is an untouched new document, else into a
  // new sheet, and names the sheet.
  virtual void OpenDownloaded(const QString& fileName, const QString& caption, const QString& documentName) = 0;
  // Writes the text of the sheet to the file in the document's encoding; the sheet stays as modified as
  // it was.
  virtual void WriteDocument(int sheetIndex, const QString& fileName) = 0;
  // The upload succeeded: the sheet is named after its FTP document and counts as saved.
  virtual void MarkUploaded(int sheetIndex, const QString& caption, const QString& documentName) = 0;
};

class TFTPAutoForm : public QDialog {
  Q_OBJECT
public:
  // Without a secret store the desktop's secret service keeps the passwords.
  TFTPAutoForm(IFtpDocumentTarget& target, QWidget* parent = nullptr, TFtpSecretStore* secrets = nullptr);
  ~TFTPAutoForm() override;

  // "FTPOpen" or "FTPSave".
  QString Mode;
  // One entry per document: the document name and "{sheet index}" (-1 when opening).
  QStringList Entries;
  // The size the FTP browser listed for the file to open; 0 when unknown.
  qint64 RemoteSize = 0;

  TDartFtp& Ftp1() { return *FFtp; }
  QLabel* StatusLabel() const { return FStatusLabel; }
  QPlainTextEdit* Log() const { return FLog; }
  QLabel* StatusPanel(int index) const { return index == 0 ? FModePanel : FStatusPanel; }
  QPushButton* CancelButton() const { return FCancel; }
  bool Finished() const { return FFinished; }

  // The whole run, as the first showing starts it; public for callers that drive the window themselves.
  void Run();
  void CancelClick();

public slots:
  void done(int result) override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void CreateControls();
  void LoadConnections();
  void RunEntry(int index);
  bool ConFTP(int slot);
  void DownloadFile(const QString& file, const QString& entry);
  void UploadFile(const QString& file, const QString& entry);
  void ReportUploadFailure(const QString& message, const QString& remotePath);
  void Ftp1Progress(int ftpCmd, int status, const QString& reply, qint64 count, qint64 size);
  void Ftp1State();
  void AddLog(const QString& text);
  // Logs the message of what failed and marks the entry failed.
  void LogFailure(const QString& message);
  void ShowLogPane(bool open);
  void SetStatus(const QString& text);
  void Fail(const QString& text, int flags);
  void FormClose();

  IFtpDocumentTarget& FTarget;
  std::unique_ptr<TFtpSecretStore> FOwnSecrets;
  std::unique_ptr<TFtpAccountStore> FStore;
  TFtpAccountTables FTables;
  bool FLoaded = false;
  TFtpConnectionSettings FSettings;
  QString FConnectionName;
  bool FBinary = true;
  bool FStarted = false;
  bool FFinished = false;
  bool FFailed = false;   // the current entry failed
  bool FCertificateRefused = false; // the user answered No to the server certificate's question
  bool FClosed = false;
  bool FLogOpen = false;
  qint64 FStoreBase = 0;
  QElapsedTimer FStartTick;

  TDartFtp* FFtp;
  QLabel* FStatusLabel;
  QLabel* FAnimation;
  QProgressBar* FProgress;
  QLabel* FRateLabel;
  QPushButton* FCancel;
  QLabel* FLogTitle;
  QPlainTextEdit* FLog;
  QPushButton* FDetails;
  QLabel* FModePanel;
  QLabel* FStatusPanel;
  QTimer* FCloseTimer;
  QTimer* FAnimationTimer;
  int FFrame = 0;
};
