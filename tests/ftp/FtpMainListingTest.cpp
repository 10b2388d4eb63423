// The browser's filters, item images, listing rows and the names it hands on.
#include <gtest/gtest.h>

#include "ftp/windows/FtpMainListing.h"

namespace {

// The filters are taken by position, so these tests rely on FtpFileFilters keeping this order: all
// supported first, then PHP, HTML, text, XML, and all files last.
const QString AllSupported = FtpFileFilters()[0];
const QString Php = FtpFileFilters()[1];
const QString Html = FtpFileFilters()[2];
const QString Text = FtpFileFilters()[3];
const QString Xml = FtpFileFilters()[4];
const QString AllFiles = FtpFileFilters()[5];

// The cases show a case-sensitive search for an extension anywhere in the name rather than at its
// end: "since.txt" and "page.phtml" pass the PHP filter, but "INDEX.PHP" does not.
TEST(FtpMainListing, FiltersLookForEachExtensionInTheName) {
  struct Case {
    const QString& Filter;
    const char* Name;
    bool Passes;
  } cases[] = {
      {Php, "index.php", true},   {Php, "since.txt", true},  {Php, "INDEX.PHP", false}, {Php, "page.phtml", true},
      {Html, "a.htm", true},      {Html, "b.html", true},    {Html, "c.php", false},    {Text, "notes.txt", true},
      {Text, "notes.tx", false},  {Xml, "a.xsl", true},      {Xml, "a.json", false},    {AllFiles, "anything", true},
      {AllSupported, "a.inc", true}, {AllSupported, "photo.jpg", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesFileFilter(c.Filter, c.Name), c.Passes) << c.Filter.toStdString() << " / " << c.Name;
}

// Unlike the filters, the image ignores case ("RUN.BAT", "readme.TXT"). A name such as "x" that is
// shorter than four characters, or one with an unknown ending, gets the plain file image.
TEST(FtpMainListing, FileImagesFollowTheLastFourCharacters) {
  struct Case {
    const char* Name;
    int Image;
  } cases[] = {{"setup.exe", fiiProgram}, {"RUN.BAT", fiiProgram}, {"readme.TXT", fiiText}, {"site.tgz", fiiArchive},
               {"a.zip", fiiArchive},     {"index.php", fiiFile},  {"x", fiiFile}};
  for (const Case& c : cases) EXPECT_EQ(FtpFileImage(c.Name), c.Image) << c.Name;
}

// The "." and ".." lines make no rows and only the empty-caption parent row leads. The folder
// comes next, then file and link in the order the server sent them, and photo.jpg is dropped by
// the PHP filter.
TEST(FtpMainListing, RowsAreParentThenFoldersThenLinksAndFilteredFilesInServerOrder) {
  const IListEntries listing = IListEntries::Parse(
      "drwxr-xr-x 2 u g 4096 Jan 01 10:00 .\r\n"
      "drwxr-xr-x 2 u g 4096 Jan 01 10:00 ..\r\n"
      "-rw-r--r-- 1 u g 14 Jan 01 10:00 index.php\r\n"
      "lrwxrwxrwx 1 u g 3 Jan 01 10:00 www -> sub\r\n"
      "-rw-r--r-- 1 u g 7 Jan 01 10:00 photo.jpg\r\n"
      "drwxr-xr-x 2 u g 4096 Jan 01 10:00 sub\r\n");
  const std::vector<TFtpListRow> rows = MakeListingRows(listing, "/site", Php);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].Caption, "");
  EXPECT_EQ(rows[0].Image, fiiParent);
  EXPECT_EQ(rows[1].Caption, "sub");
  EXPECT_EQ(rows[1].Image, fiiFolder);
  EXPECT_EQ(rows[1].Permissions, "rwxr-xr-x");
  EXPECT_EQ(rows[2].Permissions, "rw-r--r--");
  EXPECT_EQ(rows[2].Caption, "index.php");
  EXPECT_EQ(rows[2].Size, "14");
  EXPECT_EQ(rows[2].Data, "/site/index.php");
  // A link keeps its target ("sub") as Data, while a file's Data is its full path joined to the
  // folder.
  EXPECT_EQ(rows[3].Caption, "www");
  EXPECT_EQ(rows[3].Image, fiiLink);
  EXPECT_EQ(rows[3].Data, "sub");

  // With all files shown, photo.jpg is the last row, and joining it to "/" must not give
  // "//photo.jpg".
  EXPECT_EQ(MakeListingRows(listing, "/", AllFiles).back().Data, "/photo.jpg") << "no double slash at the root";
}

