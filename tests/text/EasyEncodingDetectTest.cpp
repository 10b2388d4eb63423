/*
 * Checks two byte-level encoding guesses against table rows: IsTextUnicodeStream, which reports
 * UTF-16 with its byte order and mark length, and IsEucJpText, which picks EUC-JP over Shift-JIS.
 * Each row's picture text is streamed into its failing expectations to name the row, and a seeded
 * random loop adds NUL-free samples that must never pass as UTF-16.
 */
#include <gtest/gtest.h>

#include "text/encodings/EasyEncodingDetect.h"

#include <random>
#include <string>

TEST(EasyEncodingDetect, Utf16ByMarkOrClearNulEvidence) {
  struct Case {
    const char* picture;
    std::string bytes;
    bool unicode;
    bool bigEndian;
    // Bytes of byte-order mark at the start: 2 for the mark rows, 0 when the guess rests on NUL
    // positions or fails.
    std::size_t markLength;
  };
  const Case cases[] = {
      {"empty", "", false, false, 0},
      {"FF FE mark", "\xFF\xFE", true, false, 2},
      {"FE FF mark", "\xFE\xFF", true, true, 2},
      {"FF FE mark, odd body", std::string("\xFF\xFE" "a\0b", 5), true, false, 2},
      {"[a.b.c.] little-endian without mark", std::string("a\0b\0c\0", 6), true, false, 0},
      {"[.a.b.c] big-endian without mark", std::string("\0a\0b\0c", 6), true, true, 0},
      {"[a.b.c] odd length without mark", std::string("a\0b\0c", 5), false, false, 0},
      {"[ab.cd|] one NUL in ASCII", std::string("ab\0cd\n", 6), false, false, 0},
      {"[a.] one NUL is no evidence", std::string("a\0", 2), false, false, 0},
      {"[..] NULs in both parities", std::string("\0\0\0\0", 4), false, false, 0},
      {"8-bit text", "caf\xE9 cr\xE8me", false, false, 0},
  };
  for (const Case& c : cases) {
    const TEasyUnicodeDetection d = IsTextUnicodeStream(c.bytes);
    EXPECT_EQ(d.IsUnicode, c.unicode) << c.picture;
    EXPECT_EQ(d.BigEndian, c.bigEndian) << c.picture;
    EXPECT_EQ(d.MarkLength, c.markLength) << c.picture;
  }
}

TEST(EasyEncodingDetect, NulFreeEightBitTextIsNeverUtf16) {
  std::mt19937 random(7);
  for (int i = 0; i < 500; ++i) {
    // Even lengths from 2 to 600 and bytes 1 to 255, so no sample holds a NUL; seed 7 makes a
    // failing sample number repeatable.
    std::string bytes(2 + 2 * (random() % 300), 'x');
    for (char& b : bytes)
      b = static_cast<char>(1 + random() % 255);
    // A leading mark alone makes the stream UTF-16, so such samples prove nothing here.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
      continue;
    ASSERT_FALSE(IsTextUnicodeStream(bytes).IsUnicode) << "sample " << i;
  }
}

TEST(EasyEncodingDetect, EucJpAgainstShiftJisByByteTriples) {
  const std::string hiraganaSjis = "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD";  // こんにちは
  const std::string hiraganaEuc = "\xA4\xB3\xA4\xF3\xA4\xCB\xA4\xC1\xA4\xCF";   // こんにちは
  struct Case {
    const char* picture;
    std::string bytes;
    bool euc;
  };
  // The triple rows show the vote: the same outer bytes count for either side by their middle
  // byte, a tie goes to Shift-JIS, and only triples ending by byte 32000 count, so 31997 letters
  // plus one EUC-JP triple win over the Shift-JIS text after them.
  const Case cases[] = {
      {"Shift-JIS hiragana", hiraganaSjis, false},
      {"EUC-JP hiragana", hiraganaEuc, true},
      {"two bytes are always Shift-JIS", "\xA4\xA2", false},
      {"[B0 82 B0] one for Shift-JIS", "\xB0\x82\xB0", false},
      {"[B0 A4 B0] one for EUC-JP", "\xB0\xA4\xB0", true},
      {"[B0 82 B0 A4 B0] a tie is Shift-JIS", "\xB0\x82\xB0\xA4\xB0", false},
      {"EUC-JP evidence past byte 32000 does not count", std::string(32000, 'a') + hiraganaEuc, false},
      {"EUC-JP evidence ending at byte 32000 counts",
       std::string(32000 - 3, 'a') + "\xB0\xA4\xB0" + hiraganaSjis, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsEucJpText(c.bytes), c.euc) << c.picture;
}
