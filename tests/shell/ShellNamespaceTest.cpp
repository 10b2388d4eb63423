/*
 * Exercises the folder listing and path helpers of ShellNamespace against a scratch folder built
 * fresh for each test. The fixture lays out plain and dot-named files and folders, a link to a
 * folder and a link to nothing. With these, ListFolder is checked for visibility options, masks,
 * add events and the probe form that stops early. Other tests cover the nearest existing folder,
 * renaming within a folder, joining and cleaning paths, and the places listed under the computer.
 */
#include <gtest/gtest.h>

#include "shell/explorers/ShellNamespace.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// ASSERT_TRUE returns from this helper only, so a failed open lets the calling test run on with
// the file missing.
void WriteFile(const QString& path, const QByteArray& content = "x") {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(content);
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  // An unreadable file gives "<missing>", which no written content equals, so a failed comparison
  // prints a readable value.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// sub/ .hiddendir/ a.php b.txt .hidden.php linkdir -> sub, broken -> nowhere
class ShellNamespace : public testing::Test {
protected:
  void SetUp() override {
    // Each test gets its own scratch folder, so renames in one test cannot affect another.
    Dir = QString::fromStdString(testsupport::MakeScratchDir("namespace"));
    QDir(Dir).mkdir("sub");
    QDir(Dir).mkdir(".hiddendir");
    WriteFile(Dir + "/a.php", "12345");
    WriteFile(Dir + "/b.txt");
    WriteFile(Dir + "/.hidden.php");
    // linkdir points at sub, while broken points at a name that is never created.
    QFile::link(Dir + "/sub", Dir + "/linkdir");
    QFile::link(Dir + "/nowhere", Dir + "/broken");
  }

  // all is passed through to ListFolder. The names are sorted so the expectations do not depend on
  // listing order.
  QStringList Names(const TShellItemFilter& filter, bool all = true) const {
    QStringList names;
    for (const TShellItem& item : ListFolder(Dir, filter, all))
      names << item.Name;
    names.sort();
    return names;
  }

  QString Dir;
};

} // namespace

TEST_F(ShellNamespace, OptionsAndMasksChooseWhatAFolderLists) {
  TFileMaskList phpOnly;
  // One mask list serves every row, and FileMaskUse decides whether it applies.
  phpOnly.SetFileMask("*.php");
  struct Case {
    const char* Label;
    TVisOptions Options;
    bool MaskUse;
    QStringList Expected;
  } const cases[] = {
      {"folders", TF_FOLDERS, false, {"linkdir", "sub"}},
      {"folders, hidden", TF_FOLDERS | TF_HIDDEN, false, {".hiddendir", "linkdir", "sub"}},
      {"files", TF_NONFOLDERS, false, {"a.php", "b.txt", "broken"}},
      {"files, masked", TF_NONFOLDERS, true, {"a.php"}},
      {"all, masked, hidden", TF_FOLDERS | TF_NONFOLDERS | TF_HIDDEN, true,
       {".hidden.php", ".hiddendir", "a.php", "linkdir", "sub"}},
  };
  // The rows show several rules. Masks touch files only. Dot-named items need TF_HIDDEN. linkdir
  // counts as a folder and broken as a file.
  for (const Case& c : cases) {
    TShellItemFilter filter;
    filter.Options = c.Options;
    filter.Masks = &phpOnly;
    filter.FileMaskUse = c.MaskUse;
    EXPECT_EQ(Names(filter), c.Expected) << c.Label;
  }
}

TEST_F(ShellNamespace, ItemsCarryTheirAttributesAndSizes) {
  TShellItemFilter filter;
  filter.Options = TF_FOLDERS | TF_NONFOLDERS;
  const std::vector<TShellItem> items = ListFolder(Dir, filter, true);
  // find dereferences the search result, so every name asked for must be in the listing.
  auto find = [&](const char* name) {
    return *std::find_if(items.begin(), items.end(), [&](const TShellItem& i) { return i.Name == name; });
  };
  EXPECT_EQ(find("a.php").Path, Dir + "/a.php");
  // Size 5 is the length of the "12345" written in SetUp.
  EXPECT_EQ(find("a.php").Size, 5);
  EXPECT_GT(find("a.php").Modified, 0);
  EXPECT_TRUE(find("a.php").IsFile());
  EXPECT_TRUE(find("linkdir").IsFolder());
  // A link to a folder is a folder and also carries SFGAO_LINK.
  EXPECT_TRUE(find("linkdir").Attributes & SFGAO_LINK);
  EXPECT_TRUE(find("broken").IsFile()) << "a link to nothing is listed as a file";
  EXPECT_FALSE(find("sub").Attributes & SFGAO_LINK);
}

TEST_F(ShellNamespace, AddEventsMayRefuseAndAProbeStopsAtTheFirstAccepted) {
  QStringList asked;
  TShellItemFilter filter;
  filter.Options = TF_FOLDERS | TF_NONFOLDERS;
  // The events receive full paths, hence the "/sub" suffix check; setting allow false leaves the
  // item out.
  filter.OnDirAdd = [&](const QString& name, uint32_t attributes, bool& allow) {
    asked << name;
    EXPECT_TRUE(attributes & SFGAO_FOLDER);
    allow = !name.endsWith("/sub");
  };
  filter.OnFileAdd = [&](const QString& name, uint32_t, bool& allow) {
    asked << name;
    allow = name.endsWith(".php");
  };
  // OnDirAdd refuses sub, and OnFileAdd refuses b.txt and broken, which leaves a.php and linkdir.
  // The dot-named entries are out because TF_HIDDEN is off.
  EXPECT_EQ(Names(filter), QStringList({"a.php", "linkdir"}));
  EXPECT_TRUE(asked.contains(Dir + "/b.txt")) << "events get the full path";

  // With all false the listing stops at the first accepted item, so at most one comes back. An
  // empty folder or a missing one gives none.
  EXPECT_EQ(ListFolder(Dir, filter, false).size(), 1u);
  EXPECT_TRUE(ListFolder(Dir + "/sub", filter, false).empty());
  EXPECT_TRUE(ListFolder(Dir + "/missing", filter, true).empty());
}

