/*
 * Tests the project file list helpers. They cover picking an icon index from an extension, turning
 * projects-file entries into display rows, renumbering FileN keys after removals, choosing which
 * selected rows to remove, refusing names that would break a single ini line, relinking missing
 * files from a chosen folder, and naming duplicates. Most tests write a Projects.ini into a
 * scratch folder and read it back through TProjectsFile, so they check what is really on disk.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "platform/core/PlatformError.h"
#include "shell/projects/ProjectFileList.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>

namespace {

// Builds a Proj1 section with count numbered entries, where entry k names /w/ plus the k-th letter
// and has comment c plus k; for example Entries(2) lists /w/a.php with c1 and /w/b.php with c2.
std::string Entries(int count) {
  std::string text = "[Proj1]\nProjectName=P\nProjectComments=\nActive=1\n";
  for (int k = 1; k <= count; ++k)
    text += "File" + std::to_string(k) + "Name=/w/" + char('a' + k - 1) + ".php\nFile" + std::to_string(k) +
            "Comments=c" + std::to_string(k) + "\n";
  return text;
}

} // namespace

TEST(ProjectFileList, IconFollowsTheExtension) {
  // Extensions match in any letter case; one that matches nothing gives 0, including the empty
  // extension and .ph, a prefix of a known one.
  const QStringList scripts{".php", ".HTML"};
  const struct {
    const char* Extension;
    int Image;
  } cases[] = {{".php", 4}, {".PHP", 4}, {".php5", 8}, {".inc", 9}, {".phtml", 10}, {".pimg", 11}, {".Txt", 1},
               {".jpeg", 2}, {".dll", 2}, {".html", 3}, {".xyz", 0}, {"", 0}, {".ph", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(GetFileImage(c.Extension, scripts), c.Image) << c.Extension;
}

TEST(ProjectFileList, RowsShowSizeDateAndCommentOfRealFiles) {
  const std::string dir = testsupport::MakeScratchDir("rows");
  ASSERT_TRUE(WriteStringToFile(dir + "/empty.php", ""));
  ASSERT_TRUE(WriteStringToFile(dir + "/big.v1.TXT", std::string(1025, 'x')));
  TProjectsFile file(dir + "/Projects.ini");
  // There is no File4Name, so reading stops at the gap and /after/a/gap.php is not listed, which
  // is why three rows come back.
  ASSERT_TRUE(WriteStringToFile(file.FileName(), "[P]\nFile1Name=" + dir + "/empty.php\nFile1Comments=a\\nb\\Sc\n"
                                                 "File2Name=" + dir + "/big.v1.TXT\n"
                                                 "File3Name=" + dir + "/gone.gif\nFile3Comments=\n"
                                                 "File5Name=/after/a/gap.php\n"));
  const std::vector<TProjectFileRow> rows = ReadProjectFileRows(file, "P", {".php"});
  ASSERT_EQ(rows.size(), 3u);
  const QString path = QString::fromStdString(dir) + "/";
  EXPECT_EQ(rows[0].Name, "empty.php");
  EXPECT_EQ(rows[0].Path, path);
  // An empty file shows 1KB and the 1025-byte file 2KB, while the missing file below shows 0KB.
  EXPECT_EQ(rows[0].Size, "1KB");
  EXPECT_FALSE(rows[0].Modified.isEmpty());
  // The stored comment is shown on one line: the escaped line break becomes a space and \S becomes
  // a backslash.
  EXPECT_EQ(rows[0].Comments, "a b\\c");
  EXPECT_EQ(rows[0].ImageIndex, 4);
  EXPECT_EQ(rows[1].Size, "2KB");
  // Only the text after the last dot counts as the extension, so big.v1.TXT gets the text icon
  // despite the inner dot and the upper case.
  EXPECT_EQ(rows[1].ImageIndex, 1);
  EXPECT_EQ(rows[2].FullName(), path + "gone.gif");
  EXPECT_EQ(rows[2].Size, "0KB");
  EXPECT_TRUE(rows[2].Missing());
  EXPECT_EQ(rows[2].ImageIndex, 2); // the list draws the missing icon over it
}

TEST(ProjectFileList, RemovingEntriesKeepsTheRestNumberedInOrder) {
  TProjectsFile file(testsupport::MakeScratchDir("remove") + "/Projects.ini");
  ASSERT_TRUE(WriteStringToFile(file.FileName(), Entries(5)));
  // next is the number the next entry would take; it starts at 6 for five entries and drops by one
  // per removal, ending at 4.
  int next = 6;
  // RowsToRemove returns rows from highest to lowest, so removing row 3 (d.php) before row 1
  // (b.php) keeps the lower row's number valid while entries above it shift down.
  for (const int row : RowsToRemove({{1, "/w/b.php"}, {3, "/w/d.php"}}, {}))
    RemoveProjectFileEntry(file, "Proj1", row, next);
  EXPECT_EQ(next, 4);
  EXPECT_EQ(file.ReadFileEntries("Proj1"),
            (std::vector<TProjectFileEntry>{{"/w/a.php", "c1"}, {"/w/c.php", "c3"}, {"/w/e.php", "c5"}}));
  // The freed top numbers lose both their Name and Comments keys, while the section's other keys
  // stay.
  EXPECT_FALSE(file.ReadValue("Proj1", "File4Comments"));
  EXPECT_FALSE(file.ReadValue("Proj1", "File5Name"));
  EXPECT_EQ(file.ReadValue("Proj1", "ProjectName"), "P");
}

TEST(ProjectFileList, KeepListSparesNamesListedExactlyOnce) {
  const std::vector<std::pair<int, QString>> selected{{0, "/a"}, {2, "/b"}, {5, "/c"}, {7, "/A"}};
  // /a is listed once in the keep list and is spared; /b is listed twice and is removed anyway,
  // and /A differs from /a in case and is removed; the result is in descending row order.
  EXPECT_EQ(RowsToRemove(selected, {"/a", "/b", "/b"}), (std::vector<int>{7, 5, 2}));
  EXPECT_EQ(RowsToRemove(selected, {}), (std::vector<int>{7, 5, 2, 0}));
}

TEST(ProjectFileList, ANameWithALineBreakIsRefusedAndNothingWritten) {
  TProjectsFile file(testsupport::MakeScratchDir("refuse") + "/Projects.ini");
  ASSERT_TRUE(WriteStringToFile(file.FileName(), Entries(1)));
  const std::string before = ReadFileToString(file.FileName());
  // The check happens before anything is written, so the file stays byte for byte as it was.
  EXPECT_THROW(WriteProjectFileEntry(file, "Proj1", 2, "/w/two\nlines.php"), EPlatformError);
  EXPECT_EQ(ReadFileToString(file.FileName()), before);
  // A leading space is kept as typed, and an empty comments key is written with the name.
  WriteProjectFileEntry(file, "Proj1", 2, " /w/blank.php");
  EXPECT_EQ(file.ReadValue("Proj1", "File2Name"), " /w/blank.php");
  EXPECT_EQ(file.ReadValue("Proj1", "File2Comments"), "");
}

TEST(ProjectFileList, MissingRowsAreFoundByNameInTheChosenFolder) {
  const QString dir = QString::fromStdString(testsupport::MakeScratchDir("found"));
  for (const char* name : {"a.php", "c.php"})
    ASSERT_TRUE(WriteStringToFile((dir + "/" + name).toStdString(), "x"));
  // A folder named d.php does not count as a found file.
  QDir(dir).mkdir("d.php");
  auto missing = [](const char* name) { return TProjectFileRow{name, "/old/", "0KB", "", "", 4}; };
  const std::vector<TProjectFileRow> rows{missing("a.php"), missing("b.php"), missing("c.php"), missing("d.php"),
                                          TProjectFileRow{"c.php", "/here/", "1KB", "today", "", 4}};
  // Row 0 is left out even though a.php exists in the folder, b.php has no file, d.php is a folder
  // and the last row is not missing, so only row 2 comes back with its new full path.
  EXPECT_EQ(MissingRowsFoundInFolder(rows, 0, dir), (std::vector<std::pair<int, QString>>{{2, dir + "/c.php"}}));
}

TEST(ProjectFileList, DuplicateNameStaysInTheFilesFolder) {
  // The copy stays in the same folder with "Copy of " before the name; the dot in the folder w.d
  // is not taken for an extension.
  EXPECT_EQ(DuplicateFileName("/w/site/a.php"), "/w/site/Copy of a.php");
  EXPECT_EQ(DuplicateFileName("/w.d/b"), "/w.d/Copy of b");
}
