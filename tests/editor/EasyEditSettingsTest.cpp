/*
 * Tests TEasyEditSettings, a persistent set of editor, source and parser settings with one global
 * instance shared by every editor, edit source and editor parser that switches on
 * UseGlobalSettings. The tests cover its defaults and the order in which its properties stream,
 * which targets it accepts, and how a change reaches the targets that use it. That delivery is
 * held back by nested BeginUpdate and EndUpdate and is not triggered by SetDefaults. They also
 * cover the refusal of bad tab stops, the merging of parser styles by name, and saving to and
 * loading from the settings file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor/control/EasyEditSettings.h"
#include "editor/control/EasyEditor.h"
#include "platform/core/FileUtils.h"
#include "text/syntax/EasyEditorParser.h"
#include "text/base/EasyError.h"

namespace {

// Each test starts without a settings file and with the class registered, and ends with the global
// instance freed (which saves it) and the file gone.
class EasyEditSettings : public ::testing::Test {
protected:
  void SetUp() override {
    // A file saved earlier would otherwise reach the global instance, as
    // TheGlobalInstanceIsSavedWhenFreedAndAppliedWhenLoaded shows a saved file does.
    std::remove(EasySettingsFileName().c_str());
    InitEasyEditSettings();
  }
  void TearDown() override {
    // Freeing comes before DoneEasyEditSettings, and because freeing writes the file, the file is
    // removed only afterwards.
    FreeGlobalSettings();
    DoneEasyEditSettings();
    std::remove(EasySettingsFileName().c_str());
  }

  // The global instance, made the way an editor that switches on UseGlobalSettings makes it.
  static TEasyEditSettings& Global() {
    TEasyEditSource probe;
    // The probe source serves only as a target, and GetGlobalSettings hands back the base type, so
    // the cast checks for the settings class.
    auto* settings = dynamic_cast<TEasyEditSettings*>(GetGlobalSettings(probe));
    EXPECT_NE(settings, nullptr);
    return *settings;
  }
};

// Cuts each streamed name at its first dot, so Margin.Position becomes Margin, and collapses runs
// of the same prefix; a name with no dot stays whole. A group split by another would appear twice,
// so the list also checks that each group streams together.
std::vector<std::string> TopLevelNames(TEasyPersistent& object) {
  std::vector<std::string> names;
  for (const TEasyStreamProperty& property : PropertiesToStream(object)) {
    const std::string top = property.Name.substr(0, property.Name.find('.'));
    if (names.empty() || names.back() != top)
      names.push_back(top);
  }
  return names;
}

TEST_F(EasyEditSettings, DefaultsAreTheEditorsAndAllAreStoredInOrder) {
  TEasyEditSettings settings;
  EXPECT_EQ(settings.GetName(), "EditorSettings");
  EXPECT_EQ(settings.Margin().Position(), 80);
  EXPECT_EQ(settings.Margin().Pen().Color(), clBtnShadow);
  EXPECT_EQ(settings.Gutter().Brush().Color(), clBtnFace);
  EXPECT_EQ(settings.Gutter().Width(), 32);
  EXPECT_EQ(settings.Gutter().BackColor(), clWindow);
  // These are raw masks; the member names streamed for them are checked below.
  EXPECT_EQ(settings.Options(), 0xE1F3u);
  EXPECT_EQ(settings.KeyMapping(), kmDefault);
  EXPECT_EQ(settings.Colors().SelBackColor(), clHighlight);
  EXPECT_EQ(settings.Colors().SearchMatchColor(), clLime);
  EXPECT_EQ(settings.Font().Name().toStdString(), "Courier New");
  EXPECT_EQ(settings.Font().PixelSize(), PointsToPixels(10));
  EXPECT_EQ(settings.Color(), clWindow);
  EXPECT_EQ(settings.LineStyles().Count(), 0);
  EXPECT_EQ(settings.BlockIndent(), 2);
  EXPECT_EQ(settings.PageType(), ptNormal);
  EXPECT_EQ(settings.SourceOptions(), 0x010583u);
  EXPECT_EQ(settings.TabStops(), "8");
  EXPECT_EQ(settings.ColorMapping(), cmDefault);
  ASSERT_EQ(settings.Styles().Count(), ColorSchemeSize);
  EXPECT_EQ(settings.Styles().Items(2).Name(), u"tcomment");
  EXPECT_EQ(settings.Styles().Items(2).FontColor(), clNavy);
  EXPECT_EQ(settings.Styles().Items(17).Name(), u"ReadOnly Color");
  EXPECT_EQ(settings.LineNumbersOptions(), 0);

  using Members = std::vector<std::string>;
  // Returns the set members of the property with exactly this name, or a one-item sentinel list,
  // so a missing property fails differently from an empty set.
  const auto membersOf = [&settings](const std::string& name) {
    for (const TEasyStreamProperty& property : PropertiesToStream(settings))
      if (property.Name == name)
        return property.Value.SetMembers;
    return Members{"(not stored)"};
  };
  EXPECT_EQ(membersOf("Options"),
            (Members{"eoPaintGutter", "eoPaintMargin", "eoOverwriteBlocks", "eoEnableDragging",
                     "eoEnableSearchHighlight", "eoEnableSelection", "eoSelectBeyondEol", "eoForceCutCopy",
                     "eoLineStyleBeyondEol", "eoInvertLineStyle"}));
  EXPECT_EQ(membersOf("SourceOptions"), (Members{"srAutoIndent", "srBackUnindents", "srAllowUndo", "srGroupUndo",
                                                 "srBeyondEol", "srHighlightUrls"}));
  // An empty set is still streamed, as an empty member list.
  EXPECT_EQ(membersOf("LineNumbersOptions"), Members{});
  // The setters replace the whole set, so only the new member remains.
  settings.SetOptions(eoTripleClickLine);
  settings.SetSourceOptions(srPrevIndent);
  EXPECT_EQ(membersOf("Options"), Members{"eoTripleClickLine"});
  EXPECT_EQ(membersOf("SourceOptions"), Members{"srPrevIndent"});
  // Default values are stored too: nothing has a declared default.
  EXPECT_EQ(TopLevelNames(settings),
            (std::vector<std::string>{"Margin", "Gutter", "Options", "KeyMapping", "Colors", "Font", "Color",
                                      "LineStyles", "BlockIndent", "PageType", "SourceOptions", "TabStops",
                                      "ColorMapping", "Styles", "LineNumbersOptions"}));
}

TEST_F(EasyEditSettings, AcceptsEditorsSourcesAndEditorParsersOnly) {
  TEasyEdit editor;
  TEasyEditSource source;
  TEasyEditorParser parser;
  EXPECT_TRUE(TEasyEditSettings::Accepts(editor));
  EXPECT_TRUE(TEasyEditSettings::Accepts(source));
  EXPECT_TRUE(TEasyEditSettings::Accepts(parser));
  // A target of any other kind is refused, even though it derives from TEasySettingsTarget.
  struct TOther : TEasySettingsTarget {} other;
  EXPECT_FALSE(TEasyEditSettings::Accepts(other));
  // The editor and the parser get back the same pointer.
  EXPECT_EQ(GetGlobalSettings(editor), GetGlobalSettings(parser)) << "one instance for all three";
}

TEST_F(EasyEditSettings, AnEditorSwitchedOnTakesEverySettingButLineStyles) {
  TEasyEditSettings& settings = Global();
  // The changes are batched, and the editor created afterwards takes them all when it switches on.
  settings.BeginUpdate();
  settings.Margin().SetPosition(100);
  settings.Gutter().SetWidth(40);
  settings.SetOptions(EasyDefaultEditorOptions | eoTripleClickLine);
  settings.SetKeyMapping(kmBrief);
  settings.Colors().SetSelBackColor(clYellow);
  settings.Font().SetName(QStringLiteral("DejaVu Sans Mono"));
  settings.SetColor(clCream);
  settings.LineStyles().Add().SetName(u"Error");
  settings.SetLineNumbersOptions(LineNumbersOptionBit(lnPaintOnGutter));
  settings.SetBlockIndent(4);
  settings.SetPageType(ptPageBreaks);
  settings.EndUpdate();

  TEasyEdit editor;
  editor.SetUseGlobalSettings(true);
  EXPECT_EQ(editor.Margin().Position(), 100);
  EXPECT_EQ(editor.Gutter().Width(), 40);
  EXPECT_TRUE(editor.HasOption(eoTripleClickLine));
  EXPECT_EQ(editor.KeyMapping(), kmBrief);
  EXPECT_EQ(editor.Colors().SelBackColor(), clYellow);
  EXPECT_EQ(editor.Font().Name.toStdString(), "DejaVu Sans Mono");
  EXPECT_EQ(editor.Color(), clCream);
  EXPECT_EQ(editor.LineNumbers().Options(), LineNumbersOptionBit(lnPaintOnGutter));
  EXPECT_EQ(editor.BlockIndent(), 4);
  EXPECT_EQ(editor.PageType(), ptPageBreaks);
  // The line style added above is not passed on; the editor keeps none.
  EXPECT_EQ(editor.LineStyles().Count(), 0);
}

TEST_F(EasyEditSettings, AChangeReachesEveryEditorThatUsesThemAndNoOther) {
  TEasyEdit first;
  TEasyEdit second;
  TEasyEdit own;
  first.SetUseGlobalSettings(true);
  second.SetUseGlobalSettings(true);
  // Recorded before the global change, so it can be shown unchanged afterwards.
  const int ownSize = own.Font().PixelSize;

  Global().Font().SetSize(14);
  EXPECT_EQ(first.Font().PixelSize, PointsToPixels(14));
  EXPECT_EQ(second.Font().PixelSize, PointsToPixels(14));
  EXPECT_EQ(own.Font().PixelSize, ownSize);

  Global().Margin().SetPosition(72);
  EXPECT_EQ(second.Margin().Position(), 72);
  // 80 is the default margin position, and the editor that never switched on keeps it.
  EXPECT_EQ(own.Margin().Position(), 80);

  second.SetUseGlobalSettings(false);
  Global().SetBlockIndent(8);
  EXPECT_EQ(first.BlockIndent(), 8);
  // Second switched off while block indent was still the default 2.
  EXPECT_EQ(second.BlockIndent(), 2) << "switched off, it keeps what it had";
}

TEST_F(EasyEditSettings, AnOpenUpdateHoldsChangesBackUntilItCloses) {
  TEasyEdit editor;
  editor.SetUseGlobalSettings(true);
  TEasyEditSettings& settings = Global();
  settings.BeginUpdate();
  settings.BeginUpdate();
  settings.SetBlockIndent(6);
  settings.Gutter().SetWidth(50);
  // Closing the inner of two updates sends nothing; only the outer EndUpdate below delivers both
  // changes.
  settings.EndUpdate();
  EXPECT_EQ(editor.BlockIndent(), 2);
  EXPECT_EQ(editor.Gutter().Width(), 32);
  settings.EndUpdate();
  EXPECT_EQ(editor.BlockIndent(), 6);
  EXPECT_EQ(editor.Gutter().Width(), 50);
}

TEST_F(EasyEditSettings, SettingTheDefaultsTellsNoOne) {
  TEasyEdit editor;
  editor.SetUseGlobalSettings(true);
  TEasyEditSettings& settings = Global();
  settings.SetBlockIndent(5);
  settings.Font().SetSize(20);
  ASSERT_EQ(editor.BlockIndent(), 5);

  // SetDefaults resets the settings' own values but, unlike the setters, does not pass them on, so
  // the editor keeps 5 and 20 points.
  settings.SetDefaults();
  EXPECT_EQ(settings.BlockIndent(), 2);
  EXPECT_EQ(settings.Font().PixelSize(), PointsToPixels(10));
  EXPECT_EQ(editor.BlockIndent(), 5);
  EXPECT_EQ(editor.Font().PixelSize, PointsToPixels(20));
}

TEST_F(EasyEditSettings, SourcesTakeOptionsThenTabStops) {
  TEasyEditSource global;
  TEasyEditSource own;
  global.SetUseGlobalSettings(true);
  TEasyEditSettings& settings = Global();
  settings.SetSourceOptions(EasyDefaultSourceOptions | srUseTab);
  settings.SetTabStops("4 8");
  EXPECT_EQ(global.Options(), EasyDefaultSourceOptions | srUseTab);
  EXPECT_EQ(global.GetTabStops(), "4 8");
  // The source that never switched on keeps the default options and tab stops.
  EXPECT_EQ(own.Options(), EasyDefaultSourceOptions);
  EXPECT_EQ(own.GetTabStops(), "8");

  // An editor's own source follows the editor's switch.
  TEasyEdit editor;
  editor.SetUseGlobalSettings(true);
  EXPECT_EQ(editor.EditSource().GetTabStops(), "4 8");

  // A non-number and a descending list both throw EEasyError and leave the stored text as it was.
  EXPECT_THROW(settings.SetTabStops("4 x"), EEasyError);
  EXPECT_THROW(settings.SetTabStops("8 4"), EEasyError);
  EXPECT_EQ(settings.TabStops(), "4 8") << "a text the sources would refuse is refused here";
}

TEST_F(EasyEditSettings, ParsersTakeTheMappingThenTheStylesOfTheirNames) {
  TEasyEditorParser parser;
  TEasyEditorParser own;
  // Both parsers get a comment style whose name differs from the settings' tcomment only in case,
  // plus a style the settings lack.
  for (TEasyEditorParser* p : {&parser, &own}) {
    TEasyParserStyle& comment = p->Styles().Insert(0);
    comment.SetName(u"TComment"); // names match without regard to case
    comment.SetFontColor(clBlack);
    TEasyParserStyle& mine = p->Styles().Insert(1);
    mine.SetName(u"tmytoken");
    mine.SetFontColor(clFuchsia);
  }
  TEasyEditSettings& settings = Global();
  settings.BeginUpdate();
  settings.SetColorMapping(cmOcean);
  settings.Styles().Find(u"tcomment")->SetFontColor(clRed); // the user's edit after choosing the scheme
  settings.EndUpdate();

  // Switching on applies the mapping first and then copies each settings style onto the parser
  // style of the same name, so the user's red beats the ocean scheme's colour.
  parser.SetUseGlobalSettings(true);
  EXPECT_EQ(parser.ColorMapping(), cmOcean);
  EXPECT_EQ(parser.Styles().Items(0).FontColor(), clRed) << "the global style wins over the scheme";
  EXPECT_EQ(parser.Styles().Items(1).FontColor(), clFuchsia) << "a style of another name keeps its look";
  EXPECT_EQ(parser.Styles().Find(u"Search Match")->FontColor(), settings.Styles().Find(u"Search Match")->FontColor());
  EXPECT_EQ(own.ColorMapping(), cmDefault);
  EXPECT_EQ(own.Styles().Items(0).FontColor(), clBlack);

  settings.Styles().Find(u"tcomment")->SetFontColor(clGreen);
  // The check below compares with whatever the settings hold after the mapping is set, not with
  // clGreen.
  settings.SetColorMapping(cmTwilight); // a setter: applies to every parser
  EXPECT_EQ(parser.ColorMapping(), cmTwilight);
  EXPECT_EQ(parser.Styles().Items(0).FontColor(), settings.Styles().Find(u"tcomment")->FontColor());
}

TEST_F(EasyEditSettings, StreamedSettingsReadBackUnchanged) {
  TEasyEditSettings written;
  written.BeginUpdate();
  written.Margin().SetPosition(120);
  written.Margin().Pen().SetColor(clRed);
  written.Gutter().SetWidth(24);
  written.Gutter().SetBackColor(clSilver);
  written.SetOptions(0);
  written.SetKeyMapping(kmVisualStudio);
  written.Colors().SetHyperStringColor(clPurple);
  // Size 19, bold and italic, fixed pitch: every part of the description has to survive the file.
  written.SetFont(FontDescription{QStringLiteral("Liberation Mono"), 19, fsBold | fsItalic, TFontPitch::fpFixed});
  written.SetColor(TColor(0x123456));
  TEasyLineStyle& style = written.LineStyles().Add();
  style.SetName(u"Breakpoint");
  style.SetImageIndex(3);
  written.SetBlockIndent(3);
  written.SetPageType(ptPageLayout);
  written.SetSourceOptions(0);
  written.SetTabStops("2,4");
  written.SetColorMapping(cmVisualStudioNET);
  written.Styles().Items(0).SetFontStyle(fsUnderline);
  written.SetLineNumbersOptions(3);
  written.EndUpdate();
  // A separate file name keeps this round trip away from the global file the fixture manages, and
  // the file is removed at the end.
  written.SetSettingsFileName(EasySettingsFileName() + ".copy");
  ASSERT_TRUE(written.Save());

  TEasyEditSettings read;
  read.SetSettingsFileName(written.SettingsFileName());
  read.Load();
  // Comparing the two streamed forms checks every property at once.
  EXPECT_EQ(WritePersistent(read), WritePersistent(written));
  EXPECT_EQ(read.Font().Description(), written.Font().Description());
  EXPECT_EQ(read.LineStyles().Items(0).ImageIndex(), 3);
  EXPECT_EQ(read.Styles().Items(0).FontStyle(), fsUnderline) << "the stored styles win over the stored mapping";
  EXPECT_EQ(read.SourceOptions(), 0u);
  EXPECT_EQ(read.Options(), 0u);
  std::remove(written.SettingsFileName().c_str());
}

TEST_F(EasyEditSettings, TheGlobalInstanceIsSavedWhenFreedAndAppliedWhenLoaded) {
  Global().SetBlockIndent(7);
  Global().SetTabStops("3");
  // Freeing saves block indent 7 and tab stops "3", and after Done and Init a new editor that
  // switches on gets them back.
  FreeGlobalSettings();
  DoneEasyEditSettings();
  InitEasyEditSettings();

  TEasyEdit editor;
  editor.SetUseGlobalSettings(true);
  EXPECT_EQ(editor.BlockIndent(), 7);
  EXPECT_EQ(editor.EditSource().GetTabStops(), "3");
}

TEST_F(EasyEditSettings, StoredTabStopsThatSourcesRefuseLeaveEverySettingAsItWas) {
  TEasyEditSettings stored;
  stored.SetBlockIndent(9);
  std::vector<TEasyStreamProperty> properties;
  // Copies every property of a settings object with block indent 9 under a "P." prefix, swapping
  // TabStops for a text sources refuse.
  for (TEasyStreamProperty& property : PropertiesToStream(stored))
    properties.push_back({"P." + property.Name,
                          property.Name == "TabStops" ? TEasyStreamValue::String(u"8 x") : property.Value});
  const std::string bad = WriteComponentStream({EasyHolderClassName, "", properties});

  TEasyEditSettings read;
  EXPECT_THROW(ReadPersistent(bad, read), EEasyError);
  // BlockIndent streams before TabStops, yet its 9 is not kept: a refused stream changes nothing.
  EXPECT_EQ(read.BlockIndent(), 2);
  EXPECT_EQ(read.TabStops(), "8");
}

} // namespace
