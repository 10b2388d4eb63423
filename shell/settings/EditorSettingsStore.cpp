// The editor settings of the template editor and the syntax colours, kept in the settings store between runs.
#include "shell/settings/EditorSettingsStore.h"

#include <charconv>
#include <utility>

#include "editor/control/EasyEditor.h"
#include "platform/core/Registry.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/WideString.h"
#include "shell/settings/WindowState.h"
#include "text/syntax/EasyEditorParser.h"

namespace {

// Every value of the template editor lives under this key, and the option groups and syntax
// colours sit in sub-keys of it.
const std::string Key = EditorSettingsKey;
const std::string SourceKey = Key + "\\SourceOptions";
const std::string OptionsKey = Key + "\\Options";
const std::string LineNumbersKey = Key + "\\LineNumbersOptions";
const std::string ColorsKey = Key + "\\Colors";

// Each pair ties a stored value name to one option bit, and ReadFlags, WriteFlags and Masked touch
// only the bits listed here.
const std::pair<const char*, TEasySourceOptions> SourceFlags[] = {
    {"AutoIndentMode", srAutoIndent},       {"UseTabCharacter", srUseTab},        {"SmartTab", srSmartTab},
    {"OptimalFill", srOptimalFill},         {"BackspaceUnindents", srBackUnindents},
    {"CursorThroughTabs", srCursorThroughTabs}, {"GroupUndo", srGroupUndo},      {"CursorBeyondEOF", srBeyondEof},
    {"CursorBeyondEol", srBeyondEol},       {"KeepTrailingBlanks", srLeaveTrailSpaces},
    {"UndoAfterSave", srUndoAfterSave}};

const std::pair<const char*, TEasyEditorOptions> EditorFlags[] = {
    {"PersistentBlocks", eoPersistentBlocks},
    {"OverwriteBlocks", eoOverwriteBlocks},
    {"EnableSelection", eoEnableSelection},
    {"EnableDragging", eoEnableDragging},
    {"EnableSearchHighlight", eoEnableSearchHighlight},
    {"DoubleClickLine", eoDblClickLine},
    {"FindTextAtCursor", eoFindTextAtCursor},
    {"ForceCutAndCopyEnabled", eoForceCutCopy},
    {"PaintMargin", eoPaintMargin},
    {"PaintGutter", eoPaintGutter},
    {"TripleClickLine", eoTripleClickLine}};

const std::pair<const char*, TEasyLineNumbersOption> LineNumberFlags[] = {{"PaintOnGutter", lnPaintOnGutter},
                                                                          {"PaintBeyondEof", lnPaintBeyondEof}};

template <class T>
T ReadFlags(const std::string& key, const auto& table, T flags) {
  // Each listed bit is read with its current state as the default, so a missing value keeps the
  // bit; for example srAutoIndent set and no "AutoIndentMode" stored leaves it set. Bits that are
  // not in the table pass through unchanged.
  for (const auto& [name, bit] : table)
    flags = RegReadBool(HKEY_CURRENT_USER, key, name, (flags & bit) != 0) ? flags | bit : flags & ~bit;
  return flags;
}

template <class T>
void WriteFlags(const std::string& key, const auto& table, T flags) {
  for (const auto& [name, bit] : table)
    RegWriteBool(HKEY_CURRENT_USER, key, name, (flags & bit) != 0);
}

// A number that cannot be read keeps the given value, so that one hand-edited value does not stop the rest.
int ReadNumber(const char* name, int current) {
  // The current number's text is the default, so a missing value comes back as the current number;
  // text StrictToInt rejects, such as "12px", also falls back to it.
  const std::string text = RegReadString(HKEY_CURRENT_USER, Key, name, std::to_string(current));
  return StrictToInt(text).value_or(current);
}

template <class T>
T Masked(T target, T source, const auto& table) {
  for (const auto& [name, bit] : table)
    target = (source & bit) ? target | bit : target & ~bit;
  return target;
}

std::string StyleValue(const TEasyParserStyle& style, const char* member) {
  // The value name is the style's name in UTF-8 plus the member, such as "Comment.FontColor", so
  // colours follow a style by name and not by its place in the list.
  return WideToUtf8(style.Name()) + "." + member;
}

} // namespace

