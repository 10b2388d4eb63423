// The highlighter's styles: lookups for the painter, the colour scheme and the rebuild after new rules.
#include "text/syntax/EasyEditorParser.h"

#include <exception>

#include "platform/core/FileUtils.h"
#include "text/settings/EasyComponentStream.h"
#include "text/syntax/EasyEditorColors.h"
#include "text/base/EasyError.h"

TEasyEditorParser::TEasyEditorParser() = default;
TEasyEditorParser::~TEasyEditorParser() = default;

void TEasyEditorParser::SetColorMapping(TEasyColorMapping value) {
  // Setting the same mapping again changes nothing, so a background given by SetBackColor survives
  // it.
  if (value == FColorMapping)
    return;
  FColorMapping = value;
  // Dropping the flag makes SchemeBackColor use the new table's row-0 background from now on.
  FBackColorGiven = false;
  ApplyColorMapping();
}

void TEasyEditorParser::SetUseGlobalSettings(bool value) {
  if (value == FUseGlobalSettings)
    return;
  FUseGlobalSettings = value;
  // The hook is an empty std::function until the global settings set it, so it must be tested
  // before the call.
  if (value && ApplyGlobalEditorSettings)
    ApplyGlobalEditorSettings(*this);
}

void TEasyEditorParser::ApplyColors(TCustomEasyEditorColors* colors, bool toStyles) {
  // A null colour set is ignored in both directions.
  if (!colors)
    return;
  // The editor's setters may call back here; the flag goes back to what it was, not to off.
  const bool wasApplying = FStyles.ApplyingColors();
  FStyles.SetApplyingColors(true);
  // The destructor puts the flag back even when one of the editor's getters or setters throws.
  struct Restore {
    TEasyParserStyles& Styles;
    bool Value;
    ~Restore() { Styles.SetApplyingColors(Value); }
  } restore{FStyles, wasApplying};

  using Getter = TColor (TCustomEasyEditorColors::*)() const;
  using Setter = void (TCustomEasyEditorColors::*)(TColor);
  struct Link {
    std::u16string_view Style;
    Getter GetFont;
    Setter SetFont;
    Getter GetBack;
    Setter SetBack;
  };
  // Disabled Color and ReadOnly Color link only a text colour, so their back getter and setter are
  // null. The loop tests for that before calling them.
  static const Link links[] = {
      {u"Active Selection", &TCustomEasyEditorColors::SelColor, &TCustomEasyEditorColors::SetSelColor,
       &TCustomEasyEditorColors::SelBackColor, &TCustomEasyEditorColors::SetSelBackColor},
      {u"Inactive Selection", &TCustomEasyEditorColors::InActiveSelColor, &TCustomEasyEditorColors::SetInActiveSelColor,
       &TCustomEasyEditorColors::InActiveSelBackColor, &TCustomEasyEditorColors::SetInActiveSelBackColor},
      {u"Search Match", &TCustomEasyEditorColors::SearchMatchColor, &TCustomEasyEditorColors::SetSearchMatchColor,
       &TCustomEasyEditorColors::SearchMatchBackColor, &TCustomEasyEditorColors::SetSearchMatchBackColor},
      {u"Disabled Color", &TCustomEasyEditorColors::DisabledColor, &TCustomEasyEditorColors::SetDisabledColor, nullptr,
       nullptr},
      {u"ReadOnly Color", &TCustomEasyEditorColors::ReadOnlyColor, &TCustomEasyEditorColors::SetReadOnlyColor, nullptr,
       nullptr},
  };
  for (const Link& link : links) {
    TEasyParserStyle* style = FStyles.Find(link.Style);
    // A special style that is missing from the collection is skipped, and its editor colour stays
    // untouched.
    if (!style)
      continue;
    // With toStyles true, data flows from the editor into the styles; otherwise the styles'
    // colours go to the editor's setters.
    if (toStyles) {
      style->SetFontColor((colors->*link.GetFont)());
      if (link.GetBack)
        style->SetColor((colors->*link.GetBack)());
    } else {
      (colors->*link.SetFont)(style->FontColor());
      if (link.SetBack)
        (colors->*link.SetBack)(style->Color());
    }
  }
}

void TEasyEditorParser::GetTokenFont(int token, TColor& color, TFontStyles& style) const {
  // The test covers the -1 that Tokenize returns for text without a style, as well as any number
  // past the styles.
  if (token < 0 || token >= FStyles.Count()) {
    color = clNoColor;
    style = 0;
    return;
  }
  const TEasyParserStyle& item = FStyles.Items(token);
  color = item.FontColor();
  style = item.FontStyle();
}