TEST_F(ShellNamespace, NearestExistingFolder) {
  struct Case {
    QString Path;
    QString Expected;
  } const cases[] = {
      {Dir, Dir},
      {Dir + "/", Dir + "/"},
      {Dir + "/missing/deeper", Dir + "/"},
      {Dir + "/missing/deeper/", Dir + "/"},
      {Dir + "/a.php", Dir + "/"},
      {"relative/path", ""},
      {"", ""},
      {"/no-such-top-folder", "/"},
  };
  // An existing folder comes back as given. Anything else climbs to the nearest existing parent
  // with a trailing slash, and a missing top-level name reaches "/". Relative or empty input gives
  // an empty string.
  for (const Case& c : cases)
    EXPECT_EQ(NearestExistingFolder(c.Path), c.Expected) << c.Path.toStdString();
}

TEST_F(ShellNamespace, RenameNeverReplacesOrLeavesTheFolder) {
  // The content check shows the file itself moved, not that a new empty one appeared.
  EXPECT_EQ(RenameShellItem(Dir, "a.php", "c.php"), TRenameResult::Renamed);
  EXPECT_EQ(ReadFile(Dir + "/c.php"), "12345");

  QString why;
  // A taken name is refused with a reason, and both files keep their bytes.
  EXPECT_EQ(RenameShellItem(Dir, "c.php", "b.txt", &why), TRenameResult::AlreadyExists);
  EXPECT_FALSE(why.isEmpty());
  EXPECT_EQ(ReadFile(Dir + "/b.txt"), "x") << "the existing file is kept";
  EXPECT_EQ(ReadFile(Dir + "/c.php"), "12345");

  // Empty, dot, dot-dot and names containing a slash are refused, so a rename cannot leave Dir.
  for (const char* name : {"", ".", "..", "../c.php", "sub/c.php"})
    EXPECT_EQ(RenameShellItem(Dir, "c.php", name), TRenameResult::InvalidName) << name;
  EXPECT_EQ(ReadFile(Dir + "/c.php"), "12345");
  // A missing source reports Failed, distinct from a refused name.
  EXPECT_EQ(RenameShellItem(Dir, "gone.php", "d.php"), TRenameResult::Failed);
}

TEST_F(ShellNamespace, PathsAndPlaces) {
  // JoinPath adds no second slash after the root.
  EXPECT_EQ(JoinPath("/", "a"), "/a");
  EXPECT_EQ(JoinPath("/x", "a"), "/x/a");
  EXPECT_TRUE(IsPathBelow("/x/a", "/x"));
  EXPECT_TRUE(IsPathBelow("/x", "/x"));
  // IsPathBelow compares whole path parts: /xy is not below /x, and a path counts as below itself.
  EXPECT_FALSE(IsPathBelow("/xy", "/x"));
  EXPECT_TRUE(IsPathBelow("/x", "/"));
  // Cleaning resolves .. and doubled slashes and drops the trailing slash; a relative path gives
  // an empty string.
  EXPECT_EQ(CleanAbsolutePath("/a//b/../c/"), "/a/c");
  EXPECT_EQ(CleanAbsolutePath("a/b"), "");

  // Only an existing regular file is a document to open. A folder, a dangling link or an empty
  // path give an empty string.
  EXPECT_EQ(DocumentToOpen(Dir + "/a.php"), Dir + "/a.php");
  EXPECT_EQ(DocumentToOpen(Dir + "/sub"), "");
  EXPECT_EQ(DocumentToOpen(Dir + "/broken"), "");
  EXPECT_EQ(DocumentToOpen(""), "");

  EXPECT_TRUE(IsProtectedPlace("/"));
  EXPECT_TRUE(IsProtectedPlace(QDir::homePath() + "/"));
  EXPECT_FALSE(IsProtectedPlace(Dir + "/a.php"));

  for (const char* root : {"/media/me/USB", "/run/media/me/CARD", "/mnt/data", "/mnt"})
    EXPECT_TRUE(IsUserVolume(root)) << root;
  for (const char* root : {"/", "/boot", "/home", "/media/", "/snap/core/1"})
    EXPECT_FALSE(IsUserVolume(root)) << root;

  // Home comes first, without its trailing slash, then "/", then the volumes. The "/home/me"
  // volume repeats home and is dropped, so five inputs give four places. The unlabeled /mnt/data
  // shows its last part, "data".
  const std::vector<TShellItem> places =
      ComputerPlaces("/home/me/", {{"/media/me/USB", "Stick"}, {"/mnt/data", ""}, {"/home/me", "dup"}});
  ASSERT_EQ(places.size(), 4u);
  EXPECT_EQ(places[0].Path, "/home/me");
  EXPECT_EQ(places[1].Path, "/");
  EXPECT_EQ(places[2].DisplayName(), "Stick");
  EXPECT_EQ(places[3].DisplayName(), "data");
  for (const TShellItem& place : places)
    EXPECT_TRUE(place.IsFolder() && place.IsFileSystem() && place.Name == place.Path);
}
