// The transfer window's entries, cache names and texts.
#include <gtest/gtest.h>

#include "ftp/windows/FtpMainListing.h"
#include "ftp/windows/FtpTransferEntry.h"

namespace {

// Only the name differs between the connections built here.
TFtpConnection Named(const char* name) { return {name, "h", "u", "", "/", "21", "0", "N", "0", "N"}; }

// Entries with this character after the bracketed name, instead of a space, parse as not binary in
// the cases below.
const QString Ascii = QString(QChar(30));

TEST(FtpTransferEntry, ConnectionIsFoundByTrimmedNameWithoutRegardToCase) {
  // Index 0 is the blank name; " my site " matches "My Site" after trimming and case folding.
  const std::vector<TFtpConnection> connections = {Named(""), Named(" my site "), Named("Other")};
  EXPECT_EQ(FindConnection(connections, "[My Site] ftp://h/a.php{-1}"), 1);
  EXPECT_EQ(FindConnection(connections, "[other] ftp://h/a.php{-1}"), 2);
  EXPECT_EQ(FindConnection(connections, "[Nope] ftp://h/x{-1}"), -1);
  // A deleted record (blank name) is never found, not even by an entry without a name.
  EXPECT_EQ(FindConnection(connections, "[] ftp://h/x{-1}"), -1);
  EXPECT_EQ(EntryConnectionName("[Nope] ftp://h/x{-1}"), "Nope");
}

TEST(FtpTransferEntry, DocumentNameModeAndSheetIndex) {
  struct Case {
    QString entry;
    QString name;
    bool binary;
    int sheet;
  } cases[] = {
      {"[Site] ftp://h/dir/a.php{-1}", "[Site] ftp://h/dir/a.php", true, -1},
      {"[Site]" + Ascii + "ftp://h/dir/a.php{3}", "[Site]" + Ascii + "ftp://h/dir/a.php", false, 3},
      // A space elsewhere does not make an ASCII document binary.
      {"[My Site]" + Ascii + "ftp://h/my file.txt{0}", "[My Site]" + Ascii + "ftp://h/my file.txt", false, 0},
      // Only the trailing index is taken off, so a "{" in a file name stays.
      {"[S] ftp://h/a{b}.php{2}", "[S] ftp://h/a{b}.php", true, 2},
      {"[S] ftp://h/a.php", "[S] ftp://h/a.php", true, -1},
  };
  // ParseEntry returns the entry without its trailing braces, and EntrySheetIndex gives -1 when
  // there are none.
  for (const Case& c : cases) {
    // Starting from the opposite value proves ParseEntry wrote the mode.
    bool binary = !c.binary;
    EXPECT_EQ(ParseEntry(c.entry, binary), c.name) << c.entry.toStdString();
    EXPECT_EQ(binary, c.binary) << c.entry.toStdString();
    EXPECT_EQ(EntrySheetIndex(c.entry), c.sheet) << c.entry.toStdString();
  }
}

TEST(FtpTransferEntry, RemoteFolderAndFile) {
  struct Case {
    QString entry;
    QString folder;
    QString file;
  } cases[] = {
      {"[Site] ftp://h/dir/a.php{-1}", "/dir", "a.php"},
      {"[Site] ftp://h/a.php{-1}", "/", "a.php"},
      {" [Site] ftp://h/x/y/z.txt{4} ", "/x/y", "z.txt"},
      // The file's name inside the folder's name is no reason to cut the folder.
      {"[Site] ftp://h/data/a{-1}", "/data", "a"},
      {"[Site] ftp://h/A.PHP/a.php{-1}", "/A.PHP", "a.php"},
      {"[Site] ftp://h/dir\\sub\\b.php{-1}", "/dir/sub", "b.php"},
      {"[Site] ftp://h/dir/..{-1}", "/dir", ".."},
      {"[Site] ftp://h{-1}", "/", ""},
  };
  // Folder and file split at the last slash after backslashes become slashes and outer spaces are
  // trimmed; an entry with no path gives "/" and an empty file name.
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractRemoteDir(c.entry), c.folder) << c.entry.toStdString();
    EXPECT_EQ(ExtractRemoteFile(c.entry), c.file) << c.entry.toStdString();
  }
}

TEST(FtpTransferEntry, CacheNamesStayInsideTheCacheFolder) {
  EXPECT_EQ(FtpCachePath("a.php"), FtpCacheFolder() + "a.php");
  // Empty names, dot names, separators and line breaks give an empty path rather than one that
  // leaves the folder.
  for (const QString& bad : {QString(), QString(".."), QString("."), QString("../x"), QString("a\\b"),
                             QString("a\nb")})
    EXPECT_TRUE(FtpCachePath(bad).isEmpty()) << bad.toStdString();
  // A dated copy's name is the stamp, a dash and the file name.
  EXPECT_EQ(FtpDatedCopyPath("a.php", "2024-01-02-03-04-05"), FtpCacheFolder() + "2024-01-02-03-04-05-a.php");
}

TEST(FtpTransferEntry, RateText) {
  // The expected texts match whole bytes per millisecond times 1000, truncated again at each unit:
  // 2000 bytes in 1000 ms is 2 per ms, 2000 per second, 1 KB; 3 * 1048576 bytes is 3145 per ms,
  // 3145000 per second, under 3 MB, so 2 MBps. Under 1024 per second stays in bytes.
  EXPECT_EQ(FtpRateText(2000, 1000), "1 KBps");
  EXPECT_EQ(FtpRateText(1000, 1000), "1000 Bps");
  EXPECT_EQ(FtpRateText(3000, 1000), "2 KBps");
  EXPECT_EQ(FtpRateText(3 * 1048576, 1000), "2 MBps");
  EXPECT_EQ(FtpRateText(500, 1000), "");      // below one byte a millisecond
  EXPECT_EQ(FtpRateText(100, 0), "");
}

TEST(FtpTransferEntry, StatusAndUploadTexts) {
  struct Case {
    const char* lastLine;
    bool uploading;
    const char* status;
  };
  // 226 is complete in either direction; a 150 or a line with no code is in progress by direction;
  // 4xx and 5xx fail; "2260" is not read as 226.
  for (const Case& c : {Case{"226 Transfer complete.", false, " Status: Transfer Complete."},
                        Case{"226 Transfer complete.", true, " Status: Transfer Complete."},
                        Case{"150 Opening", false, " Status: Loading..."},
                        Case{"150 Opening", true, " Status: Uploading..."},
                        Case{"Connecting ...", true, " Status: Uploading..."},
                        Case{"530 Login incorrect.", false, " Status: Transfer Failed."},
                        Case{"425 Can't open data connection.", true, " Status: Transfer Failed."},
                        Case{"2260 bytes", false, " Status: Loading..."}})
    EXPECT_EQ(FtpTransferStatusText(c.lastLine, c.uploading), c.status) << c.lastLine << (c.uploading ? " up" : " down");
  // The warning names the reply's code and the remote path.
  const QString warning = FtpUploadWarningText("553 Can't open that file: Permission denied", "/dir/a.php");
  EXPECT_TRUE(warning.startsWith("Saving error (553). The user does not have upload permissions.\n"));
  EXPECT_TRUE(warning.contains("\nThe file /dir/a.php was not saved\n"));
  EXPECT_TRUE(FtpInternalErrorText().startsWith("Internal error: Temporary file doesn't exist."));
}

} // namespace
