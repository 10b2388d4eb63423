// The highlighter that editors use: a rule-driven source parser with one display style per token, the
// special styles of the editor, and a built-in colour scheme.
#pragma once

#include <functional>
#include <string>

#include "text/syntax/EasyColorSchemes.h"
#include "text/syntax/EasyParserStyles.h"
#include "text/settings/EasySettings.h"
#include "text/syntax/EasySourceParser.h"

class TEasyEditorParser : public TEasySourceParser, public TEasyPersistent, public TEasySettingsTarget {
public:
  TEasyEditorParser();
  ~TEasyEditorParser() override;

  // Style i belongs to token i; the special styles follow the token styles.
  TEasyParserStyles& Styles() { return FStyles; }
  const TEasyParserStyles& Styles() const { return FStyles; }
  // Copies value's styles.
  void SetStyles(const TEasyParserStyles& value) { FStyles.Assign(value); }

  TEasyColorMapping ColorMapping() const { return FColorMapping; }
  // A new mapping drops the SetBackColor colour and gives the styles of the table's names its look.
  void SetColorMapping(TEasyColorMapping value);
  void ApplyColorMapping() { LoadColorScheme(FStyles, FColorMapping); }

  bool UseGlobalSettings() const { return FUseGlobalSettings; }
  // Switching it on applies the global editor settings to this parser at once.
  void SetUseGlobalSettings(bool value);

  // Copies the special styles' colours to the editor's colour set (toStyles false) or back, without
  // repainting the sources.
  void ApplyColors(TCustomEasyEditorColors* colors, bool toStyles) override;
  // Outside the styles: colour -1 and no font style.
  void GetTokenFont(int token, TColor& color, TFontStyles& style) const override;
  // Outside the styles: -1.
  TColor GetTokenBackColor(int token) const override;
  TColor GetDefaultBackColor() const override;
  int StyleCount() const override { return FStyles.Count(); }
  // Gives every token style the background; the special styles keep theirs.
  void SetBackColor(TColor color) override;

  // ColorMapping, Styles, UseGlobalSettings: the mapping comes first, so that reading it back does not paint
  // over the stored styles.
  void GetProperties(TEasyPropertyList& list) override;

protected:
  // Compiles, then rebuilds the token styles: each from the mapping's record of its name, and a style
  // that had the same name before keeps its look. The sources are told once.
  void RulesChanged() override;

private:
  void RebuildTokenStyles();
  // The SetBackColor colour, else the mapping's background.
  TColor SchemeBackColor() const;

  TEasyParserStyles FStyles{this};
  TEasyColorMapping FColorMapping = cmDefault;
  bool FUseGlobalSettings = false;
  TColor FBackColor = clNoColor;
  bool FBackColorGiven = false;
};

// Reads the parser's published properties from their text form (an "object ... end" block), repainting the
// sources once. Raises EEasyError when the file cannot be read, EEasyStreamError for what does not fit;
// the parser then stays as it was.
void LoadEditorParserFromFile(TEasyEditorParser& parser, const std::string& fileName);

// Set by the global editor settings: applies them to a parser, the mapping first, then the styles matched
// by name.
inline std::function<void(TEasyEditorParser&)> ApplyGlobalEditorSettings;
