// The client-certificate chooser over real certificate folders of both locations.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdlib>

#include "ftp/windows/FtpCertForm.h"
#include "ftp/control/FtpControl.h"
#include "platform/core/Paths.h"
#include "tests/ftp/FtpTestServers.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The machine's store lives in the program's folder: pointed at a scratch folder for the test's span.
class FTPCertForm : public ::testing::Test {
protected:
  // The old program-folder value is kept for TearDown. The machine store lies under a scratch
  // program folder, and the user store under the application data folder is emptied first. Both
  // stores get copies of the same client certificate: one in the machine store and two in the user
  // store.
  void SetUp() override {
    const char* old = std::getenv("AZAROD_PROGRAM_DIR");
    FOldProgramDir = old ? old : "";
    const std::string program = testsupport::MakeScratchDir("program");
    // The final 1 overwrites any value already set.
    setenv("AZAROD_PROGRAM_DIR", program.c_str(), 1);
    MachineStore = QString::fromStdString(program) + "/certificates/MY/";
    UserStore = QString::fromStdString(GetAppDataDir()) + "Certificates/MY/";
    QDir(UserStore).removeRecursively();
    QDir().mkpath(MachineStore);
    QDir().mkpath(UserStore);
    Put(MachineStore + "machine.pem");
    Put(UserStore + "a.pem");
    Put(UserStore + "b.pem");
  }
  // Other tests of this program count the user's store.
  void TearDown() override {
    QDir(UserStore).removeRecursively();
    // The program folder goes back to what it was before SetUp.
    setenv("AZAROD_PROGRAM_DIR", FOldProgramDir.c_str(), 1);
  }

  // The ASSERT stops only this helper when a copy fails. The test itself continues with the
  // failure recorded.
  static void Put(const QString& path) { ASSERT_TRUE(QFile::copy(ClientCertificatePem(), path)); }

  QString MachineStore, UserStore;

private:
  std::string FOldProgramDir;
};

TEST_F(FTPCertForm, EachLocationIsListedAndOkWaitsForASelection) {
  TFtp ftp;
  TFTPCertForm form;
  form.Ftp = &ftp;
  form.show();
  // The machine location is shown first, and its one file is listed by the certificate's name. OK
  // stays disabled until a row is selected.
  EXPECT_TRUE(form.rbLocalMachine()->isChecked());
  ASSERT_EQ(form.lbxCert()->count(), 1);
  EXPECT_EQ(form.lbxCert()->item(0)->text(), "Test Client");
  EXPECT_FALSE(form.cmdOk()->isEnabled());

  form.rbCurrentUser()->click();
  EXPECT_EQ(form.lbxCert()->count(), 2);
  EXPECT_FALSE(form.cmdOk()->isEnabled());
  // With a.pem and b.pem listed, row 1 is b.pem.
  form.lbxCert()->setCurrentRow(1);
  EXPECT_TRUE(form.cmdOk()->isEnabled());

  form.rbLocalMachine()->click();
  EXPECT_EQ(form.lbxCert()->count(), 1);
  EXPECT_FALSE(form.cmdOk()->isEnabled()) << "a new listing clears the selection";
  // No OK was pressed, so the connection has no certificate.
  EXPECT_TRUE(ftp.Certificate().IsEmpty());
}

TEST_F(FTPCertForm, OkPresentsTheCertificateTheUserSawEvenWhenTheFolderChangedSince) {
  TFtp ftp;
  TFTPCertForm form;
  form.Ftp = &ftp;
  form.show();
  form.rbCurrentUser()->click();
  form.lbxCert()->setCurrentRow(1);
  // A re-listing would now run 0.pem, a.pem, b.pem. OK must still give b.pem, which is the row the
  // user saw.
  Put(UserStore + "0.pem"); // would now be listed second
  form.cmdOk()->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(QString::fromStdString(ftp.Certificate().FileName), UserStore + "b.pem");
}

TEST_F(FTPCertForm, TheModalChooserTakesADoubleClickAndCancelChoosesNothing) {
  TFtp ftp;
  // A zero timer fires once ChooseClientCertificate's modal loop runs, so the lambda can find the
  // dialog as the active modal widget.
  QTimer::singleShot(0, [] {
    auto* form = qobject_cast<TFTPCertForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Choose a Valid Client Certificate");
    form->lbxCert()->setCurrentRow(0);
    emit form->lbxCert()->itemDoubleClicked(form->lbxCert()->item(0));
  });
  ChooseClientCertificate(nullptr, ftp);
  EXPECT_EQ(QString::fromStdString(ftp.Certificate().FileName), MachineStore + "machine.pem");

  TFtp other;
  QTimer::singleShot(0, [] {
    auto* form = qobject_cast<TFTPCertForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    // The double-click comes with no row selected, so it must leave the dialog open. reject() then
    // ends the loop without choosing anything.
    emit form->lbxCert()->itemDoubleClicked(form->lbxCert()->item(0)); // nothing selected: ignored
    EXPECT_TRUE(form->isVisible());
    form->reject();
  });
  ChooseClientCertificate(nullptr, other);
  EXPECT_TRUE(other.Certificate().IsEmpty());
}

} // namespace
