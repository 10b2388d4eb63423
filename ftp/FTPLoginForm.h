// The login prompt of both FTP windows, for a connection whose user or password is not stored: what it
// shows and what its answer changes, and the small dialog itself.
#pragma once

#include <QDialog>
#include <QString>

#include "ftp/FTPUtils.h"

class QCheckBox;
class QLabel;
class QLineEdit;

// The password offered for a connection without one: anonymous servers want an address in e-mail form.
// A setting ("AnonymousPassword" under the FTP key) so it can be the user's own address.
extern const char* const DefaultAnonymousPassword;
QString AnonymousPassword();

// True when the trimmed user or the trimmed password is empty.
bool NeedsFtpLogin(const TFtpConnectionSettings& settings);

struct TFtpLoginPrompt {
  QString User;
  QString Password;
  bool RememberPassword = false;
  bool CanRememberPassword = true; // false without a secret store: the box is disabled with a hint
};

struct TFtpLoginAnswer {
  bool Accepted = false;
  QString Password;
  bool RememberPassword = false;
};

// What the prompt shows; a connection without a stored password gets the anonymous address as its
// password, so that also is what it logs in with.
TFtpLoginPrompt PrepareFtpLogin(TFtpConnectionSettings& settings, bool canRememberPassword);

// Applies the answer: on OK the connection's password, and with "Remember Password" the table slot's,
// whose saving puts it in the secret store. False when the user cancelled: no connection is made.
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
