// The highlighter's styles: how they follow the rules, the scheme and the background, what the painter
// gets for a token, the editor's colours, and when the sources are told.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/FileUtils.h"
#include "tests/support/TestEnvironment.h"
#include "text/syntax/EasyEditorColors.h"
#include "text/syntax/EasyEditorParser.h"
#include "text/base/EasyError.h"
#include "text/settings/EasyComponentStream.h"
#include "text/settings/EasyPersistent.h"

namespace {

// Builds one state line and then a "Token=" line per token. The order of the tokens sets the style
// indices, so token i gets style i and the special styles follow.
std::vector<WideString> RulesWithTokens(std::initializer_list<const char16_t*> tokens) {
  std::vector<WideString> rules{u"State=snormal"};
  for (const char16_t* token : tokens)
    rules.push_back(WideString(u"Token=") + token);
  return rules;
}

// Joins the style names with commas in index order, so a test can check both which styles exist
// and where each one sits.
std::string StyleNames(const TEasyEditorParser& parser) {
  std::string names;
  for (int i = 0; i < parser.StyleCount(); ++i)
    names += (i ? "," : "") + WideToUtf8(parser.Styles().Items(i).Name());
  return names;
}

// What the painter gets for one token: font colour, background and font style. The defaulted ==
// lets EXPECT_EQ compare whole looks, and operator<< prints the colours by name when a check
// fails.
struct TLook {
  TColor FontColor;
  TColor BackColor;
  TFontStyles Style;
  bool operator==(const TLook&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TLook& look) {
  return out << ColorToString(look.FontColor) << "/" << ColorToString(look.BackColor) << " style "
             << int(look.Style);
}

// Asks the parser exactly what the painter would ask, font first and then background, so
// out-of-range tokens are checked through the same calls.
TLook LookOf(const TEasyEditorParser& parser, int token) {
  TLook look{};
  parser.GetTokenFont(token, look.FontColor, look.Style);
  look.BackColor = parser.GetTokenBackColor(token);
  return look;
}

// The name is looked up with IndexOf, which ignores case. A missing name gives -1, which reaches
// the parser as an out-of-range token.
TLook LookOf(const TEasyEditorParser& parser, std::u16string_view name) {
  return LookOf(parser, parser.Styles().IndexOf(name));
}

// Counts what the sources hear.
struct TClientCounter {
  // Registers a callback that only counts notifications. Tests reset Calls or attach the counter
  // after their setup so that only the action under test is counted.
  explicit TClientCounter(TEasyEditorParser& parser) {
    parser.RegisterClient(this, [this](TCustomEasyParser*) { ++Calls; });
  }
  int Calls = 0;
};

// Each setter stores straight into the base's field, so the base's getters read back what
// ApplyColors wrote when colours flow out of the parser.
class TTestEditorColors : public TCustomEasyEditorColors {
public:
  void SetSelColor(TColor v) override { FSelColor = v; }
  void SetSelBackColor(TColor v) override { FSelBackColor = v; }
  void SetInActiveSelColor(TColor v) override { FInActiveSelColor = v; }
  void SetInActiveSelBackColor(TColor v) override { FInActiveSelBackColor = v; }
  void SetSearchMatchColor(TColor v) override { FSearchMatchColor = v; }
  void SetSearchMatchBackColor(TColor v) override { FSearchMatchBackColor = v; }
  void SetReadOnlyColor(TColor v) override { FReadOnlyColor = v; }
  void SetDisabledColor(TColor v) override { FDisabledColor = v; }
  void SetLiveSpellColor(TColor v) override { FLiveSpellColor = v; }
  void SetHyperStringColor(TColor v) override { FHyperStringColor = v; }
  void SetFmtMarkColor(TColor v) override { FFmtMarkColor = v; }
  void SetCollapseLineColor(TColor v) override { FCollapseLineColor = v; }
};

// A parser's own collection holds the five special styles in this order, so index 5 is already out
// of range and throws. A collection built without a parser is empty, and a style without a name
// reports its class name.
TEST(EasyParserStyles, AnOwnedCollectionStartsWithTheSpecialStylesAndLooksNamesUpWithoutCase) {
  TEasyEditorParser parser;
  EXPECT_EQ(StyleNames(parser), "Active Selection,Inactive Selection,Search Match,Disabled Color,ReadOnly Color");
  EXPECT_EQ(LookOf(parser, u"search match"), (TLook{clLime, clBlack, 0}));
  EXPECT_EQ(parser.Styles().IndexOf(u"READONLY COLOR"), 4);
  EXPECT_EQ(parser.Styles().IndexOf(u"tnone"), -1);
  EXPECT_EQ(TEasyParserStyles().Count(), 0);
  EXPECT_THROW(parser.Styles().Items(5), EEasyListError);
  EXPECT_EQ(TEasyParserStyle().DisplayName(), u"TEasyParserStyle");
}

// Style lookup in the table ignores case, so "TString" takes the string record's maroon colour and
// "String" description.
TEST(EasyEditorParser, StyleIOfTokenIThenTheSpecialStyles) {
  TEasyEditorParser parser;
  parser.SetRules(RulesWithTokens({u"tnone", u"tkeyword", u"TString"}));
  EXPECT_EQ(StyleNames(parser),
            "tnone,tkeyword,TString,Active Selection,Inactive Selection,Search Match,Disabled Color,ReadOnly Color");
  // The table's record is found without case; the style keeps the token's spelling.
  EXPECT_EQ(LookOf(parser, 2), (TLook{clMaroon, clWindow, 0}));
  EXPECT_EQ(parser.Styles().Items(2).Description(), u"String");
}

// Each case sets the background source before SetRules, so the styles are built under it. In the
// last case cmOcean's aqua replaces the yellow set just before it.
TEST(EasyEditorParser, ATokenNotInTheTablesGetsWindowTextOnTheParsersBackground) {
  struct Case {
    const char* Picture;
    std::function<void(TEasyEditorParser&)> Before;
    TColor Back;
  };
  const Case cases[] = {
      {"default scheme", [](TEasyEditorParser&) {}, clWindow},
      {"twilight scheme", [](TEasyEditorParser& p) { p.SetColorMapping(cmTwilight); }, clWindowText},
      {"after SetBackColor(clYellow)", [](TEasyEditorParser& p) { p.SetBackColor(clYellow); }, clYellow},
      {"SetBackColor, then a new scheme forgets it",
       [](TEasyEditorParser& p) {
         p.SetBackColor(clYellow);
         p.SetColorMapping(cmOcean);
       },
       clAqua},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Picture);
    TEasyEditorParser parser;
    c.Before(parser);
    parser.SetRules(RulesWithTokens({u"tnone", u"tkeyword"}));
    EXPECT_EQ(LookOf(parser, u"tkeyword"), (TLook{clWindowText, c.Back, 0}));
    // A token with no table record also gets an empty description.
    EXPECT_EQ(parser.Styles().Find(u"tkeyword")->Description(), u"");
  }
}

// Styles are matched by name when rules change. "tcomment" keeps its bold even though it moves to
// index 0, "tstring" renamed to "tstr" falls back to window text, and the edited Search Match
// background survives.
TEST(EasyEditorParser, RenamingATokenLosesItsColoursKeepingTheNameKeepsThem) {
  TEasyEditorParser parser;
  parser.SetRules(RulesWithTokens({u"tnone", u"tstring", u"tcomment"}));
  parser.Styles().Find(u"tstring")->SetFontColor(clRed);
  parser.Styles().Find(u"tcomment")->SetFontStyle(fsBold);
  parser.Styles().Find(u"Search Match")->SetColor(clPurple);

  parser.SetRules(RulesWithTokens({u"tcomment", u"tstr", u"tnone"}));

  EXPECT_EQ(StyleNames(parser), "tcomment,tstr,tnone,Active Selection,Inactive Selection,Search Match,"
                                "Disabled Color,ReadOnly Color");
  EXPECT_EQ(LookOf(parser, u"tcomment"), (TLook{clNavy, clWindow, fsBold}));
  EXPECT_EQ(LookOf(parser, u"tstr"), (TLook{clWindowText, clWindow, 0}));
  EXPECT_EQ(LookOf(parser, u"Search Match"), (TLook{clLime, clPurple, 0}));
}

// The malformed mask line throws, but the two compiled tokens plus the five special styles still
// make 7 styles, and sources are told once.
TEST(EasyEditorParser, ABadMaskStillRebuildsTheStylesOfTheTokensCompiled) {
  TEasyEditorParser parser;
  TClientCounter clients(parser);
  std::vector<WideString> rules = RulesWithTokens({u"tnone", u"tstring"});
  rules.push_back(u"snormal {ab snormal tnone");
  EXPECT_THROW(parser.SetRules(rules), EEasyError);
  EXPECT_EQ(parser.StyleCount(), 7);
  EXPECT_EQ(clients.Calls, 1);
}

// Every index outside 0..StyleCount()-1 gets clNoColor for both colours and no font style. This
// covers -1, the count itself, 0x7FFF + 3 and 0xFFFF.
TEST(EasyEditorParser, OutsideTheStylesThePainterGetsNoColourAndNoFontStyle) {
  TEasyEditorParser parser;
  parser.LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
  for (int token : {-1, parser.StyleCount(), 0x7FFF + 3, 0xFFFF}) {
    SCOPED_TRACE(token);
    EXPECT_EQ(LookOf(parser, token), (TLook{clNoColor, clNoColor, 0}));
  }
  // The last style is ReadOnly Color, whose background is clNoColor.
  EXPECT_EQ(LookOf(parser, parser.StyleCount() - 1), (TLook{clBtnFace, clNoColor, 0}));
  // Links are painted in the URL style.
  EXPECT_EQ(parser.IndexOfToken(u"turl"), 10);
}

// Without token styles the default background is the scheme's background, or the SetBackColor
// colour until the next scheme. Once rules exist it is read from style 0, so recolouring style 0
// to teal changes it.
TEST(EasyEditorParser, DefaultBackgroundIsStyleZeroUnlessOnlySpecialStylesAreLeft) {
  TEasyEditorParser parser;
  EXPECT_EQ(parser.GetDefaultBackColor(), clWindow) << "no token styles: the scheme's background";
  parser.SetBackColor(clYellow);
  EXPECT_EQ(parser.GetDefaultBackColor(), clYellow) << "no token styles: the SetBackColor colour";
  parser.SetColorMapping(cmTwilight);
  EXPECT_EQ(parser.GetDefaultBackColor(), clWindowText) << "a new scheme forgets SetBackColor";

  parser.LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
  // The rules file gives 13 token styles, indices 0 to 12, and each takes twilight's clWindowText
  // background.
  for (int i = 0; i < 13; ++i)
    EXPECT_EQ(parser.GetTokenBackColor(i), clWindowText) << i;
  parser.Styles().Items(0).SetColor(clTeal);
  EXPECT_EQ(parser.GetDefaultBackColor(), clTeal);
}

// SetBackColor recolours only the 13 token styles, and each special style keeps its own
// background.
TEST(EasyEditorParser, SetBackColorLeavesTheSpecialStylesTheirBackgrounds) {
  TEasyEditorParser parser;
  parser.LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
  parser.SetBackColor(clYellow);
  for (int i = 0; i < 13; ++i)
    EXPECT_EQ(parser.GetTokenBackColor(i), clYellow) << i;
  EXPECT_EQ(parser.GetDefaultBackColor(), clYellow);
  EXPECT_EQ(LookOf(parser, u"Active Selection"), (TLook{clHighlightText, clHighlight, 0}));
  EXPECT_EQ(LookOf(parser, u"Inactive Selection"), (TLook{clWindowText, clBtnFace, 0}));
  EXPECT_EQ(LookOf(parser, u"Search Match"), (TLook{clLime, clBlack, 0}));
  EXPECT_EQ(LookOf(parser, u"Disabled Color"), (TLook{clBtnFace, clNoColor, 0}));
  EXPECT_EQ(LookOf(parser, u"ReadOnly Color"), (TLook{clBtnFace, clNoColor, 0}));
}

// cmClassic rewrites "tnone", which it has a record for, to yellow on navy, and repaints Active
// Selection. "tkeyword" keeps its red and its clWindow background.
TEST(EasyEditorParser, ASchemeLeavesStylesOfOtherNamesAsTheyAre) {
  TEasyEditorParser parser;
  parser.SetRules(RulesWithTokens({u"tnone", u"tkeyword"}));
  parser.Styles().Find(u"tkeyword")->SetFontColor(clRed);
  parser.Styles().Find(u"tnone")->SetFontColor(clRed);
  parser.SetColorMapping(cmClassic);
  EXPECT_EQ(LookOf(parser, u"tkeyword"), (TLook{clRed, clWindow, 0}));
  EXPECT_EQ(LookOf(parser, u"tnone"), (TLook{clYellow, clNavy, 0}));
  EXPECT_EQ(LookOf(parser, u"Active Selection"), (TLook{clHighlight, clBtnFace, 0}));
}

// With true, editor colours go into the special styles. Disabled and ReadOnly take only a font
// colour, so their backgrounds stay clNoColor.
TEST(EasyEditorParser, EditorColoursGoIntoTheSpecialStylesAndBack) {
  TEasyEditorParser parser;
  TClientCounter clients(parser);
  TTestEditorColors colors;
  colors.SetSelColor(clRed);
  colors.SetSelBackColor(clNavy);
  colors.SetInActiveSelColor(clGray);
  colors.SetInActiveSelBackColor(clSilver);
  colors.SetSearchMatchColor(clWhite);
  colors.SetSearchMatchBackColor(clPurple);
  colors.SetDisabledColor(clOlive);
  colors.SetReadOnlyColor(clTeal);

  parser.ApplyColors(&colors, true);
  EXPECT_EQ(LookOf(parser, u"Active Selection"), (TLook{clRed, clNavy, 0}));
  EXPECT_EQ(LookOf(parser, u"Inactive Selection"), (TLook{clGray, clSilver, 0}));
  EXPECT_EQ(LookOf(parser, u"Search Match"), (TLook{clWhite, clPurple, 0}));
  EXPECT_EQ(LookOf(parser, u"Disabled Color"), (TLook{clOlive, clNoColor, 0}));
  EXPECT_EQ(LookOf(parser, u"ReadOnly Color"), (TLook{clTeal, clNoColor, 0}));

  // With false, the special styles' cmOcean colours are copied out to the editor colours object.
  // Neither direction notifies sources, and the applying flag is cleared afterwards.
  parser.SetColorMapping(cmOcean);
  clients.Calls = 0;
  TTestEditorColors back;
  parser.ApplyColors(&back, false);
  EXPECT_EQ(ColorToString(back.SelColor()), "clAqua");
  EXPECT_EQ(ColorToString(back.SelBackColor()), "clBlue");
  EXPECT_EQ(ColorToString(back.InActiveSelColor()), "clWindowText");
  EXPECT_EQ(ColorToString(back.InActiveSelBackColor()), "clBtnFace");
  EXPECT_EQ(ColorToString(back.SearchMatchColor()), "clAqua");
  EXPECT_EQ(ColorToString(back.SearchMatchBackColor()), "clGray");
  EXPECT_EQ(ColorToString(back.DisabledColor()), "clBtnFace");
  EXPECT_EQ(ColorToString(back.ReadOnlyColor()), "clBtnFace");
  EXPECT_EQ(clients.Calls, 0);
  EXPECT_FALSE(parser.Styles().ApplyingColors());
}

// The counter is attached after SetRules, so only the action is counted. Setting a value it
// already has, or changing a name or description, is not reported.
TEST(EasyEditorParser, SourcesHearOncePerUpdateAndNotWhileEditorColoursAreApplied) {
  struct Case {
    const char* Picture;
    std::function<void(TEasyEditorParser&)> Act;
    int Calls;
  };
  TTestEditorColors colors;
  colors.SetSelColor(clRed);
  const Case cases[] = {
      {"new rules", [](TEasyEditorParser& p) { p.SetRules(RulesWithTokens({u"tnone", u"tx"})); }, 1},
      {"new scheme", [](TEasyEditorParser& p) { p.SetColorMapping(cmOcean); }, 1},
      {"same scheme", [](TEasyEditorParser& p) { p.SetColorMapping(cmDefault); }, 0},
      {"SetBackColor", [](TEasyEditorParser& p) { p.SetBackColor(clYellow); }, 1},
      {"styles assigned", [](TEasyEditorParser& p) { p.SetStyles(TEasyParserStyles(&p)); }, 1},
      {"one colour", [](TEasyEditorParser& p) { p.Styles().Items(0).SetFontColor(clRed); }, 1},
      {"the same colour", [](TEasyEditorParser& p) { p.Styles().Items(0).SetFontColor(clBlack); }, 0},
      {"name and description", [](TEasyEditorParser& p) { p.Styles().Items(0).SetDescription(u"x"); }, 0},
      {"three changes in nested brackets",
       [](TEasyEditorParser& p) {
         // Nested update brackets hold notifications until the outermost one ends, so three
         // changes are reported once.
         TEasyStylesUpdate outer(p.Styles());
         {
           TEasyStylesUpdate inner(p.Styles());
           p.Styles().Items(0).SetFontColor(clRed);
           p.Styles().Items(1).SetColor(clRed);
         }
         p.Styles().Items(2).SetFontStyle(fsBold);
       },
       1},
      {"editor colours in", [&](TEasyEditorParser& p) { p.ApplyColors(&colors, true); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Picture);
    TEasyEditorParser parser;
    parser.SetRules(RulesWithTokens({u"tnone", u"tstring", u"tcomment"}));
    TClientCounter clients(parser);
    c.Act(parser);
    EXPECT_EQ(clients.Calls, c.Calls);
  }
}

TEST(EasyEditorParser, SwitchingOnGlobalSettingsAppliesThemAtOnce) {
  int applied = 0;
  // The hook runs only when the flag goes from false to true. A second true is ignored, and
  // switching off leaves cmClassic in place. The hook is reset so later tests do not call it.
  ApplyGlobalEditorSettings = [&](TEasyEditorParser& p) {
    ++applied;
    p.SetColorMapping(cmClassic);
  };
  TEasyEditorParser parser;
  EXPECT_FALSE(parser.UseGlobalSettings());
  parser.SetUseGlobalSettings(true);
  parser.SetUseGlobalSettings(true);
  parser.SetUseGlobalSettings(false);
  ApplyGlobalEditorSettings = nullptr;
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(parser.ColorMapping(), cmClassic);
}

// Loading the styles file notifies sources once and gives 13 token styles plus 5 special styles,
// 18 in all. Writing them back reproduces the file byte for byte.
TEST(EasyEditorParserStorage, TheMainParsersFirstStartStylesComeFromTheResource) {
  TEasyEditorParser parser;
  parser.LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
  TClientCounter clients(parser);
  LoadEditorParserFromFile(parser, AZAROD_RESOURCES_DIR "/SyntaxHighlighting.styles");
  EXPECT_EQ(clients.Calls, 1);
  ASSERT_EQ(parser.StyleCount(), 18);
  struct Row {
    const char16_t* Name;
    TLook Look;
  };
  const Row rows[] = {
      {u"tnone", {clBlack, clWindow, 0}},          {u"tstring", {clMaroon, clWindow, 0}},
      {u"tcomment", {clGray, clWindow, fsItalic}}, {u"tident", {clBlack, clWindow, 0}},
      {u"tinteger", {clGreen, clWindow, 0}},       {u"tfloat", {clGreen, clWindow, 0}},
      {u"tresword", {clBlack, clWindow, fsBold}},  {u"tresword1", {clBlue, clWindow, 0}},
      {u"tresword2", {clBlack, clWindow, fsBold | fsItalic}},
      {u"tassembler", {clGreen, clWindow, 0}},     {u"turl", {clBlue, clWindow, fsUnderline}},
      {u"twhitespace", {clBlack, clWindow, 0}},    {u"tdirective", {clGreen, clWindow, 0}},
      {u"Active Selection", {clHighlightText, clHighlight, 0}},
      {u"Inactive Selection", {clWindowText, clBtnFace, 0}},
      {u"Search Match", {clLime, clBlack, 0}},     {u"Disabled Color", {clBtnFace, clNoColor, 0}},
      {u"ReadOnly Color", {clBtnFace, clNoColor, 0}},
  };
  for (int i = 0; i < 18; ++i) {
    SCOPED_TRACE(WideToUtf8(rows[i].Name));
    EXPECT_EQ(parser.Styles().Items(i).Name(), rows[i].Name);
    EXPECT_EQ(LookOf(parser, i), rows[i].Look);
  }
  EXPECT_EQ(parser.Styles().Items(7).Description(), u"Resword 1");
  EXPECT_EQ(parser.Styles().Items(11).Description(), u"White Space");
  EXPECT_EQ(parser.ColorMapping(), cmDefault);
  // Written back, the parser gives the resource's text word for word.
  TEasyStreamObject written{"TEasyEditorParser", "SyntaxHighlighting", PropertiesToStream(parser)};
  EXPECT_EQ(ComponentStreamToText(written), ReadFileToString(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.styles"));
}

// The restored parser reads cmOcean before the styles, so "tstring" keeps its stored red on
// ocean's aqua and "tnone" keeps the stored RGB background. A scheme applied afterwards would
// overwrite "tnone", as the classic-scheme test shows.
TEST(EasyEditorParserStorage, TheMappingIsReadBeforeTheStylesSoStoredColoursSurvive) {
  TEasyEditorParser parser;
  parser.SetRules(RulesWithTokens({u"tnone", u"tstring"}));
  parser.SetColorMapping(cmOcean);
  parser.Styles().Find(u"tstring")->SetFontColor(clRed);
  parser.Styles().Find(u"tnone")->SetColor(RGBToColor(1, 2, 3));
  const std::vector<TEasyStreamProperty> stored = PropertiesToStream(parser);

  TEasyEditorParser restored;
  restored.SetRules(RulesWithTokens({u"tnone", u"tstring"}));
  PropertiesFromStream(restored, stored);
  EXPECT_EQ(restored.ColorMapping(), cmOcean);
  EXPECT_EQ(LookOf(restored, u"tstring"), (TLook{clRed, clAqua, 0}));
  EXPECT_EQ(LookOf(restored, u"tnone"), (TLook{clBlack, RGBToColor(1, 2, 3), 0}));
  EXPECT_EQ(LookOf(restored, u"Search Match"), (TLook{clAqua, clGray, 0}));
}

// Each bad file throws EEasyError, and the parser is left untouched: only the special styles,
// style 0 still red and the default mapping. A missing file also throws.
TEST(EasyEditorParserStorage, AFileThatDoesNotFitLeavesTheParserAsItWas) {
  const std::string folder = testsupport::MakeScratchDir("styles");
  struct Case {
    const char* Picture;
    const char* Text;
  };
  const Case cases[] = {
      {"unknown colour name", "object P: TEasyEditorParser\r\n  Styles = <\r\n    item\r\n      FontColor = clMaroonish\r\n"
                              "    end>\r\nend\r\n"},
      {"unknown font style", "object P: TEasyEditorParser\r\n  Styles = <\r\n    item\r\n      FontStyle = [fsHeavy]\r\n"
                             "    end>\r\nend\r\n"},
      {"unknown mapping", "object P: TEasyEditorParser\r\n  ColorMapping = cmSunset\r\nend\r\n"},
      {"not the text form", "tnone; clBlack; clWindow\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Picture);
    TEasyEditorParser parser;
    parser.Styles().Items(0).SetFontColor(clRed);
    const std::string file = folder + "/bad.styles";
    WriteStringToFile(file, c.Text);
    EXPECT_THROW(LoadEditorParserFromFile(parser, file), EEasyError);
    EXPECT_EQ(StyleNames(parser), "Active Selection,Inactive Selection,Search Match,Disabled Color,ReadOnly Color");
    EXPECT_EQ(parser.Styles().Items(0).FontColor(), clRed);
    EXPECT_EQ(parser.ColorMapping(), cmDefault);
  }
  TEasyEditorParser parser;
  EXPECT_THROW(LoadEditorParserFromFile(parser, folder + "/missing.styles"), EEasyError);
}

} // namespace
