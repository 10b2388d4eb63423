// The FTP browser window.
#include "ftp/windows/FtpMain.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "ftp/windows/FtpCertForm.h"
#include "ftp/windows/FtpConnectionsForm.h"
#include "ftp/windows/FtpLoginForm.h"
#include "ftp/accounts/FtpCertificateCheck.h"
#include "ftp/control/FtpControl.h"
#include "ftp/accounts/FtpKeychainSecretStore.h"
#include "platform/core/Distribution.h"
#include "platform/core/FileUtils.h"
#include "platform/core/LangStrings.h"
#include "platform/core/Registry.h"
#include "platform/qt/FormPlacement.h"
#include "platform/qt/Seams.h"
#include "platform/qt/SystemColors.h"

// Registry path under the current user that holds the window placement, "Log" and
// "CurrentAliasIndex".
const char* const FtpRegKey = "Software\\Brelix\\DIR Azarod\\FTP";

namespace {

// Looks up the translated text by identifier, with defaultText passed along as the fallback.
QString Lang(const char* identifier, const char* defaultText) {
  return QString::fromStdString(GetLangString(identifier, defaultText));
}

// Every message box of the window carries the application name as its title.
QString Title() { return QCoreApplication::applicationName(); }

// The raw lines shown when a listing cannot be read; a whole folder's worth would not fit a message box.
QString FirstLines(const QString& text, int count) {
  return text.split(QLatin1Char('\n')).mid(0, count).join(QLatin1Char('\n'));
}

// Maps the fii image codes to standard style icons; any code not listed gets the plain file icon.
QIcon ItemIcon(int image) {
  QStyle* style = QApplication::style();
  switch (image) {
  case fiiFolder: return style->standardIcon(QStyle::SP_DirIcon);
  case fiiFolderLink: return style->standardIcon(QStyle::SP_DirLinkIcon);
  case fiiLink: return style->standardIcon(QStyle::SP_FileLinkIcon);
  case fiiParent: return style->standardIcon(QStyle::SP_FileDialogToParent);
  case fiiProgram: return style->standardIcon(QStyle::SP_ComputerIcon);
  case fiiText: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
  case fiiArchive: return style->standardIcon(QStyle::SP_DriveHDIcon);
  default: return style->standardIcon(QStyle::SP_FileIcon);
  }
}

// The code goes into ImageRole as well as the icon, since an icon cannot be read back; ImageOf,
// FindItem and the item actions compare the stored number.
void SetImage(QTreeWidgetItem* item, int image) {
  item->setData(0, TFtpDialog::ImageRole, image);
  item->setIcon(0, ItemIcon(image));
}

// An item without ImageRole data reads as 0, because an empty QVariant converts to 0.
int ImageOf(const QTreeWidgetItem* item) { return item->data(0, TFtpDialog::ImageRole).toInt(); }

} // namespace

// Marks the window busy for its lifetime; busy spans nest.
class TFtpDialog::TBusy {
public:
  // Each TBusy adds one to the busy depth and its destructor takes one away, so early returns and
  // exceptions inside a span still release it.
  explicit TBusy(TFtpDialog& dialog) : FDialog(dialog) { FDialog.SetBusy(true); }
  ~TBusy() { FDialog.SetBusy(false); }
  // Copying is deleted so that no copy can release the same span a second time.
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;

private:
  TFtpDialog& FDialog;
};

TFtpDialog::TFtpDialog(QWidget* parent, TFtpSecretStore* secrets) : QDialog(parent) {
  // With no store supplied the dialog makes its own keychain store; FOwnSecrets keeps it alive for
  // the dialog's lifetime while FStore refers to it.
  if (!secrets) {
    FOwnSecrets = std::make_unique<TKeychainSecretStore>();
    secrets = FOwnSecrets.get();
  }
  FStore = std::make_unique<TFtpAccountStore>(*secrets);
  FFtp = new TDartFtp(this);
  // Controls must exist before SetMode, which writes the window title and the action button's
  // text.
  CreateControls();
  SetMode(fdmOpen);

  QString prefix;
  RestoreFormPlacement(HKEY_CURRENT_USER, FtpRegKey, this, prefix, false, true);
  // Creates the cache folder together with any missing parents; an existing folder is left as it
  // is.
  QDir().mkpath(FtpCacheFolder());
  try {
    LoadConnections();
    // FLoaded is set only after a complete load, and FormClose writes connections back only when
    // it is set.
    FLoaded = true;
  } catch (const std::exception& error) {
    // Without a complete load the files are not written back, so nothing stored is lost.
    Complain(QString::fromLocal8Bit(error.what()), MB_OK | MB_ICONERROR);
  }
  // Abort stays off until Ftp1Progress reports data moving.
  FAbort->setEnabled(false);
  ShowLogPane(RegReadBool(HKEY_CURRENT_USER, FtpRegKey, "Log", false));

  // The callbacks capture this; the destructor clears OnProgress and OnState so they cannot run
  // once the dialog is being torn down.
  FFtp->OnProgress = [this](int ftpCmd, int status, const QString& reply, qint64 count, qint64 size) {
    Ftp1Progress(ftpCmd, status, reply, count, size);
  };
  FFtp->OnState = [this] { Ftp1State(); };
  // The certificate verdict is written into valid, judged against FSettings of the connection
  // being made.
  FFtp->OnAuthenticate = [this](const TFtpRemoteCertificate& certificate, bool trustedRoot, bool validDate,
                                bool validSignature, bool& valid) {
    AuthenticateServerCertificate(this, FSettings, certificate, trustedRoot, validDate, validSignature, valid);
  };
  FFtp->OnCertificate = [this] { ChooseClientCertificate(this, *FFtp); };
  // TBEditClick calls this handler and does nothing when it is empty.
  OnManageConnections = ShowFtpConnectionsForm;

  FTimer = new QTimer(this);
  // A 100 ms poll refreshes the commands even when no signal fires; the direct call makes the
  // first state correct before the first tick.
  FTimer->setInterval(100);
  connect(FTimer, &QTimer::timeout, this, &TFtpDialog::TimerBlockedTimer);
  FTimer->start();
  TimerBlockedTimer();
}

