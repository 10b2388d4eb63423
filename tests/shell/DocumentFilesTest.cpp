/*
 * Tests the document helpers: finding a sheet by file name, rewriting a name after a rename,
 * reusing a blank new sheet, choosing where a save goes, backup copies, file dialog filters and
 * the encoding menu's state. The save-route and backup cases work on real files in scratch
 * directories, and chmod marks one file read-only and another private. The other tests are tables
 * of inputs fed to pure functions, with each expected result checked row by row.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "shell/documents/DocumentFiles.h"
#include "tests/support/TestEnvironment.h"
#include "text/encodings/EasyTextEncoding.h"

namespace {

// Writes the bytes unchanged in binary mode and returns the path, so a case can create a file and
// name it in one expression.
std::string WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Reads the whole file as raw bytes, so embedded NUL and high bytes compare exactly.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// "/w/a.php" sits at 0 and 2 and the answer is 2, so the last match wins; "/w/A.php" giving 3
// shows that letter case matters; an empty list gives -1.
TEST(DocumentFiles, TheLastSheetWithExactlyThatNameIsFound) {
  const QStringList hints{"/w/a.php", "untitled-2", "/w/a.php", "/w/A.php"};
  EXPECT_EQ(FindSheetByFileName(hints, "/w/a.php"), 2);
  EXPECT_EQ(FindSheetByFileName(hints, "/w/A.php"), 3);
  EXPECT_EQ(FindSheetByFileName(hints, "/w/b.php"), -1);
  EXPECT_EQ(FindSheetByFileName({}, "/w/a.php"), -1);
}

// An empty expected name means the document is not affected by the rename.
TEST(DocumentFiles, ARenameConcernsTheFileItselfAndEverythingInsideAFolder) {
  const struct {
    const char* document;
    const char* oldPath;
    const char* newPath;
    const char* expected;
  } cases[] = {
      {"/w/a.php", "/w/a.php", "/w/b.php", "/w/b.php"},
      {"/w/lib/x/a.php", "/w/lib", "/w/core", "/w/core/x/a.php"},
      {"/w/lib2/a.php", "/w/lib", "/w/core", ""},   // only a name beginning alike
      {"/w/a.php.bak", "/w/a.php", "/w/b.php", ""},
      {"[ftp.example.com]/w/a.php", "/w/a.php", "/w/b.php", ""},
      {"/w/a.php", "/w/a.php", "", ""},
  };
  // A folder rename replaces only a whole leading path, e.g. "/w/lib/x/a.php" with
  // "/w/lib"→"/w/core" gives "/w/core/x/a.php", while "/w/lib2/..." and "a.php.bak" stay
  // untouched, as do a bracketed connection name and an empty new path.
  for (const auto& c : cases)
    EXPECT_EQ(RenamedDocumentName(c.document, c.oldPath, c.newPath), c.expected) << c.document << " " << c.oldPath;
}

// Reuse needs exactly one sheet, no edits, a file name that is empty or only spaces, and a hint
// without a connection prefix; two untitled sheets already give false.
TEST(DocumentFiles, OnlyASingleUntouchedNewDocumentIsReplacedByAnOpenedFile) {
  struct Case {
    const char* picture;
    int sheets;
    bool modified;
    const char* fileName;
    const char* hint;
    bool reuse;
  };
  const Case cases[] = {
      {"[untitled-1]", 1, false, "", "untitled-1", true},
      {"[untitled-1] blank name", 1, false, "  ", "untitled-1", true},
      {"[untitled-1*] typed into", 1, true, "", "untitled-1", false},
      {"[a.php]", 1, false, "/w/a.php", "/w/a.php", false},
      {"[ftp: a.php]", 1, false, "", "[conn]/ftp://host/a.php", false},
      {"[untitled-1][untitled-2]", 2, false, "", "untitled-2", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CanReuseSheetForOpen(c.sheets, c.modified, c.fileName, c.hint), c.reuse) << c.picture;
}

TEST(DocumentFiles, SaveGoesToFtpToSaveAsOrToTheFile) {
  const std::string folder = testsupport::MakeScratchDir("route");
  const std::string plain = WriteFile(folder + "/plain.php", "x");
  const std::string locked = WriteFile(folder + "/locked.php", "x");
  // Mode 0444 makes the file read-only, so the route for it must fall back to Save As.
  chmod(locked.c_str(), 0444);
  struct Case {
    const char* picture;
    std::string fileName;
    QString hint;
    TSaveRoute route;
  };
  // With an empty file name, a "[conn]/" hint goes to Ftp and any other hint to Save As; a file
  // that does not exist yet still writes if its folder exists, but a missing folder falls back to
  // Save As.
  const Case cases[] = {
      {"untitled", "", "untitled-1", TSaveRoute::SaveAs},
      {"from FTP", "", "[conn]/ftp://host/a.php", TSaveRoute::Ftp},
      {"a writable file", plain, "x", TSaveRoute::Write},
      {"a file not there yet, in a writable folder", folder + "/new.php", "x", TSaveRoute::Write},
      {"a read-only file", locked, "x", TSaveRoute::SaveAs},
      {"a folder that is gone", folder + "/gone/a.php", "x", TSaveRoute::SaveAs},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseSaveRoute(c.fileName, c.hint), c.route) << c.picture;
  // With the flag false, a real file is included and a name of one space is not; with the flag
  // true, even an empty name is included.
  EXPECT_TRUE(SaveAllIncludes(false, plain));
  EXPECT_TRUE(SaveAllIncludes(true, ""));
  EXPECT_FALSE(SaveAllIncludes(false, " "));
  // The transfer entry is the hint followed by the number in braces, so -1 gives "{-1}".
  EXPECT_EQ(FtpTransferEntry("[conn]/ftp://host/a.php", -1), "[conn]/ftp://host/a.php{-1}");
}

TEST(DocumentFiles, ABackupCopyHoldsTheFileAsItWasOnDisk) {
  const std::string folder = testsupport::MakeScratchDir("bak");
  // Nine bytes mixing CR LF, a NUL and 0xff, so only a byte-exact copy passes the comparison
  // below.
  const std::string file = WriteFile(folder + "/index.php", std::string("<?php\r\n\0\xff", 9));
  // Mode 0600 lets the test check that the copy takes over the original's permissions.
  chmod(file.c_str(), 0600);
  ASSERT_TRUE(CreateBackupFile(file));
  EXPECT_EQ(ReadFile(file + ".bak"), ReadFile(file));
  struct stat st {};
  ASSERT_EQ(stat((file + ".bak").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "a private file's copy stays private";

  // Changing the file and backing it up again must overwrite the older .bak.
  WriteFile(file, "second");
  ASSERT_TRUE(CreateBackupFile(file));
  EXPECT_EQ(ReadFile(file + ".bak"), "second") << "an older copy is replaced";

  // Nothing to copy: the older copy stays and no empty one appears.
  const std::string missing = folder + "/missing.php";
  // A missing file fails without creating a .bak, and a directory named like a script fails as
  // well; the earlier "second" copy survives both attempts.
  EXPECT_FALSE(CreateBackupFile(missing));
  EXPECT_FALSE(std::filesystem::exists(missing + ".bak"));
  std::filesystem::create_directory(folder + "/dir.php");
  EXPECT_FALSE(CreateBackupFile(folder + "/dir.php"));
  EXPECT_EQ(ReadFile(file + ".bak"), "second");
}

TEST(DocumentFiles, DialogFiltersInTheirOrderAndInQtForm) {
  // The open list has seven entries, with Bak files at 5 and the catch-all at 6; the save list has
  // three, sharing the PHP entry at index 1.
  const auto open = OpenDialogFilters();
  ASSERT_EQ(open.size(), 7u);
  EXPECT_EQ(open[5].Text, "Bak files (*.bak)");
  const auto save = SaveDialogFilters();
  ASSERT_EQ(save.size(), 3u);
  EXPECT_EQ(save[1].Text, open[1].Text);
  EXPECT_EQ(save[2].Text, "All files (*.*)");

  EXPECT_EQ(FileDialogNameFilter(open[1]), "PHP files (*.php *.php2 *.php3 *.php4 *.phtml *.pimg *.inc)");
  // "*.*" becomes "*", and "; "-separated patterns become space-separated inside the parentheses.
  EXPECT_EQ(FileDialogNameFilter(open[6]), "All files (*)") << "files without an extension show too";
  EXPECT_EQ(FileDialogNameFilter({"Scripts", "*.php; *.inc"}), "Scripts (*.php *.inc)");
}

TEST(DocumentFiles, TheEncodingMenuOffersWhatTheLoadedTextCanBecome) {
  // The columns are the loaded and current encodings, the Japanese flag, the expected enabled and
  // visibility flags (UTF-8 BOM, UTF-8, UTF-16, ANSI, Japanese), the checked item, and whether the
  // text loaded as ASCII.
  struct Case {
    const char* picture;
    int loaded, current;
    bool japanese;
    bool enabled, bom, utf8, utf16, ansi, jp;
    int checked;
    bool loadedAscii = false;
  };
  // Loaded UTF-8 hides ANSI unless the text loaded as ASCII; UTF-16 shows UTF-16 and hides ANSI;
  // an unknown loaded value disables everything, while an unknown current value keeps the
  // visibility given by the loaded one but disables the menu; both check -1.
  const Case cases[] = {
      {"loaded ANSI", teAnsi, teAnsi, false, true, true, true, false, true, false, teAnsi},
      {"loaded ANSI, now UTF-8", teAnsi, teUtf8, false, true, true, true, false, true, false, teUtf8},
      {"loaded UTF-8", teUtf8, teUtf8, false, true, true, true, false, false, false, teUtf8},
      {"loaded ASCII (or new) as UTF-8", teUtf8, teUtf8, false, true, true, true, false, true, false, teUtf8, true},
      {"loaded ASCII, now ANSI", teUtf8, teAnsi, false, true, true, true, false, true, false, teAnsi, true},
      {"loaded UTF-8 BOM", teUtf8Bom, teUtf8Bom, false, true, true, true, false, false, false, teUtf8Bom},
      {"loaded Shift-JIS, Japanese", teShiftJis, teShiftJis, true, true, true, true, false, false, true, teShiftJis},
      {"loaded EUC-JP, now UTF-8", teEucJp, teUtf8, true, true, true, true, false, false, true, teUtf8},
      {"loaded UTF-16", teUtf16, teUtf16, false, true, true, true, true, false, false, teUtf16},
      {"unknown loaded value", 9, teAnsi, false, false, false, false, false, false, false, -1},
      {"unknown current value", teAnsi, 9, false, false, true, true, false, true, false, -1},
  };
  for (const Case& c : cases) {
    const TEncodingMenuState state = EncodingMenuState(c.loaded, c.current, c.japanese, c.loadedAscii);
    EXPECT_EQ(state.Enabled, c.enabled) << c.picture;
    EXPECT_EQ(state.Utf8BomVisible, c.bom) << c.picture;
    EXPECT_EQ(state.Utf8Visible, c.utf8) << c.picture;
    EXPECT_EQ(state.Utf16Visible, c.utf16) << c.picture;
    EXPECT_EQ(state.AnsiVisible, c.ansi) << c.picture;
    EXPECT_EQ(state.JapaneseVisible, c.jp) << c.picture;
    EXPECT_EQ(state.Checked, c.checked) << c.picture;
  }
}