std::optional<int> StrictToInt(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  // A leading '+' is skipped by hand because from_chars takes a '-' sign but not a '+'; "+12"
  // gives 12, while "+" alone leaves nothing and gives no value.
  if (first != last && *first == '+')
    ++first;
  int value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // Rejects empty text, a number outside int's range and any trailing character: " 12" and "12a"
  // both give no value, "-7" gives -7.
  if (first == last || error != std::errc() || end != last)
    return std::nullopt;
  return value;
}

void LoadEditorSettings(TCustomEasyEdit& editor) {
  editor.SetSourceOptions(ReadFlags(SourceKey, SourceFlags, editor.SourceOptions()));
  // The stored value named "InsertMode" is passed straight to the shared static overwrite flag,
  // and a missing value gives false rather than the flag's current state.
  TCustomEasyEdit::StoreOverwriteFlag(RegReadBool(HKEY_CURRENT_USER, OptionsKey, "InsertMode", false));
  editor.SetOptions(ReadFlags(OptionsKey, EditorFlags, editor.Options()));
  const int scheme = RegReadInteger(HKEY_CURRENT_USER, Key, "KeyMapping", 0);
  // A scheme outside kmDefault..kmVisualStudio, including a hand-edited 99, falls back to
  // kmDefault rather than to the editor's current scheme.
  editor.SetKeyMapping(scheme >= kmDefault && scheme <= kmVisualStudio ? static_cast<TEasyKeyMapping>(scheme)
                                                                        : kmDefault);
  // Unlike the other numbers, an unreadable block indent becomes 2, not the current indent.
  editor.SetBlockIndent(StrictToInt(RegReadString(HKEY_CURRENT_USER, Key, "BlockIndent", "2")).value_or(2));
  FontDescription font = editor.Font();
  font.Name = QString::fromStdString(
      RegReadString(HKEY_CURRENT_USER, Key, "EditorFont", font.Name.toStdString()));
  // The size is stored in points and the editor holds pixels, so it is converted each way; a
  // stored 0 or negative size keeps the current pixel size.
  const int size = ReadNumber("FontSize", PixelsToPoints(font.PixelSize));
  if (size >= 1)
    font.PixelSize = PointsToPixels(size);
  editor.SetFont(font);
  editor.Margin().SetPosition(ReadNumber("MarginPosition", editor.Margin().Position()));
  // The value name "const_GutterWidth" is used as it stands by both load and save; a width of 0 is
  // accepted, a negative one keeps the current width.
  const int gutter = ReadNumber("const_GutterWidth", editor.Gutter().Width());
  if (gutter >= 0)
    editor.Gutter().SetWidth(gutter);
  const std::string tabStops =
      RegReadString(HKEY_CURRENT_USER, Key, "TabStops", editor.EditSource().GetTabStops());
  try {
    // SetTabStops may throw on text it refuses; catching here lets the line-number options below
    // still load.
    editor.EditSource().SetTabStops(tabStops);
  } catch (const std::exception&) {
    // Stops the source refuses keep the current ones.
  }
  TEasyLineNumbersOptions lineNumbers = editor.LineNumbers().Options();
  for (const auto& [name, option] : LineNumberFlags) {
    // Line-number options are kept as a set of bits, so each option is turned into its bit before
    // the same set-or-clear step ReadFlags uses.
    const TEasyLineNumbersOptions bit = LineNumbersOptionBit(option);
    lineNumbers = RegReadBool(HKEY_CURRENT_USER, LineNumbersKey, name, (lineNumbers & bit) != 0)
                      ? lineNumbers | bit
                      : lineNumbers & ~bit;
  }
  editor.LineNumbers().SetOptions(lineNumbers);
}

