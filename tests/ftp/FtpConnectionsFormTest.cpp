// The connections dialog offscreen: fields shown and written back, OK and Cancel, the server type and proxy
// type rules on the widgets, the balloon, and the dialog opened from the browser window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>

#include "ftp/windows/FtpConnectionsForm.h"
#include "ftp/windows/FtpMain.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/qt/SeamRecorder.h"

namespace {

// CurrentConnection counts from 1, so 2 selects "Other", which the form shows at index 1; "Other"
// refers to proxy Id 3, the default "Home".
TFtpAccountTables SampleTables() {
  TFtpAccountTables tables;
  tables.Connections = {{"Site", "ftp.example.com", "joe", "pw", "/www", "21", "7", "Y", "0", "N"},
                        {"Other", "ftp.other.test", "ann", "", "", "2121", "3", "N", "2", "Y"}};
  tables.Proxies = {{"Office", "7", "1", "office.test", "1080", "pu", "ppw", "30", "N", "N"},
                    {"Home", "3", "4", "home.test", "21", "", "", "30", "N", "Y"}};
  tables.CurrentConnection = 2;
  return tables;
}

// Collects the captions in box order, so a whole combo box can be compared in one expectation.
QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// Sends only a key press, and delivers it synchronously; the first test relies on Return in the
// host field accepting the dialog as OK does.
void PressEnter(QWidget* target) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

// The first form lives in its own scope, so it is destroyed before the tables are checked; a
// cancelled dialog must leave every row unchanged, including the proxy name without its mark.
TEST(FTPConnectionsFrm, ShowsTheBrowsersConnectionAndEditsReachTheTablesOnlyWithOk) {
  TSeamRecorder seams;
  TFtpAccountTables tables = SampleTables();
  {
    TFTPConnectionsForm form(tables, true);
    EXPECT_EQ(Items(form.CurrentAlias()), (QStringList{"Site", "Other"}));
    EXPECT_EQ(form.CurrentAlias()->currentIndex(), 1);
    EXPECT_EQ(form.HostEdit()->text(), "ftp.other.test");
    EXPECT_EQ(form.PortEdit()->text(), "2121");
    EXPECT_EQ(form.ServerTypeCb()->currentIndex(), 2);
    EXPECT_TRUE(form.IgnoreCert()->isChecked());
    EXPECT_TRUE(form.IgnoreCert()->isEnabled());
    EXPECT_FALSE(form.chkPASVFtp()->isChecked());
    // The proxy box starts with None, and the default proxy carries its mark only in the caption.
    EXPECT_EQ(Items(form.cmbProxyName()), (QStringList{"None", "Office", "Home (Default)"}));
    EXPECT_EQ(form.cmbProxyName()->currentText(), "Home (Default)");
    EXPECT_EQ(form.PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.txtProxyPassword()->echoMode(), QLineEdit::Password);

    // Edit, then cancel through Button1Click: the result is Rejected and the host in the tables
    // keeps its old value.
    form.HostEdit()->setText("changed.test");
    form.Button1Click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
  }
  EXPECT_EQ(tables.Connections[1].Host, "ftp.other.test");
  EXPECT_EQ(tables.Proxies[1].Name, "Home") << "Cancel leaves even the names as they were";

  TFTPConnectionsForm form(tables, true);
  // Typing a name renames the combo entry at once, before any OK.
  form.NameEdit()->setText("Other site");
  EXPECT_EQ(form.CurrentAlias()->itemText(1), "Other site");
  form.PasswordEdit()->setText("typed-pw");
  form.chkPASVFtp()->setChecked(true);
  // Index 1 of the proxy box is "Office", whose Id 7 is the value the row stores.
  form.cmbProxyName()->setCurrentIndex(1);
  // Switching to "Site" before pressing Return shows that edits to "Other" survive a change of
  // record; CurrentConnection then reads 1 because it counts from 1.
  form.CurrentAlias()->setCurrentIndex(0);
  EXPECT_EQ(form.HostEdit()->text(), "ftp.example.com");
  PressEnter(form.HostEdit());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(tables.Connections[1].Name, "Other site");
  EXPECT_EQ(tables.Connections[1].Password, "typed-pw");
  EXPECT_EQ(tables.Connections[1].Passive, "Y");
  EXPECT_EQ(tables.Connections[1].ProxyId, "7");
  EXPECT_EQ(tables.CurrentConnection, 1);
  // Every record is complete here, so accepting asks no question.
  EXPECT_TRUE(seams.MessageBoxes.empty());
}

// With "Site" current (server type 0) the certificate box starts disabled; type 1 moves port 21 to
// 990 and enables it, and type 0 moves back to 21 and clears the option in the model as well.
TEST(FTPConnectionsFrm, ServerTypeSetsPortAndCertificateOption) {
  TFtpAccountTables tables = SampleTables();
  tables.CurrentConnection = 1;
  TFTPConnectionsForm form(tables, true);
  EXPECT_FALSE(form.IgnoreCert()->isEnabled());
  form.ServerTypeCb()->setCurrentIndex(1);
  EXPECT_EQ(form.PortEdit()->text(), "990");
  EXPECT_TRUE(form.IgnoreCert()->isEnabled());
  form.IgnoreCert()->setChecked(true);
  form.ServerTypeCb()->setCurrentIndex(0);
  EXPECT_EQ(form.PortEdit()->text(), "21");
  EXPECT_FALSE(form.IgnoreCert()->isEnabled());
  EXPECT_FALSE(form.IgnoreCert()->isChecked());
  EXPECT_EQ(form.Model().Connections()[0].IgnoreCert, "N");

  // Leaving an emptied port puts 21 back.
  form.PortEdit()->setText("");
  // Emitting editingFinished directly triggers the same handling as leaving the field, which is
  // when an empty port is replaced.
  emit form.PortEdit()->editingFinished();
  EXPECT_EQ(form.Model().Connections()[0].Port, "21");
}

// Clearing the user makes "Site" incomplete; Timer1Timer is called directly to refresh the button
// states at once.
TEST(FTPConnectionsFrm, AnIncompleteConnectionIsKeptOnNoAndDeletedOnYes) {
  TSeamRecorder seams;
  TFtpAccountTables tables = SampleTables();
  tables.CurrentConnection = 1;
  TFTPConnectionsForm form(tables, true);
  form.UserEdit()->setText("");
  form.Timer1Timer();
  EXPECT_FALSE(form.BtnAdd()->isEnabled());

  // Each queued answer replies to the next question: No keeps the incomplete record selected, and
  // Yes deletes it so that "Other" moves up to index 0.
  seams.MessageBoxAnswers = {IDNO};
  form.CurrentAlias()->setCurrentIndex(1);
  EXPECT_EQ(form.CurrentAlias()->currentIndex(), 0);
  EXPECT_EQ(form.NameEdit()->text(), "Site");

  seams.MessageBoxAnswers = {IDYES};
  form.CurrentAlias()->setCurrentIndex(1);
  EXPECT_EQ(Items(form.CurrentAlias()), QStringList{"Other"});
  EXPECT_EQ(form.NameEdit()->text(), "Other");
  EXPECT_EQ(seams.MessageBoxes.size(), 2u);
}

// With no rows, show() is needed for the balloon to be visible; the name field stays disabled
// until a record exists.
TEST(FTPConnectionsFrm, TheBalloonPointsToAddWhileThereAreNoConnections) {
  TSeamRecorder seams;
  TFtpAccountTables tables;
  TFTPConnectionsForm form(tables, true);
  form.show();
  EXPECT_TRUE(form.Balloon()->isVisible());
  EXPECT_FALSE(form.NameEdit()->isEnabled());
  EXPECT_EQ(form.PortEdit()->text(), "21");

  // Add hides the balloon and selects a fresh record, and Add stays disabled while that record has
  // no server.
  form.BtnAdd()->click();
  EXPECT_FALSE(form.Balloon()->isVisible());
  EXPECT_EQ(form.NameEdit()->text(), "New FTP Connection");
  EXPECT_TRUE(form.NameEdit()->isEnabled());
  EXPECT_FALSE(form.BtnAdd()->isEnabled()) << "no server yet";

  // No answer is queued, and the record is still deleted, which brings the balloon back.
  form.BtnDel()->click();
  EXPECT_EQ(seams.MessageBoxes.at(0).Text, "Do you want delete this connection?");
  EXPECT_EQ(form.CurrentAlias()->count(), 0);
  EXPECT_TRUE(form.Balloon()->isVisible());
  // The balloon belongs to the connections page, so turning to the proxy page hides it.
  form.Pages()->setCurrentIndex(1);
  EXPECT_FALSE(form.Balloon()->isVisible());
  form.reject();
}

// The proxy page opens on the first proxy with its caret at the start of the name; choosing
// fptOpen disables user and password but keeps the host.
TEST(FTPConnectionsFrm, ProxyPageFollowsTheTypeAndFeedsTheConnectionPage) {
  TSeamRecorder seams;
  TFtpAccountTables tables = SampleTables();
  TFTPConnectionsForm form(tables, true);
  form.Pages()->setCurrentIndex(1);
  EXPECT_EQ(form.txtProxyName()->text(), "Office");
  EXPECT_EQ(form.txtProxyName()->cursorPosition(), 0);
  EXPECT_EQ(form.cboProxyType()->currentIndex(), 1);
  EXPECT_TRUE(form.txtProxyPassword()->isEnabled());
  form.cboProxyType()->setCurrentIndex(fptOpen);
  EXPECT_FALSE(form.txtProxyUsername()->isEnabled());
  EXPECT_FALSE(form.txtProxyPassword()->isEnabled());
  EXPECT_TRUE(form.txtProxyHost()->isEnabled());

  form.txtProxyName()->setText("Work");
  EXPECT_EQ(form.CurrentProxy()->itemText(0), "Work");
  // Making "Work" the default takes the mark off "Home" and disables the button, since the current
  // proxy now holds the mark.
  form.BtnDef()->click();
  EXPECT_EQ(Items(form.CurrentProxy()), (QStringList{"Work (Default)", "Home"}));
  EXPECT_FALSE(form.BtnDef()->isEnabled());
  // A caret inside the " (Default)" mark makes the name read-only, so the mark cannot be edited; a
  // caret within the plain name allows typing again.
  form.txtProxyName()->setCursorPosition(form.txtProxyName()->text().size());
  EXPECT_TRUE(form.txtProxyName()->isReadOnly());
  form.txtProxyName()->setCursorPosition(2);
  EXPECT_FALSE(form.txtProxyName()->isReadOnly());

  // Another proxy cannot be added until the new one has a host; Timer1Timer refreshes the state
  // after the host is typed.
  form.BtnAddProxy()->click();
  EXPECT_EQ(form.txtProxyName()->text(), "New FTP Proxy");
  EXPECT_FALSE(form.BtnAddProxy()->isEnabled()) << "no host yet";
  form.txtProxyHost()->setText("new.test");
  form.Timer1Timer();
  EXPECT_TRUE(form.BtnAddProxy()->isEnabled());

  // "Other" used "Home": deleting it leaves the connection without a proxy.
  form.CurrentProxy()->setCurrentIndex(1);
  form.BtnDelProxy()->click();
  form.Pages()->setCurrentIndex(0);
  EXPECT_EQ(Items(form.cmbProxyName()), (QStringList{"None", "Work (Default)", "New FTP Proxy"}));
  EXPECT_EQ(form.cmbProxyName()->currentIndex(), 0);

  // OK writes "Work" without its mark, the type chosen on the page, and proxy references by Id:
  // "Site" keeps Id 7, which belongs to the renamed "Office".
  form.BtnOKClick();
  ASSERT_EQ(form.result(), QDialog::Accepted);
  ASSERT_EQ(tables.Proxies.size(), 2u);
  EXPECT_EQ(tables.Proxies[0].Name, "Work");
  EXPECT_EQ(tables.Proxies[0].ProxyType, "5");
  EXPECT_EQ(tables.Connections[0].ProxyId, "7");
  EXPECT_EQ(tables.Connections[1].ProxyId, "0");
}

// Removing both data files and resetting the stored index makes the browser start with no
// connections.
TEST(FTPConnectionsFrm, OpenedFromTheBrowserItsPasswordsGoToTheSecretStoreOnly) {
  TSeamRecorder seams;
  QFile::remove(QString::fromStdString(GetAppDataFileName("ftp.dat")));
  QFile::remove(QString::fromStdString(GetAppDataFileName("proxy.dat")));
  RegWriteInteger(HKEY_CURRENT_USER, FtpRegKey, "CurrentAliasIndex", 0);
  TMemorySecretStore secrets;
  TFtpDialog browser(nullptr, &secrets);
  EXPECT_EQ(browser.CurrentAlias()->count(), 0);

  // The manage action runs the form modally, so the steps inside it are queued to run once its
  // event loop starts; ASSERT_NE there leaves only the lambda.
  QTimer::singleShot(0, [] {
    auto* form = qobject_cast<TFTPConnectionsForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    form->BtnAdd()->click();
    form->NameEdit()->setText("Mine");
    form->HostEdit()->setText("ftp.mine.test");
    form->PasswordEdit()->setText("s3cret-pw");
    form->BtnOKClick();
  });
  browser.ManageAction()->trigger();
  EXPECT_EQ(browser.CurrentAlias()->count(), 1);
  EXPECT_EQ(browser.CurrentAlias()->currentText(), "Mine");
  EXPECT_TRUE(browser.CurrentAlias()->isEnabled());

  // After the browser is cancelled, the data file holds fields joined by "<~>" with an empty
  // password field, and the typed password appears only among the secret store's entries.
  browser.BtnCancelClick();
  QFile file(QString::fromStdString(GetAppDataFileName("ftp.dat")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray stored = file.readAll();
  EXPECT_TRUE(stored.startsWith("Mine<~>ftp.mine.test<~>anonymous<~><~>")) << stored.toStdString();
  EXPECT_FALSE(stored.contains("s3cret-pw"));
  bool inSecrets = false;
  for (const auto& entry : secrets.Entries()) inSecrets = inSecrets || entry.second == "s3cret-pw";
  EXPECT_TRUE(inSecrets);
  EXPECT_TRUE(seams.MessageBoxes.empty());
}

} // namespace
