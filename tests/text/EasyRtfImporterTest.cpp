/*
 * Golden tests for the RTF importer. Each Import call turns the OnText callbacks into readable
 * strings through Describe, so expected results read as lists of events. Describe tells the event
 * kind from which pointer is set. An object means a picture, and a table row, found by
 * dynamic_cast, means a table start or row end. Any other paragraph means the start attributes or
 * a paragraph break. For runs, it lists only what differs from Times New Roman at size 10 with no
 * colours. Further tests cover tables, the picture loader, bounds on numbers and nesting, format
 * detection and progress.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/base/EasyError.h"
#include "text/richtext/EasyRtfImporter.h"

namespace {

std::string Visible(const WideString& text) {
  std::string out;
  // Escapes CR, LF and tab so each run stays on one printable line; multibyte UTF-8 bytes pass
  // through unchanged.
  for (char c : WideToUtf8(text))
    out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : c == '\t' ? std::string("\\t") : std::string(1, c);
  return out;
}

const char* AlignmentName(TEasyAlignment alignment) {
  switch (alignment) {
  // Left is the default, so it adds nothing to the event text.
  case algLeft: return "";
  case algCenter: return " center";
  case algRight: return " right";
  case algJustify: return " justify";
  }
  return "";
}

// Each event in a line: a run as 'text' and what differs from the default font, a paragraph break as
// "par", the first paragraph's attributes as "start", tables as "table" and "row", pictures as "picture".
std::string Describe(const WideString& text, TCustomEasyEditorObject* object, TCustomEasyParagraph* paragraph,
                     TCustomEasyEditorAttributes* attributes) {
  if (object)
    return "picture " + std::to_string(object->Width()) + "x" + std::to_string(object->Height()) +
           (object->Stretch() ? " stretch" : "") + (object->Name().empty() ? "" : " " + WideToUtf8(object->Name()));
  // Rows must be tested before plain paragraphs because a row is also a paragraph; empty text
  // marks the table start and non-empty text marks a row end.
  if (auto* row = dynamic_cast<TCustomEasyTableRow*>(paragraph))
    return text.empty() ? "table" : "row " + std::to_string(row->Cells().Count());
  if (paragraph)
    return std::string(text.empty() ? "start" : "par") + AlignmentName(paragraph->Alignment());
  std::string out = "'" + Visible(text) + "'";
  const TFontStyles style = attributes->Style();
  out += std::string(style & fsBold ? " b" : "") + (style & fsItalic ? " i" : "") + (style & fsUnderline ? " u" : "") +
         (style & fsStrikeOut ? " s" : "");
  // Size 10 is the default and is left out.
  if (attributes->Size() != 10)
    out += " size=" + std::to_string(attributes->Size());
  if (attributes->Color() != clNoColor)
    out += " color=" + std::to_string(attributes->Color());
  if (attributes->Name() != u"Times New Roman")
    out += " font=" + WideToUtf8(attributes->Name());
  if (attributes->BackColor() != clNoColor)
    out += " bg=" + std::to_string(attributes->BackColor());
  if (attributes->ScriptPosition() != spNormal)
    out += attributes->ScriptPosition() == spSubscript ? " sub" : " super";
  if (!attributes->Hyperlink().empty())
    out += " link=" + WideToUtf8(attributes->Hyperlink());
  return out;
}

// The importer is passed in so that its picture loader and font table can be set up or inspected
// around the call; OnText is replaced on each call.
std::vector<std::string> Import(TEasyRtfImporter& importer, std::u16string_view text) {
  std::vector<std::string> events;
  importer.OnText = [&](TCustomEasyImporter&, const WideString& t, TCustomEasyEditorObject* object,
                        TCustomEasyParagraph* paragraph, TCustomEasyEditorAttributes* attributes) {
    events.push_back(Describe(t, object, paragraph, attributes));
  };
  importer.Import(text);
  return events;
}

std::vector<std::string> Import(std::u16string_view text) {
  TEasyRtfImporter importer;
  return Import(importer, text);
}

using Events = std::vector<std::string>;

} // namespace

TEST(EasyRtfImporter, ReportsRunsWithTheAttributesOfTheirGroups) {
  struct Case {
    const char16_t* text;
    Events events;
  };
  const Case cases[] = {
      {u"{\\rtf1 plain {\\b bold} text}", {"'plain '", "'bold' b", "' text'"}},
      {u"{\\b a{\\b0 b}c}", {"'a' b", "'b'", "'c' b"}},
      {u"{\\i\\ul a{\\ulnone\\strike b}}", {"'a' i u", "'b' i s"}},
      {u"{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}{\\cf1 red}{\\cf2 blue}{\\cf9 none}",
       {"'red' color=255", "'blue' color=16711680", "'none'"}},
      {u"{\\fs20 ten}{\\fs31 odd}{\\fs write}", {"'ten'", "'odd' size=15", "'write' size=72"}},
      {u"{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fcharset0 Courier New;}}{\\f1 mono}{\\f7 same}",
       {"'mono' font=Courier New", "'same'"}},
      {u"{\\fonttbl{\\f0 Arial;}}{\\b\\i x\\plain y}", {"'x' b i", "'y' size=12 color=0 font=Arial"}},
      {u"{\\super 2}{\\sub 1\\nosupersub n}", {"'2' super", "'1' sub", "'n'"}},
      {u"{\\colortbl;\\red0\\green128\\blue0;}{\\highlight1 marked}{\\highlight0 auto}",
       {"'marked' bg=32768", "'auto'"}},
      {u"a|b", {"'a'", "'|'", "'b'"}},
      {u"Description|{\\b name}", {"'Description'", "'|'", "'name' b"}},
      {u"a\\{b\\}c\\\\d", {"'a{b}c\\d'"}},
      {u"\\u8364\\'80 euro", {"'\u20ac'", "'euro'"}},
      {u"\\u-4064 x", {"'\uf020'", "'x'"}},
      {u"na\\'efve \\'e9\\'e8t", {"'na'", "'\u00ef'", "'ve '", "'\u00e9\u00e8'", "'t'"}},
      {u"{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} after", {"'link' link=x", "' after'"}},
      {u"a\\tab b\\line c\\endash\\lquote", {"'a'", "'\\t'", "'b'", "'\\r\\n'", "'c'", "'-'", "'''"}},
      {u"{\\stylesheet{\\s0 Normal;}}{\\*\\generator Riched20;}{\\title t}x", {"'x'"}},
      {u"{\\pntext\\'b7\\tab}item", {"start", "'item'"}},
      {u"}}a{{", {"'a'"}},
      {u"\\xyzzy42 unknown", {"'unknown'"}},
  };
  // Examples from the table: \cf9 past the colour table gives no colour, \fs31 gives size 15, and
  // \fs with no number gives 72. An unknown \f7 keeps the current font, \plain resets to size 12,
  // colour 0 and font 0, a "|" splits runs, and unmatched braces are ignored.
  for (const Case& c : cases)
    EXPECT_EQ(Import(c.text), c.events) << WideToUtf8(c.text);
}

TEST(EasyRtfImporter, ReportsParagraphsAndTheFirstParagraphsAttributes) {
  // \qc before any text produces the start event, which carries the first paragraph's attributes.
  EXPECT_EQ(Import(u"{\\rtf1\\qc centred}"), (Events{"start center", "'centred'"}));
  EXPECT_EQ(Import(u"{\\rtf1 a\\par b\\par}"), (Events{"'a'", "par", "'b'", "par"}));
  // The second break already reports right, which is set by the \qr that follows it.
  EXPECT_EQ(Import(u"a\\par\\par\\qr b"), (Events{"'a'", "par", "par right", "'b'"}));
  EXPECT_EQ(Import(u"\\qc"), (Events{"start center"}));
  // Empty input produces no events at all.
  EXPECT_EQ(Import(u""), Events{});
}

TEST(EasyRtfImporter, ReportsTableRowsWithTheirCells) {
  TEasyRtfImporter importer;
  std::vector<int> widths;
  TEasyTableFrames frame = 0;
  std::vector<std::string> events;
  importer.OnText = [&](TCustomEasyImporter&, const WideString& t, TCustomEasyEditorObject* object,
                        TCustomEasyParagraph* paragraph, TCustomEasyEditorAttributes* attributes) {
    events.push_back(Describe(t, object, paragraph, attributes));
    // Widths and frame are read only on the row-end event, when all cells exist.
    if (auto* row = dynamic_cast<TCustomEasyTableRow*>(paragraph); row && !t.empty()) {
      for (int i = 0; i < row->Cells().Count(); ++i)
        widths.push_back(row->Cells().Items(i).Width());
      frame = row->Cells().Items(0).Frame();
    }
  };
  importer.Import(u"x\\par\\trowd\\clbrdrt\\clbrdrl\\brdrnone\\cellx1000\\cellx2000 a\\cell b\\cell\\row");
  // The end of each cell appears as a tab run between the cell texts, and the row event comes
  // after the last one.
  EXPECT_EQ(events, (Events{"'x'", "par", "table", "'a'", "'\\t'", "'b'", "row 2"}));
  // 1000 twips are 67 pixels, 2000 are 133.
  EXPECT_EQ(widths, (std::vector<int>{67, 66}));
  // Only the top side remains; \brdrnone cancels the left border named just before it.
  EXPECT_EQ(frame, tfAbove);
}

TEST(EasyRtfImporter, BuildsPicturesThroughTheLoaderAndRefusesBadData) {
  struct TSquare : TEasyGraphic {
    int Width() const override { return 5; }
    int Height() const override { return 5; }
  };
  TEasyRtfImporter importer;
  std::string seen;
  importer.OnLoadPicture = [&](TEasyRtfPictureKind kind, const std::string& data, int) -> std::unique_ptr<TEasyGraphic> {
    seen = data;
    if (kind != TEasyRtfPictureKind::DeviceIndependentBitmap)
      return nullptr;
    return std::make_unique<TSquare>();
  };
  // \picscalex200 doubles the width of 5 to 10 and sets stretch. The hex digits 0a 0B are read
  // across the space and in either case, and the {\*\blipuid} group is skipped. seen ends up
  // holding the second picture's single zero byte.
  EXPECT_EQ(Import(importer, u"{\\pict\\dibitmap\\picscalex200 0a 0B{\\*\\blipuid ff}}{\\pict\\dibitmap 00}"),
            (Events{"picture 10x5 stretch", "picture 5x5"}));
  EXPECT_EQ(seen, std::string(1, '\0'));
  // A PNG picture the loader refuses, and a picture with no kind, add no events and raise nothing.
  EXPECT_EQ(Import(importer, u"{\\pict\\pngblip 00}{\\pict 00}"), Events{});

  std::vector<std::string> events;
  importer.OnText = [&](TCustomEasyImporter&, const WideString& t, TCustomEasyEditorObject* o, TCustomEasyParagraph* p,
                        TCustomEasyEditorAttributes* a) { events.push_back(Describe(t, o, p, a)); };
  try {
    // A refused metafile picture throws, and by then the text before it has already been reported.
    importer.Import(u"before{\\pict\\emfblip 00}after");
    FAIL() << "no error";
  } catch (const EEasyError& e) {
    EXPECT_STREQ(e.what(), "Metafile is not valid");
  }
  EXPECT_EQ(events, Events{"'before'"});
}

TEST(EasyRtfImporter, BoundsNestingNumbersAndTables) {
  // Deep nesting keeps its settings and reads in linear time.
  const WideString deep = WideString(200000, u'{') + u"\\b x" + WideString(200000, u'}') + u"y";
  EXPECT_EQ(Import(deep), (Events{"'x' b", "'y'"}));

  // A size that fits in int is capped at 1638, one that overflows int falls back to 72 like a
  // missing number, and an overflowing colour index gives no colour.
  EXPECT_EQ(Import(u"{\\fs99999999 a}{\\fs99999999999 b}{\\cf99999999999 c}"),
            (Events{"'a' size=1638", "'b' size=72", "'c'"}));

  TEasyRtfImporter importer;
  Import(importer, u"{\\fonttbl{\\f2000000000 Huge;}{\\f2 Two;}}");
  // A huge font number does not size the table by index: there are three entries, with Huge at 0
  // and Two at 2.
  ASSERT_EQ(importer.Fonts().size(), 3u);
  EXPECT_EQ(importer.Fonts()[0].Name, u"Huge");
  EXPECT_EQ(importer.Fonts()[2].Name, u"Two");
}

TEST(EasyRtfImporter, CanImportOnlyTextsThatStartAsRtf) {
  EXPECT_TRUE(TEasyRtfImporter::CanImport(u"{\\rtf1}"));
  EXPECT_FALSE(TEasyRtfImporter::CanImport(u"{\\rt"));
  // A text that does not begin exactly with the RTF header, even after one leading space, is
  // refused.
  EXPECT_FALSE(TEasyRtfImporter::CanImport(u" {\\rtf1"));
}

TEST(EasyRtfImporter, ReportsProgressPerLine) {
  TEasyRtfImporter importer;
  std::vector<std::pair<int, int>> progress;
  importer.OnProgress = [&](TCustomEasyImporter&, int position, int maximum) { progress.emplace_back(position, maximum); };
  importer.Import(u"{a\r\n\r\nb}\nc");
  // The text has four lines, with CRLF counted as one break. Reports start at 0 and end at the
  // maximum of 4, and position 1 gets no report here.
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 4}, {2, 4}, {3, 4}, {4, 4}}));
}
