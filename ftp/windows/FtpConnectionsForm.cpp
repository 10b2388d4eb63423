// The FTP connections dialog: two pages of fields over the working copies its model keeps.
#include "ftp/windows/FtpConnectionsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "ftp/accounts/FtpAccountStore.h"
#include "ftp/windows/FtpMain.h"
#include "platform/core/Distribution.h"
#include "platform/qt/ShellUtils.h"
#include "platform/qt/SystemColors.h"

namespace {

enum { ConnectionPage = 0, ProxyPage = 1 };

// Records hold flags as "Y"/"N" text. IsYes ignores case and surrounding spaces, so " y " counts
// as on.
QString YesNo(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

bool IsYes(const QString& flag) { return flag.trimmed().toUpper() == QLatin1String("Y"); }

// Text that is not an integer gives fallback, so NumberOr("x", 0) is 0.
int NumberOr(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

QPushButton* PlainButton(const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  // Enter on a focused button acts as OK, as everywhere else in the dialog.
  button->setAutoDefault(false);
  return button;
}

QLineEdit* Edit(QWidget* parent, const QString& hint = {}) {
  auto* edit = new QLineEdit(parent);
  edit->setToolTip(hint);
  return edit;
}

} // namespace

// Sets FUpdating while change runs, so the edit handlers do not write shown values back into the
// records. The old value is restored rather than cleared, so a Quietly nested inside another keeps
// the outer guard on.
template <typename Change> void TFTPConnectionsForm::Quietly(Change change) {
  const bool was = FUpdating;
  FUpdating = true;
  change();
  FUpdating = was;
}

TFTPConnectionsForm::TFTPConnectionsForm(TFtpAccountTables& tables, bool remembersPasswords, QWidget* parent)
    : QDialog(parent), FTables(tables), FModel(tables, this) {
  setObjectName(QStringLiteral("FTPConnectionsForm"));
  setWindowTitle(QStringLiteral("FTP Connections List"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // Kept on while the widgets are built and wired, so no signal raised during construction reaches
  // a record.
  FUpdating = true;

  FPages = new QTabWidget(this);
  FPages->addTab(CreateConnectionPage(remembersPasswords), QStringLiteral("Connection Settings"));
  FPages->addTab(CreateProxyPage(remembersPasswords), QStringLiteral("Proxy Servers"));

  auto* ok = PlainButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TFTPConnectionsForm::BtnOKClick);
  auto* cancel = PlainButton(QStringLiteral("Cancel"), this);
  connect(cancel, &QPushButton::clicked, this, &TFTPConnectionsForm::Button1Click);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FPages);
  layout->addLayout(buttons);

  ConnectEdits();
  FUpdating = false;

  // The boxes are filled and the current records shown only after FUpdating is off; each fill
  // guards itself with Quietly.
  FillAliasBox();
  FillProxyBox();
  FillConnectionProxyBox();
  ShowConnection();
  ShowProxy();

  FTimer = new QTimer(this);
  // Every 100 ms Timer1Timer re-applies the model's enabled states. It also runs once here, so the
  // states are right before the first tick.
  FTimer->setInterval(100);
  connect(FTimer, &QTimer::timeout, this, &TFTPConnectionsForm::Timer1Timer);
  FTimer->start();
  Timer1Timer();
}

QWidget* TFTPConnectionsForm::CreateConnectionPage(bool remembersPasswords) {
  auto* page = new QWidget(this);
  FCurrentAlias = new QComboBox(page);
  FConnectionGroup = new QGroupBox(QStringLiteral("Connection Properties"), page);
  FNameEdit = Edit(FConnectionGroup, QStringLiteral("For example, My Site"));
  FHostEdit = Edit(FConnectionGroup, QStringLiteral("For example, ftp.example.com"));
  FPortEdit = Edit(FConnectionGroup, QStringLiteral("For example, 21"));
  FInitialDir = Edit(FConnectionGroup, QStringLiteral("Leave blank if you are not sure"));
  FUserEdit = Edit(FConnectionGroup);
  FPasswordEdit = Edit(FConnectionGroup, remembersPasswords
                                             ? QStringLiteral("Leave this field empty if you want to enter the "
                                                              "password manually on every connection attempt")
                                             : QString::fromUtf8(NoSecretStoreHint));
  FPasswordEdit->setEchoMode(QLineEdit::Password);
  FPassiveFtp = new QCheckBox(QStringLiteral("Passive mode (recommended)"), FConnectionGroup);
  FServerType = new QComboBox(FConnectionGroup);
  FServerType->addItems({QStringLiteral("FTP"), QStringLiteral("Implicit SFTP - FTP over Implicit SSL"),
                         QStringLiteral("Explicit SFTP - FTP over Explicit SSL")});
  FIgnoreCert = new QCheckBox(QStringLiteral("Ignore certificate invalidity"), FConnectionGroup);
  FConnectionProxy = new QComboBox(FConnectionGroup);

  auto* fields = new QFormLayout(FConnectionGroup);
  fields->addRow(QStringLiteral("Name"), FNameEdit);
  fields->addRow(QStringLiteral("Server:"), FHostEdit);
  fields->addRow(QStringLiteral("Port:"), FPortEdit);
  fields->addRow(QStringLiteral("Initial Directory:"), FInitialDir);
  fields->addRow(QStringLiteral("User Name:"), FUserEdit);
  fields->addRow(QStringLiteral("Password:"), FPasswordEdit);
  fields->addRow(FPassiveFtp);
  fields->addRow(QStringLiteral("Server Type:"), FServerType);
  fields->addRow(FIgnoreCert);
  fields->addRow(QStringLiteral("Proxy Server:"), FConnectionProxy);

  FBtnAdd = PlainButton(QStringLiteral("Add"), page);
  connect(FBtnAdd, &QPushButton::clicked, this, &TFTPConnectionsForm::BtnAddClick);
  FBtnDel = PlainButton(QStringLiteral("Delete"), page);
  connect(FBtnDel, &QPushButton::clicked, this, &TFTPConnectionsForm::BtnDelClick);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(FBtnAdd);
  buttons->addWidget(FBtnDel);
  buttons->addStretch(1);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(QStringLiteral("Choose a Connection to edit:"), page));
  layout->addWidget(FCurrentAlias);
  layout->addWidget(FConnectionGroup);
  layout->addLayout(buttons);

  FBalloon = new QFrame(page);
  FBalloon->setFrameShape(QFrame::Box);
  FBalloon->setStyleSheet(QStringLiteral("QFrame { background: %1; border: 1px solid %2; }")
                              .arg(ColorToQColor(13565951).name(), ColorToQColor(1718084).name()));
  auto* text = new QLabel(QStringLiteral("Click the <b>Add</b> button below to create a&nbsp;connection."), FBalloon);
  text->setTextFormat(Qt::RichText);
  text->setWordWrap(true);
  text->setStyleSheet(QStringLiteral("border: none;"));
  (new QVBoxLayout(FBalloon))->addWidget(text);
  FBalloon->setFixedWidth(220);
  // The filter sits on both the frame and its label, so a click anywhere on the balloon hides it.
  FBalloon->installEventFilter(this);
  text->installEventFilter(this);
  FBalloon->hide();
  return page;
}

QWidget* TFTPConnectionsForm::CreateProxyPage(bool remembersPasswords) {
  auto* page = new QWidget(this);
  FCurrentProxy = new QComboBox(page);
  FProxyGroup = new QGroupBox(QStringLiteral("Proxy Settings"), page);
  FProxyName = Edit(FProxyGroup);
  FProxyType = new QComboBox(FProxyGroup);
  FProxyType->addItems({QStringLiteral("Socks V4"), QStringLiteral("Socks V5"), QStringLiteral("SITE Hostname"),
                        QStringLiteral("USER Logon"), QStringLiteral("USER No Logon"), QStringLiteral("OPEN"),
                        QStringLiteral("Pipe")});
  FProxyHost = Edit(FProxyGroup);
  FProxyPort = Edit(FProxyGroup);
  FProxyUser = Edit(FProxyGroup);
  // Masked like the account password: a secret is not shown on screen.
  FProxyPassword = Edit(FProxyGroup, remembersPasswords ? QString() : QString::fromUtf8(NoSecretStoreHint));
  FProxyPassword->setEchoMode(QLineEdit::Password);
  FTimeout = Edit(FProxyGroup);
  FPassiveProxy = new QCheckBox(QStringLiteral("Passive mode"), FProxyGroup);

  auto* fields = new QFormLayout(FProxyGroup);
  fields->addRow(QStringLiteral("Name:"), FProxyName);
  fields->addRow(QStringLiteral("Proxy Type:"), FProxyType);
  fields->addRow(QStringLiteral("Proxy Host:"), FProxyHost);
  fields->addRow(QStringLiteral("Proxy Port:"), FProxyPort);
  fields->addRow(QStringLiteral("Proxy Username:"), FProxyUser);
  fields->addRow(QStringLiteral("Proxy Password:"), FProxyPassword);
  fields->addRow(QStringLiteral("Timeout:"), FTimeout);
  fields->addRow(FPassiveProxy);

  FBtnDef = PlainButton(QStringLiteral("Set Default"), page);
  connect(FBtnDef, &QPushButton::clicked, this, &TFTPConnectionsForm::BtnDefClick);
  FBtnAddProxy = PlainButton(QStringLiteral("Add"), page);
  connect(FBtnAddProxy, &QPushButton::clicked, this, &TFTPConnectionsForm::BtnAddProxyClick);
  FBtnDelProxy = PlainButton(QStringLiteral("Delete"), page);
  connect(FBtnDelProxy, &QPushButton::clicked, this, &TFTPConnectionsForm::BtnDelProxyClick);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(FBtnDef);
  buttons->addWidget(FBtnAddProxy);
  buttons->addWidget(FBtnDelProxy);
  buttons->addStretch(1);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(QStringLiteral("Choose Proxy:"), page));
  layout->addWidget(FCurrentProxy);
  layout->addWidget(FProxyGroup);
  layout->addLayout(buttons);
  return page;
}

