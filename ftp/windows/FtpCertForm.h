// The client-certificate chooser both FTP windows show when the server asks for a certificate: the
// listing and choice as a plain class, and the dialog over it.
#pragma once

#include <QDialog>
#include <QStringList>

#include <vector>

#include "ftp/control/FtpControlTypes.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TFtp;

class TFtpCertificateChoice {
public:
  int StoreOption = -1;

  // Lists the "MY" store of the current user or of the machine; the selection is cleared.
  void RefreshCerts(bool currentUser);
  bool CurrentUser() const { return FCurrentUser; }
  QStringList Names() const;

  // -1 for none.
  void Select(int index);
  int Selected() const { return FSelected; }
  bool CanChoose() const { return FSelected >= 0; }
  // The selected certificate of the listing on show, so what the user saw is what is presented even when
  // the folder changed since; empty when none is selected.
  TFtpClientCertificate Chosen() const;

private:
  std::vector<TFtpClientCertificate> FCertificates;
  bool FCurrentUser = false;
  int FSelected = -1;
};

class TFTPCertForm : public QDialog {
  Q_OBJECT
public:
  explicit TFTPCertForm(QWidget* owner = nullptr);

  int StoreOption = -1;
  // The control the chosen certificate is for.
  TFtp* Ftp = nullptr;

  void RefreshCerts(bool currentUser);

  QListWidget* lbxCert() const { return FList; }
  QRadioButton* rbLocalMachine() const { return FLocalMachine; }
  QRadioButton* rbCurrentUser() const { return FCurrentUser; }
  QPushButton* cmdOk() const { return FOk; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void lbxCertClick();
  void lbxCertDblClick();
  void cmdOkClick();

  TFtpCertificateChoice FChoice;
  bool FActivated = false;
  QListWidget* FList;
  QRadioButton* FLocalMachine;
  QRadioButton* FCurrentUser;
  QPushButton* FOk;
};

// The control's OnCertificate in both windows: shows the chooser modally over the owner.
void ChooseClientCertificate(QWidget* owner, TFtp& ftp);
