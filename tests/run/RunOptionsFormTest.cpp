// The "Run Options" dialog under the offscreen platform.
#include "run/launch/RunOptionsForm.h"

#include "platform/core/Registry.h"
#include "platform/core/SettingsStore.h"
#include "platform/qt/Seams.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Clears the stored run settings before and after each test and makes an empty executable php-cgi
// in a scratch folder, the only place Places offers.
class RunParamsFrmTest : public testing::Test {
protected:
  void SetUp() override {
    TSettingsStore::Default().DeleteKey(RunOptionsRegKey);
    Folder = QString::fromStdString(testsupport::MakeScratchDir("runparams"));
    PhpCgi = Folder + "/php-cgi";
    QFile file(PhpCgi);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.setPermissions(file.permissions() | QFile::ExeOwner);
  }
  void TearDown() override { TSettingsStore::Default().DeleteKey(RunOptionsRegKey); }

  // Searches only the scratch folder, so the machine's own interpreter plays no part.
  TPhpSearchPlaces Places() const { return {{Folder}, {}, "/nonexistent/php-cgi"}; }

  QString Folder;
  QString PhpCgi;
};

// Settings are written before the form is built, so construction reads them: "abc" becomes 8088,
// the missing PHPPath gives way to the php-cgi found in Places, QueryMethod false checks POST,
// page 1 is restored, and the unset root folder shows the default with its edit disabled.
TEST_F(RunParamsFrmTest, CreationReadsTheSettingsAndFindsTheInterpreter) {
  RegWriteString(HKEY_CURRENT_USER, RunOptionsRegKey, "HTTPPort", "abc");
  RegWriteString(HKEY_CURRENT_USER, RunOptionsRegKey, "PHPPath", "/nonexistent/php");
  RegWriteBool(HKEY_CURRENT_USER, RunOptionsRegKey, "QueryMethod", false);
  RegWriteInteger(HKEY_CURRENT_USER, RunOptionsRegKey, "ActivePageIndex", 1);
  TRunParamsForm form(nullptr, Places());
  EXPECT_EQ(form.PortEdit->currentText(), "8088");
  EXPECT_EQ(form.PHPFilePath->text(), PhpCgi);
  EXPECT_EQ(form.LabelFileInfo->text(), "The path to php or php-cgi is OK. You can now run your scripts.");
  EXPECT_FALSE(form.GETRadioButton->isChecked());
  EXPECT_TRUE(form.POSTRadioButton->isChecked());
  EXPECT_EQ(form.PageControl->currentIndex(), 1);
  EXPECT_TRUE(form.NoUseRootDirRadioButton->isChecked());
  EXPECT_EQ(form.HTTPRootDirEdit->text(), "/var/www/html");
  EXPECT_FALSE(form.HTTPRootDirEdit->isEnabled());
}

