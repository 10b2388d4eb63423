// Interpreter lookup over a folder tree of empty executables, and the script extension list.
#include "run/launch/PhpInterpreterLookup.h"

#include "platform/core/Paths.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// Fixture giving each test a fresh scratch root of empty files with the owner-execute bit added,
// so lookup can only go by name, place and that bit.
class PhpInterpreterLookupTest : public testing::Test {
protected:
  void SetUp() override {
    Root = QString::fromStdString(testsupport::MakeScratchDir("lookup"));
    // The tree: cgi holds php-cgi and php, cli only php, ver a versioned pair plus a plain
    // php-cgi, cliver a versioned php with no php-cgi, fixed a php-cgi for the fixed folders, and
    // other a name that is not php.
    for (const char* file : {"cgi/php-cgi", "cgi/php", "cli/php", "ver/php8.2", "ver/php-cgi8.2", "ver/php-cgi",
                             "cliver/php8.1", "fixed/php-cgi", "other/myphp"})
      MakeExecutable(file);
  }

  // Parent folders are made first. ASSERT_TRUE in a void helper returns only from the helper, so
  // the test that called it goes on.
  void MakeExecutable(const QString& relative) {
    const QString path = Root + "/" + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.setPermissions(file.permissions() | QFile::ExeOwner);
  }

  // An empty relative name gives an empty string rather than the root itself.
  QString Path(const QString& relative) const { return relative.isEmpty() ? QString() : Root + "/" + relative; }

  QStringList Paths(const QStringList& relatives) const {
    QStringList paths;
    for (const QString& relative : relatives)
      paths << Path(relative);
    return paths;
  }

  QString Root;
};

