// The login prompt: what it offers, what OK and Cancel change, and where a remembered password goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "ftp/windows/FtpLoginForm.h"
#include "ftp/accounts/FtpAccountStore.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"

namespace {

// Answers the next modal prompt with the given action, then closes it with OK or Cancel.
void AnswerPrompt(bool ok, std::function<void(TFTPLoginForm&)> action = {}) {
  // The zero-delay timer fires only once an event loop runs, here the modal prompt's own loop, so
  // AnswerPrompt must be called before AskFtpLogin; the prompt is then found as the active modal
  // widget.
  QTimer::singleShot(0, [ok, action] {
    auto* form = qobject_cast<TFTPLoginForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    if (action) action(*form);
    ok ? form->accept() : form->reject();
  });
}

TFtpConnectionSettings Settings(const char* user, const char* password) {
  TFtpConnectionSettings settings;
  settings.Host = "ftp.example.com";
  settings.User = user;
  settings.Password = password;
  return settings;
}

// Blank means empty or only spaces, for the user and the password alike.
TEST(FTPLoginForm, PromptIsNeededOnlyWhenUserOrPasswordIsBlank) {
  EXPECT_FALSE(NeedsFtpLogin(Settings("joe", "pw")));
  EXPECT_TRUE(NeedsFtpLogin(Settings("joe", "")));
  EXPECT_TRUE(NeedsFtpLogin(Settings("joe", "  ")));
  EXPECT_TRUE(NeedsFtpLogin(Settings(" ", "pw")));

  // Nothing answers a prompt here: one shown would hang the test.
  TFtpConnectionSettings complete = Settings("joe", "pw");
  TFtpConnection slot;
  // With both fields filled, AskFtpLogin returns true without showing a prompt and leaves the
  // password as it was.
  EXPECT_TRUE(AskFtpLogin(nullptr, complete, slot, true));
  EXPECT_EQ(complete.Password, "pw");
}

TEST(FTPLoginForm, WithoutStoredPasswordTheBoxIsEmptyAndOkSendsWhatWasTyped) {
  TFtpConnectionSettings settings = Settings("joe", "");
  TFtpConnection slot;
  AnswerPrompt(true, [](TFTPLoginForm& form) {
    EXPECT_EQ(form.UserLabel()->text(), "joe");
    EXPECT_EQ(form.PasswordEdit()->text(), "") << "no placeholder that OK would send";
    EXPECT_EQ(form.PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(form.RememberCheck()->isChecked());
    form.PasswordEdit()->setText("secret");
  });
  // OK copies the typed password into the settings for this connection; the slot stays empty
  // because Remember was left unchecked.
  EXPECT_TRUE(AskFtpLogin(nullptr, settings, slot, true));
  EXPECT_EQ(settings.User, "joe");
  EXPECT_EQ(settings.Password, "secret");
  EXPECT_TRUE(slot.Password.isEmpty()) << "not remembered unless asked";
}

// Only an anonymous login left empty sends the e-mail style address anonymous servers ask for.
TEST(FTPLoginForm, EmptyAnswerSendsTheAnonymousAddressOnlyForAnonymousUsers) {
  // Sets the address for this test and restores the default at the end, so later tests see the
  // usual value.
  RegWriteString(HKEY_CURRENT_USER, std::string(MainRegKey) + "\\FTP", "AnonymousPassword", "me@home.test");
  const struct {
    const char* user;
    const char* sent;
  } cases[] = {{"anonymous", "me@home.test"}, {"FTP", "me@home.test"}, {"joe", ""}};
  for (const auto& c : cases) {
    TFtpConnectionSettings settings = Settings(c.user, "");
    // Preparing leaves the box empty; the address is filled in only when an accepted answer comes
    // back empty. "anonymous" and "FTP" count as anonymous, "joe" does not.
    EXPECT_EQ(PrepareFtpLogin(settings, true).Password, "") << c.user;
    TFtpConnection slot;
    TFtpLoginAnswer answer;
    answer.Accepted = true;
    // Remember is on, yet the slot must stay empty: the address is never stored as the account's
    // password.
    answer.RememberPassword = true;
    ASSERT_TRUE(ApplyFtpLogin(answer, settings, slot));
    EXPECT_EQ(settings.Password, c.sent) << c.user;
    EXPECT_TRUE(slot.Password.isEmpty()) << "the address is never stored as the account's password";
  }
  RegWriteString(HKEY_CURRENT_USER, std::string(MainRegKey) + "\\FTP", "AnonymousPassword", DefaultAnonymousPassword);
}

TEST(FTPLoginForm, CancelConnectsNotAndChangesNoStoredPassword) {
  TFtpConnectionSettings settings = Settings("", "stored");
  TFtpConnection slot;
  slot.Password = "stored";
  // With a password stored in the slot, the box shows it and Remember starts checked; Cancel must
  // discard the typed text and return false.
  AnswerPrompt(false, [](TFTPLoginForm& form) {
    EXPECT_EQ(form.PasswordEdit()->text(), "stored");
    EXPECT_TRUE(form.RememberCheck()->isChecked());
    form.PasswordEdit()->setText("typed");
  });
  EXPECT_FALSE(AskFtpLogin(nullptr, settings, slot, true));
  EXPECT_EQ(slot.Password, "stored");
}

TEST(FTPLoginForm, ARememberedPasswordReachesTheSecretStoreAndNoFile) {
  TMemorySecretStore secrets;
  TFtpAccountStore store(secrets);
  TFtpAccountTables tables;
  TFtpConnection account;
  account.Name = "Site";
  account.Host = "ftp.example.com";
  account.User = "joe";
  tables.Connections.push_back(account);

  // The account itself is the slot, so a remembered password lands in the tables that
  // SaveConnections then writes: into the secret store and not into ftp.dat.
  TFtpConnectionSettings settings = MakeConnectionSettings(tables.Connections[0], tables.Proxies);
  AnswerPrompt(true, [](TFTPLoginForm& form) {
    form.PasswordEdit()->setText("s3cret-pw");
    form.RememberCheck()->setChecked(true);
  });
  ASSERT_TRUE(AskFtpLogin(nullptr, settings, tables.Connections[0], store.RemembersPasswords()));
  EXPECT_EQ(settings.Password, "s3cret-pw");
  store.SaveConnections(tables);

  bool inSecrets = false;
  // Every secret-store value is searched, because this test does not fix the key the store uses.
  for (const auto& entry : secrets.Entries()) inSecrets = inSecrets || entry.second == "s3cret-pw";
  EXPECT_TRUE(inSecrets);
  QFile file(QString::fromStdString(GetAppDataDir()) + "ftp.dat");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains("s3cret-pw"));
}

// The slot's password then lives in memory only (the account store keeps it for the session).
TEST(FTPLoginForm, WithoutASecretStoreTheTypedPasswordIsKeptForTheSession) {
  TFtpConnectionSettings settings = Settings("joe", "");
  TFtpConnection slot;
  AnswerPrompt(true, [](TFTPLoginForm& form) {
    EXPECT_FALSE(form.RememberCheck()->isEnabled());
    EXPECT_TRUE(form.RememberCheck()->isChecked());
    EXPECT_EQ(form.RememberCheck()->toolTip(), NoSecretStoreHint);
    form.PasswordEdit()->setText("typed");
  });
  // False means no secret store is available: Remember is shown checked but disabled, with the
  // hint as tooltip, and the typed password goes to both the settings and the slot.
  EXPECT_TRUE(AskFtpLogin(nullptr, settings, slot, false));
  EXPECT_EQ(settings.Password, "typed");
  EXPECT_EQ(slot.Password, "typed");
}

} // namespace