void SaveEditorSettings(TCustomEasyEdit& editor) {
  // Every value is written before Commit is called at the end of the function.
  TSettingsBatch batch;
  WriteFlags(SourceKey, SourceFlags, editor.SourceOptions());
  RegWriteBool(HKEY_CURRENT_USER, OptionsKey, "InsertMode", TCustomEasyEdit::OverwriteFlag());
  WriteFlags(OptionsKey, EditorFlags, editor.Options());
  RegWriteInteger(HKEY_CURRENT_USER, Key, "KeyMapping", static_cast<int>(editor.KeyMapping()));
  // The numbers are written as decimal text, which LoadEditorSettings reads back through
  // StrictToInt; KeyMapping alone is an integer value.
  RegWriteString(HKEY_CURRENT_USER, Key, "BlockIndent", std::to_string(editor.BlockIndent()));
  RegWriteString(HKEY_CURRENT_USER, Key, "EditorFont", editor.Font().Name.toStdString());
  RegWriteString(HKEY_CURRENT_USER, Key, "FontSize", std::to_string(PixelsToPoints(editor.Font().PixelSize)));
  RegWriteString(HKEY_CURRENT_USER, Key, "MarginPosition", std::to_string(editor.Margin().Position()));
  RegWriteString(HKEY_CURRENT_USER, Key, "const_GutterWidth", std::to_string(editor.Gutter().Width()));
  RegWriteString(HKEY_CURRENT_USER, Key, "TabStops", editor.EditSource().GetTabStops());
  for (const auto& [name, option] : LineNumberFlags)
    RegWriteBool(HKEY_CURRENT_USER, LineNumbersKey, name,
                 (editor.LineNumbers().Options() & LineNumbersOptionBit(option)) != 0);
  batch.Commit();
}

void CopyEditorSettings(TCustomEasyEdit& target, TCustomEasyEdit& source) {
  // Copying an editor onto itself returns at once.
  if (&target == &source)
    return;
  // Only the stored option bits are copied, so the target's bits outside SourceFlags and
  // EditorFlags stay its own.
  target.SetSourceOptions(Masked(target.SourceOptions(), source.SourceOptions(), SourceFlags));
  target.SetOptions(Masked(target.Options(), source.Options(), EditorFlags));
  target.SetKeyMapping(source.KeyMapping());
  target.SetBlockIndent(source.BlockIndent());
  target.SetFont(source.Font());
  target.Margin().SetPosition(source.Margin().Position());
  target.Gutter().SetWidth(source.Gutter().Width());
  target.EditSource().SetTabStops(source.EditSource().GetTabStops());
  target.LineNumbers().SetOptions(source.LineNumbers().Options());
  // The line divider's pen and brush are copied too, though LoadEditorSettings does not read them;
  // they come from LoadLineHighlight.
  target.LineDivider().Pen().Assign(source.LineDivider().Pen());
  target.LineDivider().Brush().Assign(source.LineDivider().Brush());
}

namespace {

// The line highlight is kept under the main window's key with this prefix, for example
// "HiddenEasyEdit.LineDivider.Pen.Width".
const std::string LineDividerValue = "HiddenEasyEdit.LineDivider.";

int ReadLineValue(const char* name, int current) {
  return RegReadInteger(HKEY_CURRENT_USER, MainWindowStateKey, LineDividerValue + name, current);
}

void WriteLineValue(const char* name, int value) {
  RegWriteInteger(HKEY_CURRENT_USER, MainWindowStateKey, LineDividerValue + name, value);
}

} // namespace