TFtpDialog::~TFtpDialog() {
  // FFtp is a child of the dialog and is deleted only after this body has run, so its callbacks
  // are cleared here; the override cursor is restored so it does not outlive the window.
  RestoreCursor();
  FFtp->OnProgress = nullptr;
  FFtp->OnState = nullptr;
}

void TFtpDialog::CreateControls() {
  setObjectName(QStringLiteral("FtpDialog"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  setSizeGripEnabled(true);

  FToolBar = new QToolBar(this);
  FToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  QStyle* style = this->style();
  FManage = FToolBar->addAction(style->standardIcon(QStyle::SP_FileDialogListView),
                                QStringLiteral("Manage FTP Connections"), this, &TFtpDialog::TBEditClick);
  FCurrentAlias = new QComboBox(FToolBar);
  FCurrentAlias->setMinimumContentsLength(16);
  FToolBar->addWidget(FCurrentAlias);
  // activated fires only on a user's choice, not on setCurrentIndex, which is why LoadConnections
  // calls CurrentAliasChange itself.
  connect(FCurrentAlias, &QComboBox::activated, this, [this] { CurrentAliasChange(); });
  FConnect = FToolBar->addAction(QStringLiteral("Connect"), this, &TFtpDialog::TBConnectClick);
  FDisconnect = FToolBar->addAction(QStringLiteral("Disconnect"), this, &TFtpDialog::mnuLogoutClick);
  FToolBar->addSeparator();
  FUp = FToolBar->addAction(style->standardIcon(QStyle::SP_FileDialogToParent), QStringLiteral("Up"), this,
                            &TFtpDialog::BtnDoUpClick);
  FRefresh = FToolBar->addAction(style->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Refresh"), this,
                                 &TFtpDialog::mnuRefreshClick);
  FAbort = FToolBar->addAction(style->standardIcon(QStyle::SP_BrowserStop), QStringLiteral("Abort"), this,
                               &TFtpDialog::mnuAbortClick);
  FMakeDirectory = FToolBar->addAction(style->standardIcon(QStyle::SP_FileDialogNewFolder),
                                       QStringLiteral("Make Directory"), this, &TFtpDialog::mnuMakeDirectoryClick);
  FRename = FToolBar->addAction(QStringLiteral("Rename"), this, &TFtpDialog::mnuRenameClick);
  FDelete = FToolBar->addAction(style->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("Delete"), this,
                                &TFtpDialog::mnuDeleteClick);

  FPathLabel = new QLabel(this);
  FPathLabel->setTextFormat(Qt::PlainText);

  FListing = new QTreeWidget(this);
  FListing->setRootIsDecorated(false);
  FListing->setSelectionBehavior(QAbstractItemView::SelectRows);
  FListing->setSelectionMode(QAbstractItemView::SingleSelection);
  FListing->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FListing->setHeaderLabels({Lang("const_ColFileName", "File Name"), Lang("const_ColFileSize", "Size"),
                             Lang("const_ColFileDate", "Date"), Lang("const_ColFilePerm", "Permissions")});
  const int widths[] = {175, 100, 120, 125};
  // One width for each of the four header labels above.
  for (int column = 0; column < 4; ++column) FListing->setColumnWidth(column, widths[column]);
  // The filter turns Enter and Delete on the listing into item actions (eventFilter).
  FListing->installEventFilter(this);
  connect(FListing, &QTreeWidget::itemDoubleClicked, this, [this] { lvwListingDblClick(); });
  connect(FListing, &QTreeWidget::itemSelectionChanged, this, [this] { lvwListingClick(); });
  connect(FListing, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    // Only an edit of the name column during a rename counts; FRenaming is cleared before queuing
    // so a second change signal cannot queue another rename.
    if (column != 0 || !FRenaming) return;
    FRenaming = false;
    // Renamed on the server once the editor has closed, not inside its commit.
    QMetaObject::invokeMethod(
        this, [this, from = FRenameFrom, to = item->text(0)] { FinishRename(from, to); }, Qt::QueuedConnection);
  });
  // closeEditor follows both commit and cancel; on a commit itemChanged has already queued the
  // rename, and on Escape this clears the pending rename and takes the editable flag from every
  // item, so only StartRename makes one editable.
  connect(FListing->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
    FRenaming = false;
    for (int i = 0; i < FListing->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = FListing->topLevelItem(i);
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    }
  });

  FFileName = new QLineEdit(this);
  FFilesType = new QComboBox(this);
  FFilesType->addItems(FtpFileFilters());
  // Changing the filter rebuilds the rows from the listing already fetched, without a new request
  // to the server.
  connect(FFilesType, &QComboBox::currentIndexChanged, this, [this] { FilesTypeChange(); });
  FTransferMode = new QComboBox(this);
  FTransferMode->addItems(FtpTransferModes());
  FActionButton = new QPushButton(this);
  // As the default button, the action button is pressed by Enter in the file name box.
  FActionButton->setDefault(true);
  connect(FActionButton, &QPushButton::clicked, this, &TFtpDialog::BtnActionClick);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  connect(FCancelButton, &QPushButton::clicked, this, &TFtpDialog::BtnCancelClick);

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("File name:"), this), 0, 0);
  fields->addWidget(FFileName, 0, 1);
  fields->addWidget(FActionButton, 0, 2);
  fields->addWidget(new QLabel(QStringLiteral("Files of type:"), this), 1, 0);
  fields->addWidget(FFilesType, 1, 1);
  fields->addWidget(FCancelButton, 1, 2);
  fields->addWidget(new QLabel(QStringLiteral("Transfer mode:"), this), 2, 0);
  fields->addWidget(FTransferMode, 2, 1);
  fields->setColumnStretch(1, 1);

  FProgress = new QProgressBar(this);
  FProgress->setTextVisible(false);
  FProgress->setMaximumHeight(16);
  FLogTitle = new QLabel(QStringLiteral("Status Log"), this);
  FLog = new QPlainTextEdit(this);
  FLog->setReadOnly(true);
  FLog->setStyleSheet(QStringLiteral("QPlainTextEdit { background: navy; color: white; }"));
  FLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  auto* statusBar = new QStatusBar(this);
  statusBar->setSizeGripEnabled(false);
  FModePanel = new QLabel(QStringLiteral("Mode"), statusBar);
  FModePanel->setFixedWidth(80);
  FStatusPanel = new QLabel(QStringLiteral(" Status:"), statusBar);
  FStatusPanel->setMinimumWidth(350);
  statusBar->addWidget(FModePanel);
  statusBar->addWidget(FStatusPanel, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(FToolBar);
  layout->addWidget(FPathLabel);
  layout->addWidget(FListing, 1);
  layout->addLayout(fields);
  layout->addWidget(FProgress);
  layout->addWidget(FLogTitle);
  layout->addWidget(FLog);
  layout->addWidget(statusBar);
  // ShowLogPane raises the minimum height while the log is open.
  setMinimumSize(547, 440);

  // The hint is a child frame laid over the window rather than a window of its own; it starts
  // hidden and is shown by ShowBalloonWhenEmpty.
  FBalloon = new QFrame(this);
  FBalloon->setFrameShape(QFrame::Box);
  FBalloon->setStyleSheet(QStringLiteral("QFrame { background: %1; border: 1px solid %2; }")
                              .arg(ColorToQColor(13565951).name(), ColorToQColor(1718084).name()));
  FBalloonText = new QLabel(
      QStringLiteral("You don't have any FTP connections set up yet!<br><br>Please start by clicking the "
                     "<b>Manage&nbsp;FTP&nbsp;Connections</b> button."),
      FBalloon);
  FBalloonText->setTextFormat(Qt::RichText);
  FBalloonText->setWordWrap(true);
  FBalloonText->setStyleSheet(QStringLiteral("border: none;"));
  auto* balloonLayout = new QVBoxLayout(FBalloon);
  balloonLayout->addWidget(FBalloonText);
  FBalloon->setFixedWidth(260);
  FBalloon->adjustSize();
  // Both the frame and its label are watched, since the label covers most of the frame and would
  // otherwise take the click.
  FBalloon->installEventFilter(this);
  FBalloonText->installEventFilter(this);
  FBalloon->hide();
}

