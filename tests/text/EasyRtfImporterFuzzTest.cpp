// Random and damaged RTF must never crash the reader, read out of range, or throw anything but its own
// picture error; under the sanitizer build this also proves every access stays in bounds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/base/EasyError.h"
#include "text/richtext/EasyRtfImporter.h"

namespace {

// Well-formed samples that cover fonts, colours, fields, tables, lists, pictures and style sheets;
// Mutated damages them so the reader also meets nearly valid input.
const std::vector<WideString> ValidItems = {
    u"{\\rtf1 plain {\\b bold} text}",
    u"Description|{\\b name}",
    u"{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}"
    u"\\f1\\fs20\\cf1 red\\par\\qc\\li-200 centred\\'e9\\u8364\\'80\\tab x\\line}",
    u"{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}",
    u"\\trowd\\trgaph108\\trleft-108\\trbrdrt\\brdrnone\\clbrdrl\\clcbpat1\\clpaddl50\\cellx1000\\cellx2000"
    u" a\\cell b\\cell\\row\\par",
    u"{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt}item{\\listtext 1.}",
    u"{\\pict\\wmetafile8\\picw100\\pich100\\picscalex50 0a0b0c}{\\pict\\dibitmap 00ff}",
    u"{\\stylesheet{\\s0 Normal;}}{\\super 2}{\\sub\\highlight1 1\\plain\\nosupersub}",
};

// Fragments chosen to upset the parser: bare braces and backslashes, control words without
// arguments, a number too large for int, a lone surrogate and U+FFFF.
const std::vector<WideString> Pieces = {
    u"{", u"}", u"\\", u"|", u"\\'", u"\\u", u"\\*", u" ", u"\r\n", u";", u"-", u"0", u"99999999999", u"\\fonttbl",
    u"\\colortbl", u"\\field", u"\\fldinst", u"HYPERLINK ", u"\\pict", u"\\dibitmap", u"\\cellx", u"\\cell",
    u"\\row", u"\\trowd", u"\\par", u"\\f", u"\\cf", u"\\b", u"\\plain", u"\\red", u"\\blue", u"\\brdrnone",
    u"\\clbrdrt", u"\\pntext", u"\\highlight", u"\\fs", u"a", u"\xD800", u"\xFFFF", u"\\\\",
};

class Fuzzer {
public:
  // A fixed seed makes every run produce the same inputs, so a failure can be replayed.
  explicit Fuzzer(unsigned seed) : FRandom(seed) {}

  WideString RandomText() {
    WideString text;
    // Up to 59 items; about one in three is a random UTF-16 unit and the rest are pieces.
    const int count = Below(60);
    for (int i = 0; i < count; ++i) {
      if (Below(3) == 0)
        text += static_cast<WideChar>(Below(0x10000));
      else
        text += Pieces[static_cast<std::size_t>(Below(static_cast<int>(Pieces.size())))];
    }
    return text;
  }

  WideString Mutated(WideString text) {
    const int steps = 1 + Below(4);
    for (int i = 0; i < steps; ++i) {
      // The position may equal the size, so the length is clamped to the characters that remain
      // and may be 0.
      const std::size_t at = static_cast<std::size_t>(Below(static_cast<int>(text.size()) + 1));
      const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(Below(8)), text.size() - at);
      switch (Below(4)) {
      case 0: text.erase(at, length); break;
      case 1: text.insert(at, Pieces[static_cast<std::size_t>(Below(static_cast<int>(Pieces.size())))]); break;
      // Duplicates the slice in place, which repeats braces or control words.
      case 2: text.insert(at, text.substr(at, length)); break;
      default: text.replace(at, length, RandomText()); break;
      }
    }
    return text;
  }

  // Returns 0 when n is 0 or less, so an empty text or list never divides by zero.
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(FRandom() % static_cast<unsigned>(n)); }

private:
  std::mt19937 FRandom;
};

struct TAnyGraphic : TEasyGraphic {
  int Width() const override { return 3; }
  int Height() const override { return 4; }
};

// Imports one text and asserts the reader's rules in every callback. The loader accepts picture
// data of even length only, so refused pictures are also tested.
void ImportChecked(const WideString& text, bool withLoader) {
  TEasyRtfImporter importer;
  if (withLoader)
    importer.OnLoadPicture = [](TEasyRtfPictureKind, const std::string& data, int) -> std::unique_ptr<TEasyGraphic> {
      return data.size() % 2 == 0 ? std::make_unique<TAnyGraphic>() : nullptr;
    };
  importer.OnText = [&](TCustomEasyImporter&, const WideString& t, TCustomEasyEditorObject* object,
                        TCustomEasyParagraph* paragraph, TCustomEasyEditorAttributes* attributes) {
    // Exactly one kind of event per call, and runs are never empty.
    const int kinds = (object != nullptr) + (paragraph != nullptr) + (attributes != nullptr);
    ASSERT_EQ(kinds, 1) << WideToUtf8(text);
    if (attributes) {
      ASSERT_FALSE(t.empty());
      ASSERT_GE(attributes->Size(), 0);
      ASSERT_LE(attributes->Size(), MaxRtfFontSize);
    }
    if (object) {
      ASSERT_GE(object->Width(), 0);
      ASSERT_GE(object->Height(), 0);
    }
  };
  try {
    importer.Import(text);
  } catch (const EEasyError&) {
    // Only with a loader set may a refused picture raise; any other exception escapes and fails
    // the test.
    ASSERT_TRUE(withLoader) << "only a refused picture may raise: " << WideToUtf8(text);
  }
  // Whatever the font numbers in the input, the font table stays within MaxRtfFonts.
  ASSERT_LE(static_cast<int>(importer.Fonts().size()), MaxRtfFonts);
}

} // namespace

TEST(EasyRtfImporterFuzz, RandomTextsAreReadWithoutFault) {
  // Even-numbered rounds run with a picture loader and odd ones without.
  Fuzzer fuzzer(20240611);
  for (int i = 0; i < 10000; ++i)
    ASSERT_NO_FATAL_FAILURE(ImportChecked(fuzzer.RandomText(), i % 2 == 0));
}

TEST(EasyRtfImporterFuzz, DamagedValidItemsAreReadWithoutFault) {
  Fuzzer fuzzer(77);
  for (int i = 0; i < 10000; ++i) {
    // Cycles through the samples, so each is damaged many times in different ways.
    const WideString& item = ValidItems[static_cast<std::size_t>(i) % ValidItems.size()];
    ASSERT_NO_FATAL_FAILURE(ImportChecked(fuzzer.Mutated(item), i % 3 == 0));
  }
}
