// Listing lines of several servers to entry fields.
#include <gtest/gtest.h>

#include "ftp/control/FtpListing.h"

namespace {

// One listing line and the fields expected from it. Permissions are octal mode bits and are 0 for
// DOS lines, which carry none; Size is 0 where the line gives no byte count.
struct ListingCase {
  const char* line;
  const char* name;
  const char* type;
  qint64 size;
  const char* date;
  int permissions;
  const char* linkTarget;
};

// Runs of spaces inside dates collapse to one ("Jun  1  2020" gives "Jun 1 2020"), while names
// keep theirs ("a  b.txt"). A mark after the mode ("+", "@") is tolerated. "rwxrwsrwt" gives 0777
// plus setgid 02000 plus sticky 01000, that is 03777. A device's "8,   0" gives size 0.
const ListingCase kCases[] = {
    // vsftpd: numeric owner and group
    {"-rw-r--r--    1 1000     1000         1234 Jan 05 12:30 index.php", "index.php", "F", 1234, "Jan 05 12:30", 0644, ""},
    {"drwxr-xr-x    2 0        0            4096 Mar 14  2021 old site", "old site", "D", 4096, "Mar 14 2021", 0755, ""},
    // pyftpdlib
    {"-rw-rw-r--   1 owner    group          42 Feb 29 09:05 a  b.txt", "a  b.txt", "F", 42, "Feb 29 09:05", 0664, ""},
    // proftpd with ACL mark, no group column
    {"-rwxr-x---+  1 www           98765 Dec 31 23:59 run.sh", "run.sh", "F", 98765, "Dec 31 23:59", 0750, ""},
    {"lrwxrwxrwx   1 root root 11 Jun  1  2020 current -> releases/12", "current", "L", 11, "Jun 1 2020", 0777, "releases/12"},
    {"crw-rw----   1 root disk  8,   0 May  2 10:00 sda", "sda", "C", 0, "May 2 10:00", 0660, ""},
    {"srwxr-xr-x   1 root root       0 May  2 10:00 mysql.sock", "mysql.sock", "S", 0, "May 2 10:00", 0755, ""},
    {"prw-------   1 root root       0 May  2 10:00 fifo", "fifo", "P", 0, "May 2 10:00", 0600, ""},
    {"drwxrwsrwt@  3 root root    4096 Aug  8 08:08 shared", "shared", "D", 4096, "Aug 8 08:08", 03777, ""},
    {"-rw-r--r--   1 user group  512 2023-01-15 10:30 iso.txt", "iso.txt", "F", 512, "2023-01-15 10:30", 0644, ""},
    // IIS / DOS
    {"01-15-24  10:30AM       <DIR>          Program Files", "Program Files", "D", 0, "01-15-24 10:30AM", 0, ""},
    {"12-01-2023  09:05PM              1024 read me.txt", "read me.txt", "F", 1024, "12-01-2023 09:05PM", 0, ""},
};

TEST(FtpListing, LinesOfEachServerGiveTheirFields) {
  for (const ListingCase& c : kCases) {
    SCOPED_TRACE(c.line);
    // Each line is parsed alone and must give exactly one entry; Item counts from 1.
    const IListEntries listing = IListEntries::Parse(QString::fromUtf8(c.line));
    ASSERT_EQ(listing.Count(), 1);
    const TFtpListEntry& entry = listing.Item(1);
    EXPECT_EQ(entry.Name.toStdString(), c.name);
    EXPECT_EQ(entry.EntryType.toStdString(), c.type);
    EXPECT_EQ(entry.Size, c.size);
    EXPECT_EQ(entry.Date.toStdString(), c.date);
    EXPECT_EQ(entry.Permissions, c.permissions);
    EXPECT_EQ(entry.LinkTarget.toStdString(), c.linkTarget);
  }
}

TEST(FtpListing, LinesWithoutANameAreSkipped) {
  // Each line has an empty name, or only an arrow with or without a target, and must be dropped
  // rather than entered with a blank name.
  const char* const lines[] = {
      "lrwxrwxrwx 7 Jan 1 1:00  -> ",
      "lrwxrwxrwx 1 root root 11 Jun  1  2020  -> releases/12",
      "lrwxrwxrwx 1 root root 11 Jun  1  2020    -> ",
      "-rw-r--r-- 1 u g 42 Jan  5 12:30    ",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    // A valid line follows each bad one over CRLF, so a count of 1 named kept.php shows that the
    // parser carries on past the dropped line.
    const QString text = QString::fromUtf8(line) + "\r\n-rw-r--r-- 1 u g 1 Jan  5 12:30 kept.php\r\n";
    const IListEntries listing = IListEntries::Parse(text);
    ASSERT_EQ(listing.Count(), 1);
    EXPECT_EQ(listing.Item(1).Name, "kept.php");
  }
}

TEST(FtpListing, TotalLinesAndDotEntriesAreKeptApart) {
  // "total 8" yields no entry and still leaves the format Unix; "." and ".." are kept as entries,
  // in listed order.
  const IListEntries listing = IListEntries::Parse(
      "total 8\r\n"
      "drwxr-xr-x   2 u g 4096 Jan  1 00:00 .\r\n"
      "drwxr-xr-x   3 u g 4096 Jan  1 00:00 ..\r\n");
  EXPECT_EQ(listing.Format(), ftpListUnix);
  ASSERT_EQ(listing.Count(), 2);
  EXPECT_EQ(listing.Item(1).Name, ".");
  EXPECT_EQ(listing.Item(2).Name, "..");
}

TEST(FtpListing, UnknownTextKeepsOnlyTheRawText) {
  // No known layout: the format is unknown and there are no entries, yet Text returns the input
  // unchanged for display.
  const QString text = "+i8388621.29609,m824255902,/,\tdev\r\n";
  const IListEntries listing = IListEntries::Parse(text);
  EXPECT_EQ(listing.Format(), ftpListUnknown);
  EXPECT_EQ(listing.Count(), 0);
  EXPECT_EQ(listing.Text(), text);
}

TEST(FtpListing, EmptyFolderIsRecognisedAndEmpty) {
  // Empty input counts as a recognised listing, so an empty folder is told apart from unreadable
  // text.
  const IListEntries listing = IListEntries::Parse("");
  EXPECT_NE(listing.Format(), ftpListUnknown);
  EXPECT_EQ(listing.Count(), 0);
}

TEST(FtpListing, DosListingReportsItsFormat) {
  // A single DOS line with <DIR> is enough to choose the DOS format.
  const IListEntries listing = IListEntries::Parse("01-15-24  10:30AM       <DIR>          www\r\n");
  EXPECT_EQ(listing.Format(), ftpListDos);
}

} // namespace
