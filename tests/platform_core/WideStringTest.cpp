/*
 * Checks UTF-8 and UTF-16 conversion both ways: a character beyond the basic plane becomes a
 * surrogate pair, and malformed input of either kind becomes U+FFFD.
 */
#include <gtest/gtest.h>

#include "platform/core/WideString.h"

TEST(WideString, RoundTripsEveryPlane) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"; // a é € 😀 z
  const WideString wide = Utf8ToWide(text);
  EXPECT_EQ(wide, (WideString{u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00, u'z'}));
  EXPECT_EQ(WideToUtf8(wide), text);
}

TEST(WideString, MalformedInputBecomesReplacementCharacters) {
  struct Case { const char* picture; std::string utf8; WideString wide; };
  // A truncated sequence gives one replacement per leftover byte, so two here.
  const Case cases[] = {
      {"lone continuation", "a\x80z", u"a\uFFFDz"},
      {"truncated sequence at end", "a\xE2\x82", u"a\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.picture;
  // A lone high surrogate becomes the three UTF-8 bytes of U+FFFD.
  EXPECT_EQ(WideToUtf8(WideString{u'x', 0xD800}), "x\xEF\xBF\xBD");
}