void TFtpDialog::SetMode(int mode) {
  // Any mode other than fdmSave is treated as open.
  FMode = mode == fdmSave ? fdmSave : fdmOpen;
  FBaseCaption = IsOpen() ? Lang("const_OpenFromFtp", "Open from FTP") : Lang("const_UploadFtp", "Upload to FTP");
  setWindowTitle(FBaseCaption);
  FActionButton->setText(IsOpen() ? Lang("const_Open", "Open") : Lang("const_Upload", "Upload"));
}

void TFtpDialog::LoadConnections() {
  // LoadConnections may throw; the constructor catches this and leaves FLoaded false.
  FTables = FStore->LoadConnections();
  FilesType()->setCurrentIndex(0);
  FTransferMode->setCurrentIndex(0);
  FillConnectionBox();
  // A saved index that is negative or out of range falls back to 0; e.g. a saved 5 with three
  // connections selects the first one. This overrides the selection FillConnectionBox made from
  // CurrentConnection.
  const int index = RegReadInteger(HKEY_CURRENT_USER, FtpRegKey, "CurrentAliasIndex", 0);
  if (FCurrentAlias->count() > 0)
    FCurrentAlias->setCurrentIndex(index >= 0 && index < FCurrentAlias->count() ? index : 0);
  // setCurrentIndex does not emit activated, so the table's current connection is updated here by
  // hand.
  CurrentAliasChange();
}

void TFtpDialog::FillConnectionBox() {
  FCurrentAlias->clear();
  FAliasSlots.clear();
  // Unnamed connections are left out, so box positions differ from table indexes; e.g. connections
  // "A", "", "C" give box entries A and C and FAliasSlots [0, 2].
  for (size_t i = 0; i < FTables.Connections.size(); ++i) {
    if (FTables.Connections[i].Name.trimmed().isEmpty()) continue;
    FAliasSlots.push_back(static_cast<int>(i));
    FCurrentAlias->addItem(FTables.Connections[i].Name);
  }
  // CurrentConnection is one-based with 0 for none; e.g. 3 means table index 2, which in the
  // example above is box position 1.
  const int current = FTables.CurrentConnection - 1;
  for (size_t index = 0; index < FAliasSlots.size(); ++index)
    if (FAliasSlots[index] == current) FCurrentAlias->setCurrentIndex(static_cast<int>(index));
  FCurrentAlias->setEnabled(FCurrentAlias->count() > 0);
}

int TFtpDialog::CurrentSlot() const {
  const int index = FCurrentAlias->currentIndex();
  // -1 when the box is empty or has nothing selected.
  return index >= 0 && index < static_cast<int>(FAliasSlots.size()) ? FAliasSlots[index] : -1;
}

QString TFtpDialog::ConnectionName() const { return FCurrentAlias->currentText(); }

// Stored one-based, so no selection (-1) becomes 0.
void TFtpDialog::CurrentAliasChange() { FTables.CurrentConnection = CurrentSlot() + 1; }

void TFtpDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ShowBalloonWhenEmpty();
}

