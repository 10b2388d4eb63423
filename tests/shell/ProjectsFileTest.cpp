/*
 * Tests TProjectsFile and the comment encoding it stores. It covers escaping line breaks and
 * backslashes into one ini line, reading and writing values exactly as given, choosing the next
 * ProjN section number, cloning and adding sections, saving comments only when they change, and
 * where the file lives. The last test times reading and writing at two list sizes to check that
 * cost grows linearly with the number of entries.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/PlatformError.h"
#include "shell/projects/ProjectsFile.h"
#include "tests/support/CostGrowth.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Each label gets its own scratch folder; the path is returned so the caller can build a
// TProjectsFile on it.
std::string ProjectsFixture(const std::string& label, const std::string& content) {
  const std::string path = testsupport::MakeScratchDir(label) + "/Projects.ini";
  EXPECT_TRUE(WriteStringToFile(path, content));
  return path;
}

} // namespace

TEST(ProjectsFile, CommentsEscapeBackslashesBeforeLineBreaks) {
  struct Case { const char* plain; const char* stored; const char* oneLine; };
  const Case cases[] = {
      {"plain", "plain", "plain"},
      {"a\\nb", "a\\Snb", "a\\nb"}, // a typed backslash-n is no line break
      {"one\r\ntwo", "one\\ntwo", "one two"},
      {"C:\\web\\\r\n\\S", "C:\\Sweb\\S\\n\\SS", "C:\\web\\ \\S"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommentCript(c.plain), c.stored) << c.plain;
    EXPECT_EQ(CommentDeCript(c.stored), c.plain) << c.stored;
    EXPECT_EQ(CommentToOneLine(c.stored), c.oneLine) << c.stored;
  }
  // A lone LF, a lone CR and CR LF each become CR LF, so LF followed by CR counts as two breaks.
  EXPECT_EQ(LineBreaksToCrLf("a\nb\rc\r\nd\n\r"), "a\r\nb\r\nc\r\nd\r\n\r\n");
}

TEST(ProjectsFile, ValuesReadBackWhole) {
  TProjectsFile file(ProjectsFixture("values", ""));
  // Leading and trailing spaces, quotes, = and ; all come back unchanged, so nothing is trimmed or
  // unquoted.
  const std::string values[] = {"  indented", "trailing ", "\"quoted\"", "'single'", "\"open", "", "a=b;c", "_all_read_"};
  for (const std::string& value : values) {
    file.WriteValue("Proj1", "ProjectName", value);
    EXPECT_EQ(file.ReadValue("Proj1", "ProjectName"), value) << value;
  }
  // An absent key reads as nullopt, not as an empty string.
  EXPECT_EQ(file.ReadValue("Proj1", "Missing"), std::nullopt);
  // A line break would smuggle a second key into the section, so WriteValue throws and File2Name
  // never appears.
  EXPECT_THROW(file.WriteValue("Proj1", "File1Name", "a\nFile2Name=b"), EPlatformError);
  EXPECT_FALSE(file.ReadValue("Proj1", "File2Name"));
}

TEST(ProjectsFile, NewSectionNumber) {
  struct Case { const char* content; int number; };
  // proj and PROJ count in any letter case, so in the last case 8 is the highest number.
  const Case cases[] = {
      {"", 1},
      {"[Proj1]\n[Proj12]\n", 13},
      {"[Proj12]\n[Proj3]\n", 4},                 // the last section counts, not the highest
      {"[Proj2]\n[Proj3]\n[Proj1]\n", 4},         // last + 1 is taken: past the highest instead
      {"[Proj5]\n[MySite]\n", 6},                 // the last section has no number
      {"[Other]\n", 1},
      {"[proj4]\n[Abcd7]\n[PROJ8]\n[x]\n", 9},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TProjectsFile(ProjectsFixture("number", c.content)).NewSectionNumber(), c.number) << c.content;
}

TEST(ProjectsFile, CloneCopiesEntriesAsStored) {
  const std::string path = ProjectsFixture("clone", "[Proj1]\nProjectName=Site\nProjectComments=line\\nnext\\S\n"
                                                    "Active=1\nFile1Name=/w/a.php\nFile1Comments=x\\ny\n"
                                                    "File2Name=\" /w/b.php \"\nFile2Comments=\n"
                                                    "File3Name=/w/c.php\nFile5Name=/w/gap.php\n");
  TProjectsFile file(path);
  // The copy is written raw: comments stay escaped, Active is copied, and the list stops at the
  // gap before File5.
  const TProjectTab copy = file.CloneProjectSection({"Proj1", "Site"});
  EXPECT_EQ(copy, (TProjectTab{"Proj2", "Copy of Site"}));
  EXPECT_EQ(file.ReadValue("Proj2", "ProjectName"), "Copy of Site");
  EXPECT_EQ(file.ReadValue("Proj2", "ProjectComments"), "line\\nnext\\S");
  EXPECT_EQ(file.ReadValue("Proj2", "Active"), "1");
  EXPECT_EQ(file.ReadFileEntries("Proj2"), file.ReadFileEntries("Proj1"));
  ASSERT_EQ(file.ReadFileEntries("Proj2").size(), 3u);
  EXPECT_EQ(file.ReadFileEntries("Proj2")[1].Name, " /w/b.php ");
  EXPECT_EQ(file.ReadFileEntries("Proj2")[2].Comments, ""); // File3 had no comment key
  EXPECT_FALSE(file.ReadValue("Proj2", "File5Name"));
}

TEST(ProjectsFile, AddWritesANewCurrentProject) {
  // The new section takes the next number, the caption Project plus that number, an empty comment
  // and Active=1.
  TProjectsFile file(ProjectsFixture("add", "[Proj1]\nProjectName=A\nActive=1\n"));
  EXPECT_EQ(file.AddProjectSection(), (TProjectTab{"Proj2", "Project2"}));
  EXPECT_EQ(file.Sections(), (std::vector<std::string>{"Proj1", "Proj2"}));
  EXPECT_EQ(file.ReadValue("Proj2", "ProjectComments"), "");
  EXPECT_EQ(file.ReadValue("Proj2", "Active"), "1");
}

TEST(ProjectsFile, CommentsAreWrittenOnlyWhenChanged) {
  TProjectsFile file(ProjectsFixture("comments", "[Proj1]\nProjectComments=a\\nb\nFile1Name=/w/a.php\n"));
  // Each save returns whether it wrote; the typed LF compares equal to the stored \n, so nothing
  // is written.
  EXPECT_FALSE(file.SaveProjectComments("Proj1", "a\nb")); // the box's line breaks compare as CR LF
  EXPECT_TRUE(file.SaveProjectComments("Proj1", "a\nb\\c"));
  EXPECT_EQ(file.ReadValue("Proj1", "ProjectComments"), "a\\nb\\Sc");
  EXPECT_TRUE(file.SaveFileComments("Proj1", 1, "x\ry"));
  EXPECT_EQ(file.ReadValue("Proj1", "File1Comments"), "x\\ny");
  // There is no File2Name, so there is no file 2 and nothing is written.
  EXPECT_FALSE(file.SaveFileComments("Proj1", 2, "no such file"));
  EXPECT_FALSE(file.ReadValue("Proj1", "File2Comments"));
}

TEST(ProjectsFile, LivesInTheDataFolder) {
  // The path is the data folder plus the bare file name, so GetAppDataDir must end in a separator.
  EXPECT_EQ(ProjectsIniPath(), GetAppDataDir() + "Projects.ini");
}

// Reading a project's list looks each key up: a file of many entries must be read in one pass, not once per key
// (16,000 entries took over a minute when every lookup scanned the file). Writing keys both new and stored is one
// pass too, the new ones after the section's last entry.
TEST(ProjectsFile, ListOfSixteenThousandFilesReadsInLinearTime) {
  // One fixture size: its file content, the file over it, the values the write step stores, and
  // the entries the read step returned.
  struct TList {
    int Files = 0;
    std::string Content;
    // Starts on an empty path and is replaced once the fixture file has been written.
    TProjectsFile File{""};
    std::vector<std::pair<std::string, std::string>> Values;
    std::vector<TProjectFileEntry> Entries;
  };
  const auto list = [](int files) {
    TList list;
    list.Files = files;
    list.Content = "[Proj1]\r\nProjectName=Big\r\nActive=1\r\n";
    for (int k = 1; k <= files; ++k)
      list.Content += "File" + std::to_string(k) + "Name=/w/src/f" + std::to_string(k) + ".php\r\nFile" +
                      std::to_string(k) + "Comments=c" + std::to_string(k) + "\r\n";
    // A second section after a blank line checks that writes into Proj1 neither spill into Proj2
    // nor lose it.
    list.Content += "\r\n[Proj2]\r\nProjectName=After\r\n";
    list.File = TProjectsFile(ProjectsFixture("large", list.Content));
    // The values mix comments for existing entries, in reverse order, with names past the end; for
    // 4000 files that is File4000Comments down to File1Comments, then File4001Name to
    // File8000Name.
    for (int k = files; k >= 1; --k)
      list.Values.emplace_back(TProjectsFile::FileCommentsKey(k), "d");
    for (int k = files + 1; k <= 2 * files; ++k)
      list.Values.emplace_back(TProjectsFile::FileNameKey(k), "/w/new" + std::to_string(k) + ".php");
    return list;
  };
  TList quarter = list(4000);
  TList full = list(16000);
  std::vector<testsupport::TMeasuredWork> works;
  // Each work pairs a setup that rewrites the fixture, so every turn starts from the same file,
  // with the timed step; the two reads come first and the two writes second, and least keeps that
  // order.
  for (TList* measured : {&quarter, &full})
    works.push_back({[measured] { EXPECT_TRUE(WriteStringToFile(measured->File.FileName(), measured->Content)); },
                     [measured] { measured->Entries = measured->File.ReadFileEntries("Proj1"); }});
  for (TList* measured : {&quarter, &full})
    works.push_back({[measured] { EXPECT_TRUE(WriteStringToFile(measured->File.FileName(), measured->Content)); },
                     [measured] { measured->File.WriteValues("proj1", measured->Values); }});
  const std::vector<double> least = testsupport::LeastCpuSecondsInTurns(works);

  for (const TList* measured : {&quarter, &full}) {
    const int files = measured->Files;
    SCOPED_TRACE(std::to_string(files) + " files");
    EXPECT_EQ(measured->Entries.size(), static_cast<size_t>(files));
    if (!measured->Entries.empty()) {
      EXPECT_EQ(measured->Entries.back(),
                (TProjectFileEntry{"/w/src/f" + std::to_string(files) + ".php", "c" + std::to_string(files)}));
    }
    // After the write, every comment reads as d and the new names are appended without comments,
    // doubling the list.
    const std::vector<TProjectFileEntry> grown = measured->File.ReadFileEntries("Proj1");
    EXPECT_EQ(grown.size(), static_cast<size_t>(2 * files));
    if (!grown.empty()) {
      EXPECT_EQ(grown[0], (TProjectFileEntry{"/w/src/f1.php", "d"}));
      EXPECT_EQ(grown.back(), (TProjectFileEntry{"/w/new" + std::to_string(2 * files) + ".php", ""}));
    }
    EXPECT_EQ(measured->File.ReadValue("Proj2", "ProjectName"), "After");
  }
  // The full list has four times the entries of the quarter list, so its time should grow about
  // fourfold, not sixteenfold.
  EXPECT_TRUE(testsupport::GrowsLinearly(least[0], least[1])) << "each lookup reads through the file again";
  EXPECT_TRUE(testsupport::GrowsLinearly(least[2], least[3])) << "writing";
}