// The label follows every text change: a missing file and a folder both give the red request, and
// only the executable file turns it green.
TEST_F(RunParamsFrmTest, PathTestFollowsTheField) {
  TRunParamsForm form(nullptr, Places());
  form.PHPFilePath->setText(Folder + "/missing");
  EXPECT_EQ(form.LabelFileInfo->text(), "Please specify the path to php or php-cgi");
  EXPECT_EQ(form.LabelFileInfo->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  form.PHPFilePath->setText(Folder);
  EXPECT_EQ(form.LabelFileInfo->text(), "Please specify the path to php or php-cgi");
  form.PHPFilePath->setText(PhpCgi);
  EXPECT_EQ(form.LabelFileInfo->palette().color(QPalette::WindowText), QColor(0, 128, 0));
}

// Run on the Parameters page, the save-all box on the other, which keeps its value where it is hidden.
TEST_F(RunParamsFrmTest, RunButtonAndSaveAllBoxEachOnOnePageTheDialogKeepsItsSize) {
  // The size after showing is the reference. Switching pages must not change it, although Run and
  // the save-all box each live on one page.
  TRunParamsForm form(nullptr, Places());
  form.show();
  QCoreApplication::processEvents();
  const QSize shown = form.size();
  form.SaveAllFilesCheckBox->setChecked(true);
  // Pages 1, 0, 1 check both directions of the switch and a return.
  for (const int page : {1, 0, 1}) {
    SCOPED_TRACE(page);
    form.PageControl->setCurrentIndex(page);
    // The layout's new minimum size reaches the window through posted events.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.size(), shown);
    EXPECT_EQ(form.BtnRun->isVisible(), page == 1);
    EXPECT_EQ(form.BtnRun->isEnabled(), page == 1);
    EXPECT_EQ(form.SaveAllFilesCheckBox->isVisible(), page == 0);
    EXPECT_EQ(form.SaveAllFilesCheckBox->isEnabled(), page == 0);
    // Options() still reports the box as checked while its page is hidden.
    EXPECT_TRUE(form.Options().SaveAllBeforeRunning);
  }
}

// The root-folder radio is checked first, so when the root edit is disabled under the external
// server, that comes from the external switch and not from the radio.
TEST_F(RunParamsFrmTest, ExternalServerSwitchesTheGroups) {
  TRunParamsForm form(nullptr, Places());
  form.UseRootDirRadioButton->setChecked(true);
  EXPECT_TRUE(form.HTTPRootDirEdit->isEnabled());
  for (const bool external : {true, false}) {
    SCOPED_TRACE(external);
    form.UseExCheckBox->setChecked(external);
    EXPECT_EQ(form.HostNameEx->isEnabled(), external);
    EXPECT_EQ(form.RootDirEx->isEnabled(), external);
    for (QWidget* builtIn : {static_cast<QWidget*>(form.PortEdit), static_cast<QWidget*>(form.PHPFilePath),
                             static_cast<QWidget*>(form.LabelFileInfo), static_cast<QWidget*>(form.HTTPRootDirEdit),
                             static_cast<QWidget*>(form.UseRootDirRadioButton),
                             static_cast<QWidget*>(form.EnvironmentVars)})
      EXPECT_EQ(builtIn->isEnabled(), !external) << builtIn->metaObject()->className();
  }
  // With the external server off again, choosing no root folder disables the edit on its own.
  form.NoUseRootDirRadioButton->setChecked(true);
  EXPECT_FALSE(form.HTTPRootDirEdit->isEnabled());
}

// OK closes with mrOk and stores the controls. The port is stored normalized, so 70000 becomes
// 8088, and the control is set back to that too.
TEST_F(RunParamsFrmTest, OkAndRunStoreTheControlsCancelRestoresThem) {
  TRunParamsForm form(nullptr, Places());
  form.show();
  form.PortEdit->setCurrentText("70000");
  form.HostNameEx->setText("web.local");
  form.SaveAllFilesCheckBox->setChecked(true);
  form.BtnOK->click();
  EXPECT_EQ(form.result(), TRunParamsForm::mrOk);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.PortEdit->currentText(), "8088");
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, RunOptionsRegKey, "HTTPPort", ""), "8088");
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, RunOptionsRegKey, "ExternalHostName", ""), "web.local");
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, RunOptionsRegKey, "PHPPath", ""), form.PHPFilePath->text().toStdString());
  EXPECT_TRUE(RegReadBool(HKEY_CURRENT_USER, RunOptionsRegKey, "SaveAllBeforeRunning", false));

  // Cancel, also by Esc, leaves the stored settings and puts the controls back.
  form.show();
  // Cancel puts the controls back to what OK stored: host web.local, GET and page 0. The store
  // itself is left untouched.
  form.HostNameEx->setText("changed");
  form.POSTRadioButton->setChecked(true);
  form.PageControl->setCurrentIndex(1);
  form.BtnCancel->click();
  EXPECT_EQ(form.result(), TRunParamsForm::mrCancel);
  EXPECT_EQ(form.HostNameEx->text(), "web.local");
  EXPECT_TRUE(form.GETRadioButton->isChecked());
  EXPECT_EQ(form.PageControl->currentIndex(), 0);
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, RunOptionsRegKey, "ExternalHostName", ""), "web.local");

  // Run closes with mrYes and stores like OK, including the page Run was pressed on.
  form.show();
  form.PageControl->setCurrentIndex(1);
  form.InputParams->setPlainText("q=1");
  form.BtnRun->click();
  EXPECT_EQ(form.result(), TRunParamsForm::mrYes);
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, RunOptionsRegKey, "InputParams", ""), "q=1");
  EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, RunOptionsRegKey, "ActivePageIndex", 0), 1);
  // The save-all box, hidden beside Run, is stored as it was left.
  EXPECT_TRUE(RegReadBool(HKEY_CURRENT_USER, RunOptionsRegKey, "SaveAllBeforeRunning", false));
}

// A folder at the lock's path makes writes fail. The handler records the message box text and
// answers IDOK, and the old handler and the folder are put back before anything is checked, so a
// failed expectation leaves no state behind.
TEST_F(RunParamsFrmTest, FailedWriteIsShownAndKeepsTheDialogOpen) {
  TRunParamsForm form(nullptr, Places());
  form.show();
  // A folder where the settings file's lock belongs makes every write fail.
  const QString lock = QString::fromStdString(TSettingsStore::Default().FileName()) + ".lock";
  QFile::remove(lock);
  ASSERT_TRUE(QDir().mkpath(lock));
  QStringList shown;
  const TMessageBoxHandler previous = SetMessageBoxHandler([&](const TMessageBoxRequest& request) {
    shown << request.Text;
    return IDOK;
  });
  form.BtnOK->click();
  SetMessageBoxHandler(previous);
  QDir().rmdir(lock);
  // Exactly one message is shown, and the dialog stays visible.
  EXPECT_EQ(shown, QStringList{"Unable to open the Software\\Brelix\\DIR Azarod\\RunOptions key"});
  EXPECT_TRUE(form.isVisible());
}

// With no dialog, lookup reads PHPPath from the store. With RunParamsForm set, it reads the field,
// strips the quotes and writes the clean path back. The pointer is reset before the form is
// destroyed.
TEST_F(RunParamsFrmTest, GlobalLookupUsesTheDialogWhenThereIsOne) {
  RegWriteString(HKEY_CURRENT_USER, RunOptionsRegKey, "PHPPath", PhpCgi.toStdString());
  EXPECT_EQ(FindPhpInterpreter(), PhpCgi);
  TRunParamsForm form(nullptr, Places());
  RunParamsForm = &form;
  form.PHPFilePath->setText("\"" + PhpCgi + "\"");
  EXPECT_EQ(FindPhpInterpreter(), PhpCgi);
  EXPECT_EQ(form.PHPFilePath->text(), PhpCgi);
  RunParamsForm = nullptr;
}

} // namespace
