/*
 * Checks how the PHP manual is found and opened, with TSeamRecorder catching what goes to the
 * desktop. InspectPhpManual sorts a stored path into missing, a plain document to open, or a
 * php.net HTML manual whose folder holds topic pages. PhpManualTopicPage maps a keyword to a page
 * in that folder. The help path setting round-trips, and OpenEditorHelp and ShellOpenOrReport open
 * through the desktop and report what fails.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/qt/SeamRecorder.h"
#include "platform/qt/ShellUtils.h"
#include "shell/help/PhpHelp.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Writes a small HTML body; the QFile destructor closes the file.
void Touch(const QString& fileName) {
  QFile file(fileName);
  file.open(QIODevice::WriteOnly);
  file.write("<html></html>");
}

// A php.net HTML manual: index, function reference and a few pages.
QString MakeHtmlManual() {
  const QString folder = QString::fromStdString(testsupport::MakeScratchDir("manual"));
  // The pages cover the function., class. and control-structures. names the topic lookup is
  // checked against.
  for (const char* page : {"index.html", "funcref.html", "function.strlen.html", "function.str-replace.html",
                           "class.datetime.html", "control-structures.foreach.html"})
    Touch(folder + "/" + page);
  return folder;
}

} // namespace

TEST(PhpHelp, InspectTellsAnHtmlManualFromOtherFiles) {
  const QString manual = MakeHtmlManual();
  const QString other = QString::fromStdString(testsupport::MakeScratchDir("other"));
  Touch(other + "/php_manual_en.chm");
  Touch(other + "/notes.html");

  struct Case { const char* picture; QString path; TPhpManualKind kind; QString openTarget; QString pages; };
  // A folder counts as an HTML manual by its own pages, so a lone notes.html elsewhere is just a
  // document, and the manual's folder opens its index.html. PagesFolder is set, and keyword help
  // available, only for an HTML manual.
  const Case cases[] = {
      {"empty", "", TPhpManualKind::Missing, "", ""},
      {"gone", other + "/moved.chm", TPhpManualKind::Missing, "", ""},
      {"chm file", other + "/php_manual_en.chm", TPhpManualKind::Document, other + "/php_manual_en.chm", ""},
      {"html outside a manual", other + "/notes.html", TPhpManualKind::Document, other + "/notes.html", ""},
      {"plain folder", other, TPhpManualKind::Document, other, ""},
      {"manual's index", manual + "/index.html", TPhpManualKind::HtmlManual, manual + "/index.html", manual},
      {"manual's page", manual + "/function.strlen.html", TPhpManualKind::HtmlManual,
       manual + "/function.strlen.html", manual},
      {"manual's folder", manual + "/", TPhpManualKind::HtmlManual, manual + "/index.html", manual},
  };
  for (const Case& c : cases) {
    const TPhpManual found = InspectPhpManual(c.path);
    EXPECT_EQ(found.Kind, c.kind) << c.picture;
    EXPECT_EQ(found.OpenTarget, c.openTarget) << c.picture;
    EXPECT_EQ(found.PagesFolder, c.pages) << c.picture;
    EXPECT_EQ(KeywordHelpAvailable(c.path), c.kind == TPhpManualKind::HtmlManual) << c.picture;
  }
}

TEST(PhpHelp, TopicPageForFunctionsClassesAndControlStructures) {
  const QString manual = MakeHtmlManual();
  struct Case { const char16_t* word; QString expected; };
  // Matching ignores case and turns '_' into '-'. A word with a path or a ".html" suffix finds
  // nothing, as does an unknown or empty word.
  const Case cases[] = {
      {u"strlen", manual + "/function.strlen.html"},
      {u"StrLen", manual + "/function.strlen.html"},
      {u"str_replace", manual + "/function.str-replace.html"},
      {u"DateTime", manual + "/class.datetime.html"},
      {u"foreach", manual + "/control-structures.foreach.html"},
      {u"no_such_function", ""},
      {u"", ""},
      {u"../index", ""},
      {u"strlen.html", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PhpManualTopicPage(manual, c.word), c.expected) << QString::fromStdU16String(c.word).toStdString();
  // With no manual folder no page is found.
  EXPECT_EQ(PhpManualTopicPage(QString(), u"strlen"), "");
}

TEST(PhpHelp, HelpFileSettingRoundTrips) {
  WritePHPHelpFile("/usr/share/doc/php-doc/html/index.html");
  EXPECT_EQ(ReadPHPHelpFile(), "/usr/share/doc/php-doc/html/index.html");
  WritePHPHelpFile("");
  EXPECT_EQ(ReadPHPHelpFile(), "");
}

TEST(PhpHelp, EditorHelpOpensTheShippedPageAndReportsAMissingOne) {
  TSeamRecorder seams;
  // The shipped page is opened with no parent widget, and no box appears.
  OpenEditorHelp(nullptr);
  ASSERT_EQ(seams.OpenedUrls.size(), 1u);
  EXPECT_TRUE(seams.OpenedUrls[0].toLocalFile().endsWith("/Quillon.html"));
  EXPECT_TRUE(seams.MessageBoxes.empty());

  seams.OpenUrlResult = false;
  ShellOpenOrReport(nullptr, "/somewhere/manual.chm");
  ASSERT_EQ(seams.MessageBoxes.size(), 1u) << "a failed opening is reported";
  EXPECT_TRUE(seams.MessageBoxes[0].Text.contains("/somewhere/manual.chm"));

  const QByteArray oldDir = qgetenv("AZAROD_PROGRAM_DIR");
  // Pointing the program folder at an empty directory makes the page missing; the old value is
  // restored straight after, so later tests are unaffected.
  qputenv("AZAROD_PROGRAM_DIR", QByteArray::fromStdString(testsupport::MakeScratchDir("emptyprogram")));
  OpenEditorHelp(nullptr);
  qputenv("AZAROD_PROGRAM_DIR", oldDir);
  ASSERT_EQ(seams.MessageBoxes.size(), 2u);
  EXPECT_TRUE(seams.MessageBoxes[1].Text.contains("Quillon.html"));
  // Still two: one from the first help call and one from the failed open, which was attempted and
  // recorded before it was reported.
  EXPECT_EQ(seams.OpenedUrls.size(), 2u) << "nothing opened for the missing page";
}