void LoadLineHighlight(TCustomEasyEdit& editor) {
  TEasyLineDivider& divider = editor.LineDivider();
  TEasyBrush& brush = divider.Brush();
  TEasyPen& pen = divider.Pen();
  brush.SetColor(ReadLineValue("Brush.Color", brush.Color()));
  // A style beyond the known ones keeps the current style.
  if (const int style = ReadLineValue("Brush.Style", static_cast<int>(brush.Style()));
      style >= 0 && style <= static_cast<int>(TBrushStyle::bsDiagCross))
    brush.SetStyle(static_cast<TBrushStyle>(style));
  pen.SetColor(ReadLineValue("Pen.Color", pen.Color()));
  // A pen style outside 0..psClear keeps the current style, like the brush style above.
  if (const int style = ReadLineValue("Pen.Style", static_cast<int>(pen.Style()));
      style >= 0 && style <= static_cast<int>(TPenStyle::psClear))
    pen.SetStyle(static_cast<TPenStyle>(style));
  pen.SetWidth(ReadLineValue("Pen.Width", pen.Width()));
}

void SaveLineHighlight(const TCustomEasyEdit& editor) {
  const TEasyLineDivider& divider = editor.LineDivider();
  TSettingsBatch batch;
  WriteLineValue("Brush.Color", divider.Brush().Color());
  WriteLineValue("Brush.Style", static_cast<int>(divider.Brush().Style()));
  WriteLineValue("Pen.Color", divider.Pen().Color());
  WriteLineValue("Pen.Style", static_cast<int>(divider.Pen().Style()));
  WriteLineValue("Pen.Width", divider.Pen().Width());
  batch.Commit();
}

void LoadSyntaxColors(TEasyEditorParser& parser) {
  const int mapping = RegReadInteger(HKEY_CURRENT_USER, ColorsKey, "ColorMapping", parser.ColorMapping());
  // A colour scheme outside cmDefault..cmVisualStudioNET keeps the parser's current scheme.
  if (mapping >= cmDefault && mapping <= cmVisualStudioNET)
    parser.SetColorMapping(static_cast<TEasyColorMapping>(mapping));
  TEasyParserStyles styles;
  // The styles are copied after the scheme is set and changed on the copy, and the parser receives
  // them in one SetStyles call.
  styles.Assign(parser.Styles());
  for (int i = 0; i < styles.Count(); ++i) {
    TEasyParserStyle& style = styles.Items(i);
    style.SetFontColor(RegReadInteger(HKEY_CURRENT_USER, ColorsKey, StyleValue(style, "FontColor"), style.FontColor()));
    style.SetColor(RegReadInteger(HKEY_CURRENT_USER, ColorsKey, StyleValue(style, "Color"), style.Color()));
    const int fontStyle = RegReadInteger(HKEY_CURRENT_USER, ColorsKey, StyleValue(style, "FontStyle"), style.FontStyle());
    // Only the low four bits of the stored number are kept before the cast, so higher bits in a
    // hand-edited value are dropped.
    style.SetFontStyle(static_cast<TFontStyles>(fontStyle & 0x0F));
  }
  parser.SetStyles(styles);
}

void SaveSyntaxColors(const TEasyEditorParser& parser) {
  TSettingsBatch batch;
  RegWriteInteger(HKEY_CURRENT_USER, ColorsKey, "ColorMapping", static_cast<int>(parser.ColorMapping()));
  // One value set per style the parser holds now; LoadSyntaxColors finds them again by style name.
  for (int i = 0; i < parser.Styles().Count(); ++i) {
    const TEasyParserStyle& style = parser.Styles().Items(i);
    RegWriteInteger(HKEY_CURRENT_USER, ColorsKey, StyleValue(style, "FontColor"), style.FontColor());
    RegWriteInteger(HKEY_CURRENT_USER, ColorsKey, StyleValue(style, "Color"), style.Color());
    RegWriteInteger(HKEY_CURRENT_USER, ColorsKey, StyleValue(style, "FontStyle"), style.FontStyle());
  }
  batch.Commit();
}
