// The client-certificate chooser.
#include "ftp/windows/FtpCertForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ftp/accounts/FtpCertificateStore.h"
#include "ftp/control/FtpControl.h"

void TFtpCertificateChoice::RefreshCerts(bool currentUser) {
  FCurrentUser = currentUser;
  // The selection is cleared first, so Chosen is empty until the user picks from the new list.
  FSelected = -1;
  FCertificates.clear();
  CoCertificateStore store;
  store.Option = StoreOption;
  store.Location = currentUser ? CoCertificateStore::LocationUser : CoCertificateStore::LocationMachine;
  store.StoreName = "MY";
  store.Open();
  // The store's collection is walked from 1 through Count and each certificate is added to
  // FCertificates in store order. That order is also the order of Names and of the list rows.
  for (int i = 1; i <= store.Certificates().Count(); ++i) FCertificates.push_back(store.Certificates().Item(i));
}

QStringList TFtpCertificateChoice::Names() const {
  QStringList names;
  for (const TFtpClientCertificate& certificate : FCertificates)
    names << QString::fromStdString(certificate.DisplayName);
  return names;
}

void TFtpCertificateChoice::Select(int index) {
  // Any index outside the list becomes no selection, including the -1 that a cleared list widget
  // reports.
  FSelected = index >= 0 && index < static_cast<int>(FCertificates.size()) ? index : -1;
}

TFtpClientCertificate TFtpCertificateChoice::Chosen() const {
  return CanChoose() ? FCertificates[static_cast<size_t>(FSelected)] : TFtpClientCertificate();
}

TFTPCertForm::TFTPCertForm(QWidget* owner) : QDialog(owner) {
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* prompt = new QLabel(QStringLiteral("Please choose a certificate from the box below:"), this);
  FList = new QListWidget(this);
  auto* location = new QGroupBox(QStringLiteral("Select Store Location"), this);
  FLocalMachine = new QRadioButton(QStringLiteral("Local Machine"), location);
  FCurrentUser = new QRadioButton(QStringLiteral("Current User"), location);
  auto* locationLayout = new QHBoxLayout(location);
  locationLayout->addWidget(FLocalMachine);
  locationLayout->addWidget(FCurrentUser);
  FOk = new QPushButton(QStringLiteral("OK"), this);
  FOk->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(FOk);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(FList);
  layout->addWidget(location);
  layout->addLayout(buttons);
  // The dialog takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  FLocalMachine->setChecked(true);
  // OK stays disabled until a valid row is selected.
  FOk->setEnabled(false);
  connect(FLocalMachine, &QRadioButton::clicked, this, [this] { RefreshCerts(false); });
  connect(FCurrentUser, &QRadioButton::clicked, this, [this] { RefreshCerts(true); });
  connect(FList, &QListWidget::currentRowChanged, this, [this] { lbxCertClick(); });
  connect(FList, &QListWidget::itemDoubleClicked, this, [this] { lbxCertDblClick(); });
  connect(FOk, &QPushButton::clicked, this, [this] { cmdOkClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFTPCertForm::RefreshCerts(bool currentUser) {
  FChoice.StoreOption = StoreOption;
  FChoice.RefreshCerts(currentUser);
  // Blocks currentRowChanged while the list is rebuilt, so the widget's own row changes do not
  // re-select what FChoice just cleared.
  const QSignalBlocker quiet(FList);
  FList->clear();
  FList->addItems(FChoice.Names());
  FOk->setEnabled(false);
}

void TFTPCertForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The store is read only on the first show, for whichever location button is checked then.
  if (FActivated) return;
  FActivated = true;
  RefreshCerts(FCurrentUser->isChecked());
}

void TFTPCertForm::lbxCertClick() {
  FChoice.Select(FList->currentRow());
  FOk->setEnabled(FChoice.CanChoose());
}

void TFTPCertForm::lbxCertDblClick() {
  // A double click accepts only when the selected row is a valid choice.
  if (FOk->isEnabled()) cmdOkClick();
}

void TFTPCertForm::cmdOkClick() {
  if (!FChoice.CanChoose()) return;
  // With no Ftp set the dialog still accepts, but no certificate is passed on.
  if (Ftp) Ftp->SetCertificate(FChoice.Chosen());
  accept();
}

void ChooseClientCertificate(QWidget* owner, TFtp& ftp) {
  TFTPCertForm form(owner);
  form.StoreOption = -1;
  form.Ftp = &ftp;
  form.setWindowTitle(QStringLiteral("Choose a Valid Client Certificate"));
  // The result is not checked. Only OK passes a certificate to ftp; Cancel passes none.
  form.exec();
}
