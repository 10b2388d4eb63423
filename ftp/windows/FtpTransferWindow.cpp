// The "FTP Transfer" window.
#include "ftp/windows/FtpTransferWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "ftp/windows/FtpCertForm.h"
#include "ftp/windows/FtpLoginForm.h"
#include "ftp/accounts/FtpAccountStore.h"
#include "ftp/accounts/FtpCertificateCheck.h"
#include "ftp/control/FtpControl.h"
#include "ftp/accounts/FtpKeychainSecretStore.h"
#include "ftp/windows/FtpMain.h"
#include "ftp/windows/FtpMainListing.h"
#include "ftp/windows/FtpTransferEntry.h"
#include "platform/core/FileUtils.h"
#include "platform/core/LangStrings.h"
#include "platform/core/Registry.h"
#include "platform/qt/Seams.h"

namespace {

QString Lang(const char* identifier, const char* defaultText) {
  return QString::fromStdString(GetLangString(identifier, defaultText));
}

QString Title() { return QCoreApplication::applicationName(); }

// IsInFtpTempDir takes the file name in the local 8-bit encoding.
std::string Local(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

int ClampToInt(qint64 value) {
  // The progress bar takes int values. A 5 GiB size becomes 2147483647, and a negative size
  // becomes 0.
  return static_cast<int>(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

// Each "%s" of a translated text in turn; the values are never read as formats themselves.
QString Formatted(QString text, const QStringList& values) {
  qsizetype from = 0;
  for (const QString& value : values) {
    const qsizetype at = text.indexOf(QLatin1String("%s"), from);
    if (at < 0) break;
    text.replace(at, 2, value);
    // The search resumes after the inserted value, so a "%s" inside a value is never replaced. For
    // example "Opening %s from %s..." with {"a%s", "C"} gives "Opening a%s from C...". Surplus
    // values are ignored, and unmatched "%s" marks stay.
    from = at + value.size();
  }
  return text;
}

QString NotFoundText() {
  return Lang("const_FileNotExists_Error", "The file %s cannot be opened because it was not found on the FTP server.");
}

const QString CrLf = QStringLiteral("\r\n");

// The four frames of the busy animation.
const QChar AnimationFrames[] = {QChar(0x25D0), QChar(0x25D3), QChar(0x25D1), QChar(0x25D2)};

} // namespace

TFTPAutoForm::TFTPAutoForm(IFtpDocumentTarget& target, QWidget* parent, TFtpSecretStore* secrets)
    : QDialog(parent), FTarget(target) {
  // The window's own store is declared before FStore, so it is destroyed after the account store
  // built on it.
  if (!secrets) {
    FOwnSecrets = std::make_unique<TKeychainSecretStore>();
    secrets = FOwnSecrets.get();
  }
  FStore = std::make_unique<TFtpAccountStore>(*secrets);
  // FFtp is a child of the window, so Qt deletes it along with the window.
  FFtp = new TDartFtp(this);
  CreateControls();
  QDir().mkpath(FtpCacheFolder());
  LoadConnections();

  // The callbacks are wired only after CreateControls, because Ftp1Progress and Ftp1State write to
  // the widgets.
  FFtp->OnProgress = [this](int ftpCmd, int status, const QString& reply, qint64 count, qint64 size) {
    Ftp1Progress(ftpCmd, status, reply, count, size);
  };
  FFtp->OnState = [this] { Ftp1State(); };
  FFtp->OnAuthenticate = [this](const TFtpRemoteCertificate& certificate, bool trustedRoot, bool validDate,
                                bool validSignature, bool& valid) {
    AuthenticateServerCertificate(this, FSettings, certificate, trustedRoot, validDate, validSignature, valid);
    // The refusal is remembered so that ConFTP can tell a refused certificate apart from other
    // login errors.
    FCertificateRefused = !valid;
  };
  FFtp->OnCertificate = [this] { ChooseClientCertificate(this, *FFtp); };
}

TFTPAutoForm::~TFTPAutoForm() {
  // The callbacks are cleared so that nothing the FTP child reports while the children are being
  // deleted reaches this half-destroyed window.
  FFtp->OnProgress = nullptr;
  FFtp->OnState = nullptr;
}

void TFTPAutoForm::CreateControls() {
  setObjectName(QStringLiteral("FTPAutoForm"));
  setWindowTitle(QStringLiteral("FTP Transfer"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  FStatusLabel = new QLabel(QStringLiteral("Wait ..."), this);
  // Plain text keeps file and connection names that look like markup shown exactly as typed.
  FStatusLabel->setTextFormat(Qt::PlainText);
  FAnimation = new QLabel(QString(AnimationFrames[0]), this);
  FAnimationTimer = new QTimer(this);
  FAnimationTimer->setInterval(150);
  connect(FAnimationTimer, &QTimer::timeout, this, [this] {
    FFrame = (FFrame + 1) % 4;
    FAnimation->setText(QString(AnimationFrames[FFrame]));
  });
  FProgress = new QProgressBar(this);
  FProgress->setTextVisible(false);
  FProgress->setMaximumHeight(16);
  FRateLabel = new QLabel(this);
  FRateLabel->hide();
  FCancel = new QPushButton(QStringLiteral("Cancel"), this);
  connect(FCancel, &QPushButton::clicked, this, &TFTPAutoForm::CancelClick);
  FDetails = new QPushButton(QStringLiteral("<< Details"), this);
  FDetails->hide();
  FLogTitle = new QLabel(QStringLiteral("<b>Status Log</b>"), this);
  FLog = new QPlainTextEdit(this);
  FLog->setReadOnly(true);
  FLog->setStyleSheet(QStringLiteral("QPlainTextEdit { background: navy; color: white; }"));
  FLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  connect(FLog, &QPlainTextEdit::textChanged, this, [this] {
    // appendPlainText can leave an empty last block. In that case the line before it is used, so
    // the status follows the last reply.
    const QString last = FLog->document()->lastBlock().text();
    // A failed entry says so, whatever its last reply was.
    if (FFailed) {
      FStatusPanel->setText(Lang("const_Stat", " Status: ") + Lang("const_TransferFailed", "Transfer Failed."));
      return;
    }
    FStatusPanel->setText(FtpTransferStatusText(last.isEmpty() && FLog->document()->blockCount() > 1
                                                    ? FLog->document()->lastBlock().previous().text()
                                                    : last,
                                                Mode == QLatin1String("FTPSave")));
  });

  auto* statusBar = new QStatusBar(this);
  statusBar->setSizeGripEnabled(false);
  // Panel 0 shows the transfer mode and panel 1 shows the status, matching StatusPanel(index).
  FModePanel = new QLabel(QStringLiteral("Mode"), statusBar);
  FModePanel->setFixedWidth(80);
  FStatusPanel = new QLabel(QStringLiteral(" Status:"), statusBar);
  FStatusPanel->setMinimumWidth(250);
  statusBar->addWidget(FModePanel);
  statusBar->addWidget(FStatusPanel, 1);

  auto* top = new QHBoxLayout;
  top->addWidget(FAnimation);
  top->addWidget(FStatusLabel, 1);
  auto* bar = new QHBoxLayout;
  bar->addWidget(FProgress, 1);
  bar->addWidget(FRateLabel);
  bar->addWidget(FCancel);
  bar->addWidget(FDetails);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(bar);
  layout->addWidget(FLogTitle);
  layout->addWidget(FLog, 1);
  layout->addWidget(statusBar);
  setMinimumWidth(420);
  ShowLogPane(false);

  FCloseTimer = new QTimer(this);
  FCloseTimer->setInterval(300);
  // Run and CancelClick only set FFinished. This timer then closes the window from the event loop
  // within 300 ms.
  connect(FCloseTimer, &QTimer::timeout, this, [this] {
    if (FFinished) close();
  });
  FCloseTimer->start();
}

void TFTPAutoForm::LoadConnections() {
  try {
    // FLoaded becomes true only after a complete load. ConFTP saves only when it is true.
    FTables = FStore->LoadConnections();
    FLoaded = true;
  } catch (const std::exception& error) {
    // Without a complete load nothing is ever written back, so nothing stored is lost.
    ShowMessageBox(this, QString::fromLocal8Bit(error.what()), Title(), MB_OK | MB_ICONERROR);
  }
}

void TFTPAutoForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The animation restarts on every showing, but FStarted lets Run start only once.
  FAnimationTimer->start();
  if (FStarted) return;
  FStarted = true;
  // After the window is on screen, so that its progress shows while the work runs.
  QTimer::singleShot(0, this, &TFTPAutoForm::Run);
}

void TFTPAutoForm::Run() {
  // The log pane reopens when it was open at the last close, which FormClose records.
  if (RegReadBool(HKEY_CURRENT_USER, FtpRegKey, "LogReopen", false)) ShowLogPane(true);
  // Closing the window sets FClosed, which stops any remaining entries from running.
  for (int index = 0; index < Entries.size() && !FClosed; ++index) RunEntry(index);
  Entries.clear();
  FFinished = true;
}

void TFTPAutoForm::RunEntry(int index) {
  const QString entry = Entries.at(index);
  // The flag is reset for each entry, so one failure does not mark the next entry failed.
  FFailed = false;
  FConnectionName = EntryConnectionName(entry);
  const int slot = FindConnection(FTables.Connections, entry);
  if (slot < 0) {
    Fail(Formatted(Lang("const_ConnectionNotFoundError", "Error: FTP connection \"%s\" was not found."),
                   {FConnectionName}),
         MB_OK | MB_ICONERROR);
    return;
  }
  // From here on the stored record's name is used. The typed name is kept only for the not-found
  // message.
  FConnectionName = FTables.Connections[slot].Name;
  // Only the binary flag is wanted here; the document name is read again after the transfer.
  ParseEntry(entry, FBinary);
  const bool opening = Mode == QLatin1String("FTPOpen");
  // Any mode other than "FTPOpen" or "FTPSave" closes the window without transferring anything.
  if (!opening && Mode != QLatin1String("FTPSave")) {
    close();
    return;
  }
  const QString file = ExtractRemoteFile(entry);
  // The name is checked before connecting, so a name that cannot be transferred never costs a
  // login.
  if (!IsPlainRemoteName(file)) {
    Fail(QStringLiteral("\"%1\" is not a file name that can be transferred.").arg(file), MB_OK | MB_ICONERROR);
    return;
  }
  if (!ConFTP(slot)) return;

  const QString folder = ExtractRemoteDir(entry);
  try {
    FFtp->SetDirectory(folder);
  } catch (const EFtpError& error) {
    LogFailure(QString::fromUtf8(error.what()));
    // The folder is gone or closed to this user: said as the transfer itself would fail.
    if (opening)
      Fail(Formatted(NotFoundText(), {file}),
           MB_OK | MB_ICONERROR);
    else
      ReportUploadFailure(QString::fromUtf8(error.what()), folder + QLatin1Char('/') + file);
    return;
  }

  if (opening) {
    SetStatus(Formatted(Lang("const_FtpOpeningFrom", "Opening %s from %s..."), {file, FConnectionName}));
    DownloadFile(file, entry);
  } else {
    SetStatus(Formatted(Lang("const_FtpSavingTo", "Saving %s to %s..."), {file, FConnectionName}));
    UploadFile(file, entry);
  }
}

bool TFTPAutoForm::ConFTP(int slot) {
  // A reference is used because AskFtpLogin may put a newly entered password into the record.
  TFtpConnection& record = FTables.Connections[slot];
  FSettings = MakeConnectionSettings(record, FTables.Proxies);
  const QString storedPassword = record.Password;
  // A declined login marks the entry failed without any further message.
  if (!AskFtpLogin(this, FSettings, record, FStore->RemembersPasswords())) {
    FFailed = true;
    return false;
  }
  // "Remember Password" keeps the password for every later connection, so it is stored at once.
  if (record.Password != storedPassword && FLoaded) {
    try {
      FStore->SaveConnections(FTables);
    } catch (const std::exception& error) {
      ShowMessageBox(this, QString::fromLocal8Bit(error.what()), Title(), MB_OK | MB_ICONWARNING);
    }
  }
  FLog->clear();
  AddLog(QStringLiteral("Connecting ...") + CrLf);
  // The timeout is stored in seconds and converted to milliseconds here.
  FFtp->SetTimeOut(FSettings.Timeout * 1000);
  FFtp->SetPassive(FSettings.Passive);
  FFtp->SetProxyType(FSettings.ProxyType);
  FFtp->SetProxyHost(FSettings.ProxyHost);
  FFtp->SetProxyPort(FSettings.ProxyPort);
  FFtp->SetProxyUsername(FSettings.ProxyUser);
  FFtp->SetProxyPassword(FSettings.ProxyPassword);
  FFtp->SetAuthentication(FSettings.Authentication);
  // The flag is reset before logging in, so only this login's certificate answer counts.
  FCertificateRefused = false;
  try {
    FFtp->Login(FSettings.Host.trimmed(), FSettings.User, FSettings.Password, QString(), FSettings.Port);
  } catch (const EFtpError& error) {
    LogFailure(QString::fromUtf8(error.what()));
    FFtp->Abort();
    FProgress->setValue(0);
    // The window closes after this entry, so a refused certificate is named as the reason.
    if (FCertificateRefused && !FClosed)
      Fail(Lang("const_CertificateRefused", "The server's certificate was not accepted, so nothing was transferred."),
           MB_OK | MB_ICONWARNING);
    else if (error.HelpContext() != FtpUserCancelledHelpContext && !FClosed)
      Fail(Lang("const_ConnectionError", "Connection error.") + QLatin1Char('\n') + QString::fromUtf8(error.what()),
           MB_OK | MB_ICONERROR);
    return false;
  }
  if (!FSettings.InitialDir.trimmed().isEmpty()) {
    try {
      FFtp->SetDirectory(FSettings.InitialDir.trimmed());
    } catch (const EFtpError& error) {
      // The entry names its folder in full, so a missing initial folder does not matter here.
      AddLog(QString::fromUtf8(error.what()) + CrLf);
    }
  }
  return true;
}

void TFTPAutoForm::DownloadFile(const QString& file, const QString& entry) {
  const QString cache = FtpCachePath(file);
  // The remote path joins the folder the server now reports, which RunEntry just set, with the
  // file name.
  const QString remote = JoinRemotePath(FFtp->Directory(), file);
  FStoreBase = 0;
  // When the size is unknown, the bar runs to 100 until Ftp1Progress learns the real size.
  FProgress->setMaximum(RemoteSize > 0 ? ClampToInt(RemoteSize) : 100);
  FProgress->setValue(0);
  FFtp->Settype_(FBinary ? 1 : 0);
  FStartTick.start();
  bool cancelled = false;
  QString serverFailure;
  try {
    FFtp->GetFile(remote, cache);
  } catch (const EFtpError& error) {
    LogFailure(QString::fromUtf8(error.what()));
    // A cancel or a closed window still cleans up the file, but shows no message.
    cancelled = error.HelpContext() == FtpUserCancelledHelpContext || FClosed;
    // Only 4xx replies pass on the server's own words. For example 426 / 100 is 4. Other failures
    // read as "not found".
    if (error.ReplyCode() / 100 == 4) serverFailure = QString::fromUtf8(error.what());
  }
  FProgress->setValue(0);
  FRateLabel->clear();
  // FFailed is set by LogFailure in the catch above. A missing cache file also counts as a
  // failure.
  if (FFailed || !QFileInfo(cache).isFile()) {
    // What a failed download left is no document of the user's.
    if (IsInFtpTempDir(Local(cache))) QFile::remove(cache);
    if (!cancelled)
      Fail(serverFailure.isEmpty() ? Formatted(NotFoundText(), {file}) : FtpDownloadFailureText(file, serverFailure),
           MB_OK | MB_ICONERROR);
    return;
  }
  bool binary = true;
  try {
    // OpenDownloaded gets the document name without its sheet index; the binary flag is not needed
    // here.
    FTarget.OpenDownloaded(cache, QStringLiteral("ftp: ") + file, ParseEntry(entry, binary));
  } catch (const std::exception& error) {
    // A failure to open is shown, and the cache file is still removed below.
    Fail(QString::fromUtf8(error.what()), MB_OK | MB_ICONERROR);
  }
  if (IsInFtpTempDir(Local(cache))) QFile::remove(cache);
}

void TFTPAutoForm::UploadFile(const QString& file, const QString& entry) {
  const int sheet = EntrySheetIndex(entry);
  const QString cache = FtpCachePath(file);
  const QString remote = JoinRemotePath(FFtp->Directory(), file);
  try {
    // The first write is the file to upload. The second is the dated copy, which stays in the
    // cache folder after the upload.
    FTarget.WriteDocument(sheet, cache);
    FTarget.WriteDocument(sheet, FtpDatedCopyPath(file, GetDateTimeStamp()));
  } catch (const std::exception& error) {
    LogFailure(QString::fromUtf8(error.what()));
    Fail(QStringLiteral("Cannot save the file to ") + cache + QLatin1Char('\n') + QString::fromUtf8(error.what()),
         MB_OK | MB_ICONERROR);
    return;
  }
  // Counted from 0 so that the bar shows how much of the file has gone.
  FStoreBase = 0;
  // A missing cache file gives -1, so the bar falls back to 100 and the check below reports the
  // problem.
  const qint64 size = QFileInfo(cache).exists() ? QFileInfo(cache).size() : -1;
  FProgress->setMaximum(size > 0 ? ClampToInt(size) : 100);
  FProgress->setValue(0);
  FFtp->Settype_(FBinary ? 1 : 0);
  FStartTick.start();
  try {
    // A missing file raises the internal error text, so it is reported along the same path as a
    // failed upload.
    if (!QFileInfo(cache).isFile()) throw EFtpError(FtpInternalErrorText().toStdString());
    FFtp->PutFile(remote, cache);
  } catch (const EFtpError& error) {
    LogFailure(QString::fromUtf8(error.what()));
    FProgress->setValue(0);
    if (error.HelpContext() != FtpUserCancelledHelpContext && !FClosed)
      ReportUploadFailure(QString::fromUtf8(error.what()), remote);
    return;
  }
  FProgress->setValue(0);
  FRateLabel->clear();
  bool binary = true;
  FTarget.MarkUploaded(sheet, QStringLiteral("ftp: ") + file, ParseEntry(entry, binary));
  // The dated copy stays for a few days in case the server's copy is lost.
  if (IsInFtpTempDir(Local(cache))) QFile::remove(cache);
}

void TFTPAutoForm::ReportUploadFailure(const QString& message, const QString& remotePath) {
  // The internal error is matched by its exact text. It gets an error box, while everything else
  // gets the upload-permission warning.
  if (message == FtpInternalErrorText())
    Fail(message + QLatin1Char('.'), MB_OK | MB_ICONERROR);
  else
    Fail(FtpUploadWarningText(message, remotePath), MB_OK | MB_ICONWARNING);
}

void TFTPAutoForm::Ftp1Progress(int ftpCmd, int status, const QString& reply, qint64 count, qint64 size) {
  FModePanel->setText(FBinary ? QStringLiteral("Binary Mode") : QStringLiteral("ASCII Mode"));
  switch (status) {
  case ftpStarted:
  case ftpEnded: AddLog(reply); break;
  case ftpMoved:
    // Only data commands move the bar; the replies of other commands go to the log.
    if (ftpCmd == ftpRetr || ftpCmd == ftpList || ftpCmd == ftpNlst || ftpCmd == ftpStor) {
      // The size the server reports is used only when the browser listed none.
      if (RemoteSize <= 0 && size > 0) FProgress->setMaximum(ClampToInt(size));
      const qint64 base = ftpCmd == ftpStor ? FStoreBase : 0;
      // The value is capped at the bar's maximum, so a file that grew in transit keeps the bar
      // full instead of out of range.
      FProgress->setValue(ClampToInt(std::min<qint64>(base + count, FProgress->maximum())));
    } else {
      AddLog(reply);
    }
    // The rate covers all bytes moved since FStartTick started this transfer.
    FRateLabel->setText(FtpRateText(count, FStartTick.isValid() ? FStartTick.elapsed() : 0));
    break;
  default: break;
  }
}

void TFTPAutoForm::Ftp1State() {
  if (FFtp->State() == ftpStateConnected)
    AddLog(Lang("const_ConnectedTo", "Connected to: ") +
           (FFtp->ServerAddress().isEmpty() ? FSettings.Host.trimmed() : FFtp->ServerAddress()) + CrLf);
  else if (FFtp->State() == ftpStateClosed)
    AddLog(Lang("const_Disconnect", "Connection closed.") + CrLf);
}

void TFTPAutoForm::AddLog(const QString& text) {
  QString line = text;
  while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
  if (!line.isEmpty()) FLog->appendPlainText(line);
}

void TFTPAutoForm::LogFailure(const QString& message) {
  // Failed first: the status follows the log's last line, and a message of several lines ends in one
  // without a reply code.
  FFailed = true;
  // FFailed is set before AddLog, because the textChanged handler reads it at the moment the line
  // appears.
  AddLog(message + CrLf);
}

void TFTPAutoForm::ShowLogPane(bool open) {
  FLogOpen = open;
  FDetails->setText(open ? Lang("const_Detailr", "Details >>") : Lang("const_Detaill", "<< Details"));
  FLogTitle->setVisible(open);
  FLog->setVisible(open);
  // Opening the pane trims leading and trailing blank lines from the log.
  if (open) FLog->setPlainText(FLog->toPlainText().trimmed());
  setMinimumHeight(open ? 237 : 140);
  resize(width(), open ? 237 : 140);
}

void TFTPAutoForm::SetStatus(const QString& text) {
  FStatusLabel->setText(text);
  // repaint() paints at once, because Run works without returning to the event loop between steps.
  FStatusLabel->repaint();
}

void TFTPAutoForm::Fail(const QString& text, int flags) {
  FFailed = true;
  // Once the window has closed, failures are recorded but no message box is shown.
  if (!FClosed) ShowMessageBox(this, text, Title(), flags);
}

void TFTPAutoForm::CancelClick() {
  // Close, then Abort, ends any transfer in progress. close() then leads through done() to
  // FormClose.
  FFinished = true;
  FFtp->Close();
  FFtp->Abort();
  close();
}

void TFTPAutoForm::done(int result) {
  // done() can be reached more than once, so FormClose runs only the first time.
  if (!FClosed) {
    FClosed = true;
    FormClose();
  }
  QDialog::done(result);
}

void TFTPAutoForm::FormClose() {
  FCloseTimer->stop();
  FAnimationTimer->stop();
  // The pane's state is saved here and read back when Run next starts.
  RegWriteBool(HKEY_CURRENT_USER, FtpRegKey, "LogReopen", FLogOpen);
  FFtp->Close();
  FFtp->Abort();
}
