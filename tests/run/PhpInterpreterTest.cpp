// Command lines of the PHP interpreter, and the real php-cgi and php honouring them.
#include "run/launch/PhpInterpreter.h"
#include "tests/support/TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

using testing::HasSubstr;

namespace {

// Returns the full file name even when the open fails; the failure is only recorded by
// EXPECT_TRUE.
QString WriteScript(const QString& folder, const QString& name, const QByteArray& text) {
  QFile file(folder + "/" + name);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  return file.fileName();
}

// Runs the call with exactly the given environment in its working folder. Merging stdout and
// stderr returns error text and page text as one stream, and closing stdin at once keeps the
// interpreter from waiting for a body.
QByteArray RunCall(const TProgramCall& call, const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(call.WorkingFolder);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(call.Program, call.Arguments);
  process.closeWriteChannel();
  EXPECT_TRUE(process.waitForFinished(10000));
  return process.readAll();
}

// Cgi is what the php-cgi test gives, Any what the php-or-php-cgi test gives. The table shows
// matching on the last path part, case ignored, an optional version of digits and dots, and
// rejection of other endings such as ".exe", "-fpm" or a dot right after "php".
TEST(PhpInterpreterTest, RecognisesInterpreterNames) {
  const struct {
    const char* Name;
    bool Cgi;
    bool Any;
  } cases[] = {
      {"/usr/bin/php-cgi", true, true}, {"php-cgi8.2", true, true}, {"/opt/PHP-CGI", true, true},
      {"/usr/bin/php", false, true},    {"php8.2", false, true},    {"php8", false, true},
      {"php-cgi.exe", false, false},    {"phpcgi", false, false},   {"php-fpm8.2", false, false},
      {"/usr/bin/php-cgi/x", false, false}, {"php.8", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(IsPhpCgiFileName(c.Name), c.Cgi);
    EXPECT_EQ(IsPhpFileName(c.Name), c.Any);
  }
}

// A script inside the document folder gets only -e and the opcache setting.
TEST(PhpInterpreterTest, BuildsCgiAndSyntaxCheckCommandLines) {
  EXPECT_EQ(PhpCgiCall("/usr/bin/php-cgi", "/w/site", "/w/site/a.php").Arguments,
            (QStringList{"-e", "-d", "opcache.enable=0"}));
  // A copy run from elsewhere is taken back to the document's folder by a start file.
  const TProgramCall elsewhere = PhpCgiCall("/usr/bin/php-cgi", "/w/site", "/tmp/azarod/a.php");
  // A script outside the folder puts -C first, and the folder goes in as a hex-encoded setting
  // value, so blanks or quotes in it need no quoting; the working folder is still the document
  // folder.
  EXPECT_EQ(elsewhere.Arguments.mid(0, 4), (QStringList{"-C", "-e", "-d", "opcache.enable=0"}));
  EXPECT_TRUE(elsewhere.Arguments.contains("azarod.document_folder=" + QString::fromLatin1(QByteArray("/w/site").toHex())));
  EXPECT_EQ(elsewhere.WorkingFolder, "/w/site");
  // The FastCGI call follows the same rule: no start-file setting for a script inside the folder,
  // an auto_prepend_file setting for one outside it.
  EXPECT_FALSE(PhpFastCgiCall("/usr/bin/php-cgi", "/w/site", "/w/site/a.php", true).Arguments.join(' ').contains("azarod"));
  EXPECT_TRUE(PhpFastCgiCall("/usr/bin/php-cgi", "/w/site", "/tmp/azarod/a.php", true).Arguments.join(' ').contains(
      "auto_prepend_file="));

  // The file name stays one argument, blank included. -C is added only for a non-empty folder that
  // does not hold the file, and a trailing slash on the folder still counts the file as inside.
  EXPECT_EQ(PhpSyntaxCheckCall("php", "/w/site/", "/w/site/a b.php").Arguments,
            (QStringList{"-l", "-f", "/w/site/a b.php"}));
  EXPECT_EQ(PhpSyntaxCheckCall("php", "", "/tmp/x.php").Arguments, (QStringList{"-l", "-f", "/tmp/x.php"}));
  EXPECT_EQ(PhpSyntaxCheckCall("php", "/w", "/tmp/x.php").Arguments, (QStringList{"-C", "-l", "-f", "/tmp/x.php"}));
}

// php-cgi refuses to run without REDIRECT_STATUS, which is why the gateway always sets it.
TEST(PhpInterpreterTest, RealCgiRunNeedsRedirectStatus) {
  // Needs a real php-cgi on the path; without one the test fails rather than skipping.
  const QString phpCgi = QStandardPaths::findExecutable("php-cgi");
  ASSERT_FALSE(phpCgi.isEmpty()) << "php-cgi is not installed";
  const QString folder = QString::fromStdString(testsupport::MakeScratchDir("php"));
  const QString script = WriteScript(folder, "hello.php", "<?php echo 'hi ', $_GET['x'];");

  QProcessEnvironment environment;
  environment.insert("GATEWAY_INTERFACE", "CGI/1.1");
  environment.insert("REQUEST_METHOD", "GET");
  environment.insert("SCRIPT_FILENAME", script);
  environment.insert("PATH_TRANSLATED", script);
  environment.insert("QUERY_STRING", "x=1");
  const TProgramCall call = PhpCgiCall(phpCgi, folder, script);
  // Without REDIRECT_STATUS, php-cgi answers with its "Security Alert" text instead of running the
  // script.
  EXPECT_THAT(RunCall(call, environment).toStdString(), HasSubstr("Security Alert"));

  environment.insert("REDIRECT_STATUS", "200");
  const QByteArray answer = RunCall(call, environment);
  EXPECT_THAT(answer.toStdString(), HasSubstr("Content-type: text/html"));
  // The body comes after the blank line ending the headers, and "hi 1" shows that QUERY_STRING
  // reached $_GET.
  EXPECT_TRUE(answer.endsWith("\r\n\r\nhi 1")) << answer.toStdString();
}

TEST(PhpInterpreterTest, RealSyntaxCheckNamesFileAndLine) {
  const QString php = QStandardPaths::findExecutable("php");
  ASSERT_FALSE(php.isEmpty()) << "php is not installed";
  const QString folder = QString::fromStdString(testsupport::MakeScratchDir("lint"));
  const QString bad = WriteScript(folder, "bad.php", "<?php\n$a = 1;\n$b = ;\n");
  const QString good = WriteScript(folder, "good.php", "<?php\necho 1;\n");

  const QByteArray badOutput = RunCall(PhpSyntaxCheckCall(php, folder, bad), QProcessEnvironment::systemEnvironment());
  // The message has to carry the full path given to php and the line number.
  EXPECT_THAT(badOutput.toStdString(), HasSubstr("in " + bad.toStdString() + " on line 3"));
  const QByteArray goodOutput = RunCall(PhpSyntaxCheckCall(php, folder, good), QProcessEnvironment::systemEnvironment());
  EXPECT_THAT(goodOutput.toStdString(), HasSubstr("No syntax errors detected in " + good.toStdString()));
}

} // namespace
