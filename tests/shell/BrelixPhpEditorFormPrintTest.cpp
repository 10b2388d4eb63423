// File > Export Source Code to HTML and File > Print on the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "editor/control/EasyEditor.h"
#include "platform/core/FileUtils.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "shell/documents/DocumentTabControl.h"
#include "tests/support/TestEnvironment.h"

namespace {

TEST(BrelixPhpEditorFormPrint, ExportWritesTheChosenFileAndLeavesTheDocumentAlone) {
  TSeamRecorder seams;
  const std::string folder = testsupport::MakeScratchDir("export");
  const std::string script = folder + "/index.php";
  // The source is UTF-8, with an accented letter on its second line.
  std::ofstream(script, std::ios::binary) << "<?php\necho 'caf\xc3\xa9';\n";
  auto form = std::make_unique<TBrelixPhpEditorForm>();
  EXPECT_FALSE(form->Item("TBExport")->isEnabled());
  form->OpenFile(QString::fromStdString(script));
  ASSERT_TRUE(form->Item("TBExport")->isEnabled());
  EXPECT_TRUE(form->Item("TBPrint")->isEnabled());
  TCustomEasyEdit& editor = *form->GetActiveEditor();
  // The document is marked modified, so the test can show that exporting neither saves the file
  // nor clears the flag.
  editor.EditSource().SetModified(true);

  const std::string html = folder + "/index.html";
  // A file already exists at the chosen path and must be replaced.
  std::ofstream(html) << "old";
  // Each entry answers the next file dialog; here it answers with the chosen HTML path.
  seams.FileDialogAnswers = {QStringList{QString::fromStdString(html)}};
  form->Item("TBExport")->trigger();
  ASSERT_EQ(seams.FileDialogs.size(), 1u);
  EXPECT_EQ(seams.FileDialogs[0].Title, "Export To HTML");
  EXPECT_TRUE(seams.MessageBoxes.empty());
  const std::string page = ReadFileToString(html);
  // The page must hold the accented letter as the single byte \xe9, not the two UTF-8 bytes of the
  // source.
  EXPECT_NE(page.find("caf\xe9"), std::string::npos) << page;
  // The document keeps its own file name, tab hint and caption rather than taking the exported
  // file's.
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

  // So does the first export after a restart.
  form->FormStorageSavePlacement();
  form.reset();
  auto again = std::make_unique<TBrelixPhpEditorForm>();
  again->FormStorageRestorePlacement();
  again->OpenFile(QString::fromStdString(script));
  seams.FileDialogAnswers = {QStringList()};
  again->Item("TBExport")->trigger();
  ASSERT_EQ(seams.FileDialogs.size(), 3u);
  EXPECT_EQ(seams.FileDialogs[2].InitialDir, QString::fromStdString(folder));
}

// What a browser shows of the page, read by the program's own web engine set to a default code page other
// than the page's.
QString VisibleTextInABrowser(const std::string& file) {
  QWebEnginePage page;
  // The page's default encoding differs from the page's own, so the accents read right only if the
  // page declares its encoding itself.
  page.settings()->setDefaultTextEncoding("utf-8");
  bool loaded = false;
  QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
  page.load(QUrl::fromLocalFile(QString::fromStdString(file)));
  // Events are pumped in 50 ms slices for up to 60 seconds, and the result is the final check of
  // the condition.
  const auto waitFor = [](const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
  };
  if (!waitFor([&] { return loaded; }))
    return "(the page did not load)";
  QString text;
  bool done = false;
  // toPlainText answers through a callback, so the text is waited for as well.
  page.toPlainText([&](const QString& plain) {
    text = plain;
    done = true;
  });
  waitFor([&] { return done; });
  // Non-breaking spaces become plain spaces, so runs of blanks compare equal to the editor's
  // spaces.
  return text.replace(QChar(0x00A0), QLatin1Char(' '));
}

// The page shows the lines as the editor shows them: tabs as the blanks up to the document's next stop,
// aligned blanks kept, accented letters right.
TEST(BrelixPhpEditorFormPrint, ABrowserShowsTheExportedPageAsTheEditorShowsTheText) {
  TSeamRecorder seams;
  const std::string folder = testsupport::MakeScratchDir("export");
  const std::string script = folder + "/tabs.php";
  // There are tabs both before and after the code, double and triple spaces, and a trailing space,
  // so the layout of tabs and blanks is fully covered.
  std::ofstream(script, std::ios::binary) << "<?php\nfunction f($a) {\n\tif ($a)\t{\n\t\t$b  = 'caf\xc3\xa9';\t// x  y\n"
                                             "\t}\n  return   $a; \n}";
  auto form = std::make_unique<TBrelixPhpEditorForm>();
  form->OpenFile(QString::fromStdString(script));
  TCustomEasyEdit& editor = *form->GetActiveEditor();
  const std::string html = folder + "/tabs.html";
  seams.FileDialogAnswers = {QStringList{QString::fromStdString(html)}};
  form->Item("TBExport")->trigger();
  ASSERT_TRUE(seams.MessageBoxes.empty());

  QString shown;
  const TEasyStrings& lines = editor.Lines();
  // The expected text is each raw line with its tabs expanded at the document's stops, joined with
  // newlines.
  for (int i = 0; i < lines.GetCount(); ++i)
    shown += (i > 0 ? "\n" : "") + QString::fromStdU16String(editor.EditSource().TabStops().ExpandTabs(lines.GetRaw(i)));
  // Expanding the tabs for display must not have changed the stored line.
  ASSERT_EQ(lines.GetRaw(3).substr(0, 2), u"\t\t") << "the document keeps its tabs";
  EXPECT_EQ(VisibleTextInABrowser(html).toStdString(), shown.toStdString());
}

} // namespace
