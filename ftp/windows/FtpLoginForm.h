// The login prompt of both FTP windows, for a connection whose user or password is not stored: what it
// shows and what its answer changes, and the small dialog itself.
#pragma once

#include <QDialog>
#include <QString>

#include "ftp/accounts/FtpAccounts.h"

class QCheckBox;
class QLabel;
class QLineEdit;

// The password sent for an anonymous login ("anonymous" or "ftp") left without one: such servers want an
// address in e-mail form. A setting ("AnonymousPassword" under the FTP key) so it can be the user's own address.
extern const char* const DefaultAnonymousPassword;
QString AnonymousPassword();

// True when the trimmed user or the trimmed password is empty.
bool NeedsFtpLogin(const TFtpConnectionSettings& settings);

struct TFtpLoginPrompt {
  QString User;
  QString Password;
  bool RememberPassword = false;
  // False without a secret store: the box is disabled, ticked and with a hint, as the password is then kept
  // in memory for the session.
  bool CanRememberPassword = true;
};

struct TFtpLoginAnswer {
  bool Accepted = false;
  QString Password;
  bool RememberPassword = false;
};

// True for the user names of anonymous FTP.
bool IsAnonymousFtpUser(const QString& user);

// What the prompt shows: the stored password when there is one, else an empty box. Nothing is put in the
// box that the user did not type or store, since OK sends what the box holds.
TFtpLoginPrompt PrepareFtpLogin(const TFtpConnectionSettings& settings, bool canRememberPassword);

// Applies the answer: on OK the connection's password (for an anonymous user left empty, the anonymous
// address), and with "Remember Password" the table slot's, whose saving puts it in the secret store (or,
// without one, in the session's memory). False when the user cancelled: no connection is made.
bool ApplyFtpLogin(const TFtpLoginAnswer& answer, TFtpConnectionSettings& settings, TFtpConnection& slot);

class TFTPLoginForm : public QDialog {
  Q_OBJECT
public:
  explicit TFTPLoginForm(QWidget* parent = nullptr);

  void SetPrompt(const TFtpLoginPrompt& prompt);
  TFtpLoginAnswer Answer() const;

  QLabel* UserLabel() const { return FUserLabel; }
  QLineEdit* PasswordEdit() const { return FPasswordEdit; }
  QCheckBox* RememberCheck() const { return FRememberCheck; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  QLabel* FUserLabel;
  QLineEdit* FPasswordEdit;
  QCheckBox* FRememberCheck;
};

// The whole step for a connecting window: prompts modally when NeedsFtpLogin, then applies the answer.
// True when the window may connect.
bool AskFtpLogin(QWidget* parent, TFtpConnectionSettings& settings, TFtpConnection& slot,
                 bool canRememberPassword);