void TFTPConnectionsForm::ConnectEdits() {
  // Every edit goes into the current record at once; changes made while showing a record do not.
  const auto onConnectionText = [this](QLineEdit* edit, QString TFtpConnection::*field) {
    connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
      // Each edit goes straight into the field that the member pointer names, in the record being
      // edited. With no such record, or while FUpdating is set, nothing is stored.
      if (TFtpConnection* edited = FModel.EditedConnection(); edited && !FUpdating) edited->*field = text;
    });
  };
  onConnectionText(FHostEdit, &TFtpConnection::Host);
  onConnectionText(FPortEdit, &TFtpConnection::Port);
  onConnectionText(FInitialDir, &TFtpConnection::InitialDir);
  onConnectionText(FUserEdit, &TFtpConnection::User);
  onConnectionText(FPasswordEdit, &TFtpConnection::Password);
  connect(FNameEdit, &QLineEdit::textChanged, this, [this] {
    if (!FUpdating) NameEditChange();
  });
  // Leaving the port empty puts 21 back; see PortEditExit.
  connect(FPortEdit, &QLineEdit::editingFinished, this, &TFTPConnectionsForm::PortEditExit);
  connect(FPassiveFtp, &QCheckBox::toggled, this, [this](bool on) {
    if (TFtpConnection* edited = FModel.EditedConnection(); edited && !FUpdating) edited->Passive = YesNo(on);
  });
  connect(FIgnoreCert, &QCheckBox::toggled, this, [this](bool on) {
    if (TFtpConnection* edited = FModel.EditedConnection(); edited && !FUpdating) edited->IgnoreCert = YesNo(on);
  });
  connect(FServerType, &QComboBox::currentIndexChanged, this, [this] {
    if (!FUpdating) ServerTypeCbChange();
  });
  connect(FConnectionProxy, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!FUpdating) FModel.ChooseConnectionProxy(index);
  });
  connect(FCurrentAlias, &QComboBox::currentIndexChanged, this, [this] {
    if (!FUpdating) CurrentAliasChange();
  });

  const auto onProxyText = [this](QLineEdit* edit, QString TFtpProxy::*field) {
    connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
      if (TFtpProxy* edited = FModel.EditedProxy(); edited && !FUpdating) edited->*field = text;
    });
  };
  onProxyText(FProxyHost, &TFtpProxy::Host);
  onProxyText(FProxyUser, &TFtpProxy::User);
  onProxyText(FProxyPassword, &TFtpProxy::Password);
  connect(FProxyName, &QLineEdit::textChanged, this, [this] {
    if (!FUpdating) txtProxyNameChange();
  });
  // Checked at each caret move too, so no key typed between two timer ticks reaches the default mark.
  connect(FProxyName, &QLineEdit::cursorPositionChanged, this, [this](int, int caret) {
    FProxyName->setReadOnly(FModel.CaretInsideDefaultMark(FProxyName->text(), caret));
  });
  connect(FProxyPort, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!FUpdating) FModel.SetProxyPort(text);
  });
  connect(FTimeout, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!FUpdating) FModel.SetProxyTimeout(text);
  });
  connect(FProxyType, &QComboBox::currentIndexChanged, this, [this](int index) {
    // cboProxyTypeClick runs even while FUpdating is set, so showing a record of another type also
    // refreshes which fields are enabled.
    if (TFtpProxy* edited = FModel.EditedProxy(); edited && !FUpdating) edited->ProxyType = QString::number(index);
    cboProxyTypeClick();
  });
  connect(FPassiveProxy, &QCheckBox::toggled, this, [this](bool on) {
    if (TFtpProxy* edited = FModel.EditedProxy(); edited && !FUpdating) edited->Passive = YesNo(on);
  });
  connect(FCurrentProxy, &QComboBox::currentIndexChanged, this, [this] {
    if (!FUpdating) CurrentProxyChange();
  });
  connect(FPages, &QTabWidget::currentChanged, this, &TFTPConnectionsForm::PageChanged);
}

