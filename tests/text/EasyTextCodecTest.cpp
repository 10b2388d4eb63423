/*
 * Checks the text codec. DecodeText turns raw bytes into an encoding and a text, once with
 * Japanese detection off and once with it on. EncodeText turns a text back into bytes, and
 * EEasyEncodingError reports where a character cannot be written. The tests run in four ways: a
 * table of bytes to text, text to bytes and back through every encoding and line break, fixture
 * files that must come back byte for byte, and error positions. Fixture reads a named file from
 * the fixtures' encodings folder.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "text/encodings/EasyTextCodec.h"

#include <optional>
#include <string>

namespace {

const std::string SjisHello = "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD"; // こんにちは
// The table expects these bytes to decode in the Japanese edition to the same five characters as
// SjisHello, but as teEucJp.
const std::string EucHello = "\xA4\xB3\xA4\xF3\xA4\xCB\xA4\xC1\xA4\xCF";

// The byte-for-byte test asserts that the result is not empty before using it, so a fixture that
// could not be read shows up as a failure.
std::string Fixture(const char* name) {
  return ReadFileToString(std::string(AZAROD_FIXTURES_DIR) + "/encodings/" + name);
}

} // namespace

// Bytes to encoding and text, once with the world edition and once with the Japanese one.
TEST(EasyTextCodec, DetectionTable) {
  // The expected Fallback is written out only for the world edition; for the Japanese edition the
  // loop derives it from whether the encoding came out as teAnsi.
  struct Case {
    const char* picture;
    std::string bytes;
    TEasyTextEncoding world;
    WideString worldText;
    TEasyTextEncoding japanese;
    std::optional<WideString> japaneseText; // none: the same as in the world edition
    bool worldFallback = false;             // in the Japanese edition, every teAnsi is a fallback
  };
  // Each row decodes the same bytes twice. The Japanese rows show the world edition reading the
  // bytes one by one as Windows-1252, where SjisHello's first two bytes become U+201A U+00B1,
  // while the Japanese edition reads them as a Japanese encoding.
  const Case cases[] = {
      {"empty file", "", teUtf8, u"", teUtf8, {}},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", teUtf8Bom, u"", teUtf8Bom, {}},
      {"one invalid byte keeps its byte", "\xE9", teAnsi, u"\u00E9", teAnsi, {}},
      {"the five undefined 1252 bytes", "\x81\x8D\x8F\x90\x9D", teAnsi, u"\x81\x8D\x8F\x90\x9D", teAnsi, {}},
      {"pure ASCII", "abc\r\n", teUtf8, u"abc\r\n", teUtf8, {}},
      {"ASCII with NUL", std::string("ab\0cd", 5), teUtf8, WideString(u"ab\0cd", 5), teUtf8, {}},
      {"ASCII and one two-byte character", "abc\xC3\xA9", teUtf8, u"abc\u00E9", teUtf8, {}},
      {"Latin-1 accents", "caf\xE9 cr\xE8me", teAnsi, u"caf\u00E9 cr\u00E8me", teAnsi, {}},
      // Valid Shift-JIS, but U+5324 is saved with its other code, FA 8B; not EUC-JP either.
      {"1252 text that Shift-JIS would change", "r\xEDn", teAnsi, u"r\u00EDn", teAnsi, {}},
      {"UTF-8 with mark", "\xEF\xBB\xBFx\xC3\xA9", teUtf8Bom, u"x\u00E9", teUtf8Bom, {}},
      {"a mark inside is kept", "\xEF\xBB\xBF\xEF\xBB\xBFx", teUtf8Bom, u"\uFEFFx", teUtf8Bom, {}},
      {"four-byte UTF-8", "\xF0\x9F\x98\x80 ok", teUtf8, u"\U0001F600 ok", teUtf8, {}},
      {"UTF-16 LE with mark", std::string("\xFF\xFE" "a\0\x42\x30", 6), teUtf16, u"a\u3042", teUtf16, {}},
      {"UTF-16 BE with mark", std::string("\xFE\xFF\0a\x30\x42", 6), teUtf16, u"a\u3042", teUtf16, {}},
      {"UTF-16 LE without mark", std::string("<\0?\0p\0h\0p\0", 10), teUtf16, u"<?php", teUtf16, {}},
      {"UTF-16 BE without mark", std::string("\0<\0?\0p\0h\0p", 10), teUtf16, u"<?php", teUtf16, {}},
      // The odd last byte has no character to keep it, so the bytes are read as Windows-1252.
      {"UTF-16 of odd length", std::string("\xFF\xFE" "a\0b", 5), teAnsi, WideString(u"\u00FF\u00FEa\0b", 5), teAnsi,
       {}, true},
      {"UTF-16 NUL character kept", std::string("\xFF\xFE\0\0z\0", 6), teUtf16, WideString(u"\0z", 2), teUtf16, {}},
      {"Shift-JIS hiragana", SjisHello, teAnsi, u"\u201A\u00B1\u201A\u00F1\u201A\u00C9\u201A\u00BF\u201A\u00CD",
       teShiftJis, u"\u3053\u3093\u306B\u3061\u306F"},
      {"EUC-JP hiragana", EucHello, teAnsi, u"\u00A4\u00B3\u00A4\u00F3\u00A4\u00CB\u00A4\u00C1\u00A4\u00CF", teEucJp,
       u"\u3053\u3093\u306B\u3061\u306F"},
      {"two Japanese bytes are Shift-JIS", "\xA4\xA2", teAnsi, u"\u00A4\u00A2", teShiftJis, u"\uFF64\uFF62"},
      {"[B0 82 B0 A4 B0] tie is Shift-JIS", "\xB0\x82\xB0\xA4\xB0", teAnsi, u"\u00B0\u201A\u00B0\u00A4\u00B0",
       teShiftJis, u"\uFF70\u3052\uFF64\uFF70"},
  };
  for (const Case& c : cases) {
    // Passing false selects the world edition and true the Japanese one.
    const TEasyDecodedText world = DecodeText(c.bytes, false);
    EXPECT_EQ(world.Encoding, c.world) << "world: " << c.picture;
    EXPECT_EQ(world.Text, c.worldText) << "world: " << c.picture;
    const TEasyDecodedText japanese = DecodeText(c.bytes, true);
    EXPECT_EQ(japanese.Encoding, c.japanese) << "japanese: " << c.picture;
    // value_or lets a row that has no Japanese text expect the same text as the world edition.
    EXPECT_EQ(japanese.Text, c.japaneseText.value_or(c.worldText)) << "japanese: " << c.picture;
    EXPECT_EQ(world.Fallback, c.worldFallback) << "world: " << c.picture;
    EXPECT_EQ(japanese.Fallback, japanese.Encoding == teAnsi) << "japanese: " << c.picture;
  }
}

// Text to bytes and back in every encoding and with every line break: the bytes read back as the same
// encoding and text, and write out again identically.
TEST(EasyTextCodec, RoundTripsEveryEncodingAndLineBreak) {
  // In body, {} stands for the line break, so one case yields three texts.
  struct Case {
    const char* picture;
    TEasyTextEncoding encoding;
    WideString body; // {} stands for the line break
  };
  // The NUL is kept as a separate one-unit string because a u"" literal joined to a WideString
  // would be cut off at its first NUL.
  const WideString nul(1, u'\0');
  const Case cases[] = {
      {"ANSI with undefined bytes and NUL", teAnsi, u"<?php{}echo '\u20AC\x81\x8D\x8F\x90\x9D\u00FF';" + nul + u"{}"},
      {"UTF-8 with emoji and NUL", teUtf8, u"caf\u00E9{}\U0001F600" + nul + u"x{}"},
      {"UTF-8 with mark", teUtf8Bom, u"x{}\u3042{}"},
      {"UTF-16 with a lone surrogate and NUL", teUtf16, u"a\xD800{}" + nul + u"\u3042{}"},
      {"Shift-JIS with Windows extras", teShiftJis, u"\u3053\u3093{}\u2460\u3231\uF8F0\u0080" + nul + u"{}"},
      {"EUC-JP with a three-byte character", teEucJp, u"\u3053\u3093\u306B\u3061\u306F{}\u4E02" + nul + u"{}"},
  };
  for (const Case& c : cases) {
    // Each body is expanded three times, once with CR LF, once with LF and once with CR.
    for (const WideString lineBreak : {u"\r\n", u"\n", u"\r"}) {
      WideString text;
      for (std::size_t i = 0; i < c.body.size(); ++i) {
        // compare(i, 2, ...) matches the two-unit placeholder, and ++i skips its second unit so
        // the closing brace is not copied into the text.
        if (c.body.compare(i, 2, u"{}") == 0) {
          text += lineBreak;
          ++i;
        } else {
          text += c.body[i];
        }
      }
      const AnsiString bytes = EncodeText(text, c.encoding);
      // Only Shift-JIS and EUC-JP need the Japanese edition to be detected again on the way back;
      // every other encoding must come back the same in the world edition.
      const bool japanese = c.encoding == teShiftJis || c.encoding == teEucJp;
      const TEasyDecodedText back = DecodeText(bytes, japanese);
      EXPECT_EQ(back.Encoding, c.encoding) << c.picture << " " << lineBreak.size();
      EXPECT_EQ(back.Text, text) << c.picture << " " << lineBreak.size();
      // Re-encoding the decoded text must reproduce the bytes, so decoding loses nothing that the
      // encoder wrote.
      EXPECT_EQ(EncodeText(back.Text, back.Encoding), bytes) << c.picture << " " << lineBreak.size();
    }
  }
}

TEST(EasyTextCodec, JapaneseFixturesComeBackByteForByte) {
  for (const char* name : {"sjis.cp932.txt", "eucjp.eucjp.txt", "sjis.utf8.txt"}) {
    const std::string bytes = Fixture(name);
    ASSERT_FALSE(bytes.empty()) << name;
    const TEasyDecodedText text = DecodeText(bytes, true);
    EXPECT_EQ(EncodeText(text.Text, text.Encoding), bytes) << name;
  }
  // Beyond coming back unchanged, the two legacy fixtures must be recognised as their own
  // encodings.
  EXPECT_EQ(DecodeText(Fixture("sjis.cp932.txt"), true).Encoding, teShiftJis);
  EXPECT_EQ(DecodeText(Fixture("eucjp.eucjp.txt"), true).Encoding, teEucJp);
}

TEST(EasyTextCodec, EmptyTextWritesOnlyTheMark) {
  // Only the encodings with a mark write bytes for empty text: three for UTF-8 with mark and two
  // for UTF-16 in little-endian order. A value cast from 9 is expected to write the same two
  // bytes.
  const std::pair<TEasyTextEncoding, std::string> cases[] = {
      {teAnsi, ""}, {teUtf8, ""}, {teShiftJis, ""}, {teEucJp, ""}, {teUtf8Bom, "\xEF\xBB\xBF"}, {teUtf16, "\xFF\xFE"},
      {static_cast<TEasyTextEncoding>(9), "\xFF\xFE"},
  };
  for (const auto& [encoding, bytes] : cases)
    EXPECT_EQ(EncodeText(u"", encoding), bytes) << TextEncodingName(encoding);
}

TEST(EasyTextCodec, UnencodableCharacterNamesItsLineAndColumn) {
  struct Case {
    const char* picture;
    TEasyTextEncoding encoding;
    WideString text;
    int line;
    int column;
  };
  const Case cases[] = {
      {"Cyrillic in ANSI after CR LF and LF", teAnsi, u"ab\r\ncd\nxy\u0416", 2, 2},
      {"emoji in Shift-JIS after CR", teShiftJis, u"a\r\U0001F600", 1, 0},
      {"Hangul in EUC-JP on the first line", teEucJp, u"\u65E5\uAC00", 0, 1},
      {"lone surrogate in UTF-8", teUtf8, u"x\n\n  \xDC00", 2, 2},
      {"lone surrogate in UTF-8 with mark", teUtf8Bom, u"\xD800", 0, 0},
  };
  for (const Case& c : cases) {
    try {
      EncodeText(c.text, c.encoding);
      ADD_FAILURE() << c.picture << ": no error";
    } catch (const EEasyEncodingError& e) {
      EXPECT_EQ(e.Encoding(), c.encoding) << c.picture;
      EXPECT_EQ(e.Line(), c.line) << c.picture;
      EXPECT_EQ(e.Column(), c.column) << c.picture;
    }
  }
  try {
    EncodeText(u"ab\r\ncd\nxy\u0416", teAnsi);
  } catch (const EEasyEncodingError& e) {
    EXPECT_STREQ(e.what(), "Line 3, column 3 holds a character that cannot be saved in the ANSI encoding");
  }
}
