/*
 * Tests where the program keeps its temporary, data and configuration folders. The temp folder
 * lives under XDG_RUNTIME_DIR and must be a real directory owned by this user with mode 0700,
 * otherwise GetTempFolder throws EPlatformError. ResolveTempFolderUnder uses the usual name under
 * a base, or a private fallback beside it when that name is taken, and a pointer file lets later
 * starts find the fallback again. Data files are looked up in the user's app-data folder before
 * the program folder.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/PlatformError.h"
#include "tests/support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Points XDG_RUNTIME_DIR somewhere else for one test.
class RuntimeDirOverride {
public:
  // Saves the old value so the destructor puts it back when the test ends, even after an assertion
  // returns early.
  explicit RuntimeDirOverride(const std::string& dir) : Old(std::getenv("XDG_RUNTIME_DIR")) {
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  }
  ~RuntimeDirOverride() { setenv("XDG_RUNTIME_DIR", Old.c_str(), 1); }

private:
  std::string Old;
};

} // namespace

// lstat checks the path itself rather than anything it links to, and its permissions must be
// exactly 0700.
TEST(Paths, TempFolderIsPrivate) {
  const std::string folder = GetTempFolder();
  EXPECT_EQ(folder, std::string(std::getenv("XDG_RUNTIME_DIR")) + "/azarod/");
  struct stat st {};
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A symlink named azarod is refused even though it points at a directory. A real folder owned by
// another uid is refused too, but only root can make one.
TEST(Paths, TempFolderRefusesSymlinkAndForeignFolder) {
  const std::string runtime = testsupport::MakeScratchDir("runtime");
  RuntimeDirOverride override(runtime);
  fs::create_directory(runtime + "/elsewhere");
  fs::create_directory_symlink(runtime + "/elsewhere", runtime + "/azarod");
  EXPECT_THROW(GetTempFolder(), EPlatformError);

  if (geteuid() != 0)
    GTEST_SKIP() << "only root can make a folder owned by another user";
  fs::remove(runtime + "/azarod");
  fs::create_directory(runtime + "/azarod");
  ASSERT_EQ(chown((runtime + "/azarod").c_str(), 65534, 65534), 0);
  EXPECT_THROW(GetTempFolder(), EPlatformError);
}

// With only the program's copy, that path is returned. Once an own app-data copy exists, it is the
// one read. After it is deleted, reads fall back to the program's copy.
TEST(Paths, OwnCopyOfADataFileWins) {
  const std::string name = "Projects.ini";
  // The old AZAROD_PROGRAM_DIR is kept so it can be restored at the end.
  const std::string oldProgramDir = std::getenv("AZAROD_PROGRAM_DIR") ? std::getenv("AZAROD_PROGRAM_DIR") : "";
  setenv("AZAROD_PROGRAM_DIR", testsupport::MakeScratchDir("program").c_str(), 1);
  ASSERT_TRUE(WriteStringToFile(ProgramDir() + name, "program"));
  EXPECT_EQ(GetDataFilePath(name), ProgramDir() + name);
  ASSERT_TRUE(WriteStringToFile(GetAppDataFileName(name), "own"));
  EXPECT_EQ(ReadFileToString(GetDataFilePath(name)), "own");
  unlink(GetAppDataFileName(name).c_str());
  EXPECT_EQ(ReadFileToString(GetDataFilePath(name)), "program");
  setenv("AZAROD_PROGRAM_DIR", oldProgramDir.c_str(), 1);
}

// Both folders sit under their XDG variable in the same two-level subfolder, with a trailing
// slash. Only the data folder is checked to exist after the call.
TEST(Paths, AppDataDirIsCreatedUnderXdgDataHome) {
  EXPECT_EQ(GetAppDataDir(), std::string(std::getenv("XDG_DATA_HOME")) + "/Brelix/DIR Azarod/");
  EXPECT_TRUE(DirectoryExists(GetAppDataDir()));
  EXPECT_EQ(GetConfigDir(), std::string(std::getenv("XDG_CONFIG_HOME")) + "/Brelix/DIR Azarod/");
}

// Another local user can make "/tmp/azarod-<uid>" first, as a symlink or as a folder of their own.
TEST(Paths, TakenTempFolderNameFallsBackToOneSharedPrivateFolder) {
  // Each case takes the usual name base/azarod-<euid> in its own way before resolving. Cases
  // needing root are skipped without it.
  struct TCase {
    const char* Label;
    bool NeedsRoot; // only root can give a folder away
    void (*Take)(const std::string& name);
  };
  const TCase cases[] = {
      {"symlink to a folder of another user", false, [](const std::string& name) {
         // The link must not be followed into a folder this user did not make.
         fs::create_directory_symlink("/", name);
       }},
      {"folder owned by another user", true, [](const std::string& name) {
         fs::create_directory(name);
         // Opening every permission bit and then giving the folder away leaves a folder another
         // user controls, and it must be passed over.
         fs::permissions(name, fs::perms::all);
         ASSERT_EQ(chown(name.c_str(), 65534, 65534), 0);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    if (c.NeedsRoot && geteuid() != 0)
      continue;
    const std::string base = testsupport::MakeScratchDir("tmp");
    const std::string pointer = testsupport::MakeScratchDir("config") + "/" + TempFolderPointerName;
    const std::string usual = base + "/azarod-" + std::to_string(geteuid());
    c.Take(usual);

    // The fallback is the usual name plus a dot and a suffix, so it stays under base. It must be a
    // real directory owned by this user with mode 0700.
    const std::string first = ResolveTempFolderUnder(base, pointer);
    EXPECT_EQ(first.rfind(usual + ".", 0), 0u) << first;
    struct stat st {};
    ASSERT_EQ(lstat(first.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A second start, in another process, must choose the same folder to find the first one's socket.
    EXPECT_EQ(ResolveTempFolderUnder(base, pointer), first);
    // Even once the name is free again, while the first copy may still listen in the fallback folder.
    fs::remove(usual);
    EXPECT_EQ(ResolveTempFolderUnder(base, pointer), first);
    // After the fallback folder is gone (a new boot), the usual name is used again.
    fs::remove(first);
    EXPECT_EQ(ResolveTempFolderUnder(base, pointer), usual);
  }
}

// A pointer naming a folder outside base is not followed, and the usual name under base is
// returned instead.
TEST(Paths, FallbackPointerOutsideTheBaseIsIgnored) {
  const std::string base = testsupport::MakeScratchDir("tmp");
  const std::string pointer = testsupport::MakeScratchDir("config") + "/" + TempFolderPointerName;
  const std::string elsewhere = testsupport::MakeScratchDir("elsewhere");
  ASSERT_TRUE(WriteStringToFile(pointer, elsewhere));
  EXPECT_EQ(ResolveTempFolderUnder(base, pointer), base + "/azarod-" + std::to_string(geteuid()));
}