void TFTPConnectionsForm::FillAliasBox() {
  Quietly([&] {
    FCurrentAlias->clear();
    for (const TFtpConnection& connection : FModel.Connections()) FCurrentAlias->addItem(connection.Name);
    // The combo is refilled from the model and set to its current index without triggering
    // CurrentAliasChange.
    FCurrentAlias->setCurrentIndex(FModel.CurrentConnection());
  });
}

void TFTPConnectionsForm::FillProxyBox() {
  Quietly([&] {
    FCurrentProxy->clear();
    for (const TFtpProxy& proxy : FModel.Proxies()) FCurrentProxy->addItem(proxy.Name);
    FCurrentProxy->setCurrentIndex(FModel.CurrentProxy());
  });
}

void TFTPConnectionsForm::FillConnectionProxyBox() {
  Quietly([&] {
    FConnectionProxy->clear();
    for (const TFtpProxyChoice& choice : FModel.ProxyChoices()) FConnectionProxy->addItem(choice.Caption);
    const TFtpConnection* edited = FModel.EditedConnection();
    // With no connection being edited, the first choice is shown.
    FConnectionProxy->setCurrentIndex(edited ? FModel.ProxyChoiceOf(*edited) : 0);
  });
}

void TFTPConnectionsForm::ShowConnection() {
  TFtpConnection* edited = FModel.EditedConnection();
  // An empty port is shown as 21, and that is what the record then holds.
  if (edited && edited->Port.isEmpty()) edited->Port = QStringLiteral("21");
  Quietly([&] {
    // With no record, a default-constructed one is shown, so every field is cleared; the port
    // still shows 21.
    const TFtpConnection shown = edited ? *edited : TFtpConnection{};
    FNameEdit->setText(shown.Name);
    FHostEdit->setText(shown.Host);
    FPortEdit->setText(edited ? shown.Port : QStringLiteral("21"));
    FInitialDir->setText(shown.InitialDir);
    FUserEdit->setText(shown.User);
    FPasswordEdit->setText(shown.Password);
    FPassiveFtp->setChecked(IsYes(shown.Passive));
    const int serverType = NumberOr(shown.ServerType, 0);
    // Only 1 and 2 are kept as server types. Any other stored value, or text that is not a number,
    // shows as the first type (0); for example "5" shows as 0.
    FServerType->setCurrentIndex(serverType == 1 || serverType == 2 ? serverType : 0);
    // The box is ticked only for a type other than 0, so a stored "Y" on plain FTP shows unticked.
    FIgnoreCert->setChecked(FServerType->currentIndex() != 0 && IsYes(shown.IgnoreCert));
    FConnectionProxy->setCurrentIndex(edited ? FModel.ProxyChoiceOf(*edited) : 0);
  });
  // Enabled states follow the new record at once instead of waiting for the next timer tick.
  Timer1Timer();
}

