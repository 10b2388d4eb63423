#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/PlatformError.h"
#include "platform/core/SafeFile.h"
#include "tests/support/TestEnvironment.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[256];
  size_t n;
  while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, n);
  if (pipe)
    pclose(pipe);
  return output;
}

} // namespace

TEST(SafeFile, ReplacesContentKeepingModeAndFollowingSymlinks) {
  const std::string dir = testsupport::MakeScratchDir("safe");
  const std::string real = dir + "/real.php";
  ASSERT_TRUE(WriteStringToFile(real, "old"));
  chmod(real.c_str(), 0640);
  fs::create_symlink("real.php", dir + "/link.php");

  WriteFileAtomically(dir + "/link.php", "new content");

  EXPECT_TRUE(fs::is_symlink(dir + "/link.php"));
  EXPECT_EQ(ReadFileToString(real), "new content");
  EXPECT_EQ(ModeOf(real), 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no temporary left";
}

TEST(SafeFile, FailedWriteLeavesTheOldFileAndReportsIt) {
  const std::string dir = testsupport::MakeScratchDir("safe-fail");
  const std::string file = dir + "/keep.txt";
  ASSERT_TRUE(WriteStringToFile(file, "precious"));
  // A folder where a file should be: renaming over it fails even for root.
  fs::create_directory(dir + "/folder");
  EXPECT_THROW(WriteFileAtomically(dir + "/folder", "x"), EPlatformError);
  EXPECT_FALSE(WriteStringToFile(dir + "/missing/sub/file.txt", "x"));
  EXPECT_FALSE(WriteStringToFile(file + "/below-a-file", "x"));
  EXPECT_EQ(ReadFileToString(file), "precious");
  EXPECT_EQ(ReadFileToString(dir + "/nothing-here"), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST(FileUtils, IsFolderWritable) {
  const std::string dir = testsupport::MakeScratchDir("writable");
  EXPECT_TRUE(IsFolderWritable(dir));
  EXPECT_TRUE(fs::is_empty(dir)) << "the probe file is removed";
  EXPECT_FALSE(IsFolderWritable("/proc/1"));
  EXPECT_FALSE(IsFolderWritable(dir + "/missing"));
}

TEST(FileUtils, IsReadOnlyFileLooksAtTheOwnerWriteBit) {
  const std::string dir = testsupport::MakeScratchDir("readonly");
  const std::string file = dir + "/a.txt";
  ASSERT_TRUE(WriteStringToFile(file, "x"));
  EXPECT_FALSE(IsReadOnlyFile(file));
  chmod(file.c_str(), 0444);
  EXPECT_TRUE(IsReadOnlyFile(file));
  EXPECT_FALSE(IsReadOnlyFile(dir + "/missing"));
}

TEST(FileUtils, CreateTempFileKeepsTmpEndingAndNeverCollides) {
  const std::string dir = GetTempFolder();
  std::set<std::string> names;
  for (int i = 0; i < 1000; ++i) {
    const std::string name = CreateTempFile(dir, "mi7abc");
    EXPECT_EQ(ExtractFileName(name).substr(0, 3), "mi7");
    EXPECT_TRUE(IsTmpFile(name));
    EXPECT_TRUE(FileExists(name));
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 1000u);
  for (const std::string& name : names)
    unlink(name.c_str());
  const std::string inDir = CreateTempFileInDir(testsupport::MakeScratchDir("tmpdir"), "x");
  EXPECT_TRUE(FileExists(inDir));
  EXPECT_THROW(CreateTempFile("/proc/1/", "x"), EPlatformError);
}

TEST(FileUtils, NameTests) {
  EXPECT_TRUE(IsTmpFile("/a/b.TMP"));
  EXPECT_FALSE(IsTmpFile("/a.tmp/b"));
  EXPECT_FALSE(IsTmpFile("/a/btmp"));
  const std::string cache = GetAppDataDir() + "FTPTMP/";
  EXPECT_TRUE(IsInFtpTempDir(cache + "2024-05-09-08-03-07 index.php"));
  EXPECT_TRUE(IsInFtpTempDir(GetAppDataDir() + "x/../FTPTMP/a.php"));
  EXPECT_FALSE(IsInFtpTempDir(cache + "sub/a.php"));
  EXPECT_FALSE(IsInFtpTempDir(GetAppDataDir() + "a.php"));
}

TEST(FileUtils, DateTimeStampMatchesDate) {
  for (std::time_t when : {std::time_t(0), std::time_t(1715241787), std::time(nullptr)}) {
    std::string expected = RunCommand("date -d @" + std::to_string(when) + " +%Y-%m-%d-%H-%M-%S");
    expected.erase(expected.find_last_not_of('\n') + 1);
    EXPECT_EQ(GetDateTimeStamp(when), expected);
  }
}
