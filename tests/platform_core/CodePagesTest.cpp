#include <gtest/gtest.h>

#include "platform/core/CodePages.h"
#include "platform/core/FileUtils.h"
#include "tests/support/PythonOracle.h"

#include <optional>
#include <sstream>
#include <string>

namespace {

std::string Unhex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

WideString Utf16LeToWide(const std::string& bytes) {
  WideString out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
  return out;
}

// Python's codec as the outside judge: every byte sequence of the code page's shape with the text it reads
// as ("-" when Python rejects it), then every BMP character with its bytes ("-" when it has none that reads
// back as the same character).
std::string PythonTables(const std::string& codec, bool eucShape) {
  std::string script = "import itertools, sys\ncodec = '" + codec + "'\n";
  script += eucShape ? R"(
seqs = [bytes([b]) for b in range(256)]
seqs += [bytes([a, b]) for a in range(0xA1, 0xFF) for b in range(0xA1, 0xFF)]
seqs += [bytes([0x8E, b]) for b in range(0xA1, 0xFF)]
seqs += [bytes([0x8F, a, b]) for a in range(0xA1, 0xFF) for b in range(0xA1, 0xFF)]
)"
                     : R"(
seqs = [bytes([b]) for b in range(256)]
seqs += [bytes([a, b]) for a in itertools.chain(range(0x81, 0xA0), range(0xE0, 0x100)) for b in range(0x40, 0x100)]
)";
  script += R"(
out = []
for s in seqs:
    try: out.append('D %s %s' % (s.hex(), s.decode(codec).encode('utf-16le').hex()))
    except UnicodeDecodeError: out.append('D %s -' % s.hex())
for c in range(0x10000):
    if 0xD800 <= c < 0xE000: continue
    try:
        b = chr(c).encode(codec)
        # A code that reads back as another character is a look-alike, not a code for this one.
        out.append('E %04x %s' % (c, b.hex() if b.decode(codec) == chr(c) else '-'))
    except UnicodeEncodeError: out.append('E %04x -' % c)
sys.stdout.write('\n'.join(out))
)";
  return testsupport::RunPython(script);
}

std::optional<std::string> OrNone(const std::string& hex) {
  return hex == "-" ? std::nullopt : std::optional<std::string>(Unhex(hex));
}

} // namespace

