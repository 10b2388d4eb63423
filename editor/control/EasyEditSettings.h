// The one process-wide set of editor settings that editors, edit sources and syntax parsers follow while
// their UseGlobalSettings is on: made on first request, loaded from the settings file under
// "EditorSettings", applied to every accepting object on each change, saved when freed.
#pragma once

#include <string>

#include "editor/gutter/EasyEditorGutter.h"
#include "editor/control/EasyEditorOptions.h"
#include "editor/control/EasyEditorTypes.h"
#include "editor/paint/EasyFont.h"
#include "editor/gutter/EasyLineNumbers.h"
#include "editor/gutter/EasyLineStyles.h"
#include "text/syntax/EasyColorSchemes.h"
#include "text/source/EasyEditSource.h"
#include "text/settings/EasyKeyMap.h"
#include "text/syntax/EasyParserStyles.h"
#include "text/settings/EasySettings.h"

class TCustomEasyEdit;
class TEasyEditorParser;

class TEasyEditSettings : public TEasySettings {
public:
  // Defaults, then what the settings file holds.
  TEasyEditSettings();
  // Saves first.
  ~TEasyEditSettings() override;
  TEasyEditSettings(const TEasyEditSettings&) = delete;
  TEasyEditSettings& operator=(const TEasyEditSettings&) = delete;

  // Editors, edit sources and editor parsers, descendants included.
  static bool Accepts(TEasySettingsTarget& target);

  std::string GetName() const override { return "EditorSettings"; }
  // Raises no change.
  void SetDefaults() override;
  // Only to an object whose UseGlobalSettings is on; others are left alone.
  void ApplyTo(TEasySettingsTarget& target) override;

  // Owned objects; their changes (LineStyles' and Styles' aside) apply the settings like a setter does.
  TEasyEditorMargin& Margin() { return FMargin; }
  void SetMargin(const TEasyEditorMargin& value);
  TEasyEditorGutter& Gutter() { return FGutter; }
  void SetGutter(const TEasyEditorGutter& value);
  TEasyEditorColors& Colors() { return FColors; }
  void SetColors(const TCustomEasyEditorColors& value);
  TEasyFont& Font() { return FFont; }
  void SetFont(const FontDescription& value);
  // Stored with the settings but not applied to editors.
  TEasyLineStyles& LineStyles() { return FLineStyles; }
  void SetLineStyles(const TEasyLineStyles& value);
  // Parser styles are matched to these by name.
  TEasyParserStyles& Styles() { return FStyles; }
  void SetStyles(const TEasyParserStyles& value);

  TEasyEditorOptions Options() const { return FOptions; }
  void SetOptions(TEasyEditorOptions value) { Store(FOptions, value); }
  TEasyKeyMapping KeyMapping() const { return FKeyMapping; }
  void SetKeyMapping(TEasyKeyMapping value) { Store(FKeyMapping, value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor value) { Store(FColor, value); }
  int BlockIndent() const { return FBlockIndent; }
  void SetBlockIndent(int value) { Store(FBlockIndent, value); }
  TEasyPageType PageType() const { return FPageType; }
  void SetPageType(TEasyPageType value) { Store(FPageType, value); }
  TEasySourceOptions SourceOptions() const { return FSourceOptions; }
  void SetSourceOptions(TEasySourceOptions value) { Store(FSourceOptions, value); }
  const std::string& TabStops() const { return FTabStops; }
  // Raises EEasyError for a text the sources would refuse ("'%s' is not a valid integer value", "Invalid
  // Tab Stop"); the stops stay.
  void SetTabStops(const std::string& value);
  TEasyColorMapping ColorMapping() const { return FColorMapping; }
  // Also gives Styles the scheme's colours.
  void SetColorMapping(TEasyColorMapping value);
  TEasyLineNumbersOptions LineNumbersOptions() const { return FLineNumbersOptions; }
  void SetLineNumbersOptions(TEasyLineNumbersOptions value) { Store(FLineNumbersOptions, value); }

  // Margin, Gutter, Options, KeyMapping, Colors, Font, Color, LineStyles, BlockIndent, PageType,
  // SourceOptions, TabStops, ColorMapping, Styles, LineNumbersOptions; all always stored.
  void GetProperties(TEasyPropertyList& list) override;

protected:
  // Applies the settings to every editor, then every source, then every parser.
  void Changed() override;

private:
  // Runs Changed unless the defaults are being set or an update is open.
  void SettingChanged();
  template <class T>
  void Store(T& field, T value) {
    if (value == field)
      return;
    field = value;
    SettingChanged();
  }
  void ApplyToEditor(TCustomEasyEdit& editor);
  void ApplyToSource(TCustomEasyEditSource& source);
  void ApplyToParser(TEasyEditorParser& parser);

  TEasyEditorMargin FMargin;
  TEasyEditorGutter FGutter;
  TEasyEditorOptions FOptions = EasyDefaultEditorOptions;
  TEasyKeyMapping FKeyMapping = kmDefault;
  TEasyEditorColors FColors;
  TEasyFont FFont;
  TColor FColor = clWindow;
  TEasyLineStyles FLineStyles;
  int FBlockIndent = 2;
  TEasyPageType FPageType = ptNormal;
  TEasySourceOptions FSourceOptions = EasyDefaultSourceOptions;
  std::string FTabStops = "8";
  TEasyColorMapping FColorMapping = cmDefault;
  TEasyParserStyles FStyles;
  TEasyLineNumbersOptions FLineNumbersOptions = 0;
  bool FSettingDefaults = false;
};

// Registers the editor settings with the global settings registry and lets editors, sources and parsers
// that switch UseGlobalSettings on reach them. Counted: only the first of several calls does anything.
void InitEasyEditSettings();
// Undoes one InitEasyEditSettings; the last unhooks. Run after FreeGlobalSettings, which drops the
// registration, so that a later InitEasyEditSettings registers again.
void DoneEasyEditSettings();
