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
  explicit RuntimeDirOverride(const std::string& dir) : Old(std::getenv("XDG_RUNTIME_DIR")) {
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  }
  ~RuntimeDirOverride() { setenv("XDG_RUNTIME_DIR", Old.c_str(), 1); }

private:
  std::string Old;
};

} // namespace

TEST(Paths, TempFolderIsPrivate) {
  const std::string folder = GetTempFolder();
  EXPECT_EQ(folder, std::string(std::getenv("XDG_RUNTIME_DIR")) + "/azarod/");
  struct stat st {};
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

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

TEST(Paths, OwnCopyOfADataFileWins) {
  const std::string name = "Projects.ini";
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

TEST(Paths, AppDataDirIsCreatedUnderXdgDataHome) {
  EXPECT_EQ(GetAppDataDir(), std::string(std::getenv("XDG_DATA_HOME")) + "/Brelix/DIR Azarod/");
  EXPECT_TRUE(DirectoryExists(GetAppDataDir()));
  EXPECT_EQ(GetConfigDir(), std::string(std::getenv("XDG_CONFIG_HOME")) + "/Brelix/DIR Azarod/");
}
