#include <gtest/gtest.h>

#include "shell/explorers/ShellTreeMasks.h"

TEST(ShellTreeMasks, MatchesMaskTable) {
  struct Case {
    const char* Name;
    const char* Mask;
    bool Matches;
  } const cases[] = {
      {"INDEX.PHP", "*.php", true},        // no regard to case, either side
      {"index.php", "*.PHP", true},
      {"index.php", "*.html", false},
      {"a.b", "?.?", true},                // "?" takes the last character too
      {"ab", "???", false},                // fewer characters than the mask needs
      {"abc", "a?", false},
      {"page.php.bak", "*.php", false},    // a mask ending in a literal needs it at the end
      {"a.php.php", "*.php", true},        // the literal may occur earlier as well
      {"xaybz", "*a*b?", true},            // literals after "*" anywhere after what matched
      {"Makefile", "*", true},
      {"Makefile", "*.*", true},           // "All files" includes names without a dot
      {"readme", "README", true},          // no wildcard: the equal name
      {"readme.txt", "README", false},
      {"", "*.php", false},
      {"x.php", "*****.php", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesMask(c.Name, c.Mask), c.Matches) << "'" << c.Name << "' ~ '" << c.Mask << "'";
}

TEST(ShellTreeMasks, FileMaskIsTrimmedSplitAndJoined) {
  TFileMaskList masks;
  EXPECT_EQ(masks.FileMask(), "*.*") << "the default";
  masks.SetFileMask("  *.html; *.htm ;;");
  EXPECT_EQ(masks.FileMask(), "*.html;*.htm");
  EXPECT_TRUE(masks.MatchesAnyMask("a.HTM"));
  EXPECT_FALSE(masks.MatchesAnyMask("a.php"));

  masks.SetFileMask("   ");
  EXPECT_EQ(masks.FileMask(), "*.*") << "blank becomes all files";

  masks.SetFileMask(" ; ;");
  EXPECT_TRUE(masks.List().isEmpty()) << "separators only leave no mask";
  EXPECT_TRUE(masks.MatchesAnyMask("anything")) << "and with no mask every file passes";
}
