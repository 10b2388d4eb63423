/*
 * Checks the address text for a preview, where the loopback address is shortened to "..." and a
 * temporary file name gives way to the running document's name, and the page-source text, which is
 * empty for a near-empty page.
 */
#include "run/launch/PreviewAddress.h"

#include <gtest/gtest.h>

// Each expected text starts with a blank. A loopback address with no port is shortened too, but
// port 9000 is not. The temp name matches its file ignoring case, and the query survives.
TEST(PreviewAddressText, ShowsTheDocumentBehindTheLoopbackAddress) {
  struct TCase {
    const char* Url;
    const char* Temp;
    const char* Running;
    const char* Expected;
  } cases[] = {
      {"http://127.0.0.1:8088/index.php", "", "/site/index.php", " http://.../index.php"},
      {"HTTP://127.0.0.1:8088/a.php", "", "/site/a.php", " HTTP://.../a.php"},
      // Another port than the run's is still the loopback address without one.
      {"http://127.0.0.1/x/a.php", "", "/site/a.php", " http://.../x/a.php"},
      {"http://127.0.0.1:9000/a.php", "", "/site/a.php", " http://127.0.0.1:9000/a.php"},
      {"http://127.0.0.1:8088/~tmpAB12.tmp?x=1", "/site/~TMPab12.tmp", "/site/page.php",
       " http://.../page.php?x=1"},
      {"http://127.0.0.1:8088/a.php?x=1&y=2", "", "/site/a.php", " http://.../a.php?x=1&y=2"},
      {"  About:Blank ", "", "", " "},
      {"file:///127.0.0.1/a.html", "", "", " file:///127.0.0.1/a.html"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(PreviewAddressText(c.Url, c.Temp, c.Running, "8088"), QString::fromUtf8(c.Expected)) << c.Url;
}

TEST(PageSourceText, ShowsNothingForAlmostEmptyPages) {
  EXPECT_EQ(PageSourceText(" \r\n<p>\r\n "), QString());
  EXPECT_EQ(PageSourceText("<html></html>"), "<html></html>");
}
