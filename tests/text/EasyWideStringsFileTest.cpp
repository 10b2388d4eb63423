/*
 * Checks TEasyStrings against files, streams and byte strings. A load decodes the bytes, splits
 * them into lines, and records the encoding, the first line break and whether the last line ended
 * with a break. A save joins the lines with the chosen break and encodes them. The tests cover a
 * failed load that must change nothing, round trips that must give back the same bytes, new and
 * ASCII texts that save typed characters as UTF-8, and the refusal of text the encoding cannot
 * hold. LinesOf copies each line through GetRaw so that whole line lists can be compared.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "tests/support/TestEnvironment.h"
#include "text/lines/EasyStrings.h"
#include "text/encodings/EasyTextCodec.h"
#include "text/encodings/EasyTextFile.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<WideString> LinesOf(const TEasyStrings& lines) {
  std::vector<WideString> result;
  for (int i = 0; i < lines.GetCount(); ++i)
    result.push_back(lines.GetRaw(i));
  return result;
}

} // namespace

TEST(EasyWideStringsFile, LoadSplitsTheDecodedTextAndRecordsItsEncoding) {
  const std::string dir = testsupport::MakeScratchDir("lines-load");
  // The bytes mix CR LF, LF and CR breaks and hold a NUL inside a line; the explicit length of 16
  // keeps the NUL.
  ASSERT_TRUE(WriteStringToFile(dir + "/a.php", std::string("caf\xC3\xA9\r\nb\nc\0d\re\r\n", 16)));
  TEasyStrings lines;
  lines.LoadFromFile(dir + "/a.php");
  // Each kind of break ends a line, the NUL stays inside "c\0d", and the final CR LF leaves no
  // empty last line.
  EXPECT_EQ(LinesOf(lines), (std::vector<WideString>{u"caf\u00E9", u"b", WideString(u"c\0d", 3), u"e"}));
  EXPECT_EQ(lines.Encoding(), teUtf8);
  EXPECT_EQ(lines.LoadedEncoding(), teUtf8);

  int changes = 0;
  lines.OnChange = [&changes](TEasyStrings&) { ++changes; };
  // The failed load raises before anything changes, so OnChange is never called and the four lines
  // remain.
  EXPECT_THROW(lines.LoadFromFile(dir + "/missing.php"), EEasyFileError);
  EXPECT_EQ(lines.GetCount(), 4) << "a failed load leaves the lines";
  EXPECT_EQ(lines.Encoding(), teUtf8) << "and the encoding";
  EXPECT_EQ(changes, 0);

  // A UTF-8 mark alone gives no lines, but the mark is remembered and written back on save.
  lines.LoadFromBytes("\xEF\xBB\xBF");
  EXPECT_EQ(lines.GetCount(), 0);
  EXPECT_EQ(lines.Encoding(), teUtf8Bom);
  EXPECT_EQ(lines.SaveToBytes(), "\xEF\xBB\xBF");
  EXPECT_EQ(changes, 1) << "one change for the whole load";

  // ignore(4) skips "skip", so the load starts at the stream's current position, with the FF FE
  // mark and one UTF-16 unit.
  std::istringstream stream(std::string("skip\xFF\xFE" "a\0", 8));
  stream.ignore(4);
  lines.LoadFromStream(stream);
  EXPECT_EQ(LinesOf(lines), (std::vector<WideString>{u"a"}));
  EXPECT_EQ(lines.Encoding(), teUtf16);
}

TEST(EasyWideStringsFile, SaveEndsEveryLineWithTheChosenBreak) {
  struct Case {
    const char* picture;
    TEasyLineBreak lineBreak;
    TEasyTextEncoding encoding;
    std::string bytes;
  };
  const Case cases[] = {
      {"CR LF in ANSI", lbCRLF, teAnsi, "a\r\n\xE9\r\n"},
      {"LF in UTF-8", lbLF, teUtf8, "a\n\xC3\xA9\n"},
      {"CR in UTF-8 with mark", lbCR, teUtf8Bom, "\xEF\xBB\xBF" "a\r\xC3\xA9\r"},
      {"LF in UTF-16", lbLF, teUtf16, std::string("\xFF\xFE" "a\0\n\0\xE9\0\n\0", 10)},
  };
  for (const Case& c : cases) {
    TEasyStrings lines;
    // The text has no break after its last line, yet every row expects each line, the last
    // included, to end with the chosen break.
    lines.SetTextStr(u"a\r\n\u00E9");
    lines.SetLineBreak(c.lineBreak);
    // U+00E9 is the single byte E9 in ANSI and the unit E9 00 in UTF-16 LE, but two bytes in
    // UTF-8.
    lines.SetEncoding(c.encoding);
    EXPECT_EQ(lines.SaveToBytes(), c.bytes) << c.picture;
    std::ostringstream stream;
    lines.SaveToStream(stream);
    EXPECT_EQ(stream.str(), c.bytes) << c.picture;
  }
}

// Load and save, unedited: a file in every encoding an edition detects comes back byte for byte, and so
// does a file that no detected encoding would keep, read as Windows-1252 and flagged so the user is told.
TEST(EasyWideStringsFile, LoadThenSaveGivesTheSameBytes) {
  struct Case {
    const char* picture;
    bool japanese;
    std::string bytes;
    TEasyTextEncoding encoding;
    bool fallback = false;
  };
  const auto fixture = [](const char* name) {
    return ReadFileToString(std::string(AZAROD_FIXTURES_DIR) + "/encodings/" + name);
  };
  // Windows-1252 text that the world edition reads as teAnsi and the Japanese edition reads only
  // as a fallback.
  const std::string western = "Informaci\xF3n del d\xED" "a: cami\xF3n, r\xEDn, ma\xF1" "ana, \x80 5\r\n";
  // The rows without a final break check that none is added on save. The odd-length UTF-16 row is
  // read as ANSI with the fallback flag, yet is still saved byte for byte.
  const Case cases[] = {
      {"ANSI with the undefined 1252 bytes and NUL", false, std::string("\x80\x81\x8D\x8F\x90\x9D\0\xFF\r\nx\r\n", 13),
       teAnsi},
      {"Western text", false, western, teAnsi},
      {"UTF-8 with a four-byte sequence", false, "<?php\n// \xF0\x9F\x98\x80 ok\n", teUtf8},
      {"UTF-8 with mark", false, "\xEF\xBB\xBFx\r\xC3\xA9\r", teUtf8Bom},
      {"UTF-16 with a NUL character", false, std::string("\xFF\xFE\0\0a\0\r\0\n\0", 10), teUtf16},
      {"UTF-16 big-endian", false, std::string("\xFE\xFF\0a\0\r\0\n", 8), teUtf16},
      {"UTF-16 without mark", false, std::string("<\0?\0\n\0", 6), teUtf16},
      {"UTF-16 of odd length", false, std::string("\xFF\xFEz\0\n\0\n", 7), teAnsi, true},
      {"empty", false, "", teUtf8},
      {"no final line break", false, "<?php\necho 1;", teUtf8},
      {"CR LF, UTF-8, no final line break", false, "a\r\n\xC3\xA9", teUtf8},
      {"UTF-16, no final line break", false, std::string("\xFF\xFE" "a\0\n\0b\0", 8), teUtf16},
      {"Shift-JIS", true, fixture("sjis.cp932.txt"), teShiftJis},
      {"EUC-JP", true, fixture("eucjp.eucjp.txt"), teEucJp},
      {"UTF-8 in the Japanese edition", true, fixture("sjis.utf8.txt"), teUtf8},
      {"ASCII in the Japanese edition", true, "<?php echo 1;\n", teUtf8},
      {"Western text in the Japanese edition", true, western, teAnsi, true},
  };
  const std::string dir = testsupport::MakeScratchDir("lines-roundtrip");
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteStringToFile(dir + "/in.txt", c.bytes));
    TEasyStrings lines;
    // LoadDecoded takes LoadTextFile's result, so detection and the edition flag are decided by
    // the file layer.
    lines.LoadDecoded(LoadTextFile(dir + "/in.txt", c.japanese));
    EXPECT_EQ(lines.Encoding(), c.encoding) << c.picture;
    EXPECT_EQ(lines.LoadedAsFallback(), c.fallback) << c.picture;
    lines.SaveToFile(dir + "/out.txt");
    EXPECT_EQ(ReadFileToString(dir + "/out.txt"), c.bytes) << c.picture;
  }
}

TEST(EasyWideStringsFile, ALineAddedAtTheEndOfAFileWithoutFinalBreakEndsItWithOne) {
  TEasyStrings lines;
  lines.LoadFromBytes("a\nb");
  EXPECT_FALSE(lines.FinalLineBreak());
  // Adding a line to a file without a final break ends the old last line with a break and leaves
  // the new empty line without one, so "a\nb" is saved as "a\nb\n".
  lines.Add(u"");
  EXPECT_EQ(lines.SaveToBytes(), "a\nb\n");
  lines.LoadFromBytes("a\n");
  EXPECT_TRUE(lines.FinalLineBreak()) << "the next load decides again";
  EXPECT_EQ(lines.SaveToBytes(), "a\n");
}

TEST(EasyWideStringsFile, SaveRefusesUnencodableTextBeforeWriting) {
  const std::string dir = testsupport::MakeScratchDir("lines-refuse");
  ASSERT_TRUE(WriteStringToFile(dir + "/a.txt", "old"));
  TEasyStrings lines;
  lines.SetTextStr(u"ok\n x\u0416");
  lines.SetLineBreak(lbLF);
  lines.SetEncoding(teAnsi);
  try {
    lines.SaveToFile(dir + "/a.txt");
    ADD_FAILURE() << "no error";
  } catch (const EEasyEncodingError& e) {
    EXPECT_EQ(e.Line(), 1);
    EXPECT_EQ(e.Column(), 2);
  }
  // The refused save leaves the old bytes in the file.
  EXPECT_EQ(ReadFileToString(dir + "/a.txt"), "old");
}

// A new text and a file of pure ASCII are UTF-8 without a mark, so characters typed into them are saved as
// UTF-8 (not as Windows-1252 bytes, nor refused); a file with Windows-1252 bytes stays ANSI.
TEST(EasyWideStringsFile, NewTextAndAsciiFilesSaveTypedCharactersAsUtf8) {
  struct Case {
    const char* picture;
    bool load;
    bool japanese;
    std::string bytes;
    TEasyTextEncoding encoding;
    std::string saved; // after "\u00E9\u65E5" is added as a last line
  };
  // The rows without a load use a fresh TEasyStrings, which is expected to be teUtf8 and to end
  // its lines with CR LF. A loaded ASCII file keeps its own break.
  const Case cases[] = {
      {"a new text", false, false, "", teUtf8, "\xC3\xA9\xE6\x97\xA5\r\n"},
      {"an empty file", true, false, "", teUtf8, "\xC3\xA9\xE6\x97\xA5\r\n"},
      {"ASCII, tab-indented", true, false, "<?php\n\techo 1;\n", teUtf8, "<?php\n\techo 1;\n\xC3\xA9\xE6\x97\xA5\n"},
      {"ASCII in the Japanese edition", true, true, "a\r\n", teUtf8, "a\r\n\xC3\xA9\xE6\x97\xA5\r\n"},
      {"Windows-1252 bytes", true, false, "caf\xE9\n", teAnsi, ""},
  };
  const std::string dir = testsupport::MakeScratchDir("lines-ascii");
  for (const Case& c : cases) {
    TEasyStrings lines;
    if (c.load)
      lines.LoadDecoded(DecodeText(c.bytes, c.japanese));
    EXPECT_EQ(lines.Encoding(), c.encoding) << c.picture;
    EXPECT_EQ(lines.LoadedEncoding(), c.encoding) << c.picture;
    // LoadedAscii must be true exactly in the teUtf8 rows, the new text that was never loaded
    // included.
    EXPECT_EQ(lines.LoadedAscii(), c.encoding == teUtf8) << c.picture;
    EXPECT_FALSE(lines.LoadedAsFallback()) << c.picture;
    lines.SaveToFile(dir + "/out.txt");
    // Saving without edits gives back the loaded bytes, which for the new text and the empty file
    // means an empty file.
    EXPECT_EQ(ReadFileToString(dir + "/out.txt"), c.bytes) << c.picture << ": saved unchanged, the same bytes";
    // The Windows-1252 row stops here; it only checks that the file stays ANSI and is saved
    // unchanged.
    if (c.saved.empty())
      continue;
    lines.Add(u"\u00E9\u65E5");
    lines.SaveToFile(dir + "/out.txt");
    EXPECT_EQ(ReadFileToString(dir + "/out.txt"), c.saved) << c.picture;
  }
}

// A file is written back with the line break it came with, whatever the document had before.
TEST(EasyWideStringsFile, LoadTakesTheFilesFirstLineBreak) {
  struct Case {
    const char* picture;
    std::string bytes;
    TEasyLineBreak expected;
  };
  const Case cases[] = {
      {"LF", "a\nb\n", lbLF},
      {"CR", "a\rb\r", lbCR},
      {"CR LF", "a\r\nb\r\n", lbCRLF},
      {"mixed: the first decides", "a\nb\r\n", lbLF},
      {"UTF-16 LF", std::string("\xFF\xFE" "a\0\n\0", 6), lbLF},
      {"no break keeps the document's", "abc", lbCR},
  };
  for (const Case& c : cases) {
    TEasyStrings lines;
    // The document is set to CR first so that only a break found in the file can change it; "abc"
    // has no break and keeps CR.
    lines.SetLineBreak(lbCR);
    lines.LoadFromBytes(c.bytes);
    EXPECT_EQ(lines.LineBreak(), c.expected) << c.picture;
  }
}