// Table-driven: each case gives the field text, the PATH folders, the fixed folders and the
// expected result.
TEST_F(PhpInterpreterLookupTest, FindsTheInterpreterInOrder) {
  const struct {
    const char* Label;
    QString Field;  // "@" stands for the scratch root
    QStringList PathFolders;
    QStringList FixedFolders;
    QString Expected;  // relative to the root, or the fallback
  } cases[] = {
      {"field names php alone", "@/cli/php", {"cgi"}, {}, "cli/php"},
      {"php gives way to php-cgi beside it", "@/cgi/php", {}, {}, "cgi/php-cgi"},
      {"versioned php to its versioned php-cgi", "@/ver/php8.2", {}, {}, "ver/php-cgi8.2"},
      {"versioned php without its php-cgi", "@/cliver/php8.1", {"cgi"}, {}, "cliver/php8.1"},
      {"any other name is kept", "@/other/myphp", {}, {}, "other/myphp"},
      {"blanks and double quotes around", "  \"@/cgi/php-cgi\" ", {"cli"}, {}, "cgi/php-cgi"},
      {"single quotes around", "'@/cli/php'", {}, {}, "cli/php"},
      {"unmatched quote is part of the name", "\"@/cli/php", {"cli"}, {}, "cli/php"},
      {"empty field: php-cgi anywhere on PATH before php", "", {"cli", "cgi"}, {"fixed"}, "cgi/php-cgi"},
      {"missing file: php on PATH", "@/none/php-cgi", {"cli"}, {"fixed"}, "cli/php"},
      {"a folder is no interpreter", "@/cgi", {}, {"fixed"}, "fixed/php-cgi"},
      {"fixed folders one by one", "", {}, {"cli", "fixed"}, "cli/php"},
      {"nothing anywhere", "@/none/php", {"other"}, {"other"}, "FALLBACK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    // The fallback file is never created, so getting it back means no place matched, as in
    // "nothing anywhere", where the field names a missing file and "other" holds only myphp.
    TPhpSearchPlaces places{Paths(c.PathFolders), Paths(c.FixedFolders), "/fallback/php-cgi"};
    QString field = c.Field;
    // "@" is replaced only here, so the quoting cases keep their blanks and quotes around the root
    // path, and lookup has to strip them itself.
    field.replace("@", Root);
    const QString expected = c.Expected == "FALLBACK" ? "/fallback/php-cgi" : Path(c.Expected);
    EXPECT_EQ(FindPhpInterpreterFor(field, places).toStdString(), expected.toStdString());
  }
}

// The php-cgi in the first PATH folder lacks the execute bit, so the search passes it and takes
// php from cli, the second folder.
TEST_F(PhpInterpreterLookupTest, NonExecutableFilesOnThePathAreSkipped) {
  QFile plain(Root + "/plain/php-cgi");
  QDir().mkpath(Root + "/plain");
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  // Setting exactly read and write for the owner drops any execute bit the file got by default.
  plain.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  const TPhpSearchPlaces places{Paths({"plain", "cli"}), {}, "/fallback"};
  EXPECT_EQ(FindPhpInterpreterFor("", places), Path("cli/php"));
}

// PATH is restored right after the call, so later tests see the real one; the places taken keep
// the scratch folders in PATH order.
TEST_F(PhpInterpreterLookupTest, DefaultPlacesFollowThePath) {
  const QByteArray savedPath = qgetenv("PATH");
  qputenv("PATH", (Root + "/cli:" + Root + "/cgi").toUtf8());
  const TPhpSearchPlaces places = DefaultPhpSearchPlaces();
  qputenv("PATH", savedPath);
  EXPECT_EQ(places.PathFolders, Paths({"cli", "cgi"}));
  EXPECT_EQ(places.FixedFolders, (QStringList{"/usr/bin", "/usr/local/bin"}));
  EXPECT_EQ(places.Fallback, "/usr/bin/php-cgi");
  // With an empty field, php-cgi in cgi wins over php in the earlier cli folder.
  EXPECT_EQ(FindPhpInterpreterFor("", places), Path("cgi/php-cgi"));
}

// From the cases: lines split on CR LF, LF or a lone CR, are trimmed, empty ones dropped and case
// kept; ".php" is added when missing, and ".PHP" counts as present; with no file the built-in list
// comes back.
TEST(PhpScriptExtensionsTest, ReadsTheDataFileOrFallsBackToTheBuiltInList) {
  const QString folder = QString::fromStdString(testsupport::MakeScratchDir("ext"));
  const struct {
    const char* Label;
    const char* Content;  // nullptr: no file
    QStringList Expected;
  } cases[] = {
      {"no file", nullptr, {".tmp", ".php", ".php2", ".php3", ".php4", ".phtml"}},
      {"only .inc", ".inc", {".inc", ".php"}},
      {"CR LF, blanks and empty lines", "  .php3 \r\n\r\n\t.PHP\r\n.html", {".php3", ".PHP", ".html"}},
      {"LF and lone CR", ".a\n.b\r.c\n", {".a", ".b", ".c", ".php"}},
      {"empty file", "", {".php"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    const QString fileName = folder + "/phpscrpt.ext";
    // Each case starts from no file, so a file from an earlier case cannot leak into the next one.
    QFile::remove(fileName);
    if (c.Content) {
      QFile file(fileName);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.Content);
    }
    EXPECT_EQ(LoadPhpScriptExtensionsFrom(fileName), c.Expected);
  }
}

// The user's copy in the app data folder wins over the built-in list; once it is removed, ".phtml"
// from the built-in list is back.
TEST(PhpScriptExtensionsTest, PrefersTheUsersCopyOfTheDataFile) {
  const QString userCopy = QString::fromStdString(GetAppDataFileName("phpscrpt.ext"));
  {
    QFile file(userCopy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Closing the block closes the QFile, so the text is on disk before it is read.
    file.write(".inc\n");
  }
  EXPECT_EQ(LoadPhpScriptExtensions(), (QStringList{".inc", ".php"}));
  QFile::remove(userCopy);
  EXPECT_TRUE(LoadPhpScriptExtensions().contains(".phtml"));
}

} // namespace
