/*
 * Checks the UTF helpers. DecodeUtf8Strict returns false for input that is not valid UTF-8.
 * AppendUtf8Strict returns the offset of the first unit it cannot write. The UTF-16 byte
 * conversions are checked in both byte orders. Strict decoding is tested from a table, at shifting
 * offsets, and against Python's own decoder on random samples, with Hex and WideHex putting both
 * sides into one hex spelling.
 */
#include <gtest/gtest.h>

#include "tests/support/PythonOracle.h"
#include "text/encodings/EasyUtf.h"

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes two lower-case digits per byte, high half first, the same spelling as Python's
// bytes.hex().
std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const char b : bytes) {
    out += digits[static_cast<unsigned char>(b) >> 4];
    out += digits[static_cast<unsigned char>(b) & 15];
  }
  return out;
}

// Writes each unit low byte first so that the result matches Python's utf-16le hex; for example,
// U+3042 gives "4230".
std::string WideHex(const WideString& wide) {
  std::string bytes;
  for (const char16_t c : wide) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return Hex(bytes);
}

} // namespace

TEST(EasyUtf, StrictUtf8DecoderTable) {
  struct Case {
    const char* picture;
    std::string bytes;
    bool valid;
    WideString text;
  };
  // For the invalid rows only the verdict is checked, and their empty text is never compared.
  const Case cases[] = {
      {"ASCII longer than the fast path", "0123456789abcdefXYZ", true, u"0123456789abcdefXYZ"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true, u"\u00E9\u20AC\U0001F600"},
      {"highest code point", "\xF4\x8F\xBF\xBF", true, u"\U0010FFFF"},
      {"NUL inside", std::string("a\0\xC3\xA9", 4), true, WideString(u"a\0\u00E9", 3)},
      {"lone continuation byte", "a\x80", false, u""},
      {"overlong slash", "\xC0\xAF", false, u""},
      {"overlong three-byte", "\xE0\x80\xAF", false, u""},
      {"overlong four-byte", "\xF0\x80\x80\xAF", false, u""},
      {"encoded surrogate (CESU-8)", "\xED\xA0\x80\xED\xB0\x80", false, u""},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, u""},
      {"truncated at the end", "abc\xE2\x82", false, u""},
      {"lead byte F5", "\xF5\x80\x80\x80", false, u""},
      {"Latin-1 byte", "caf\xE9", false, u""},
  };
  for (const Case& c : cases) {
    WideString out;
    EXPECT_EQ(DecodeUtf8Strict(c.bytes, out), c.valid) << c.picture;
    if (c.valid) {
      EXPECT_EQ(out, c.text) << c.picture;
    }
  }
}

