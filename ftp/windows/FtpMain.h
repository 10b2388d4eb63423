// The FTP browser window: picks a stored connection, connects, walks the remote folders and returns the
// FTP document name of the file to open or of the place to upload to. It transfers no file itself.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "ftp/accounts/FtpAccounts.h"
#include "ftp/accounts/FtpAccountStore.h"
#include "ftp/windows/FtpMainCommands.h"
#include "ftp/windows/FtpMainListing.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TDartFtp;
class TFtpSecretStore;

// The settings key of the FTP windows.
extern const char* const FtpRegKey;

class TFtpDialog : public QDialog {
  Q_OBJECT
public:
  enum TFtpDialogMode { fdmOpen = 0, fdmSave = 1 };

  // Loads the connection tables at once; they are written back when the window closes. Without a secret
  // store the desktop's secret service keeps the passwords.
  explicit TFtpDialog(QWidget* parent = nullptr, TFtpSecretStore* secrets = nullptr);
  ~TFtpDialog() override;

  // Open or save; sets the window's and the action button's captions to match.
  void SetMode(int mode);
  int Mode() const { return FMode; }
  // The file handed over for an upload.
  void SetLocalFile(const QString& fileName) { FLocalFile = fileName; }
  const QString& OpenResult() const { return FOpenResult; }
  const QString& UploadResult() const { return FUploadResult; }
  // The listed size of the file picked for opening, 0 when unknown.
  qint64 RemoteSize() const { return FRemoteSize; }

  // The shared tables the connections dialog edits, and the box to refill after it did.
  TFtpAccountTables& Tables() { return FTables; }
  TFtpAccountStore& Store() { return *FStore; }
  void FillConnectionBox();
  // Shows the connections dialog, which refills the box through FillConnectionBox when it changed the
  // tables; set by whoever provides it.
  std::function<void(TFtpDialog&)> OnManageConnections;

  // Commands, as the toolbar, buttons and list call them.
  void TBEditClick();
  void TBConnectClick();
  void mnuLogoutClick();
  void BtnDoUpClick();
  void mnuRefreshClick();
  void mnuAbortClick();
  void mnuMakeDirectoryClick();
  void mnuRenameClick();
  void mnuDeleteClick();
  void CurrentAliasChange();
  void FilesTypeChange();
  void lvwListingDblClick();
  void BtnActionClick();
  void BtnCancelClick();
  void TimerBlockedTimer();

  TDartFtp& Ftp1() { return *FFtp; }
  QComboBox* CurrentAlias() const { return FCurrentAlias; }
  QTreeWidget* lvwListing() const { return FListing; }
  QLineEdit* FileNameEdit() const { return FFileName; }
  QComboBox* FilesType() const { return FFilesType; }
  QComboBox* TransferMode() const { return FTransferMode; }
  QPushButton* ActionButton() const { return FActionButton; }
  QLabel* PathLabel() const { return FPathLabel; }
  QPlainTextEdit* txtLog() const { return FLog; }
  QFrame* BalloonPanel() const { return FBalloon; }
  QLabel* StatusPanel(int index) const { return index == 0 ? FModePanel : FStatusPanel; }
  QProgressBar* ProgressBar() const { return FProgress; }
  QAction* ManageAction() const { return FManage; }
  QAction* ConnectAction() const { return FConnect; }
  QAction* DisconnectAction() const { return FDisconnect; }
  QAction* UpAction() const { return FUp; }
  QAction* RefreshAction() const { return FRefresh; }
  QAction* AbortAction() const { return FAbort; }
  QAction* MakeDirectoryAction() const { return FMakeDirectory; }
  QAction* RenameAction() const { return FRename; }
  QAction* DeleteAction() const { return FDelete; }

  // Item data roles of the list: the item's image and its path or link target.
  static constexpr int ImageRole = Qt::UserRole + 1;
  static constexpr int DataRole = Qt::UserRole + 2;

public slots:
  void done(int result) override;

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class TBusy;

  void CreateControls();
  void LoadConnections();
  void ConnectToServer();
  void ApplySessionSettings();
  void RefreshListing();
  void FillListing();
  void RetrieveFile(const QString& name);
  void StoreFile(const QString& name);
  void ChangeDirectory(const QString& path);
  void GoToParent();
  void ProbeLink(const QString& name);
  void DeleteItem();
  void StartRename(QTreeWidgetItem* item);
  void FinishRename(const QString& from, const QString& to);
  void MakeDirectory();
  void SetBusy(bool on);
  void LogReply(const QString& text);
  void LogCommand(const QString& text);
  void ActOnItem(TFtpItemTrigger trigger);
  void lvwListingClick();
  void Ftp1Progress(int ftpCmd, int status, const QString& reply, qint64 count, qint64 size);
  void Ftp1State();
  QString ServerAddress() const;
  void ShowConnectedCaption();
  void FormClose();
  void PlaceBalloon();
  void ShowBalloonWhenEmpty();
  void ShowLogPane(bool open);
  void RestoreCursor();

  int CurrentSlot() const;
  QString ConnectionName() const;
  QTreeWidgetItem* SelectedItem() const;
  QTreeWidgetItem* FindItem(const QString& caption) const;
  bool ListingHasName(const QString& name) const;
  bool IsOpen() const { return FMode == fdmOpen; }
  // A message box unless the window has already closed.
  void Complain(const QString& text, int flags);

  std::unique_ptr<TFtpSecretStore> FOwnSecrets;
  std::unique_ptr<TFtpAccountStore> FStore;
  TFtpAccountTables FTables;
  std::vector<int> FAliasSlots; // table position of each entry of the connection box
  TFtpConnectionSettings FSettings;
  TFtpTransferMode FTransfer;
  int FMode = fdmOpen;
  QString FBaseCaption;
  QString FLocalFile;
  QString FOpenResult;
  QString FUploadResult;
  qint64 FRemoteSize = 0;
  QString FCurrentDir;
  QString FRenameFrom;
  bool FRenaming = false;
  bool FLoaded = false;
  bool FClosed = false;
  bool FLogOpen = false;
  bool FCursorOverridden = false;
  // A listing or file transfer ended since the last command was given: the idle status says so.
  bool FTransferDone = false;
  int FBusyDepth = 0;

  TDartFtp* FFtp;
  QToolBar* FToolBar;
  QAction* FManage;
  QComboBox* FCurrentAlias;
  QAction* FConnect;
  QAction* FDisconnect;
  QAction* FUp;
  QAction* FRefresh;
  QAction* FAbort;
  QAction* FMakeDirectory;
  QAction* FRename;
  QAction* FDelete;
  QLabel* FPathLabel;
  QTreeWidget* FListing;
  QLineEdit* FFileName;
  QComboBox* FFilesType;
  QComboBox* FTransferMode;
  QPushButton* FActionButton;
  QPushButton* FCancelButton;
  QProgressBar* FProgress;
  QLabel* FLogTitle;
  QPlainTextEdit* FLog;
  QLabel* FModePanel;
  QLabel* FStatusPanel;
  QFrame* FBalloon;
  QLabel* FBalloonText;
  QTimer* FTimer;
};
