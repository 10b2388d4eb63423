/*
 * Checks the recent-files list behind the Reopen menu: newest-first order, the MaxItems cap,
 * duplicate handling, change notifications and the captions built by DisplayName. Paths are
 * compared case-sensitively, and SetItems drops empty and repeated names.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "shell/documents/RecentFiles.h"

TEST(RecentFiles, NewestFirstEachNameOnceAtMostNine) {
  TRecentFiles list;
  int changes = 0;
  list.OnChange = [&] { ++changes; };
  EXPECT_TRUE(list.IsEmpty());
  for (int i = 1; i <= 10; ++i)
    list.Add(QString("/w/%1.php").arg(i));
  // Ten adds into a list capped at MaxItems keep the newest nine, so /w/1.php is dropped.
  ASSERT_EQ(list.Items().size(), TRecentFiles::MaxItems);
  EXPECT_EQ(list.Items().first(), "/w/10.php");
  EXPECT_EQ(list.Items().last(), "/w/2.php") << "the oldest went";
  // Each of the ten adds fired OnChange once.
  EXPECT_EQ(changes, 10);

  // An existing entry moves to the top and its older copy goes, which counts as the eleventh
  // change.
  list.Add("/w/5.php");
  EXPECT_EQ(list.Items().first(), "/w/5.php");
  EXPECT_EQ(list.Items().count("/w/5.php"), 1);
  list.Add("/w/5.php");
  EXPECT_EQ(changes, 11) << "the top entry again changes nothing";
  // Differing only by case, this is a new entry; the oldest is dropped and the size stays at the
  // cap.
  list.Add("/w/5.PHP");
  EXPECT_EQ(list.Items().size(), TRecentFiles::MaxItems) << "names differ by case";

  // Empty names and later repeats are dropped, and the first occurrences keep their order.
  list.SetItems({"/a.php", "", "/a.php", "[conn]/ftp://host/dir/b.php"});
  EXPECT_EQ(list.Items(), (QStringList{"/a.php", "[conn]/ftp://host/dir/b.php"}));
}

// A local file and an FTP copy of one name, or two folders' files, must not look alike in the Reopen menu.
TEST(RecentFiles, CaptionsTellFilesOfOneNameApart) {
  const QString home = QDir::homePath();
  const struct {
    QString file;
    QString caption;
  } cases[] = {
      {home + "/site/second.php", "second.php  (~/site)"},
      {"/srv/www/second.php", "second.php  (/srv/www)"},
      {"/second.php", "second.php  (/)"},
      {"[conn]Bftp://host/dir/second.php", "second.php  (ftp://host/dir)"},
      {"[conn]Aftp://host/second.php", "second.php  (ftp://host)"},
  };
  // A caption is the file name, two spaces and the folder in parentheses. The home folder shows as
  // "~", and the "[conn]" prefix and the character after it never appear.
  for (const auto& c : cases)
    EXPECT_EQ(TRecentFiles::DisplayName(c.file), c.caption) << c.file.toStdString();
  // Twenty "folder/" parts would give a folder text over a hundred characters.
  const QString deep = "/" + QString("folder/").repeated(20) + "x.php";
  const QString caption = TRecentFiles::DisplayName(deep);
  EXPECT_TRUE(caption.startsWith("x.php  (/folder/")) << caption.toStdString();
  EXPECT_LT(caption.size(), 80) << "long folders are shortened";
}