TEST(CodePages, Windows1252ReadsEveryByteAndWritesItBack) {
  std::string all;
  for (int b = 0; b < 256; ++b)
    all += static_cast<char>(b);
  const WideString wide = CodePageToWide(all, CodePageAnsi);
  ASSERT_EQ(wide.size(), 256u);
  EXPECT_EQ(wide[0x80], u'\u20AC');
  EXPECT_EQ(wide[0x9F], u'\u0178');
  for (const int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
    EXPECT_EQ(wide[undefined], static_cast<char16_t>(undefined));
  EXPECT_EQ(WideToCodePage(wide, CodePageAnsi), all);

  // The judge for the assigned bytes: Python reads them the same.
  const std::string python = testsupport::RunPython(
      "import sys\nsys.stdout.write(bytes(b for b in range(256) if b not in (0x81,0x8d,0x8f,0x90,0x9d))"
      ".decode('cp1252').encode('utf-16le').hex())");
  WideString assigned;
  for (int b = 0; b < 256; ++b)
    if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
      assigned += wide[b];
  EXPECT_EQ(Utf16LeToWide(Unhex(python)), assigned);
}

TEST(CodePages, UnrepresentableCharacterIsReportedWithItsOffset) {
  struct Case {
    const char* picture;
    int codePage;
    WideString text;
    std::size_t offset;
  };
  const Case cases[] = {
      {"1252: C1 control U+0080 (byte 0x80 is the euro)", CodePageAnsi, u"ab\u20AC\u0080", 3},
      {"1252: Cyrillic", CodePageAnsi, u"x\u0416", 1},
      {"1252: lone surrogate", CodePageAnsi, u"\xD800", 0},
      {"932: emoji pair", CodePageShiftJis, u"\u3042\U0001F600", 1},
      {"932: yen sign glibc would write as backslash", CodePageShiftJis, u"\u3042\u00A5", 1},
      {"932: em dash glibc would write as a full-width dash", CodePageShiftJis, u"a\u2014", 1},
      {"932: replacement character from a bad byte", CodePageShiftJis, u"ab\uFFFD", 2},
      {"EUC-JP: NEC circled digit", CodePageEucJp, u"\u65E5\u2460", 1},
      {"EUC-JP: high surrogate at the end", CodePageEucJp, u"a\xD83D", 1},
  };
  for (const Case& c : cases) {
    try {
      WideToCodePage(c.text, c.codePage);
      ADD_FAILURE() << c.picture << ": no error";
    } catch (const ECodePageError& e) {
      EXPECT_EQ(e.Offset(), c.offset) << c.picture;
      EXPECT_EQ(e.CodePage(), c.codePage) << c.picture;
    }
  }
}

TEST(CodePages, NulBytesAndBadBytesDoNotStopConversion) {
  EXPECT_EQ(CodePageToWide(std::string("a\0b", 3), CodePageShiftJis), WideString(u"a\0b", 3));
  EXPECT_EQ(WideToCodePage(WideString(u"\u3042\0b", 3), CodePageEucJp), std::string("\xA4\xA2\0b", 4));
  // A lead byte without its trail byte and a truncated sequence at the end.
  EXPECT_EQ(CodePageToWide("\x82 x\x82", CodePageShiftJis), u"\uFFFD x\uFFFD");
  EXPECT_EQ(CodePageToWide("a\xA4", CodePageEucJp), u"a\uFFFD");
}

TEST(CodePages, JapaneseFixturesAgreeWithPythonAndIconv) {
  struct Case {
    const char* fixture;
    const char* utf8;
    int codePage;
  };
  for (const Case& c : {Case{"sjis.cp932.txt", "sjis.utf8.txt", CodePageShiftJis},
                        Case{"eucjp.eucjp.txt", "eucjp.utf8.txt", CodePageEucJp}}) {
    const std::string dir = std::string(AZAROD_FIXTURES_DIR) + "/encodings/";
    const std::string bytes = ReadFileToString(dir + c.fixture);
    const WideString text = Utf8ToWide(ReadFileToString(dir + c.utf8));
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(CodePageToWide(bytes, c.codePage), text) << c.fixture;
    EXPECT_EQ(WideToCodePage(text, c.codePage), bytes) << c.fixture;
  }
}

// Every byte sequence of the code page's shape and every BMP character, against Python's codec.
TEST(CodePages, ShiftJisAndEucJpMatchPythonCodecsOverTheWholeTable) {
  struct Case {
    const char* codec;
    int codePage;
    bool eucShape;
  };
  for (const Case& c : {Case{"cp932", CodePageShiftJis, false}, Case{"euc_jp", CodePageEucJp, true}}) {
    std::istringstream table(PythonTables(c.codec, c.eucShape));
    std::string kind, key, value;
    int decoded = 0, encoded = 0, rejected = 0;
    while (table >> kind >> key >> value) {
      if (kind == "D") {
        const std::optional<std::string> expected = OrNone(value);
        if (!expected)
          continue; // what Python rejects we read too, as U+FFFD or (EUC-JP's C1 bytes) as themselves
        // JIS X 0212's tilde: Python reads it as ASCII "~", glibc as U+FF5E and writes U+FF5E back to it,
        // which keeps the file's bytes.
        if (c.codePage == CodePageEucJp && key == "8fa2b7") {
          EXPECT_EQ(CodePageToWide(Unhex(key), c.codePage), u"\uFF5E");
          continue;
        }
        EXPECT_EQ(CodePageToWide(Unhex(key), c.codePage), Utf16LeToWide(*expected)) << c.codec << " " << key;
        ++decoded;
        continue;
      }
      const auto ch = static_cast<char16_t>(std::stoi(key, nullptr, 16));
      const std::optional<std::string> expected = OrNone(value);
      std::optional<std::string> mine;
      try {
        mine = WideToCodePage(std::u16string(1, ch), c.codePage);
      } catch (const ECodePageError&) {
      }
      if (!expected) {
        // EUC-JP keeps C1 controls as single bytes, so such bytes survive a load and a save.
        const bool keptByEucJp = c.codePage == CodePageEucJp && ((ch >= 0x80 && ch <= 0x9F) || ch == 0xFF5E);
        EXPECT_TRUE(!mine || keptByEucJp) << c.codec << " writes U+" << key << " that Python cannot";
        ++rejected;
        continue;
      }
      ASSERT_TRUE(mine) << c.codec << " cannot write U+" << key;
      // Characters with two codes (NEC and IBM rows) may take the other one; it must read back the same.
      if (*mine != *expected) {
        EXPECT_EQ(CodePageToWide(*mine, c.codePage), std::u16string(1, ch)) << c.codec << " U+" << key;
      }
      ++encoded;
    }
    EXPECT_GT(decoded, 7000) << c.codec;
    EXPECT_GT(encoded, 7000) << c.codec;
    EXPECT_GT(rejected, 40000) << c.codec;
  }
}