void TFTPConnectionsForm::ShowProxy() {
  const TFtpProxy* edited = FModel.EditedProxy();
  Quietly([&] {
    const TFtpProxy shown = edited ? *edited : TFtpProxy{};
    // Read-only is lifted before the new name is shown; Timer1Timer below sets it again from this
    // name and its caret.
    FProxyName->setReadOnly(false);
    FProxyName->setText(shown.Name);
    const int type = NumberOr(shown.ProxyType, 0);
    // A stored type outside fptSocks4..fptPipe shows as fptSocks4.
    FProxyType->setCurrentIndex(type >= fptSocks4 && type <= fptPipe ? type : fptSocks4);
    FProxyHost->setText(shown.Host);
    FProxyPort->setText(shown.Port);
    FProxyUser->setText(shown.User);
    FProxyPassword->setText(shown.Password);
    FTimeout->setText(shown.Timeout);
    FPassiveProxy->setChecked(IsYes(shown.Passive));
  });
  Timer1Timer();
}

void TFTPConnectionsForm::CurrentAliasChange() {
  const size_t before = FModel.Connections().size();
  // When the model refuses the choice, the combo goes back to the model's current record.
  if (!FModel.ChooseConnection(FCurrentAlias->currentIndex())) {
    Quietly([&] { FCurrentAlias->setCurrentIndex(FModel.CurrentConnection()); });
    return;
  }
  // Choosing can change how many records there are, so the list is then rebuilt to keep rows and
  // records in step.
  if (FModel.Connections().size() != before) FillAliasBox();
  ShowConnection();
}