// Nine characters as ls shows them. A setuid, setgid or sticky bit takes the matching execute
// slot, lowercase when that execute bit is set and uppercase when not: 02644 has no group execute,
// so it gives "S".
TEST(FtpMainListing, PermissionsReadAsLsShowsThem) {
  const struct {
    int mode;
    const char* text;
  } cases[] = {{0755, "rwxr-xr-x"}, {0644, "rw-r--r--"}, {0, "---------"}, {04755, "rwsr-xr-x"},
               {02644, "rw-r-Sr--"}, {01777, "rwxrwxrwt"}, {01776, "rwxrwxrwT"}};
  for (const auto& c : cases) EXPECT_EQ(FtpPermissionsText(c.mode), c.text) << c.mode;
  // Round trip: the permissions parsed from a listing line render back to that line's text without
  // its first, type character.
  for (const char* text : {"drwxrwxrwt", "-rwsr-x---", "-rw-r-S---"}) {
    const IListEntries listing = IListEntries::Parse(QString(text) + " 1 u g 3 Jan 01 10:00 name\r\n");
    ASSERT_EQ(listing.Count(), 1) << text;
    EXPECT_EQ(FtpPermissionsText(listing.Item(1).Permissions), QString(text).mid(1)) << "the listing's own text";
  }
  // A DOS-style listing has no permission column, so its rows carry empty text.
  const IListEntries dos = IListEntries::Parse("01-01-24  10:00AM       <DIR>          sub\r\n");
  ASSERT_EQ(dos.Format(), ftpListDos);
  EXPECT_EQ(MakeListingRows(dos, "/", AllFiles).back().Permissions, "") << "DOS listings have none";
}

// Both a listing of only dot entries and one whose format cannot be read still give the parent
// row, so the user can always leave the folder.
TEST(FtpMainListing, DotEntriesAloneAndUnreadableListingsGiveTheParentRowOnly) {
  const IListEntries dots = IListEntries::Parse("drwxr-xr-x 2 u g 4096 Jan 01 10:00 .\r\n"
                                                "drwxr-xr-x 2 u g 4096 Jan 01 10:00 ..\r\n");
  EXPECT_EQ(MakeListingRows(dots, "/", AllFiles).size(), 1u);
  const IListEntries unknown = IListEntries::Parse("this is no listing\r\n");
  ASSERT_EQ(unknown.Format(), ftpListUnknown);
  EXPECT_EQ(MakeListingRows(unknown, "/", AllFiles).size(), 1u);
}

// The name is trimmed and, if it has no extension, given the filter's first extension. All files
// adds none, and an existing extension is kept even when the filter does not list it ("notes.md"
// under PHP).
TEST(FtpMainListing, UploadNamesWithoutExtensionTakeTheFiltersFirst) {
  EXPECT_EQ(CompleteUploadName("notes", Html), "notes.htm");
  EXPECT_EQ(CompleteUploadName(" untitled-1 ", AllSupported), "untitled-1.php");
  EXPECT_EQ(CompleteUploadName("notes", AllFiles), "notes");
  EXPECT_EQ(CompleteUploadName("notes.md", Php), "notes.md");
}

// Names beginning with ".." are allowed when they are more than "..". Empty, "." and "..", any
// slash or backslash, and CR/LF, which could put a second command on the line, are all refused.
TEST(FtpMainListing, OnlyPlainNamesArePicked) {
  for (const char* name : {"a.php", "my file.txt", "..hidden", "a.b.c"}) EXPECT_TRUE(IsPlainRemoteName(name)) << name;
  for (const char* name : {"", ".", "..", "../../.bashrc", "sub/a.php", "/etc/passwd", "..\\x", "a\r\nDELE b"})
    EXPECT_FALSE(IsPlainRemoteName(name)) << name;
}

TEST(FtpMainListing, DocumentNamesCarryConnectionModeHostFolderAndFile) {
  EXPECT_EQ(FtpDocumentName("Site", u' ', "ftp.example.com", "/www", "a.php"), "[Site] ftp://ftp.example.com/www/a.php");
  EXPECT_EQ(FtpDocumentName("Site", QChar(30), "h", "/", "a.php"), QString("[Site]") + QChar(30) + "ftp://h//a.php");
  EXPECT_EQ(FtpTransferMode(0).ModeChar, u' ');
  EXPECT_EQ(FtpTransferMode(1).Type, 0);
  EXPECT_EQ(JoinRemotePath("/a/", "b"), "/a/b");
}

} // namespace
