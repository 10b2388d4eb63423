// The global editor settings: defaults, storage, and how they reach editors, sources and parsers.
#include "editor/control/EasyEditSettings.h"

#include <vector>

#include "editor/control/EasyEditor.h"
#include "platform/core/WideString.h"
#include "text/syntax/EasyCustomParser.h"
#include "text/syntax/EasyEditorParser.h"
#include "text/lines/EasyTabStops.h"

namespace {

// How many InitEasyEditSettings calls are still open; only the first registers and only the
// matching last DoneEasyEditSettings unhooks.
int InitCount = 0;

// Member names of the option sets, in bit order.
std::vector<std::string> EditorOptionIdents() {
  // The order must match the option bits, since a Set property names bit i by entry i; the 32
  // names match the 0xFFFFFFFF mask in GetProperties.
  return {"eoPaintGutter", "eoPaintMargin", "eoPaintWrapBookmark", "eoPersistentBlocks", "eoOverwriteBlocks",
          "eoEnableDragging", "eoEnableSearchHighlight", "eoEnableSelection", "eoSelectBeyondEol", "eoColorSelection",
          "eoWordSelection", "eoSelectFoundText", "eoDblClickLine", "eoForceCutCopy", "eoLineStyleBeyondEol",
          "eoInvertLineStyle", "eoUseReadOnlyColor", "eoUseDisabledColor", "eoThumbTracking", "eoOverwriteCaret",
          "eoBreakWordsAtMargin", "eoMoveOnRightClick", "eoKeepColumn", "eoCenterOnBookmark", "eoShowScrollHint",
          "eoFindTextAtCursor", "eoHighlightBrackets", "eoReduceBlockSel", "eoEnTabBlock", "eoPaintFormattingMarks",
          "eoDeselectOnCutCopy", "eoTripleClickLine"};
}

// 22 names, matching the 22-bit mask 0x3FFFFF that SourceOptions is read through.
std::vector<std::string> SourceOptionIdents() {
  return {"srAutoIndent", "srBackUnindents", "srUseTab", "srCursorThroughTabs", "srAlwaysOnTabs", "srOptimalFill",
          "srSmartTab", "srAllowUndo", "srGroupUndo", "srBeyondEof", "srBeyondEol", "srMoveUpAtLineBegin",
          "srLeaveTrailSpaces", "srLiveSpell", "srMoveDownAtLineEnd", "srAllowHiddenLines", "srHighlightUrls",
          "srUndoOnlyChanges", "srAutoCorrect", "srUndoAfterSave", "srLeaveTabs", "srPrevIndent"};
}

// Does nothing when GetGlobalSettings gives no settings for target.
template <class T>
void ApplyGlobalSettingsTo(T& target) {
  if (TEasySettings* settings = GetGlobalSettings(target))
    settings->ApplyTo(target);
}

} // namespace

TEasyEditSettings::TEasyEditSettings() {
  // Hooked before SetDefaults and Load run, so their changes to these objects already pass through
  // SettingChanged.
  FMargin.OnChange = [this] { SettingChanged(); };
  FGutter.OnChange = [this] { SettingChanged(); };
  FColors.OnChange = [this] { SettingChanged(); };
  FFont.OnChange = [this] { SettingChanged(); };
  SetDefaults();
  Load();
}

TEasyEditSettings::~TEasyEditSettings() {
  try {
    Save();
  } catch (...) {
    // Nothing may leave a destructor; the settings file keeps what it had.
  }
}

bool TEasyEditSettings::Accepts(TEasySettingsTarget& target) {
  return dynamic_cast<TCustomEasyEdit*>(&target) || dynamic_cast<TCustomEasyEditSource*>(&target) ||
         dynamic_cast<TEasyEditorParser*>(&target);
}

void TEasyEditSettings::SetDefaults() {
  // While set, SettingChanged runs no Changed, so neither the setters below nor the owned objects'
  // OnChange apply anything; nothing applies when it clears either.
  FSettingDefaults = true;
  FMargin.SetPosition(80);
  FMargin.Pen().SetColor(clBtnShadow);
  FGutter.Brush().SetColor(clBtnFace);
  FGutter.SetWidth(32);
  FGutter.SetBackColor(clWindow);
  SetOptions(EasyDefaultEditorOptions);
  SetKeyMapping(kmDefault);
  FColors.Assign(TEasyEditorColors());
  // The size is given in pixels, converted from 10 points.
  FFont.Assign(FontDescription{QStringLiteral("Courier New"), PointsToPixels(10), 0, TFontPitch::fpDefault});
  SetColor(clWindow);
  FLineStyles.Clear();
  SetBlockIndent(2);
  SetPageType(ptNormal);
  SetSourceOptions(EasyDefaultSourceOptions);
  SetTabStops("8");
  // SetColorMapping returns early when the mapping is already cmDefault, as it is on construction,
  // and then loads no scheme; so the styles are filled from ColorScheme(cmDefault) directly below.
  SetColorMapping(cmDefault);
  FStyles.Clear();
  for (const TEasyStyleRecord& record : ColorScheme(cmDefault))
    FStyles.Add().AssignRecord(record);
  SetLineNumbersOptions(0);
  FSettingDefaults = false;
}

