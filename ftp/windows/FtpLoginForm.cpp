// The FTP login prompt.
#include "ftp/windows/FtpLoginForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ftp/accounts/FtpAccountStore.h"
#include "platform/core/Registry.h"
#include "platform/qt/ShellUtils.h"

const char* const DefaultAnonymousPassword = "anonymous@example.com";

// Reads the "AnonymousPassword" value under the FTP subkey of MainRegKey for the current user,
// with DefaultAnonymousPassword passed as the default.
QString AnonymousPassword() {
  return QString::fromStdString(RegReadString(HKEY_CURRENT_USER, std::string(MainRegKey) + "\\FTP",
                                              "AnonymousPassword", DefaultAnonymousPassword));
}

// Whitespace-only text counts as empty, so a stored user of "  " or a password of " " still brings
// up the prompt; AskFtpLogin skips the dialog only when both hold visible text.
bool NeedsFtpLogin(const TFtpConnectionSettings& settings) {
  return settings.User.trimmed().isEmpty() || settings.Password.trimmed().isEmpty();
}

// Trimmed and compared case-insensitively, so " Anonymous " and "FTP" both count, while any other
// name, including an empty one, does not.
bool IsAnonymousFtpUser(const QString& user) {
  const QString name = user.trimmed();
  return name.compare(QLatin1String("anonymous"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0;
}

// The box starts ticked only when remembering is possible and a password is already stored; e.g.
// canRememberPassword true with an empty stored password gives an unticked box.
TFtpLoginPrompt PrepareFtpLogin(const TFtpConnectionSettings& settings, bool canRememberPassword) {
  TFtpLoginPrompt prompt;
  prompt.User = settings.User;
  prompt.CanRememberPassword = canRememberPassword;
  prompt.Password = settings.Password;
  prompt.RememberPassword = canRememberPassword && !settings.Password.isEmpty();
  return prompt;
}

// The slot receives the typed text, not the substituted anonymous address, so an empty answer for
// an anonymous user stores no password.
bool ApplyFtpLogin(const TFtpLoginAnswer& answer, TFtpConnectionSettings& settings, TFtpConnection& slot) {
  // On cancel neither the settings nor the slot is touched.
  if (!answer.Accepted) return false;
  settings.Password = answer.Password;
  if (settings.Password.isEmpty() && IsAnonymousFtpUser(settings.User)) settings.Password = AnonymousPassword();
  if (answer.RememberPassword) slot.Password = answer.Password;
  return true;
}

TFTPLoginForm::TFTPLoginForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("FTP Login"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  FUserLabel = new QLabel(this);
  // Plain text, so a user name holding markup is shown as typed rather than rendered.
  FUserLabel->setTextFormat(Qt::PlainText);
  FPasswordEdit = new QLineEdit(this);
  FPasswordEdit->setEchoMode(QLineEdit::Password);
  FRememberCheck = new QCheckBox(QStringLiteral("Remember Password"), this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // As the default button, OK is pressed by Enter in the password edit.
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("Login:"), FUserLabel);
  fields->addRow(QStringLiteral("Password:"), FPasswordEdit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(FRememberCheck);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFTPLoginForm::SetPrompt(const TFtpLoginPrompt& prompt) {
  FUserLabel->setText(prompt.User);
  FPasswordEdit->setText(prompt.Password);
  // Without a secret store every password is kept for the session (SessionSecretStore), which the box shows.
  FRememberCheck->setChecked(!prompt.CanRememberPassword || prompt.RememberPassword);
  // Disabled without a secret store, so the tick set above cannot be cleared.
  FRememberCheck->setEnabled(prompt.CanRememberPassword);
  FRememberCheck->setToolTip(prompt.CanRememberPassword ? QString() : QString::fromUtf8(NoSecretStoreHint));
}

// result() reflects the dialog's close only after exec has returned, which is when AskFtpLogin
// calls this.
TFtpLoginAnswer TFTPLoginForm::Answer() const {
  TFtpLoginAnswer answer;
  answer.Accepted = result() == QDialog::Accepted;
  answer.Password = FPasswordEdit->text();
  answer.RememberPassword = FRememberCheck->isChecked();
  return answer;
}

void TFTPLoginForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The base event runs first; focus then goes to the password edit, the field the user still has
  // to fill.
  SafeSetFocus(FPasswordEdit);
}

bool AskFtpLogin(QWidget* parent, TFtpConnectionSettings& settings, TFtpConnection& slot,
                 bool canRememberPassword) {
  // When both fields are present the window connects at once and neither settings nor slot
  // changes.
  if (!NeedsFtpLogin(settings)) return true;
  TFTPLoginForm form(parent);
  form.SetPrompt(PrepareFtpLogin(settings, canRememberPassword));
  // The exec return value is not needed here: Answer reads the same outcome through result().
  form.exec();
  return ApplyFtpLogin(form.Answer(), settings, slot);
}