void TFTPConnectionsForm::CurrentProxyChange() {
  const size_t before = FModel.Proxies().size();
  if (!FModel.ChooseProxy(FCurrentProxy->currentIndex())) {
    Quietly([&] { FCurrentProxy->setCurrentIndex(FModel.CurrentProxy()); });
    return;
  }
  if (FModel.Proxies().size() != before) FillProxyBox();
  ShowProxy();
}

void TFTPConnectionsForm::BtnAddClick() {
  FBalloon->hide();
  FModel.AddConnection();
  FillAliasBox();
  ShowConnection();
}

void TFTPConnectionsForm::BtnDelClick() {
  // Nothing is redrawn when the model deletes nothing. The balloon reappears once no connection is
  // left.
  if (FModel.DeleteConnection()) {
    FillAliasBox();
    ShowConnection();
  }
  ShowBalloonWhenEmpty();
}

void TFTPConnectionsForm::BtnAddProxyClick() {
  FModel.AddProxy();
  FillProxyBox();
  ShowProxy();
}

void TFTPConnectionsForm::BtnDelProxyClick() {
  if (!FModel.DeleteProxy()) return;
  FillProxyBox();
  // The connection page's proxy box is rebuilt too, so it no longer offers the deleted proxy.
  FillConnectionProxyBox();
  ShowProxy();
}

void TFTPConnectionsForm::BtnDefClick() {
  FModel.SetDefaultProxy();
  FillProxyBox();
  ShowProxy();
}

void TFTPConnectionsForm::BtnOKClick() {
  // Accept either ends with Accepted, which closes the dialog, or keeps it open. In the second
  // case every box is refreshed and the page the outcome names is brought forward.
  const TFtpConnectionsOutcome outcome = FModel.Accept(FTables);
  if (outcome == TFtpConnectionsOutcome::Accepted) {
    accept();
    return;
  }
  FillAliasBox();
  FillProxyBox();
  FillConnectionProxyBox();
  ShowConnection();
  ShowProxy();
  FPages->setCurrentIndex(outcome == TFtpConnectionsOutcome::ShowConnections ? ConnectionPage : ProxyPage);
}

void TFTPConnectionsForm::Button1Click() { reject(); }

void TFTPConnectionsForm::Timer1Timer() {
  const TFtpConnectionsControls controls = FModel.Controls();
  // ConnectionFields enables or disables all these controls together; the other controls follow
  // their own flags.
  for (QWidget* widget : std::initializer_list<QWidget*>{FCurrentAlias, FNameEdit, FHostEdit, FPortEdit, FInitialDir,
                                                         FUserEdit, FPasswordEdit, FPassiveFtp, FServerType, FBtnDel})
    widget->setEnabled(controls.ConnectionFields);
  FIgnoreCert->setEnabled(controls.IgnoreCert);
  FConnectionProxy->setEnabled(controls.ConnectionProxy);
  FBtnAdd->setEnabled(controls.AddConnection);

  for (QWidget* widget :
       std::initializer_list<QWidget*>{FCurrentProxy, FProxyName, FProxyType, FTimeout, FPassiveProxy, FBtnDelProxy})
    widget->setEnabled(controls.ProxyFields);
  FProxyHost->setEnabled(controls.ProxyTypeFields.Host);
  FProxyPort->setEnabled(controls.ProxyTypeFields.Port);
  FProxyUser->setEnabled(controls.ProxyTypeFields.User);
  FProxyPassword->setEnabled(controls.ProxyTypeFields.Password);
  FBtnAddProxy->setEnabled(controls.AddProxy);
  FBtnDef->setEnabled(controls.SetDefault);
  // The same check as the caret handler, so the name also turns read-only after changes that move
  // no caret.
  FProxyName->setReadOnly(FModel.CaretInsideDefaultMark(FProxyName->text(), FProxyName->cursorPosition()));
}

