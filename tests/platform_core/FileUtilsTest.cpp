/*
 * Tests the file helpers: atomic saves, folder and file checks, temporary file names and the date
 * stamp. The atomic-save tests follow a pattern. Each one fills a scratch folder, saves over a
 * file through WriteFileAtomically or StreamFileAtomically with an anonymous or a named temporary,
 * and then checks two things: the file's content and that no other name is left in the folder. The
 * kill tests fork a child that saves 16 MB over and over. They watch its open descriptors under
 * /proc and SIGKILL it mid-save, so the leftovers of an interrupted save can be checked.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/PlatformError.h"
#include "platform/core/SafeFile.h"
#include "tests/support/TestEnvironment.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Keeps the permission bits without the file type; the stat result is unchecked, so a missing file
// gives 0.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Gathers the command's whole standard output; a failed popen gives an empty string.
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

// The names in the folder besides the given one.
std::set<std::string> OthersIn(const std::string& dir, const std::string& besides) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename() != besides)
      names.insert(entry.path().filename().string());
  return names;
}

// A child saves 16 MB over the file again and again; it is killed with SIGKILL as soon as it holds a file in
// the folder open, that is in the middle of a save. False when that was never seen.
bool KillWriterMidSave(const std::string& dir, const std::string& file, TSafeTemp kind) {
  const pid_t pid = fork();
  if (pid < 0)
    return false;
  // The child never returns: it saves until killed, alternating all 'a' and all 'b' so every save
  // changes the content.
  if (pid == 0) {
    const std::string a(16 << 20, 'a'), b(16 << 20, 'b');
    for (int i = 0;; ++i)
      WriteFileAtomically(file, i % 2 ? b : a, kind);
  }
  // Each entry here is a link to a file the child holds open; a target starting with the folder
  // path means a save is under way.
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool seen = false;
  // Busy polls for up to 30 seconds; errors are skipped because the child opens and closes
  // descriptors while they are listed.
  while (!seen && std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    for (fs::directory_iterator it(fds, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string target = fs::read_symlink(it->path(), ec).string();
      if (!ec && target.rfind(dir + "/", 0) == 0) {
        seen = true;
        break;
      }
    }
  }
  // SIGKILL cannot be caught, so no cleanup runs in the child; waitpid reaps it before the folder
  // is inspected.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return seen;
}

// The old content or one whole new one, never a mixture.
bool IsWhole(const std::string& content) {
  // A new content is 16 << 20 = 16777216 bytes of one letter; because && short-circuits,
  // content[0] is never read for an empty string.
  return content == "old" || (content.size() == 16u << 20 &&
                              content.find_first_not_of(content[0]) == std::string::npos);
}

bool FolderHasAnonymousFiles(const std::string& dir) {
  // Probes whether the file system supports unnamed O_TMPFILE files; the probe has no name and
  // vanishes on close.
  const int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0)
    close(fd);
  return fd >= 0;
}

} // namespace

TEST(SafeFile, ReplacesContentKeepingModeAndFollowingSymlinks) {
  const std::string dir = testsupport::MakeScratchDir("safe");
  const std::string real = dir + "/real.php";
  ASSERT_TRUE(WriteStringToFile(real, "old"));
  chmod(real.c_str(), 0640);
  // The relative link target checks that the save writes through the link to real.php and keeps
  // the link itself.
  fs::create_symlink("real.php", dir + "/link.php");

  WriteFileAtomically(dir + "/link.php", "new content");

  EXPECT_TRUE(fs::is_symlink(dir + "/link.php"));
  EXPECT_EQ(ReadFileToString(real), "new content");
  EXPECT_EQ(ModeOf(real), 0640u);
  // Only real.php and link.php.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no temporary left";
}

TEST(SafeFile, StreamedContentReplacesTheFileOnlyWhenItsProducerFinishes) {
  for (TSafeTemp kind : {TSafeTemp::Anonymous, TSafeTemp::Named}) {
    SCOPED_TRACE(kind == TSafeTemp::Named ? "named" : "anonymous");
    const std::string dir = testsupport::MakeScratchDir("safe-stream");
    const std::string file = dir + "/doc.txt";
    ASSERT_TRUE(WriteStringToFile(file, "old"));
    chmod(file.c_str(), 0640);

    StreamFileAtomically(file, [](const TSafeFileWrite& write) {
      write("one ");
      write("two");
    }, kind);
    EXPECT_EQ(ReadFileToString(file), "one two");
    EXPECT_EQ(ModeOf(file), 0640u);

    // The producer fails after writing part of its content; the old content must stay and its
    // temporary must be gone.
    const auto halfThenFail = [](const TSafeFileWrite& write) {
      write("half");
      throw std::runtime_error("the source broke off");
    };
    EXPECT_THROW(StreamFileAtomically(file, halfThenFail, kind), std::runtime_error);
    EXPECT_EQ(ReadFileToString(file), "one two");
    EXPECT_EQ(OthersIn(dir, "doc.txt"), std::set<std::string>{});
  }
}

TEST(SafeFile, FailedWriteLeavesTheOldFileAndReportsIt) {
  const std::string dir = testsupport::MakeScratchDir("safe-fail");
  const std::string file = dir + "/keep.txt";
  ASSERT_TRUE(WriteStringToFile(file, "precious"));
  // A folder where a file should be: renaming over it fails even for root.
  fs::create_directory(dir + "/folder");
  // The atomic writer throws, while WriteStringToFile below reports failure with false.
  EXPECT_THROW(WriteFileAtomically(dir + "/folder", "x"), EPlatformError);
  EXPECT_FALSE(WriteStringToFile(dir + "/missing/sub/file.txt", "x"));
  EXPECT_FALSE(WriteStringToFile(file + "/below-a-file", "x"));
  EXPECT_EQ(ReadFileToString(file), "precious");
  // A missing file reads as an empty string.
  EXPECT_EQ(ReadFileToString(dir + "/nothing-here"), "");
  // Only keep.txt and the folder remain.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST(FileUtils, IsFolderWritable) {
  const std::string dir = testsupport::MakeScratchDir("writable");
  EXPECT_TRUE(IsFolderWritable(dir));
  EXPECT_TRUE(fs::is_empty(dir)) << "the probe file is removed";
  // A folder the process cannot write to and a missing one both answer false.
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
  // A thousand calls must give a thousand distinct existing files, each starting with the first
  // three characters of the prefix.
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
  // A folder where nothing can be created raises EPlatformError.
  EXPECT_THROW(CreateTempFile("/proc/1/", "x"), EPlatformError);
}

TEST(FileUtils, NameTests) {
  EXPECT_TRUE(IsTmpFile("/a/b.TMP"));
  // The check looks at the file name only, ignores case and needs the ".tmp" ending with its dot.
  EXPECT_FALSE(IsTmpFile("/a.tmp/b"));
  EXPECT_FALSE(IsTmpFile("/a/btmp"));
  const std::string cache = GetAppDataDir() + "FTPTMP/";
  EXPECT_TRUE(IsInFtpTempDir(cache + "2024-05-09-08-03-07 index.php"));
  // The path is normalized before the check, but a file in a subfolder of FTPTMP does not count.
  EXPECT_TRUE(IsInFtpTempDir(GetAppDataDir() + "x/../FTPTMP/a.php"));
  EXPECT_FALSE(IsInFtpTempDir(cache + "sub/a.php"));
  EXPECT_FALSE(IsInFtpTempDir(GetAppDataDir() + "a.php"));
}

TEST(FileUtils, DateTimeStampMatchesDate) {
  for (std::time_t when : {std::time_t(0), std::time_t(1715241787), std::time(nullptr)}) {
    // date prints in the local time zone, as the stamp is expected to; its trailing newline is cut
    // off before comparing.
    std::string expected = RunCommand("date -d @" + std::to_string(when) + " +%Y-%m-%d-%H-%M-%S");
    expected.erase(expected.find_last_not_of('\n') + 1);
    EXPECT_EQ(GetDateTimeStamp(when), expected);
  }
}

TEST(SafeFile, ASaveKilledHalfWayLeavesTheOldOrNewFileAndNothingElse) {
  const std::string dir = testsupport::MakeScratchDir("killed-save");
  if (!FolderHasAnonymousFiles(dir))
    GTEST_SKIP() << "the file system has no anonymous files; see the next test";
  const std::string file = dir + "/doc.txt";
  ASSERT_TRUE(WriteStringToFile(file, "old"));
  // Each round starts from whatever the previous kill left.
  for (int round = 0; round < 5; ++round) {
    ASSERT_TRUE(KillWriterMidSave(dir, file, TSafeTemp::Anonymous)) << "round " << round;
    EXPECT_TRUE(IsWhole(ReadFileToString(file))) << "round " << round;
    EXPECT_EQ(OthersIn(dir, "doc.txt"), std::set<std::string>{}) << "round " << round;
  }
}

TEST(SafeFile, TheNextSaveRemovesTemporaryFilesOfKilledWritersButNotOfLiveOnes) {
  const std::string dir = testsupport::MakeScratchDir("stale-temp");
  const std::string file = dir + "/doc.txt";
  ASSERT_TRUE(WriteStringToFile(file, "old"));
  std::set<std::string> stale;
  // A kill can land while no named temporary exists, so up to ten tries are made until one is left
  // behind.
  for (int round = 0; round < 10 && stale.empty(); ++round) {
    ASSERT_TRUE(KillWriterMidSave(dir, file, TSafeTemp::Named));
    stale = OthersIn(dir, "doc.txt");
  }
  ASSERT_FALSE(stale.empty()) << "a named temporary file is left by a killed save";
  EXPECT_TRUE(IsWhole(ReadFileToString(file)));

  // Another copy of the program in the middle of its own save holds its file locked.
  const std::string live = dir + "/.doc.txt.Live01.tmp";
  // The exclusive flock marks this temporary as belonging to a live writer, which the cleanup must
  // keep.
  const int liveFd = open(live.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(liveFd, 0);
  ASSERT_EQ(flock(liveFd, LOCK_EX), 0);
  const std::string unrelated = dir + "/.doc.txt.old.tmp";
  ASSERT_TRUE(WriteStringToFile(unrelated, "mine"));

  // Both kinds of save must remove the stale temporaries; the locked file and ".doc.txt.old.tmp"
  // are expected to remain.
  for (TSafeTemp kind : {TSafeTemp::Anonymous, TSafeTemp::Named}) {
    WriteFileAtomically(file, "next", kind);
    EXPECT_EQ(ReadFileToString(file), "next");
    EXPECT_EQ(OthersIn(dir, "doc.txt"), (std::set<std::string>{".doc.txt.Live01.tmp", ".doc.txt.old.tmp"}))
        << (kind == TSafeTemp::Named ? "named" : "anonymous");
  }
  // Closing the descriptor releases the lock.
  close(liveFd);
}
