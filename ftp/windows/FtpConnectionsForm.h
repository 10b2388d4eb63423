// The "FTP Connections List" dialog: edits the stored FTP connections and proxy servers on working copies
// that OK hands back to the browser's tables (written when the browser closes) and Cancel drops.
#pragma once

#include <QDialog>

#include "ftp/windows/FtpConnectionsModel.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class TFtpDialog;

class TFTPConnectionsForm : public QDialog {
  Q_OBJECT
public:
  // Edits a copy of the tables; OK replaces them. Without a secret store the password fields say that
  // passwords are kept only until the editor closes.
  TFTPConnectionsForm(TFtpAccountTables& tables, bool remembersPasswords, QWidget* parent = nullptr);

  const TFtpConnectionsModel& Model() const { return FModel; }

  void BtnOKClick();
  void Button1Click();
  void BtnAddClick();
  void BtnDelClick();
  void BtnAddProxyClick();
  void BtnDelProxyClick();
  void BtnDefClick();
  void Timer1Timer();

  QTabWidget* Pages() const { return FPages; }
  QFrame* Balloon() const { return FBalloon; }
  QComboBox* CurrentAlias() const { return FCurrentAlias; }
  QLineEdit* NameEdit() const { return FNameEdit; }
  QLineEdit* HostEdit() const { return FHostEdit; }
  QLineEdit* PortEdit() const { return FPortEdit; }
  QLineEdit* InitialDir() const { return FInitialDir; }
  QLineEdit* UserEdit() const { return FUserEdit; }
  QLineEdit* PasswordEdit() const { return FPasswordEdit; }
  QCheckBox* chkPASVFtp() const { return FPassiveFtp; }
  QComboBox* ServerTypeCb() const { return FServerType; }
  QCheckBox* IgnoreCert() const { return FIgnoreCert; }
  QComboBox* cmbProxyName() const { return FConnectionProxy; }
  QPushButton* BtnAdd() const { return FBtnAdd; }
  QPushButton* BtnDel() const { return FBtnDel; }
  QComboBox* CurrentProxy() const { return FCurrentProxy; }
  QLineEdit* txtProxyName() const { return FProxyName; }
  QComboBox* cboProxyType() const { return FProxyType; }
  QLineEdit* txtProxyHost() const { return FProxyHost; }
  QLineEdit* txtProxyPort() const { return FProxyPort; }
  QLineEdit* txtProxyUsername() const { return FProxyUser; }
  QLineEdit* txtProxyPassword() const { return FProxyPassword; }
  QLineEdit* txtTimeout() const { return FTimeout; }
  QCheckBox* chkPASV() const { return FPassiveProxy; }
  QPushButton* BtnDef() const { return FBtnDef; }
  QPushButton* BtnAddProxy() const { return FBtnAddProxy; }
  QPushButton* BtnDelProxy() const { return FBtnDelProxy; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* CreateConnectionPage(bool remembersPasswords);
  QWidget* CreateProxyPage(bool remembersPasswords);
  void ConnectEdits();

  void CurrentAliasChange();
  void NameEditChange();
  void PortEditExit();
  void ServerTypeCbChange();
  void CurrentProxyChange();
  void txtProxyNameChange();
  void cboProxyTypeClick();
  void PageChanged(int page);
  void TabSheet1Show();
  void TabSheet1Hide();
  void TabSheet2Show();
  void TabSheet2Hide();
  void FillAliasBox();
  void FillProxyBox();
  void FillConnectionProxyBox();
  void ShowConnection();
  void ShowProxy();
  void ShowBalloonWhenEmpty();

  // Runs a change of widgets that must not write back into the working copies.
  template <typename Change> void Quietly(Change change);

  TFtpAccountTables& FTables;
  TFtpConnectionsModel FModel;
  bool FUpdating = false;
  int FPage = 0;

  QTabWidget* FPages;
  QComboBox* FCurrentAlias;
  QLineEdit* FNameEdit;
  QLineEdit* FHostEdit;
  QLineEdit* FPortEdit;
  QLineEdit* FInitialDir;
  QLineEdit* FUserEdit;
  QLineEdit* FPasswordEdit;
  QCheckBox* FPassiveFtp;
  QComboBox* FServerType;
  QCheckBox* FIgnoreCert;
  QComboBox* FConnectionProxy;
  QGroupBox* FConnectionGroup;
  QPushButton* FBtnAdd;
  QPushButton* FBtnDel;
  QFrame* FBalloon;
  QComboBox* FCurrentProxy;
  QLineEdit* FProxyName;
  QComboBox* FProxyType;
  QLineEdit* FProxyHost;
  QLineEdit* FProxyPort;
  QLineEdit* FProxyUser;
  QLineEdit* FProxyPassword;
  QLineEdit* FTimeout;
  QCheckBox* FPassiveProxy;
  QGroupBox* FProxyGroup;
  QPushButton* FBtnDef;
  QPushButton* FBtnAddProxy;
  QPushButton* FBtnDelProxy;
  QTimer* FTimer;
};

// The browser's "Manage FTP Connections": shows the dialog modally over it and refills its connection box
// after OK.
void ShowFtpConnectionsForm(TFtpDialog& browser);