void TFTPConnectionsForm::PageChanged(int page) {
  // FPage still holds the page shown before, so only the page being left runs its hide step.
  if (FPage == ConnectionPage && page != ConnectionPage) TabSheet1Hide();
  if (FPage == ProxyPage && page != ProxyPage) TabSheet2Hide();
  FPage = page;
  if (page == ConnectionPage) TabSheet1Show();
  if (page == ProxyPage) TabSheet2Show();
}

void TFTPConnectionsForm::TabSheet1Show() { ShowBalloonWhenEmpty(); }

void TFTPConnectionsForm::TabSheet1Hide() { FBalloon->hide(); }

void TFTPConnectionsForm::TabSheet2Show() {
  SafeSetFocus(FProxyName);
  // The caret is placed at the start of the name.
  FProxyName->setCursorPosition(0);
}

// The connection page offers the proxies as they were named and deleted here.
void TFTPConnectionsForm::TabSheet2Hide() { FillConnectionProxyBox(); }

void TFTPConnectionsForm::NameEditChange() {
  if (!FModel.EditedConnection()) return;
  const QString name = FNameEdit->text();
  // The new name goes into the model and into the matching combo row, quietly so that
  // CurrentAliasChange does not fire.
  FModel.RenameConnection(name);
  Quietly([&] { FCurrentAlias->setItemText(FModel.CurrentConnection(), name); });
}

void TFTPConnectionsForm::PortEditExit() {
  // Not done quietly, so the port handler also stores 21 in the record.
  if (FPortEdit->text().isEmpty()) FPortEdit->setText(QStringLiteral("21"));
}

void TFTPConnectionsForm::ServerTypeCbChange() {
  const TFtpConnection* edited = FModel.EditedConnection();
  if (!edited) return;
  // SetServerType can change the record's Port and IgnoreCert. Both are shown again quietly, then
  // the enabled states are refreshed.
  FModel.SetServerType(FServerType->currentIndex());
  Quietly([&] {
    FPortEdit->setText(edited->Port);
    FIgnoreCert->setChecked(IsYes(edited->IgnoreCert));
  });
  Timer1Timer();
}

void TFTPConnectionsForm::txtProxyNameChange() {
  TFtpProxy* edited = FModel.EditedProxy();
  if (!edited) return;
  edited->Name = FProxyName->text();
  // The name is written into the record directly and mirrored in its combo row without triggering
  // CurrentProxyChange.
  Quietly([&] { FCurrentProxy->setItemText(FModel.CurrentProxy(), edited->Name); });
}

// The proxy type decides which fields apply; the timer's rule does the enabling.
void TFTPConnectionsForm::cboProxyTypeClick() { Timer1Timer(); }

void TFTPConnectionsForm::ShowBalloonWhenEmpty() {
  // The balloon shows only on the connection page when there are no connections, and never in the
  // Japanese edition.
  if (!FModel.Connections().empty() || DistributionCode() == DistributionJpn || FPage != ConnectionPage) return;
  QWidget* page = FBalloon->parentWidget();
  FBalloon->adjustSize();
  const QPoint add = FBtnAdd->mapTo(page, QPoint(FBtnAdd->width() / 2, 0));
  // Placed above the Add button, starting at its middle, 4 pixels clear of it. y is kept at 0 or
  // more so the balloon stays on the page.
  FBalloon->move(add.x(), std::max(0, add.y() - FBalloon->height() - 4));
  FBalloon->show();
  FBalloon->raise();
}

void TFTPConnectionsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ShowBalloonWhenEmpty();
}

void TFTPConnectionsForm::keyPressEvent(QKeyEvent* event) {
  // Enter anywhere, in a field or a combo too, runs OK's check.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    BtnOKClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TFTPConnectionsForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && (watched == FBalloon || watched->parent() == FBalloon)) {
    FBalloon->hide();
    // The release is consumed here and goes no further.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void ShowFtpConnectionsForm(TFtpDialog& browser) {
  TFTPConnectionsForm form(browser.Tables(), browser.Store().RemembersPasswords(), &browser);
  // The window's connection box is refilled only when the dialog was accepted.
  if (form.exec() == QDialog::Accepted) browser.FillConnectionBox();
}
