// The syntax check: its command, how the interpreter's output becomes messages, and the window running the
// real php and php-cgi on a temporary copy.
#include "run/console/SyntaxCheck.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>

#include "platform/core/Paths.h"
#include "run/console/ConsoleRunner.h"

namespace {

// Unlike runtest::WriteFile, this makes no folders and does not stop the test when the file cannot
// be opened. It returns the path, so it can be used inline where a path is expected.
QString WriteFile(const QString& fileName, const QByteArray& text) {
  QFile file(fileName);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  return fileName;
}

QString ScratchDir(const char* label) {
  return QString::fromStdString(testsupport::MakeScratchDir(label));
}

// Pumps the event loop in slices of up to 20 ms for at most 15 s. The condition is asked once more
// at the end, so the result reflects the state at the deadline.
template <typename Condition>
bool WaitUntil(Condition condition) {
  QDeadlineTimer deadline(15000);
  while (!condition() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

// The work directory is trimmed and used only when it exists. Then "-C" is added and the process
// starts there. An empty or vanished folder gives neither.
TEST(SynCheckTest, RunsInTheDocumentFolderWhenItExists) {
  const QString documentDir = ScratchDir("doc");
  const QString copy = QString::fromStdString(GetTempFolder()) + "kwp123456.tmp";
  const struct {
    const char* Case;
    QString WorkDir;
    QStringList Arguments;
    QString WorkingFolder;
  } cases[] = {
      {"untitled", "", {"-l", "-f", copy}, ""},
      {"folder gone", documentDir + "/gone", {"-l", "-f", copy}, ""},
      {"document folder", " " + documentDir + "/ ", {"-C", "-l", "-f", copy}, documentDir + "/"},
      {"copy beside the document", QString::fromStdString(GetTempFolder()), {"-l", "-f", copy},
       QString::fromStdString(GetTempFolder())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    // Only the command is built here, so "/usr/bin/php" need not exist.
    const TProgramCall call = SynCheckCall("/usr/bin/php", c.WorkDir, copy);
    EXPECT_EQ(call.Program, "/usr/bin/php");
    EXPECT_EQ(call.Arguments, c.Arguments);
    EXPECT_EQ(call.WorkingFolder, c.WorkingFolder);
  }
}

// CleanSynCheckOutput replaces the copy's path with the document name, matching it ignoring case
// as the second line of the first case shows. It HTML-escapes plain output and drops the trailing
// line end.
TEST(SynCheckTest, OutputBecomesMessagesNamingTheDocument) {
  const QString copy = "/run/azarod/kwpAbC123.tmp";
  const struct {
    const char* Case;
    QString Output;
    QString DocName;
    QString Expected;
  } cases[] = {
      {"plain error, names replaced and escaped",
       "PHP Parse error:  syntax error, unexpected token \"<\" in /run/azarod/kwpAbC123.tmp on line 3\n"
       "Errors parsing /RUN/azarod/kwpabc123.tmp\n",
       "index.php",
       "PHP Parse error:  syntax error, unexpected token &quot;&lt;&quot; in index.php on line 3\n"
       "Errors parsing index.php"},
      {"clean document", "No syntax errors detected in /run/azarod/kwpAbC123.tmp", "untitled-1",
       "No syntax errors detected in untitled-1"},
      {"HTML breaks split messages, line ends become blanks",
       "<br />\n<b>Parse error</b>:  syntax error,\r\nunexpected   end in <b>/run/azarod/kwpAbC123.tmp</b> on line "
       "<b>7</b><br />\nErrors parsing /run/azarod/kwpAbC123.tmp",
       "a&b.php",
       "<b>Parse error</b>: syntax error, unexpected end in <b>a&amp;b.php</b> on line <b>7</b>\n"
       "Errors parsing a&amp;b.php"},
      {"a caption with a break does not make plain output HTML", "Errors parsing /run/azarod/kwpAbC123.tmp",
       "x<br />y.php", "Errors parsing x&lt;br /&gt;y.php"},
      {"nothing", "  \n", "a.php", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    const QString cleaned = CleanSynCheckOutput(c.Output, copy, c.DocName);
    EXPECT_EQ(cleaned, c.Expected);
    // SynCheckMessageItems yields one item per line of the cleaned text and none for empty text.
    // "a\nb" gives 2.
    EXPECT_EQ(SynCheckMessageItems(cleaned).size(), c.Expected.isEmpty() ? 0 : c.Expected.count('\n') + 1);
  }
}

// Each item gives a line number (-1 when none), a plain copy with tags removed and entities
// decoded, and a file name (empty when none). The place is taken from the last " in ... on line N"
// or from a FILE:LINE at the end.
TEST(SynCheckTest, MessagesOfferTheirPlaceAndCopyAsPlainText) {
  const struct {
    const char* Item;
    int Line;
    const char* Copy;
    const char* File;
  } cases[] = {
      {"PHP Parse error:  unexpected token &quot;&lt;&quot; in index.php on line 3", 3,
       "PHP Parse error:  unexpected token \"<\" in index.php on line 3", "index.php"},
      {"<b>Parse error</b>: unexpected end in <b>a&amp;b.php</b> on line <b>12</b>", 12,
       "Parse error: unexpected end in a&b.php on line 12", "a&b.php"},
      {"No syntax errors detected in index.php", -1, "No syntax errors detected in index.php", ""},
      // An uncaught exception names its place as FILE:LINE on its first line.
      {"PHP Fatal error:  Uncaught Error: Call to undefined function nope() in /site/fatal.php:3", 3,
       "PHP Fatal error:  Uncaught Error: Call to undefined function nope() in /site/fatal.php:3", "/site/fatal.php"},
      {"<b>Fatal error</b>:  Uncaught Exception: at 10:30 in <b>/site/a&amp;b.php</b>:<b>14</b>", 14,
       "Fatal error:  Uncaught Exception: at 10:30 in /site/a&b.php:14", "/site/a&b.php"},
      {"  thrown in /site/fatal.php on line 3", 3, "  thrown in /site/fatal.php on line 3", "/site/fatal.php"},
      // The message's own words may hold " in "; the place is the last one.
      {"PHP Warning:  Undefined array key \"in x\" in /site/my lib/in.php on line 6", 6,
       "PHP Warning:  Undefined array key \"in x\" in /site/my lib/in.php on line 6", "/site/my lib/in.php"},
      {"PHP Warning:  started at 10:30", -1, "PHP Warning:  started at 10:30", ""},
      {"#0 /site/fatal.php(3): nope()", -1, "#0 /site/fatal.php(3): nope()", ""},
      {"Errors parsing &#039;x&#x27;&unknown;", -1, "Errors parsing 'x'&unknown;", ""},
  };
  QStringList items;
  QStringList copies;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Item);
    const QString item = c.Item;
    EXPECT_EQ(MessageLineNumber(item), c.Line);
    EXPECT_EQ(MessageCopyText(item), c.Copy);
    EXPECT_EQ(MessageFileName(item), c.File);
    // The menu state takes a pointer to the clicked item. Copy is on for any item, while Go to
    // line and its separator depend on a line number above 0.
    const TMessagesMenuState state = MessagesMenuState(&item);
    EXPECT_TRUE(state.CopyLineEnabled);
    EXPECT_EQ(state.GoToLineVisible, c.Line > 0);
    EXPECT_EQ(state.GoToLineEnabled, c.Line > 0);
    EXPECT_EQ(state.SeparatorVisible, c.Line > 0);
    items << item;
    copies << c.Copy;
  }
  // Copy all joins the plain copies of all items with line ends, in order.
  EXPECT_EQ(MessagesCopyAllText(items), copies.join('\n'));

  // A null item, meaning no message under the mouse, turns every menu entry off.
  const TMessagesMenuState none = MessagesMenuState(nullptr);
  EXPECT_FALSE(none.CopyLineEnabled || none.GoToLineVisible || none.GoToLineEnabled || none.SeparatorVisible);
}

// Only files ending in ".tmp" are removed, with the extension compared ignoring case as "kwp1.TMP"
// shows. A missing file and an empty path are passed through without effect.
TEST(SynCheckTest, DeletesOnlyTemporaryCopies) {
  const QString folder = ScratchDir("delete");
  const QString copy = WriteFile(folder + "/kwp1.TMP", "<?php");
  const QString document = WriteFile(folder + "/index.php", "<?php");
  DeleteSynCheckFile(copy);
  DeleteSynCheckFile(document);
  DeleteSynCheckFile(folder + "/missing.tmp");
  DeleteSynCheckFile("");
  EXPECT_FALSE(QFileInfo::exists(copy));
  EXPECT_TRUE(QFileInfo::exists(document));
}

// The window runs the interpreter without blocking the event loop, cleans what it says, removes the copy and
// closes by itself.
TEST(SynCheckTest, RealInterpretersCheckTheCopy) {
  const QString documentDir = ScratchDir("site");
  for (const char* name : {"php", "php-cgi"}) {
    const QString php = QStandardPaths::findExecutable(name);
    ASSERT_FALSE(php.isEmpty()) << name << " is not installed";
    const struct {
      const char* Text;
      QStringList Messages;
    } cases[] = {
        {"<?php\n$a = 1;\n$b = ;\n", {}},
        {"<?php\necho 1;\n", {"No syntax errors detected in index.php"}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name) + ": " + c.Text);
      // exec() returns Accepted once the run has ended. By then the copy is deleted and the copy's
      // "kwp" name has been replaced by CheckDocName in the output.
      TSynCheckProgressForm form;
      form.CheckPhpPath = php;
      form.CheckFileName = WriteFile(QString::fromStdString(CreateTempFile(GetTempFolder(), "kwp")), c.Text);
      form.CheckWorkDir = documentDir;
      form.CheckDocName = "index.php";
      EXPECT_EQ(form.exec(), QDialog::Accepted);
      EXPECT_TRUE(form.CheckDone);
      EXPECT_FALSE(QFileInfo::exists(form.CheckFileName));
      const QStringList items = SynCheckMessageItems(form.CheckOutput);
      if (!c.Messages.isEmpty()) {
        EXPECT_EQ(items, c.Messages);
        continue;
      }
      ASSERT_FALSE(items.isEmpty());
      EXPECT_EQ(MessageLineNumber(items.first()), 3) << items.join('\n').toStdString();
      EXPECT_TRUE(items.first().contains("in index.php on line 3")) << items.join('\n').toStdString();
      EXPECT_FALSE(form.CheckOutput.contains("kwp")) << form.CheckOutput.toStdString();
    }
  }
}

// A path with no interpreter behind it still finishes the check as accepted and done. The start
// failure is reported in CheckOutput.
TEST(SynCheckTest, AMissingInterpreterSaysWhyAmongTheMessages) {
  TSynCheckProgressForm form;
  form.CheckPhpPath = ScratchDir("nophp") + "/php";
  form.CheckFileName = QString::fromStdString(CreateTempFile(GetTempFolder(), "kwp"));
  EXPECT_EQ(form.exec(), QDialog::Accepted);
  EXPECT_TRUE(form.CheckDone);
  EXPECT_FALSE(form.CheckOutput.isEmpty());
}

TEST(SynCheckTest, CancelStopsAHangingInterpreter) {
  const QString folder = ScratchDir("hang");
  // "exec" makes sleep replace the shell, so the console's process is the sleeping one and
  // stopping it ends the wait.
  const QString hanging = WriteFile(folder + "/php", "#!/bin/sh\nexec sleep 30\n");
  QFile::setPermissions(hanging, QFile::permissions(hanging) | QFileDevice::ExeOwner);
  TSynCheckProgressForm form;
  form.CheckPhpPath = hanging;
  form.CheckFileName = QString::fromStdString(CreateTempFile(GetTempFolder(), "kwp"));
  // open() rather than exec(), so the test keeps control and can wait for the run to start before
  // pressing Cancel.
  form.open();
  ASSERT_TRUE(WaitUntil([&] { return form.SynCheckConsole->Running(); }));
  ASSERT_TRUE(form.CancelButton->isEnabled());
  form.CancelButton->click();
  EXPECT_EQ(form.result(), QDialog::Rejected);
  ASSERT_TRUE(WaitUntil([&] { return !form.SynCheckConsole->Running(); }));
  EXPECT_FALSE(form.CheckDone) << "the run's late end must not count as a finished check";
  EXPECT_FALSE(form.isVisible());
}

} // namespace
