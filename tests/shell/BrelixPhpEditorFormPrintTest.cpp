// File > Export Source Code to HTML and File > Print on the main window.
#include <gtest/gtest.h>

#include <QAction>

#include <fstream>
#include <memory>
#include <string>

#include "editor/EasyEditor.h"
#include "platform/core/FileUtils.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/BrelixPhpEditorForm.h"
#include "shell/KwPgCtrl.h"
#include "tests/support/TestEnvironment.h"

namespace {

TEST(BrelixPhpEditorFormPrint, ExportWritesTheChosenFileAndLeavesTheDocumentAlone) {
  TSeamRecorder seams;
  const std::string folder = testsupport::MakeScratchDir("export");
  const std::string script = folder + "/index.php";
  std::ofstream(script, std::ios::binary) << "<?php\necho 'caf\xc3\xa9';\n";
  auto form = std::make_unique<TBrelixPhpEditorForm>();
  EXPECT_FALSE(form->Item("TBExport")->isEnabled());
  form->OpenFile(QString::fromStdString(script));
  ASSERT_TRUE(form->Item("TBExport")->isEnabled());
  EXPECT_TRUE(form->Item("TBPrint")->isEnabled());
  TCustomEasyEdit& editor = *form->GetActiveEditor();
  editor.EditSource().SetModified(true);

  const std::string html = folder + "/index.html";
  std::ofstream(html) << "old";
  seams.FileDialogAnswers = {QStringList{QString::fromStdString(html)}};
  form->Item("TBExport")->trigger();
  ASSERT_EQ(seams.FileDialogs.size(), 1u);
  EXPECT_EQ(seams.FileDialogs[0].Title, "Export To HTML");
  EXPECT_TRUE(seams.MessageBoxes.empty());
  const std::string page = ReadFileToString(html);
  EXPECT_NE(page.find("caf\xe9"), std::string::npos) << page;
  EXPECT_EQ(editor.EditSource().FileName(), script);
  EXPECT_TRUE(editor.Modified());
  EXPECT_EQ(form->GetActiveSheet()->Hint(), QString::fromStdString(script));
  EXPECT_EQ(form->GetActiveSheet()->Caption(), "index.php");

  // The next export proposes the same folder; a cancelled dialog writes nothing.
  seams.FileDialogAnswers = {QStringList()};
  form->Item("TBExport")->trigger();
  ASSERT_EQ(seams.FileDialogs.size(), 2u);
  EXPECT_EQ(seams.FileDialogs[1].InitialDir, QString::fromStdString(folder));
  EXPECT_EQ(ReadFileToString(html), page);
}

} // namespace