void TEasyEditSettings::SetMargin(const TEasyEditorMargin& value) {
  // One application for the whole copy, not one per property.
  BeginUpdate();
  FMargin.Assign(value);
  EndUpdate();
}

void TEasyEditSettings::SetGutter(const TEasyEditorGutter& value) {
  BeginUpdate();
  FGutter.Assign(value);
  EndUpdate();
}

void TEasyEditSettings::SetColors(const TCustomEasyEditorColors& value) {
  BeginUpdate();
  FColors.Assign(value);
  EndUpdate();
}

// No update bracket here: each change FFont reports through OnChange reaches SettingChanged on its
// own.
void TEasyEditSettings::SetFont(const FontDescription& value) { FFont.Assign(value); }

void TEasyEditSettings::SetLineStyles(const TEasyLineStyles& value) {
  // These two lists have no OnChange hooked, so their setters call SettingChanged themselves.
  FLineStyles.Assign(value);
  SettingChanged();
}

void TEasyEditSettings::SetStyles(const TEasyParserStyles& value) {
  FStyles.Assign(value);
  SettingChanged();
}

void TEasyEditSettings::SetTabStops(const std::string& value) {
  // A throwaway list parses the text first by the sources' rules; Store runs only if that does not
  // throw.
  TTabStopList check;
  check.SetText(value);
  Store(FTabStops, value);
}

void TEasyEditSettings::SetColorMapping(TEasyColorMapping value) {
  // An unchanged mapping returns before LoadColorScheme, so styles edited since keep their
  // colours.
  if (value == FColorMapping)
    return;
  FColorMapping = value;
  LoadColorScheme(FStyles, value);
  SettingChanged();
}

void TEasyEditSettings::SettingChanged() {
  // FSettingDefaults or any open BeginUpdate holds the application back, as in SetMargin, where
  // one Assign changes several properties.
  if (!FSettingDefaults && UpdateCount() == 0)
    Changed();
}

void TEasyEditSettings::Changed() {
  // By index: applying creates and frees no editor, source or parser, but must not trust iterators to that.
  const std::vector<TCustomEasyEdit*>& editors = TCustomEasyEdit::EditorList();
  for (std::size_t i = 0; i < editors.size(); ++i)
    ApplyToEditor(*editors[i]);
  const std::vector<TCustomEasyEditSource*>& sources = TCustomEasyEditSource::AllSources();
  for (std::size_t i = 0; i < sources.size(); ++i)
    ApplyToSource(*sources[i]);
  const std::vector<TCustomEasyParser*>& parsers = ParserList();
  // Parsers that are not TEasyEditorParser are passed over.
  for (std::size_t i = 0; i < parsers.size(); ++i)
    if (auto* parser = dynamic_cast<TEasyEditorParser*>(parsers[i]))
      ApplyToParser(*parser);
}

void TEasyEditSettings::ApplyTo(TEasySettingsTarget& target) {
  if (auto* editor = dynamic_cast<TCustomEasyEdit*>(&target))
    ApplyToEditor(*editor);
  else if (auto* source = dynamic_cast<TCustomEasyEditSource*>(&target))
    ApplyToSource(*source);
  else if (auto* parser = dynamic_cast<TEasyEditorParser*>(&target))
    ApplyToParser(*parser);
}

void TEasyEditSettings::ApplyToEditor(TCustomEasyEdit& editor) {
  if (!editor.UseGlobalSettings())
    return;
  // LineStyles, Styles, SourceOptions, TabStops and ColorMapping do not go to editors; a source
  // takes the source options and tab stops, a parser the mapping and styles.
  editor.SetMargin(FMargin);
  editor.SetGutter(FGutter);
  editor.SetOptions(FOptions);
  editor.SetKeyMapping(FKeyMapping);
  editor.SetColors(FColors);
  editor.SetFont(FFont.Description());
  editor.SetColor(FColor);
  editor.LineNumbers().SetOptions(FLineNumbersOptions);
  editor.SetBlockIndent(FBlockIndent);
  editor.SetPageType(FPageType);
}

void TEasyEditSettings::ApplyToSource(TCustomEasyEditSource& source) {
  if (!source.UseGlobalSettings())
    return;
  source.SetOptions(FSourceOptions);
  source.SetTabStops(FTabStops);
}

