/*
 * Checks reading and writing text files. LoadTextFile reads and decodes a file and raises
 * EEasyFileError when it cannot be read. SaveTextFile writes the encoded bytes, and a save that
 * fails, whether on encoding or part-way through the write, must leave the old file and no extra
 * file in the directory. ConvertJapaneseFile is checked against pairs of fixture files. Each test
 * works in its own scratch directory from MakeScratchDir.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "tests/support/TestEnvironment.h"
#include "text/encodings/EasyTextFile.h"

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Counts the entries in the directory; a count of 1 after a save shows that no temporary or second
// file was left beside the target.
std::size_t FilesIn(const std::string& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Saves in a child process whose files may not grow past limit bytes, so the write itself fails with
// EFBIG part-way, as on a full disk. Returns the child's verdict: 0 the save raised EEasyFileError,
// 1 it succeeded, 2 anything else.
int SaveWithFileSizeLimit(const std::string& fileName, const WideString& text, rlim_t limit) {
  // The size limit is set in a forked child so that it never caps the test process itself. _exit
  // ends the child without running its copy of the exit handlers.
  const pid_t child = fork();
  if (child == 0) {
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the child.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    try {
      SaveTextFile(fileName, text, teUtf8);
      _exit(1);
    } catch (const EEasyFileError&) {
      _exit(0);
    } catch (...) {
      _exit(2);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child that did not exit normally, for example one killed by a signal, gives 3.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

} // namespace

TEST(EasyTextFile, LoadDetectsTheEncodingAndRaisesWhenTheFileCannotBeRead) {
  const std::string dir = testsupport::MakeScratchDir("load");
  ASSERT_TRUE(WriteStringToFile(dir + "/a.php", "<?php echo 'caf\xC3\xA9';"));
  const TEasyDecodedText loaded = LoadTextFile(dir + "/a.php", false);
  EXPECT_EQ(loaded.Encoding, teUtf8);
  EXPECT_EQ(loaded.Text, u"<?php echo 'caf\u00E9';");
  EXPECT_THROW(LoadTextFile(dir + "/missing.php", false), EEasyFileError);
  // A directory cannot be read as a file, so loading it raises as well.
  EXPECT_THROW(LoadTextFile(dir, false), EEasyFileError);
}

TEST(EasyTextFile, SaveWritesTheEncodedBytes) {
  const std::string dir = testsupport::MakeScratchDir("save");
  const std::string file = dir + "/a.txt";
  SaveTextFile(file, u"\u3042\r\n", teUtf16);
  // UTF-16 is saved little-endian after its FF FE mark, and CR and LF take two bytes each.
  EXPECT_EQ(ReadFileToString(file), std::string("\xFF\xFE\x42\x30\r\0\n\0", 8));
  SaveTextFile(file, u"x", teUtf8Bom);
  EXPECT_EQ(ReadFileToString(file), "\xEF\xBB\xBFx");
  EXPECT_EQ(FilesIn(dir), 1u);
}

TEST(EasyTextFile, UnencodableTextLeavesTheFileUntouched) {
  const std::string dir = testsupport::MakeScratchDir("unencodable");
  const std::string file = dir + "/a.txt";
  ASSERT_TRUE(WriteStringToFile(file, "old"));
  // The encoding error must leave "old" in place and no temporary file behind.
  EXPECT_THROW(SaveTextFile(file, u"new \u0416", teAnsi), EEasyEncodingError);
  EXPECT_EQ(ReadFileToString(file), "old");
  EXPECT_EQ(FilesIn(dir), 1u);
}

TEST(EasyTextFile, SaveThatFailsPartWayLeavesTheOldFile) {
  struct Case {
    const char* picture;
    std::size_t oldSize;
    std::size_t newSize;
    rlim_t limit;
  };
  // Every new text is plain 'n's, so its UTF-8 size equals newSize and always passes the limit.
  // The rows place the old file below the limit, above it, and between limit and new size.
  const Case cases[] = {
      {"new text longer, old file shorter than the limit", 100, 5000, 1000},
      {"new text shorter than the old file, limit below both", 5000, 3000, 1000},
      {"new text longer, limit between the two", 3000, 8000, 5000},
  };
  for (const Case& c : cases) {
    const std::string dir = testsupport::MakeScratchDir("fail");
    const std::string file = dir + "/work.php";
    const std::string old(c.oldSize, 'o');
    ASSERT_TRUE(WriteStringToFile(file, old));
    // A verdict of 0 means SaveTextFile raised EEasyFileError.
    EXPECT_EQ(SaveWithFileSizeLimit(file, WideString(c.newSize, u'n'), c.limit), 0) << c.picture;
    EXPECT_EQ(ReadFileToString(file), old) << c.picture;
    EXPECT_EQ(FilesIn(dir), 1u) << c.picture << ": no temporary left";
  }
}

TEST(EasyTextFile, ConvertJapaneseFileBothWays) {
  const std::string fixtures = std::string(AZAROD_FIXTURES_DIR) + "/encodings/";
  const std::string dir = testsupport::MakeScratchDir("convert");
  ASSERT_TRUE(ConvertJapaneseFile(fixtures + "eucjp.eucjp.txt", dir + "/out.txt", JapaneseCodeEucJp, JapaneseCodeUtf8));
  EXPECT_EQ(ReadFileToString(dir + "/out.txt"), ReadFileToString(fixtures + "eucjp.utf8.txt"));
  ASSERT_TRUE(ConvertJapaneseFile(fixtures + "eucjp.utf8.txt", dir + "/out.txt", JapaneseCodeUtf8, JapaneseCodeEucJp));
  EXPECT_EQ(ReadFileToString(dir + "/out.txt"), ReadFileToString(fixtures + "eucjp.eucjp.txt"));
  EXPECT_FALSE(ConvertJapaneseFile(dir + "/missing.txt", dir + "/out.txt", JapaneseCodeUtf8, JapaneseCodeEucJp));
  // The test expects a target code of 7 to make the conversion return false.
  EXPECT_FALSE(ConvertJapaneseFile(fixtures + "eucjp.utf8.txt", dir + "/out.txt", JapaneseCodeUtf8, 7));
}
