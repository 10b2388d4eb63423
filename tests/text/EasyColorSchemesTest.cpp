// The six built-in colour schemes as the painter sees them through the PHP/HTML parser: each token's font
// colour, background and font style, and the special styles after the tokens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/StrUtils.h"
#include "text/syntax/EasyEditorParser.h"

namespace {

// "name  fontColour/background [b][i][u]"
struct TLook {
  // The expected look of one style row, with Style collecting flag bits.
  std::string Name;
  TColor FontColor = 0;
  TColor BackColor = 0;
  TFontStyles Style = 0;
};

// Splits a row such as "tresword1 clTeal/clWindow b i" into the name tresword1, font colour
// clTeal, background clWindow and Style fsBold | fsItalic. Repeated blanks are collapsed first so
// the split yields no empty words.
TLook ParseLook(const std::string& row) {
  const std::vector<std::string> words = SplitToStringList(CollapseDelimiters(row, " "), " ");
  TLook look;
  std::size_t i = 0;
  look.Name = words[i++];
  // Every row must hold a word containing '/', which ends the name; "Active Selection
  // clHighlightText/clHighlight" yields the name "Active Selection".
  while (words[i].find('/') == std::string::npos) // the special names have blanks
    look.Name += " " + words[i++];
  const std::vector<std::string> colours = SplitToStringList(words[i++], "/");
  look.FontColor = StringToColor(colours[0]).value();
  look.BackColor = StringToColor(colours[1]).value();
  for (; i < words.size(); ++i)
    look.Style |= words[i] == "b" ? fsBold : words[i] == "i" ? fsItalic : words[i] == "u" ? fsUnderline : 0;
  return look;
}

// One mapping together with the looks expected of it.
struct TSchemeCase {
  TEasyColorMapping Mapping;
  std::vector<std::string> Rows;
};

// Each scheme lists 18 rows in style index order, the 13 tokens and then the five special styles,
// so a row's position is the style number it is checked against.
const TSchemeCase kSchemes[] = {
    {cmDefault,
     {"tnone clBlack/clWindow", "tstring clMaroon/clWindow", "tcomment clNavy/clWindow i",
      "tident clBlack/clWindow", "tinteger clBlack/clWindow", "tfloat clBlack/clWindow",
      "tresword clBlack/clWindow b", "tresword1 clTeal/clWindow b i", "tresword2 clBlack/clWindow b i",
      "tassembler clGreen/clWindow", "turl clBlue/clWindow u", "twhitespace clBlack/clWindow",
      "tdirective clGreen/clWindow", "Active Selection clHighlightText/clHighlight",
      "Inactive Selection clWindowText/clBtnFace", "Search Match clLime/clBlack", "Disabled Color clBtnFace/clNone",
      "ReadOnly Color clBtnFace/clNone"}},
    {cmClassic,
     {"tnone clYellow/clNavy", "tstring clYellow/clNavy", "tcomment clSilver/clNavy", "tident clYellow/clNavy",
      "tinteger clYellow/clNavy", "tfloat clYellow/clNavy", "tresword clWhite/clNavy", "tresword1 clWhite/clNavy",
      "tresword2 clWhite/clNavy", "tassembler clLime/clNavy", "turl clLime/clNavy u", "twhitespace clBlack/clNavy",
      "tdirective clYellow/clNavy", "Active Selection clHighlight/clBtnFace",
      "Inactive Selection clWindowText/clBtnFace", "Search Match clBlack/clAqua", "Disabled Color clBtnFace/clNone",
      "ReadOnly Color clBtnFace/clNone"}},
    {cmOcean,
     {"tnone clBlack/clAqua", "tstring clPurple/clAqua", "tcomment clTeal/clAqua i", "tident clBlue/clAqua",
      "tinteger clOlive/clAqua", "tfloat clOlive/clAqua", "tresword clBlack/clAqua b", "tresword1 clTeal/clAqua b",
      "tresword2 clBlack/clAqua b", "tassembler clBlue/clAqua", "turl clBlue/clAqua u", "twhitespace clBlack/clAqua",
      "tdirective clWindowText/clAqua", "Active Selection clAqua/clBlue", "Inactive Selection clWindowText/clBtnFace",
      "Search Match clAqua/clGray", "Disabled Color clBtnFace/clNone", "ReadOnly Color clBtnFace/clNone"}},
    {cmTwilight,
     {"tnone clWhite/clWindowText", "tstring clYellow/clWindowText", "tcomment clSilver/clWindowText i",
      "tident clWhite/clWindowText", "tinteger clFuchsia/clWindowText", "tfloat clFuchsia/clWindowText",
      "tresword clAqua/clWindowText b", "tresword1 clAqua/clWindowText b", "tresword2 clAqua/clWindowText b",
      "tassembler clLime/clWindowText", "turl clTeal/clWindowText u", "twhitespace clWhite/clWindowText",
      "tdirective clGreen/clWindowText", "Active Selection clWindowText/clWindow",
      "Inactive Selection clWindowText/clBtnFace", "Search Match clBlue/clTeal", "Disabled Color clBtnFace/clNone",
      "ReadOnly Color clBtnFace/clNone"}},
    {cmVisualStudio,
     {"tnone clBlack/clWindow", "tstring clBlack/clWindow", "tcomment clGreen/clWindow", "tident clBlack/clWindow",
      "tinteger clBlack/clWindow", "tfloat clBlack/clWindow", "tresword clBlue/clWindow",
      "tresword1 clTeal/clWindow i", "tresword2 clBlue/clWindow i", "tassembler clBlack/clWindow",
      "turl clBlue/clWindow u", "twhitespace clBlack/clWindow", "tdirective clGreen/clWindow",
      "Active Selection clHighlightText/clHighlight", "Inactive Selection clWindowText/clBtnFace",
      "Search Match clWhite/clBlack", "Disabled Color clBtnFace/clNone", "ReadOnly Color clBtnFace/clNone"}},
    {cmVisualStudioNET,
     {"tnone clBlack/clWindow", "tstring clBlack/clWindow", "tcomment clGreen/clWindow", "tident clBlack/clWindow",
      "tinteger clBlack/clWindow", "tfloat clBlack/clWindow", "tresword clBlue/clWindow",
      "tresword1 clTeal/clWindow i", "tresword2 clBlue/clWindow i", "tassembler clBlue/clWindow",
      "turl clBlue/clWindow u", "twhitespace clBlack/clWindow", "tdirective clBlue/clWindow",
      "Active Selection clHighlightText/clHighlight",
      "Inactive Selection clInactiveCaptionText/clInactiveCaption", "Search Match clHighlightText/clHighlight",
      "Disabled Color clBtnFace/clNone", "ReadOnly Color clBtnFace/clNone"}},
};

TEST(EasyColorSchemes, EveryMappingGivesEachTokenAndSpecialStyleItsLook) {
  for (const TSchemeCase& scheme : kSchemes) {
    TEasyEditorParser parser;
    parser.LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
    // Coming from another scheme shows that every look of the table is applied.
    parser.SetColorMapping(scheme.Mapping == cmTwilight ? cmClassic : cmTwilight);
    parser.SetColorMapping(scheme.Mapping);
    // The counts are checked before the loop, so a missing or extra style fails once instead of
    // misaligning every row.
    ASSERT_EQ(parser.StyleCount(), 18);
    ASSERT_EQ(scheme.Rows.size(), 18u);
    for (std::size_t i = 0; i < scheme.Rows.size(); ++i) {
      const TLook want = ParseLook(scheme.Rows[i]);
      // The trace names the mapping number and the row text in every failure inside this
      // iteration.
      SCOPED_TRACE("mapping " + std::to_string(scheme.Mapping) + ": " + scheme.Rows[i]);
      const int style = static_cast<int>(i);
      EXPECT_EQ(WideToUtf8(parser.Styles().Items(style).Name()), want.Name);
      // Only the first 13 styles are tokens the parser can find by name; the special styles are
      // checked by name, colours and font style alone.
      if (i < 13) {
        EXPECT_EQ(parser.IndexOfToken(Utf8ToWide(want.Name)), style);
      }
      TColor color = 0;
      // It starts with bits set, so a style left unwritten shows up as a mismatch instead of
      // matching a row without b, i or u.
      TFontStyles fontStyle = 0xFF;
      parser.GetTokenFont(style, color, fontStyle);
      // Colours are compared as strings so that a failure prints readable values on both sides.
      EXPECT_EQ(ColorToString(color), ColorToString(want.FontColor));
      EXPECT_EQ(ColorToString(parser.GetTokenBackColor(style)), ColorToString(want.BackColor));
      EXPECT_EQ(fontStyle, want.Style);
    }
  }
}

TEST(EasyColorSchemes, DescriptionsAreTheCaptionsOfTheCustomizeList) {
  TEasyEditorParser parser;
  parser.LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
  std::string captions;
  // Each description is followed by "|", so a single comparison checks the count, the order and
  // every caption.
  for (int i = 0; i < parser.StyleCount(); ++i)
    captions += WideToUtf8(parser.Styles().Items(i).Description()) + "|";
  EXPECT_EQ(captions, "None|String|Comment|Ident|Integer|Float|Resword|Resword 1|Resword 2|Assembler|URL|"
                      "White Space|Directive|Active Selection|Inactive Selection|Search Match|Disabled Color|"
                      "ReadOnly Color|");
}

} // namespace