void TEasyEditSettings::ApplyToParser(TEasyEditorParser& parser) {
  if (!parser.UseGlobalSettings())
    return;
  TEasyParserStyles& styles = parser.Styles();
  // The update object lives to the end of the function, around the mapping change and every style
  // copy.
  TEasyStylesUpdate update(styles);
  // Mapping first, then copies: a parser style whose name FStyles holds ends with the global
  // style, and one FStyles lacks keeps what it has after SetColorMapping.
  parser.SetColorMapping(FColorMapping);
  for (int i = 0; i < styles.Count(); ++i)
    if (const TEasyParserStyle* global = FStyles.Find(styles.Items(i).Name()))
      styles.Items(i).Assign(*global);
}

void TEasyEditSettings::GetProperties(TEasyPropertyList& list) {
  // The Set, Enumeration, Integer, Color and String entries write through the setters, so a loaded
  // value is stored and, outside defaults and updates, applied like any change.
  list.Object("Margin", [this] { return &FMargin; });
  list.Object("Gutter", [this] { return &FGutter; });
  list.Set("Options", EditorOptionIdents(), [this] { return std::uint64_t{FOptions}; },
           [this](std::uint64_t v) { SetOptions(static_cast<TEasyEditorOptions>(v & 0xFFFFFFFFu)); });
  // An enumeration is stored as an int and read back by cast, so value i is named by entry i of
  // the list.
  list.Enumeration("KeyMapping", {"kmDefault", "kmClassic", "kmBrief", "kmEpsilon", "kmVisualStudio", "kmOther"},
                   [this] { return static_cast<int>(FKeyMapping); },
                   [this](int v) { SetKeyMapping(static_cast<TEasyKeyMapping>(v)); });
  list.Object("Colors", [this] { return &FColors; });
  list.Object("Font", [this] { return &FFont; });
  list.Color("Color", [this] { return FColor; }, [this](TColor v) { SetColor(v); });
  list.Object("LineStyles", [this] { return &FLineStyles; });
  list.Integer("BlockIndent", [this] { return FBlockIndent; },
               [this](std::int64_t v) { SetBlockIndent(StreamedInt(v)); });
  list.Enumeration("PageType", {"ptNormal", "ptPageBreaks", "ptPageLayout"},
                   [this] { return static_cast<int>(FPageType); },
                   [this](int v) { SetPageType(static_cast<TEasyPageType>(v)); });
  list.Set("SourceOptions", SourceOptionIdents(), [this] { return std::uint64_t{FSourceOptions}; },
           [this](std::uint64_t v) { SetSourceOptions(static_cast<TEasySourceOptions>(v & 0x3FFFFFu)); });
  list.String("TabStops", [this] { return Utf8ToWide(FTabStops); },
              [this](const WideString& v) { SetTabStops(WideToUtf8(v)); });
  list.Enumeration("ColorMapping",
                   {"cmDefault", "cmClassic", "cmOcean", "cmTwilight", "cmVisualStudio", "cmVisualStudioNET"},
                   [this] { return static_cast<int>(FColorMapping); },
                   [this](int v) { SetColorMapping(static_cast<TEasyColorMapping>(v)); });
  list.Object("Styles", [this] { return &FStyles; });
  list.Set("LineNumbersOptions", {"lnPaintOnGutter", "lnPaintBeyondEof"},
           [this] { return std::uint64_t{FLineNumbersOptions}; },
           [this](std::uint64_t v) { SetLineNumbersOptions(static_cast<TEasyLineNumbersOptions>(v & 0x03)); });
}

void InitEasyEditSettings() {
  // Counting first means a later call only raises the count, leaving registration and hooks as the
  // first call set them.
  if (InitCount++ > 0)
    return;
  RegisterGlobalSettingsClass<TEasyEditSettings>();
  // The hooks let an editor, source or parser reach the global settings through
  // ApplyGlobalSettingsTo, which does nothing if none exist for it.
  TCustomEasyEdit::ApplyGlobalSettings = [](TCustomEasyEdit& editor) { ApplyGlobalSettingsTo(editor); };
  TCustomEasyEditSource::ApplyGlobalSettings = [](TCustomEasyEditSource& source) { ApplyGlobalSettingsTo(source); };
  ApplyGlobalEditorSettings = [](TEasyEditorParser& parser) { ApplyGlobalSettingsTo(parser); };
}

void DoneEasyEditSettings() {
  // A call without an open InitEasyEditSettings returns at once; only the call that brings the
  // count to 0 unhooks.
  if (InitCount == 0 || --InitCount > 0)
    return;
  TCustomEasyEdit::ApplyGlobalSettings = nullptr;
  TCustomEasyEditSource::ApplyGlobalSettings = nullptr;
  ApplyGlobalEditorSettings = nullptr;
}
