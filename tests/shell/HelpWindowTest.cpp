/*
 * Checks THelpForm, with TSeamRecorder catching what goes to the desktop. The form shows the
 * stored manual path, and OK stores whatever path is typed, opening it only when the file exists.
 * The help button opens the editor's own page, and the label's download link opens through the
 * desktop.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/SeamRecorder.h"
#include "shell/help/HelpWindow.h"
#include "shell/help/PhpHelp.h"
#include "tests/support/TestEnvironment.h"

TEST(HelpFrm, ShowsTheStoredPathAndOKStoresAndOpensIt) {
  // An empty file is enough, since only its existence decides whether OK opens it.
  const QString manual = QString::fromStdString(testsupport::MakeScratchDir("helpfrm")) + "/php_manual_en.chm";
  QFile file(manual);
  file.open(QIODevice::WriteOnly);
  file.close();
  // The stored path does not exist, which shows the form displays the setting unchecked.
  WritePHPHelpFile("/gone/manual.chm");

  TSeamRecorder seams;
  THelpForm form;
  EXPECT_EQ(form.windowTitle(), "PHP Documentation");
  EXPECT_EQ(form.FilenameEdit()->text(), "/gone/manual.chm");

  form.FilenameEdit()->setText(manual);
  form.BtnOK()->click();
  EXPECT_EQ(ReadPHPHelpFile(), manual);
  ASSERT_EQ(seams.OpenedUrls.size(), 1u);
  EXPECT_EQ(seams.OpenedUrls[0].toLocalFile(), manual);
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(HelpFrm, AnEmptyOrMissingPathIsStoredButNothingOpens) {
  WritePHPHelpFile("/old/manual.chm");
  TSeamRecorder seams;
  for (const char* path : {"", "/no/such/manual.chm"}) {
    THelpForm form;
    form.FilenameEdit()->setText(path);
    // Calls the click handler directly; for an empty or missing path it still stores the path and
    // accepts, but opens nothing.
    form.BtnOKClick();
    EXPECT_EQ(ReadPHPHelpFile(), path);
    EXPECT_EQ(form.result(), QDialog::Accepted) << path;
  }
  EXPECT_TRUE(seams.OpenedUrls.empty());
}

TEST(HelpFrm, HelpButtonAndDownloadLinkOpenThroughTheDesktop) {
  TSeamRecorder seams;
  THelpForm form;
  form.BtnHelp()->click();
  ASSERT_EQ(seams.OpenedUrls.size(), 1u);
  EXPECT_TRUE(seams.OpenedUrls[0].toLocalFile().endsWith("/Quillon.html"));
  EXPECT_EQ(form.result(), QDialog::Rejected) << "the dialog stays";

  EXPECT_TRUE(form.FileNameLabel()->text().contains(PhpDocumentationDownloadUrl));
  // Emitting linkActivated directly stands in for clicking the link in the label text.
  emit form.FileNameLabel()->linkActivated(PhpDocumentationDownloadUrl);
  ASSERT_EQ(seams.OpenedUrls.size(), 2u);
  EXPECT_EQ(seams.OpenedUrls[1].toString(), PhpDocumentationDownloadUrl);
}
