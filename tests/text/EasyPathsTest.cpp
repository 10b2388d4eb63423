/*
 * Tests the path helpers: the temporary folder and directory, creating a directory with all its
 * parents, splitting a path into directory and name, and adding a trailing delimiter. Results are
 * checked against the real filesystem through DirectoryExistsA, inside a scratch directory from
 * the test support.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Paths.h"
#include "tests/support/TestEnvironment.h"
#include "text/base/EasyPaths.h"

TEST(EasyPaths, TemporaryDirectoryIsThePrivateFolderWithoutItsSlash) {
  const std::string folder = GetTempFolder();
  // The folder form is the directory form plus one slash, so "/x/tmp" pairs with "/x/tmp/".
  EXPECT_EQ(GetTempDirectory() + "/", folder);
  EXPECT_TRUE(DirectoryExistsA(GetTempDirectory()));
}

TEST(EasyPaths, ForceDirectoryPathCreatesMissingParents) {
  const std::string root = testsupport::MakeScratchDir("easy-paths");
  const std::string deep = root + "/a/b/c/";
  EXPECT_FALSE(DirectoryExistsA(deep));
  EXPECT_TRUE(ForceDirectoryPath(deep));
  EXPECT_TRUE(DirectoryExistsA(root + "/a/b/c"));
  // Forcing a path that already exists still reports success.
  EXPECT_TRUE(ForceDirectoryPath(deep)) << "already there";
  EXPECT_FALSE(DirectoryExistsA(root + "/missing"));
  // An empty path counts as a directory that does not exist.
  EXPECT_FALSE(DirectoryExistsA(""));
}

TEST(EasyPaths, SplittingAndTrailingDelimiters) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
  };
  // The directory part keeps its trailing slash, a bare name gives an empty directory, and a path
  // ending in "/" (the root included) gives an empty name.
  const Case cases[] = {
      {"/home/u/a.php", "/home/u/", "a.php"}, {"a.php", "", "a.php"}, {"/home/u/", "/home/u/", ""}, {"/", "/", ""},
  };
  for (const Case& c : cases) {
    std::string dir, name;
    SplitPathAndName(c.path, dir, name);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
  EXPECT_EQ(AddTrailingPathDelimiter("/tmp"), "/tmp/");
  EXPECT_EQ(AddTrailingPathDelimiter("/tmp/"), "/tmp/");
  // An empty path stays empty; it does not become "/".
  EXPECT_EQ(AddTrailingPathDelimiter(""), "");
}