// The wide ASCII path and the chunks the decoder writes through must not change a verdict or a character:
// each tricky sequence is decoded at every offset around a vector width and around a chunk's end.
TEST(EasyUtf, StrictUtf8DecoderGivesTheSameAnswerAtEveryOffset) {
  struct Case {
    const char* picture;
    std::string bytes;
    bool valid;
    WideString text;
  };
  const Case cases[] = {
      {"four bytes", "\xF0\x9F\x98\x80", true, u"\U0001F600"},
      {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", true, u"\u00E9\u20AC"},
      {"DEL then a high byte", "\x7F\xC2\x80", true, u"\u007F\u0080"},
      {"lone continuation byte", "\x80", false, u""},
      {"truncated three-byte", "\xE2\x82", false, u""},
      {"encoded surrogate", "\xED\xA0\x80", false, u""},
  };
  for (const std::size_t around : {std::size_t{16}, std::size_t{8192}}) {
    for (std::size_t offset = around - 20; offset < around + 20; ++offset) {
      for (const Case& c : cases) {
        // The same padding on both sides puts the sequence offset bytes from the start and offset
        // bytes from the end.
        const std::string pad(offset, 'a');
        WideString out;
        const bool valid = DecodeUtf8Strict(pad + c.bytes + pad, out);
        EXPECT_EQ(valid, c.valid) << c.picture << " at " << offset;
        // Text is compared only when both verdicts say valid; a verdict that differs is already
        // reported by the line above.
        if (valid && c.valid) {
          const WideString widePad(offset, u'a');
          EXPECT_EQ(out, widePad + c.text + widePad) << c.picture << " at " << offset;
        }
      }
    }
  }
}

// Random byte strings near UTF-8's boundaries, judged by Python's strict decoder.
TEST(EasyUtf, StrictUtf8DecoderAgreesWithPython) {
  std::mt19937 random(1102);
  const unsigned char pieces[] = {'a', 0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                  0xDF, 0xE0, 0xE1, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF};
  std::vector<std::string> samples;
  const std::string dir = testsupport::MakeScratchDir("utf8");
  // For each sample the script prints its UTF-16LE hex, "=" when the decode is empty, or "-" when
  // Python rejects it. An empty line would be skipped by the >> reads below and push every later
  // verdict off its sample.
  std::string script = "for h in open('" + dir + "/input.txt').read().split():\n";
  script += "    b = bytes.fromhex(h[1:])\n";
  script += "    try: print(b.decode('utf-8').encode('utf-16le').hex() or '=')\n";
  script += "    except UnicodeDecodeError: print('-')\n";
  std::string input;
  for (int i = 0; i < 3000; ++i) {
    std::string sample;
    const int length = 1 + static_cast<int>(random() % 6);
    for (int k = 0; k < length; ++k)
      sample += static_cast<char>(pieces[random() % sizeof pieces]);
    samples.push_back(sample);
    // The script's h[1:] drops the leading x again before the hex is read.
    input.append("x").append(Hex(sample)).append("\n");
  }
  // The temporary stream is flushed and closed at the end of this statement, before Python reads
  // the file.
  std::ofstream(dir + "/input.txt") << input;
  std::istringstream verdicts(testsupport::RunPython(script));
  for (const std::string& sample : samples) {
    std::string verdict;
    ASSERT_TRUE(verdicts >> verdict) << "Python gave too few verdicts";
    WideString out;
    const bool valid = DecodeUtf8Strict(sample, out);
    EXPECT_EQ(valid, verdict != "-") << Hex(sample);
    if (valid && verdict != "-") {
      EXPECT_EQ(WideHex(out), verdict == "=" ? "" : verdict) << Hex(sample);
    }
  }
}

TEST(EasyUtf, Utf8WriterMakesPairsFourBytesAndRefusesLoneSurrogates) {
  AnsiString out = "x";
  // npos means every unit was written. U+1F600 arrives as a surrogate pair and must come out as
  // one four-byte sequence.
  EXPECT_EQ(AppendUtf8Strict(u"\u00E9\u20AC\U0001F600", out), std::u16string_view::npos);
  EXPECT_EQ(out, "x\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  struct Case {
    const char* picture;
    WideString text;
    std::size_t offset;
  };
  // The expected offset is the index of the lone surrogate, for example 2 for the low surrogate
  // after "ab".
  for (const Case& c : {Case{"low surrogate alone", u"ab\xDC00", 2}, Case{"high surrogate at the end", u"a\xD800", 1},
                        Case{"high surrogate before a letter", u"\xD800z", 0}}) {
    AnsiString bytes;
    EXPECT_EQ(AppendUtf8Strict(c.text, bytes), c.offset) << c.picture;
  }
}

TEST(EasyUtf, Utf16InBothByteOrders) {
  EXPECT_EQ(Utf16BytesToWide(std::string("a\0\x42\x30", 4), false), u"a\u3042");
  // With true the bytes are read big-endian, and the fifth, unpaired byte is dropped.
  EXPECT_EQ(Utf16BytesToWide(std::string("\0a\x30\x42\0", 5), true), u"a\u3042") << "odd last byte dropped";
  EXPECT_EQ(Utf16BytesToWide(std::string("\0\0\0b", 4), true), WideString(u"\0b", 2)) << "NUL does not stop";
  AnsiString out;
  // AppendUtf16Le writes no mark, and the NUL unit comes out as two zero bytes.
  AppendUtf16Le(WideString(u"a\0\u3042", 3), out);
  EXPECT_EQ(out, std::string("a\0\0\0\x42\x30", 6));
}