TColor TEasyEditorParser::GetTokenBackColor(int token) const {
  return token >= 0 && token < FStyles.Count() ? FStyles.Items(token).Color() : clNoColor;
}

TColor TEasyEditorParser::GetDefaultBackColor() const {
  // Style 0 is token 0's style. When no tokens were compiled, item 0 is a special style, and the
  // scheme background is used instead. The same happens when the collection is empty.
  if (FStyles.Count() > 0 && !FStyles.Items(0).IsSpecial())
    return FStyles.Items(0).Color();
  return SchemeBackColor();
}

TColor TEasyEditorParser::SchemeBackColor() const {
  // For example, with cmOcean and no SetBackColor call, this gives clAqua, which is the "tnone"
  // row's BackColor.
  return FBackColorGiven ? FBackColor : ColorScheme(FColorMapping)[0].BackColor;
}

void TEasyEditorParser::SetBackColor(TColor color) {
  FBackColor = color;
  FBackColorGiven = true;
  // The update bracket groups all the SetColor calls into a single notification of the sources.
  TEasyStylesUpdate update(FStyles);
  for (int i = 0; i < FStyles.Count(); ++i)
    if (!FStyles.Items(i).IsSpecial())
      FStyles.Items(i).SetColor(color);
}

void TEasyEditorParser::RulesChanged() {
  // The styles follow whatever tokens were compiled, also when a bad mask stopped the compiler.
  std::exception_ptr error;
  try {
    LoadRules();
  } catch (...) {
    error = std::current_exception();
  }
  RebuildTokenStyles(); // its update bracket tells the clients
  // The error is rethrown only after the styles match the tokens, so the painter never indexes a
  // style that is missing.
  if (error)
    std::rethrow_exception(error);
}

void TEasyEditorParser::RebuildTokenStyles() {
  // A copy of the old styles, so that looks the user set for a token name survive a recompile.
  TEasyParserStyles previous;
  previous.Assign(FStyles);
  TEasyStylesUpdate update(FStyles);
  // Deleting from the back keeps the indices of the styles not yet visited valid. The special
  // styles stay in place.
  for (int i = FStyles.Count(); i-- > 0;)
    if (!FStyles.Items(i).IsSpecial())
      FStyles.Delete(i);
  // Tokens are inserted at position 0 from the last to the first. This leaves style i for token i,
  // with the special styles after them. For example, tokens A, B, C are inserted as C, then B C,
  // then A B C.
  for (int token = TokenCount(); token-- > 0;) {
    const WideString& name = TokenName(token);
    TEasyParserStyle& style = FStyles.Insert(0);
    // The record is found by a case-insensitive match. When no row matches, the style only gets
    // the scheme background.
    if (const TEasyStyleRecord* record = FindSchemeRecord(FColorMapping, name))
      style.AssignRecord(*record);
    else
      style.SetColor(SchemeBackColor());
    // The name is set after AssignRecord, so the style carries the token's own spelling and not
    // the table's.
    style.SetName(name);
    // A style kept from before overrides the table's look completely.
    if (const TEasyParserStyle* kept = previous.Find(name))
      style.Assign(*kept);
  }
}

void TEasyEditorParser::GetProperties(TEasyPropertyList& list) {
  // The names are listed in enum order, so the stored index maps straight onto TEasyColorMapping.
  list.Enumeration("ColorMapping", {"cmDefault", "cmClassic", "cmOcean", "cmTwilight", "cmVisualStudio", "cmVisualStudioNET"},
                   [this] { return static_cast<int>(FColorMapping); },
                   [this](int v) { SetColorMapping(static_cast<TEasyColorMapping>(v)); }, cmDefault);
  list.Object("Styles", [this] { return &FStyles; });
  list.Boolean("UseGlobalSettings", [this] { return FUseGlobalSettings; }, [this](bool v) { SetUseGlobalSettings(v); },
               false);
}

void LoadEditorParserFromFile(TEasyEditorParser& parser, const std::string& fileName) {
  if (!FileExists(fileName))
    throw EEasyError("Cannot open file \"" + fileName + "\"");
  const TEasyStreamObject object = TextToComponentStream(ReadFileToString(fileName));
  // Read aside first, so a file that does not fit leaves the parser as it was.
  TEasyEditorParser read;
  PropertiesFromStream(read, object.Properties);
  // One update bracket covers all three setters, so the sources are told only once.
  TEasyStylesUpdate update(parser.Styles());
  // The mapping comes first, so that the stored styles then paint over the scheme look.
  parser.SetColorMapping(read.ColorMapping());
  parser.SetStyles(read.Styles());
  parser.SetUseGlobalSettings(read.UseGlobalSettings());
}
