// Run decisions: which sheet, which folder, which query and which URL.
#include "run/launch/RunPlan.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>

// ChooseRunSheet takes one start-script mark per sheet and the active sheet's index. A marked
// sheet wins: in the second case sheet 2 is chosen over active sheet 0. With no mark the active
// index comes back, and with no sheets -1 passes through.
TEST(RunPlanTest, StartScriptMarkWinsOverActiveSheet) {
  EXPECT_EQ(ChooseRunSheet({false, false, false}, 1), 1);
  EXPECT_EQ(ChooseRunSheet({false, false, true}, 0), 2);
  EXPECT_EQ(ChooseRunSheet({}, -1), -1);
}

// Both decisions are false only for the arguments (false, true). Each of the other two
// combinations checked gives true.
TEST(RunPlanTest, SaveAndCopyDecisions) {
  EXPECT_FALSE(MustSaveBeforeExternalRun(false, true));
  EXPECT_TRUE(MustSaveBeforeExternalRun(true, true));
  EXPECT_TRUE(MustSaveBeforeExternalRun(false, false));
  EXPECT_FALSE(NeedsTempCopy(false, true));
  EXPECT_TRUE(NeedsTempCopy(true, true));
  EXPECT_TRUE(NeedsTempCopy(false, false));
}

TEST(RunPlanTest, RootFoundAnywhereInTheFolderIgnoringCase) {
  EXPECT_TRUE(IsInsideRoot("/srv/www/", "/srv/www/site/a.php"));
  // The root is trimmed of blanks and compared ignoring case, so " /SRV/www/ " still matches
  // "/srv/WWW/a.php".
  EXPECT_TRUE(IsInsideRoot(" /SRV/www/ ", "/srv/WWW/a.php"));
  // Not at the start, still accepted.
  EXPECT_TRUE(IsInsideRoot("/www/", "/data/www/a.php"));
  EXPECT_FALSE(IsInsideRoot("/srv/www/", "/home/me/a.php"));
  // A name with no folder, as an untitled sheet has, is never inside a root.
  EXPECT_FALSE(IsInsideRoot("/srv/www/", "untitled-1"));
}

// Each line is trimmed and blank lines are dropped. The rest are joined with '&' as typed: spaces,
// brackets and "%20" are not encoded or decoded.
TEST(RunPlanTest, QueryFromParameterLines) {
  struct Case {
    QStringList Lines;
    QString Query;
  } cases[] = {
      {{}, ""},
      {{" a = 1 ", "", "b=two words"}, "a=1&b=two words"},
      {{"x[]=1", "x[]=2"}, "x[]=1&x[]=2"},
      {{"flag", "c="}, "=&c="},
      {{"  ", "q=%20"}, "q=%20"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunQuery(c.Lines), c.Query) << c.Lines.join('|').toStdString();
}

TEST(RunPlanTest, DocDirAndUrls) {
  const QString folder = QString::fromStdString(testsupport::MakeScratchDir("runplan")) + "/";
  ASSERT_TRUE(QDir().mkpath(folder + "sub dir"));
  const QString file = folder + "sub dir/ä b.php";
  const QString temp = folder + "sub dir/phpAB12CD.tmp";

  // A fixed document folder wins. Otherwise the file's own folder is used, with a trailing slash.
  // An untitled sheet uses the folder of its temporary copy.
  EXPECT_EQ(RunDocDir("/fixed/", file, temp), "/fixed/");
  EXPECT_EQ(RunDocDir("", file, temp), folder + "sub dir/");
  EXPECT_EQ(RunDocDir("", "untitled-3", "/tmp/azarod/phpX.tmp"), "/tmp/azarod/");

  // The URL path is the file's path below the served folder, percent-encoded as UTF-8: "ä" becomes
  // %C3%A4 and a space becomes %20.
  EXPECT_EQ(BuiltInRunUrl("8088", folder, file), "http://127.0.0.1:8088/sub%20dir/%C3%A4%20b.php");
  EXPECT_EQ(BuiltInRunUrl("8088", folder + "sub dir/", file), "http://127.0.0.1:8088/%C3%A4%20b.php");
  EXPECT_EQ(BuiltInRunUrl("9000", "/tmp/azarod/", "untitled-3"), "http://127.0.0.1:9000/untitled-3");
  // A file outside the served folder, like an untitled name, is addressed by its bare name at the
  // server's root.
  EXPECT_EQ(BuiltInRunUrl("9000", "/tmp/azarod/", "/no/such/folder/a.php"), "http://127.0.0.1:9000/a.php");

  // For the external server, the part of the file's path after the root is appended to the given
  // host.
  EXPECT_EQ(ExternalRunUrl("localhost:8080", "/srv/www/", "/srv/www/site/a.php"), "http://localhost:8080/site/a.php");
}

TEST(RunPlanTest, MessagesCarryTheirValues) {
  EXPECT_TRUE(SaveAtRunText("/a/b.php").contains("changes to /a/b.php?"));
  EXPECT_TRUE(RootDirErrorText("/srv/www/").contains("to be \"/srv/www/\"."));
  EXPECT_TRUE(CanNotStartHttpServerText("8088").contains("port number 8088!"));
}