void TFtpDialog::ShowBalloonWhenEmpty() {
  // The hint appears only when there are no connections, and never for DistributionJpn; placing
  // runs anyway so a visible hint follows the toolbar.
  if (FCurrentAlias->count() == 0 && DistributionCode() != DistributionJpn) FBalloon->show();
  PlaceBalloon();
}

void TFtpDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlaceBalloon();
}

void TFtpDialog::PlaceBalloon() {
  // Offset 26 pixels right and down from the toolbar's origin, mapped to dialog coordinates; raise
  // keeps it above its sibling widgets.
  FBalloon->move(FToolBar->mapTo(this, QPoint(26, 26)));
  FBalloon->raise();
}

bool TFtpDialog::eventFilter(QObject* watched, QEvent* event) {
  // The release on the hint is consumed after hiding it.
  if ((watched == FBalloon || watched == FBalloonText) && event->type() == QEvent::MouseButtonRelease) {
    FBalloon->hide();
    return true;
  }
  // While a rename is pending, keys pass on untouched.
  if (watched == FListing && event->type() == QEvent::KeyPress && !FRenaming) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ActOnItem(TFtpItemTrigger::EnterKey);
      return true;
    }
    if (key == Qt::Key_Delete) {
      DeleteItem();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFtpDialog::ShowLogPane(bool open) {
  FLogOpen = open;
  FLogTitle->setVisible(open);
  FLog->setVisible(open);
  // Leading and trailing whitespace in the log is dropped when the pane is opened.
  if (open) FLog->setPlainText(FLog->toPlainText().trimmed());
  // The open log needs 97 more pixels of height: 537 against 440.
  setMinimumHeight(open ? 537 : 440);
}

// Replies are prefixed '<' and commands '>' (LogCommand); blank replies are not logged.
void TFtpDialog::LogReply(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return;
  FLog->appendPlainText(QLatin1Char('<') + trimmed);
}

// The status tells what is going on now (TimerBlockedTimer), not what the log last said: a new command has
// transferred nothing yet.
void TFtpDialog::LogCommand(const QString& text) {
  FLog->appendPlainText(QLatin1Char('>') + text);
  FTransferDone = false;
}

void TFtpDialog::Complain(const QString& text, int flags) {
  // After done() has set FClosed, late errors show no box over the closing window.
  if (!FClosed) ShowMessageBox(this, text, Title(), flags);
}

void TFtpDialog::SetBusy(bool on) {
  // The depth never drops below 0, and the listing is enabled only at depth 0; e.g.
  // ConnectToServer's span plus RefreshListing's nested span gives depth 2, and the listing comes
  // back only after both end.
  FBusyDepth = std::max(0, FBusyDepth + (on ? 1 : -1));
  FListing->setEnabled(FBusyDepth == 0);
  // Commands are updated at once rather than at the next timer tick.
  TimerBlockedTimer();
}

void TFtpDialog::RestoreCursor() {
  // The flag pairs each restore with the single override set, as Qt keeps override cursors on a
  // stack.
  if (!FCursorOverridden) return;
  QApplication::restoreOverrideCursor();
  FCursorOverridden = false;
}

void TFtpDialog::TimerBlockedTimer() {
  TFtpBrowserStatus status;
  // The control's state, the busy depth seen through the listing and the connection count go into
  // FtpBrowserCommands, which decides every enabled command below.
  status.Connected = FFtp->State() == ftpStateConnected;
  status.ControlBusy = FFtp->Busy();
  status.ListEnabled = FListing->isEnabled();
  status.HasConnections = FCurrentAlias->count() > 0;
  const TFtpBrowserCommands commands = FtpBrowserCommands(status);

  // The path label changes only while connected and idle.
  if (status.Connected && !status.ControlBusy) FPathLabel->setText(FFtp->Directory());
  FModePanel->setText(FTransferMode->currentText());
  FConnect->setEnabled(commands.Connect);
  FManage->setEnabled(commands.ManageConnections);
  FCurrentAlias->setEnabled(commands.ConnectionBox);
  FActionButton->setEnabled(commands.Action);
  FMakeDirectory->setEnabled(commands.MakeDirectory);
  FRename->setEnabled(commands.Rename);
  FDelete->setEnabled(commands.Delete);
  FDisconnect->setEnabled(commands.Disconnect);
  FRefresh->setEnabled(commands.Refresh);
  FUp->setEnabled(commands.Up);
  if (commands.BusyCursor) {
    FStatusPanel->setText(Lang("const_Stat", " Status: ") + Lang("const_FtpInProgress", "Please wait..."));
    // Guarded so that repeated ticks do not stack more override cursors, each of which would need
    // its own restore.
    if (!FCursorOverridden) {
      QApplication::setOverrideCursor(Qt::BusyCursor);
      FCursorOverridden = true;
    }
  } else {
    RestoreCursor();
    FStatusPanel->setText(FTransferDone ? Lang("const_Stat", " Status: ") + Lang("const_Transfer", "Transfer Complete.")
                                        : QStringLiteral(" Status:"));
    // The bar shows a transfer under way; once idle it starts empty for the next one.
    FProgress->setValue(0);
  }
}

void TFtpDialog::TBEditClick() {
  FBalloon->hide();
  // Refused while connected or busy; once the handler returns, the hint and the commands are
  // checked again against whatever connections are left.
  if (FFtp->Busy() || FFtp->State() == ftpStateConnected) return;
  if (!OnManageConnections) return;
  OnManageConnections(*this);
  if (isVisible()) ShowBalloonWhenEmpty();
  TimerBlockedTimer();
}

void TFtpDialog::TBConnectClick() {
  const int slot = CurrentSlot();
  // slot is -1 when no connection is chosen, and a connect during any busy span is ignored.
  if (slot < 0 || FFtp->Busy() || FFtp->State() == ftpStateConnected || FBusyDepth > 0) return;
  FBalloon->hide();
  FManage->setEnabled(false);
  FConnect->setEnabled(false);
  // The choice is recorded before the prompt, so it is kept on close even when the login is
  // cancelled.
  FTables.CurrentConnection = slot + 1;
  LogCommand(QStringLiteral("Connect to ") + FTables.Connections[slot].Name);
  // The login prompt edits FSettings and may write the password into FTables.Connections[slot],
  // which FormClose saves.
  FSettings = MakeConnectionSettings(FTables.Connections[slot], FTables.Proxies);
  // A cancelled prompt makes no connection; only the commands are refreshed.
  if (!AskFtpLogin(this, FSettings, FTables.Connections[slot], FStore->RemembersPasswords())) {
    TimerBlockedTimer();
    return;
  }
  // Login's EFtpError is handled inside ConnectToServer; any other exception ends up here and
  // aborts the control.
  try {
    ConnectToServer();
  } catch (const std::exception&) {
    Complain(Lang("const_ConnectionError", "Connection error."), MB_OK | MB_ICONERROR);
    FFtp->Abort();
    FProgress->setValue(0);
  }
  TimerBlockedTimer();
}

void TFtpDialog::ConnectToServer() {
  // The log and the listing start empty for each connection.
  FLog->clear();
  FListing->clear();
  // One busy span covers the login and the first listing.
  TBusy busy(*this);
  LogReply(QStringLiteral("Connecting ..."));
  ApplySessionSettings();
  FFtp->SetAuthentication(FSettings.Authentication);
  try {
    FFtp->Login(FSettings.Host, FSettings.User, FSettings.Password, QString(), FSettings.Port);
  } catch (const EFtpError& error) {
    // An error carrying FtpUserCancelledHelpContext gets no detailed box, only the general
    // connection error below.
    if (error.HelpContext() != FtpUserCancelledHelpContext)
      Complain(QString::fromUtf8(error.what()), MB_OK | MB_ICONERROR);
    FFtp->Close();
    Complain(Lang("const_ConnectionError", "Connection error."), MB_OK | MB_ICONERROR);
    LogReply(QStringLiteral("Failed connection attempt."));
    return;
  }
  ShowConnectedCaption();
  // A failed initial folder is only logged, and the session stays in whatever folder the server
  // started it in.
  if (!FSettings.InitialDir.trimmed().isEmpty()) {
    try {
      FFtp->SetDirectory(FSettings.InitialDir.trimmed());
    } catch (const EFtpError& error) {
      LogReply(QString::fromUtf8(error.what()));
    }
  }
  // FCurrentDir is what ProbeLink returns to after trying a link.
  FCurrentDir = FFtp->Directory();
  RefreshListing();
}

void TFtpDialog::ApplySessionSettings() {
  // Timeout is held in seconds and the control takes milliseconds; e.g. 30 becomes 30000.
  FFtp->SetTimeOut(FSettings.Timeout * 1000);
  FFtp->SetPassive(FSettings.Passive);
  FFtp->SetProxyType(FSettings.ProxyType);
  FFtp->SetProxyUsername(FSettings.ProxyUser);
  FFtp->SetProxyPassword(FSettings.ProxyPassword);
  FFtp->SetProxyHost(FSettings.ProxyHost);
  FFtp->SetProxyPort(FSettings.ProxyPort);
  // The mode is read from the box before each command, so a change in the box applies to the next
  // command.
  FTransfer = FtpTransferMode(FTransferMode->currentIndex());
  FFtp->Settype_(FTransfer.Type);
}

void TFtpDialog::RefreshListing() {
  if (FFtp->State() != ftpStateConnected || FFtp->Busy()) return;
  LogCommand(QStringLiteral("Refresh"));
  FListing->clear();
  TBusy busy(*this);
  ApplySessionSettings();
  // Listings are fetched with type 0 whatever mode the box holds.
  FFtp->Settype_(0);
  try {
    // A failed list is only logged; FillListing still shows whatever the control's listing holds.
    FFtp->List(QString());
  } catch (const EFtpError& error) {
    LogReply(QString::fromUtf8(error.what()));
  }
  FillListing();
}

void TFtpDialog::FillListing() {
  FListing->clear();
  const IListEntries& listing = FFtp->Listing();
  // An unreadable listing with text brings a warning with its first 20 lines; an empty text is an
  // empty folder and brings none.
  if (listing.Format() == ftpListUnknown && !listing.Text().isEmpty())
    Complain(InvalidListingText() + FirstLines(listing.Text(), 20), MB_OK | MB_ICONWARNING);
  // Signals are blocked so that adding rows cannot reach the rename handler on itemChanged or the
  // selection handler.
  const QSignalBlocker blocker(FListing);
  for (const TFtpListRow& row :
       MakeListingRows(listing, FFtp->Directory(), FFilesType->currentText())) {
    auto* item = new QTreeWidgetItem(FListing, {row.Caption, row.Size, row.Date, row.Permissions});
    SetImage(item, row.Image);
    item->setData(0, DataRole, row.Data);
  }
}

void TFtpDialog::FilesTypeChange() {
  if (FFtp->State() == ftpStateConnected && !FFtp->Busy()) FillListing();
}

QTreeWidgetItem* TFtpDialog::SelectedItem() const {
  const QList<QTreeWidgetItem*> selected = FListing->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

// The parent-folder row never matches, so renaming, deleting or selecting by caption cannot reach
// it.
QTreeWidgetItem* TFtpDialog::FindItem(const QString& caption) const {
  for (int i = 0; i < FListing->topLevelItemCount(); ++i)
    if (FListing->topLevelItem(i)->text(0) == caption && ImageOf(FListing->topLevelItem(i)) != fiiParent)
      return FListing->topLevelItem(i);
  return nullptr;
}

// Against the whole listing, not only what the filter shows, so no hidden file is replaced unasked.
bool TFtpDialog::ListingHasName(const QString& name) const {
  const IListEntries& listing = FFtp->Listing();
  // The control's listing is indexed from 1 to Count.
  for (int i = 1; i <= listing.Count(); ++i)
    if (listing.Item(i).Name == name) return true;
  return false;
}

void TFtpDialog::lvwListingClick() {
  const QTreeWidgetItem* item = SelectedItem();
  // Only items whose image code is fiiProgram or higher fill the file name box; others leave it as
  // it was.
  if (item && ImageOf(item) >= fiiProgram) FFileName->setText(item->text(0));
}

void TFtpDialog::lvwListingDblClick() { ActOnItem(TFtpItemTrigger::DoubleClick); }

void TFtpDialog::BtnActionClick() { ActOnItem(TFtpItemTrigger::ActionButton); }

void TFtpDialog::ActOnItem(TFtpItemTrigger trigger) {
  const QTreeWidgetItem* item = SelectedItem();
  TFtpItemChoice choice;
  // Not ready while disconnected, while the control is busy, or inside any busy span.
  choice.Ready = FFtp->State() == ftpStateConnected && !FFtp->Busy() && FBusyDepth == 0;
  choice.HasItem = item != nullptr;
  if (item) {
    choice.Image = ImageOf(item);
    choice.Caption = item->text(0);
    choice.Data = item->data(0, DataRole).toString();
  }
  choice.FileNameBox = FFileName->text();
  choice.Trigger = trigger;
  choice.SaveMode = !IsOpen();
  // DecideItemAction chooses the action from the item, the file name box, the trigger and the
  // mode; the switch only carries it out.
  const TFtpItemAction action = DecideItemAction(choice);
  switch (action.Kind) {
  case TFtpItemActionKind::None: break;
  case TFtpItemActionKind::ChangeDirectory: ChangeDirectory(action.Argument); break;
  case TFtpItemActionKind::ProbeLink: ProbeLink(action.Argument); break;
  case TFtpItemActionKind::GoToParent: GoToParent(); break;
  case TFtpItemActionKind::RetrieveFile: RetrieveFile(action.Argument); break;
  case TFtpItemActionKind::StoreFile:
    // An upload failure is logged, the listing refreshed and the error shown.
    try {
      StoreFile(action.Argument);
    } catch (const std::exception& error) {
      LogReply(QString::fromLocal8Bit(error.what()));
      RefreshListing();
      Complain(QString::fromLocal8Bit(error.what()), MB_OK | MB_ICONERROR);
    }
    break;
  }
}

void TFtpDialog::ChangeDirectory(const QString& path) {
  {
    // The busy span is scoped so that it ends before RefreshListing opens its own; on failure the
    // listing stays as it was.
    TBusy busy(*this);
    ApplySessionSettings();
    try {
      FFtp->SetDirectory(path);
    } catch (const EFtpError& error) {
      LogReply(QString::fromUtf8(error.what()));
      Complain(QString::fromUtf8(error.what()), MB_OK | MB_ICONERROR);
      return;
    }
    // Taken from the control after the change rather than from path, so a relative name is kept as
    // the control reports it.
    FCurrentDir = FFtp->Directory();
  }
  RefreshListing();
}

void TFtpDialog::GoToParent() {
  LogCommand(QStringLiteral(" Try to change to the previous-level directory"));
  {
    TBusy busy(*this);
    ApplySessionSettings();
    try {
      FFtp->ChangeToParent();
    } catch (const EFtpError& error) {
      LogReply(QString::fromUtf8(error.what()));
      // Unlike ChangeDirectory, a failed move up is only logged, with no message box.
      return;
    }
    FCurrentDir = FFtp->Directory();
  }
  RefreshListing();
}

void TFtpDialog::ProbeLink(const QString& name) {
  TBusy busy(*this);
  ApplySessionSettings();
  bool folder = false;
  try {
    FFtp->SetDirectory(name);
    // folder is set only once entering the link has worked, and a failure leaves the link drawn as
    // a file link.
    folder = true;
    FFtp->SetDirectory(FCurrentDir);
  } catch (const EFtpError& error) {
    LogReply(QString::fromUtf8(error.what()));
  }
  // The list may have been cleared while the server answered.
  if (QTreeWidgetItem* item = FindItem(name); folder && item && ImageOf(item) == fiiLink) SetImage(item, fiiFolderLink);
}

void TFtpDialog::RetrieveFile(const QString& name) {
  // The name is checked before the listing is read or the dialog closed.
  if (!IsPlainRemoteName(name)) {
    Complain(QStringLiteral("\"%1\" is not a file name that can be opened.").arg(name), MB_OK | MB_ICONWARNING);
    return;
  }
  FRemoteSize = 0;
  const IListEntries& listing = FFtp->Listing();
  // The size comes from the whole listing; a name not found leaves 0.
  for (int i = 1; i <= listing.Count(); ++i)
    if (listing.Item(i).Name == name) {
      FRemoteSize = listing.Item(i).Size;
      break;
    }
  ApplySessionSettings();
  // The result name is built from the connection name, mode character, host, folder and file;
  // accept then closes the dialog through done, which runs FormClose.
  FOpenResult = FtpDocumentName(ConnectionName(), FTransfer.ModeChar, FSettings.Host.trimmed(), FFtp->Directory(), name);
  accept();
}

void TFtpDialog::StoreFile(const QString& name) {
  // With no filter chosen the first one is used, so completion has a filter text.
  if (FFilesType->currentIndex() < 0) FFilesType->setCurrentIndex(0);
  // The name is completed against the filter first, so the checks and the replace prompt all see
  // the final remote name.
  const QString remoteName = CompleteUploadName(name, FFilesType->currentText());
  if (!IsPlainRemoteName(remoteName)) {
    Complain(QStringLiteral("\"%1\" is not a file name that can be uploaded to.").arg(remoteName),
             MB_OK | MB_ICONWARNING);
    return;
  }
  // A non-empty text from the control means it refuses the name; that text is shown as it stands.
  if (const QString refusal = FFtp->NameRefusal(remoteName); !refusal.isEmpty()) {
    Complain(refusal, MB_OK | MB_ICONWARNING);
    return;
  }
  // The replace prompt appears only when the name exists in the whole listing; any answer but Yes
  // stops the upload.
  if (ListingHasName(remoteName) &&
      ShowMessageBox(this,
                     QStringLiteral("The file ") + remoteName +
                         QStringLiteral(" already exists. Do you want to replace the existing file?"),
                     Title(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  ApplySessionSettings();
  FUploadResult =
      FtpDocumentName(ConnectionName(), FTransfer.ModeChar, FSettings.Host.trimmed(), FFtp->Directory(), remoteName);
  if (!FLocalFile.isEmpty()) {
    const QString cached = FtpCacheFolder() + QFileInfo(FLocalFile).fileName();
    // The cached copy of the local file is removed only when its path lies in the FTP temporary
    // folder and it is a regular file.
    if (IsInFtpTempDir(QFile::encodeName(cached).toStdString()) && QFileInfo(cached).isFile()) QFile::remove(cached);
  }
  accept();
  FProgress->setValue(0);
}

void TFtpDialog::mnuDeleteClick() { DeleteItem(); }

void TFtpDialog::DeleteItem() {
  const QTreeWidgetItem* item = SelectedItem();
  // A row with an empty caption, or a disconnected or busy control, deletes nothing.
  if (!item || item->text(0).isEmpty() || FFtp->State() != ftpStateConnected || FFtp->Busy()) return;
  const QString caption = item->text(0);
  // A link goes as a file does, whatever it leads to.
  const bool folder = ImageOf(item) == fiiFolder;
  // Any answer but OK cancels the delete.
  if (ShowMessageBox(this, Lang("const_SureDel", "Are you sure you want to delete ") + caption + QLatin1Char('?'),
                     Lang("const_ConfirmDel", "Confirm Delete"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return;
  TBusy busy(*this);
  ApplySessionSettings();
  try {
    if (folder)
      FFtp->RemoveDirectory(caption);
    else
      FFtp->DeleteFile(caption);
  } catch (const EFtpError& error) {
    LogReply(QString::fromUtf8(error.what()));
    Complain(QString::fromUtf8(error.what()), MB_OK | MB_ICONERROR);
    return;
  }
  // The row is removed locally instead of refetching the listing; FindItem returns null when the
  // row is already gone, and deleting null does nothing.
  delete FindItem(caption);
}

void TFtpDialog::mnuRenameClick() {
  QTreeWidgetItem* item = SelectedItem();
  // The same guard as for deleting: a named row and an idle, connected control.
  if (!item || item->text(0).isEmpty() || FFtp->State() != ftpStateConnected || FFtp->Busy()) return;
  LogCommand(QStringLiteral("Rename"));
  StartRename(item);
}

void TFtpDialog::StartRename(QTreeWidgetItem* item) {
  // FRenaming and FRenameFrom are set before the editor opens, since the itemChanged handler reads
  // both.
  FRenaming = true;
  FRenameFrom = item->text(0);
  // Blocked because the flag change would emit itemChanged with FRenaming already true and be
  // taken as a committed name.
  const QSignalBlocker blocker(FListing);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  FListing->setCurrentItem(item);
  FListing->editItem(item, 0);
}

void TFtpDialog::FinishRename(const QString& from, const QString& to) {
  const QString name = to.trimmed();
  // An empty or unchanged name makes no server call, but the listing is still refreshed below.
  if (FFtp->State() != ftpStateConnected || FFtp->Busy()) return;
  if (!name.isEmpty() && name != from) {
    TBusy busy(*this);
    ApplySessionSettings();
    try {
      FFtp->Rename(from, name);
    } catch (const EFtpError& error) {
      LogReply(QString::fromUtf8(error.what()));
      Complain(QString::fromUtf8(error.what()), MB_OK | MB_ICONERROR);
    }
  }
  // The server's listing shows what the name now is, also after a refused rename.
  RefreshListing();
  // The new name is selected if the listing has it, else the old one; e.g. a refused rename of "a"
  // to "b" selects "a" again.
  const QString shown = FindItem(name) ? name : from;
  if (QTreeWidgetItem* item = FindItem(shown)) FListing->setCurrentItem(item);
}

void TFtpDialog::mnuMakeDirectoryClick() { MakeDirectory(); }

void TFtpDialog::MakeDirectory() {
  if (FFtp->State() != ftpStateConnected || FFtp->Busy()) return;
  LogCommand(QStringLiteral("Create new folder"));
  QStringList existing;
  // Names are collected before any attempt, so ShouldTryNextFolderName judges against the folder
  // as it was.
  for (int i = 1; i <= FFtp->Listing().Count(); ++i) existing << FFtp->Listing().Item(i).Name;
  QString made;
  {
    TBusy busy(*this);
    ApplySessionSettings();
    // Tries NewFolderName(0), then 1 and so on up to MaxNewFolderAttempts, stopping at the first
    // success or when ShouldTryNextFolderName declines another try.
    for (int attempt = 0; attempt < MaxNewFolderAttempts && made.isEmpty(); ++attempt) {
      const QString name = NewFolderName(attempt);
      try {
        FFtp->MakeDirectory(name);
        made = name;
      } catch (const EFtpError& error) {
        LogReply(QString::fromUtf8(error.what()));
        if (!ShouldTryNextFolderName(QString::fromUtf8(error.what()), name, existing)) break;
      }
    }
  }
  // All attempts failed, or the loop stopped early.
  if (made.isEmpty()) {
    Complain(Lang("const_ErrorNewDir", "Unable to create a new folder on the FTP server."), MB_OK | MB_ICONERROR);
    return;
  }
  RefreshListing();
  // The new folder is named by the user at once, as in a local file manager.
  if (QTreeWidgetItem* item = FindItem(made)) StartRename(item);
}

void TFtpDialog::mnuLogoutClick() {
  LogCommand(QStringLiteral("Disconnect"));
  if (FFtp->State() != ftpStateConnected || FFtp->Busy()) return;
  TBusy busy(*this);
  LogReply(QStringLiteral("Logging out ..."));
  ApplySessionSettings();
  try {
    // A failed logout is logged and the connection closed outright.
    FFtp->Logout();
  } catch (const EFtpError& error) {
    LogReply(QString::fromUtf8(error.what()));
    FFtp->Close();
  }
}

void TFtpDialog::BtnDoUpClick() {
  // Up works only when connected, idle and outside any busy span.
  if (FFtp->State() == ftpStateConnected && !FFtp->Busy() && FBusyDepth == 0) GoToParent();
}

void TFtpDialog::mnuRefreshClick() {
  // A refresh inside a busy span is ignored.
  if (FBusyDepth == 0) RefreshListing();
}

void TFtpDialog::mnuAbortClick() {
  LogCommand(QStringLiteral("Abort"));
  FFtp->Abort();
  // Ftp1Progress enables Abort again once data moves.
  FAbort->setEnabled(false);
  FProgress->setValue(0);
}

void TFtpDialog::Ftp1Progress(int ftpCmd, int status, const QString& reply, qint64 count, qint64 size) {
  // The mode is read again on every progress report.
  FTransfer = FtpTransferMode(FTransferMode->currentIndex());
  switch (status) {
  case ftpStarted:
    FAbort->setEnabled(false);
    LogReply(reply);
    break;
  case ftpMoved:
    FAbort->setEnabled(true);
    if (ftpCmd == ftpRetr || ftpCmd == ftpList || ftpCmd == ftpNlst || ftpCmd == ftpStor) {
      // The maximum is set only when the size is known and fits an int; the value is capped at the
      // maximum, because a QProgressBar ignores values out of range, e.g. count 2500 against
      // maximum 2000 shows 2000.
      if (size > 0 && size <= std::numeric_limits<int>::max()) FProgress->setMaximum(static_cast<int>(size));
      FProgress->setValue(static_cast<int>(std::min<qint64>(count, FProgress->maximum())));
    } else {
      LogReply(reply);
    }
    break;
  case ftpEnded:
    FAbort->setEnabled(false);
    LogReply(reply);
    // Only a transfer the server confirmed is complete; an error reply also ends one.
    if (ftpCmd == ftpRetr || ftpCmd == ftpList || ftpCmd == ftpNlst || ftpCmd == ftpStor)
      FTransferDone = reply.trimmed().startsWith(QLatin1Char('2')) && FFtp->State() == ftpStateConnected;
    break;
  default: break;
  }
}

void TFtpDialog::Ftp1State() {
  if (FFtp->State() == ftpStateConnected) {
    ShowConnectedCaption();
    LogReply(Lang("const_ConnectedTo", "Connected to: ") + ServerAddress());
  } else if (FFtp->State() == ftpStateClosed) {
    setWindowTitle(FBaseCaption);
    // Cleared so the status no longer reports a transfer as complete after the connection closes.
    FTransferDone = false;
    FListing->clear();
    FPathLabel->clear();
    LogReply(Lang("const_Disconnect", "Connection closed."));
  }
  TimerBlockedTimer();
}

// The control learns the address when the login call returns, after the state has changed.
QString TFtpDialog::ServerAddress() const {
  // Falls back to the trimmed host while the control has no address yet.
  return FFtp->ServerAddress().isEmpty() ? FSettings.Host.trimmed() : FFtp->ServerAddress();
}

void TFtpDialog::ShowConnectedCaption() {
  setWindowTitle(FBaseCaption + QStringLiteral(" (") + Lang("const_ConnectedTo", "Connected to: ") + ServerAddress() +
                 QLatin1Char(')'));
}

void TFtpDialog::BtnCancelClick() {
  // The connection is closed before the dialog is rejected; done then runs FormClose, which closes
  // once more.
  FFtp->Close();
  FFtp->Abort();
  reject();
}

void TFtpDialog::done(int result) {
  // FormClose runs once even if done is called again, and FClosed also silences Complain from here
  // on.
  if (!FClosed) {
    FormClose();
    FClosed = true;
  }
  QDialog::done(result);
}

void TFtpDialog::FormClose() {
  FFtp->Close();
  FFtp->Abort();
  // The timer stops so no tick changes the cursor or the controls of a closing window.
  FTimer->stop();
  RestoreCursor();
  // Closing must not fail halfway: a settings file that cannot be written is reported, the window closes.
  try {
    QString prefix;
    // Placement is saved even after a failed load; connections, the log flag and the selection are
    // written only when FLoaded is set.
    SaveFormPlacement(HKEY_CURRENT_USER, FtpRegKey, this, prefix, 0);
    if (!FLoaded) return;
    FStore->SaveConnections(FTables);
    RegWriteBool(HKEY_CURRENT_USER, FtpRegKey, "Log", FLogOpen);
    // The box position is saved, which LoadConnections reads back and keeps within range.
    RegWriteInteger(HKEY_CURRENT_USER, FtpRegKey, "CurrentAliasIndex", FCurrentAlias->currentIndex());
  } catch (const std::exception& error) {
    ShowMessageBox(this, QString::fromUtf8(error.what()), Title(), MB_OK | MB_ICONERROR);
  }
}
