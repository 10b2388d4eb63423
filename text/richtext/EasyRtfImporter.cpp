// The RTF grammar over the reader state.
#include "text/richtext/EasyRtfImporter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/CodePages.h"
#include "platform/core/MulDiv.h"
#include "text/base/EasyError.h"
#include "text/base/EasyUtils.h"

namespace {

// These are the actions the word table maps control-word names to, stored there as int. ApplyWord
// switches on them: Ignored words do nothing, and SkipGroup words drop their whole group.
enum class TWord : int {
  Ignored, SkipGroup, Bold, Italic, Underline, StrikeOut, UnderlineNone, Subscript, Superscript, NoSuperSub,
  Plain, Font, FontSize, Color, Highlight, FontTable, ColorTable, Field, Picture, Unicode, Par, Pard,
  FirstIndent, LeftIndent, RightIndent, AlignLeft, AlignCenter, AlignRight, AlignJustify, ListText,
  NumberText, Line, Tab, EnDash, Quote, RowDefaults, CellX, Cell, Row, RowGap, RowLeft, RowPadLeft,
  RowPadRight, RowPadTop, RowPadBottom, RowAlignLeft, RowAlignCenter, RowAlignRight, RowBorderTop,
  RowBorderBottom, RowBorderLeft, RowBorderRight, CellBorderTop, CellBorderBottom, CellBorderLeft,
  CellBorderRight, BorderNone, CellBackColor, CellBorderColor, CellPadLeft, CellPadRight, CellPadTop,
  CellPadBottom,
};

struct TWordEntry {
  std::u16string_view Name;
  int Word;
};

const WideString CrLf = u"\r\n";
// Bytes given as \'xx are always decoded with this code page, whatever charset the current font
// declares.
constexpr int AnsiCodePage = 1252;

// Sorted by name (ordinal), for binary search. The words of the colour and font tables act only inside
// their tables; here they are known and do nothing.
constexpr auto MakeWordTable() {
  using enum TWord;
  auto e = [](std::u16string_view name, TWord word) { return TWordEntry{name, static_cast<int>(word)}; };
  std::array table{
      e(u"author", SkipGroup), e(u"b", Bold), e(u"blue", Ignored), e(u"brdrnone", BorderNone),
      e(u"brdrs", Ignored), e(u"brdrw", Ignored), e(u"cell", Cell), e(u"cellx", CellX), e(u"cf", Color),
      e(u"clFitText", Ignored), e(u"clNoWrap", Ignored), e(u"clbrdrb", CellBorderBottom),
      e(u"clbrdrh", Ignored), e(u"clbrdrl", CellBorderLeft), e(u"clbrdrr", CellBorderRight),
      e(u"clbrdrt", CellBorderTop), e(u"clbrdrv", Ignored), e(u"clcbpat", CellBackColor),
      e(u"clcfpat", CellBorderColor), e(u"clftsWidth", Ignored), e(u"clpaddb", CellPadBottom),
      e(u"clpaddl", CellPadLeft), e(u"clpaddr", CellPadRight), e(u"clpaddt", CellPadTop),
      e(u"clwWidth", Ignored), e(u"colortbl", ColorTable), e(u"deff", Ignored), e(u"deflang", Ignored),
      e(u"endash", EnDash), e(u"f", Font), e(u"fcharset", Ignored), e(u"fi", FirstIndent),
      e(u"field", Field), e(u"fnil", Ignored), e(u"fonttbl", FontTable), e(u"fprq", Ignored),
      e(u"fs", FontSize), e(u"green", Ignored), e(u"highlight", Highlight), e(u"i", Italic),
      e(u"intbl", Ignored), e(u"li", LeftIndent), e(u"line", Line), e(u"listtext", ListText),
      e(u"lquote", Quote), e(u"nosupersub", NoSuperSub), e(u"object", Ignored), e(u"operator", SkipGroup),
      e(u"par", Par), e(u"pard", Pard), e(u"pict", Picture), e(u"plain", Plain), e(u"pnf", Font),
      e(u"pnlvlblt", Ignored), e(u"pnlvlbody", Ignored), e(u"pntext", NumberText), e(u"propname", SkipGroup),
      e(u"qc", AlignCenter), e(u"qj", AlignJustify), e(u"ql", AlignLeft), e(u"qr", AlignRight),
      e(u"red", Ignored), e(u"ri", RightIndent), e(u"row", Row), e(u"rquote", Quote), e(u"rtf", Ignored),
      e(u"staticval", SkipGroup), e(u"strike", StrikeOut), e(u"stylesheet", SkipGroup), e(u"sub", Subscript),
      e(u"super", Superscript), e(u"tab", Tab), e(u"title", SkipGroup), e(u"trautofit", Ignored),
      e(u"trbrdrb", RowBorderBottom), e(u"trbrdrh", Ignored), e(u"trbrdrl", RowBorderLeft),
      e(u"trbrdrr", RowBorderRight), e(u"trbrdrt", RowBorderTop), e(u"trbrdrv", Ignored),
      e(u"trgaph", RowGap), e(u"trleft", RowLeft), e(u"trowd", RowDefaults), e(u"trpaddb", RowPadBottom),
      e(u"trpaddl", RowPadLeft), e(u"trpaddr", RowPadRight), e(u"trpaddt", RowPadTop),
      e(u"trqc", RowAlignCenter), e(u"trql", RowAlignLeft), e(u"trqr", RowAlignRight), e(u"trrh", Ignored),
      e(u"u", Unicode), e(u"ul", Underline), e(u"ulnone", UnderlineNone), e(u"v", Ignored),
  };
  return table;
}
// HandleControlWord finds names with lower_bound, so the table must stay sorted. The order is
// ordinal, so capitals sort first, e.g. "clFitText" comes before "clbrdrb". The count check below
// must be raised whenever an entry is added.
static_assert(std::ranges::is_sorted(MakeWordTable(), {}, &TWordEntry::Name));
static_assert(MakeWordTable().size() == 95);

// Twips go first to tenths of a millimetre (567 twips per centimetre), then to pixels at 96 per
// inch (254 tenths per inch). So 1440 twips, one inch, come to about 96 pixels.
int TwipsToPixels(int twips) { return MulDiv(MulDiv(twips, 100, 567), 96, 254); }

// The result is limited to ±0x7FFFFFFF, so the lowest int is never produced.
int ClampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, -0x7FFFFFFF, 0x7FFFFFFF));
}

bool IsHexDigit(WideChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }
// Only valid after IsHexDigit. Setting bit 0x20 folds 'A'..'F' to lower case, e.g. 'F' gives 15.
int HexValue(WideChar c) { return c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10; }

// "\\", "\{" and "\}" stand for the character itself.
WideString Unescape(const WideString& text) {
  WideString out;
  out.reserve(text.size());
  // A backslash before any other character is kept, e.g. "\{a\b" becomes "{a\b".
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\\' && i + 1 < text.size() &&
        (text[i + 1] == u'\\' || text[i + 1] == u'{' || text[i + 1] == u'}'))
      ++i;
    out += text[i];
  }
  return out;
}

// Every control character counts as blank, not only space.
bool IsBlank(WideChar c) { return c <= u' '; }

WideString Trim(std::u16string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b]))
    ++b;
  while (e > b && IsBlank(s[e - 1]))
    --e;
  return WideString(s.substr(b, e - b));
}

// A control word without its backslash and swallowed blank, split into its name and parameter. A
// parameter that does not fit an int or is not a number counts as missing.
struct TParsedWord {
  WideString Name;
  int Parameter = -1;
  bool HasParameter = false;
};

// Example: "\fs24 " gives name "fs" and parameter 24, and "\b" gives name "b" with no parameter
// and Parameter -1. Callers that ignore HasParameter therefore see -1, which counts as "on" for
// the style words.
TParsedWord ParseWord(std::u16string_view word) {
  if (!word.empty() && word.front() == u'\\')
    word.remove_prefix(1);
  if (!word.empty() && word.back() == u' ')
    word.remove_suffix(1);
  std::size_t split = word.size();
  // The tail scan takes digits and '-' in any order. In "x1-2" the tail "1-2" fails the digit
  // loop, so the name is "x" with no parameter.
  while (split > 0 && ((word[split - 1] >= u'0' && word[split - 1] <= u'9') || word[split - 1] == u'-'))
    --split;
  TParsedWord parsed{WideString(word.substr(0, split))};
  std::u16string_view digits = word.substr(split);
  const bool negative = !digits.empty() && digits.front() == u'-';
  if (negative)
    digits.remove_prefix(1);
  // More than ten digits could not fit an int. Refusing them early also keeps the 64-bit sum below
  // from overflowing.
  if (digits.empty() || digits.size() > 10)
    return parsed;
  std::int64_t value = 0;
  for (WideChar c : digits) {
    if (c < u'0' || c > u'9')
      return parsed;
    value = value * 10 + (c - u'0');
  }
  if (negative)
    value = -value;
  if (value < -0x7FFFFFFFLL || value > 0x7FFFFFFFLL)
    return parsed;
  parsed.Parameter = static_cast<int>(value);
  parsed.HasParameter = true;
  return parsed;
}

// Drops the one blank that ends a control word, so "\*" and "\* " compare alike.
WideString TrimmedWord(const WideString& word) {
  return !word.empty() && word.back() == u' ' ? word.substr(0, word.size() - 1) : word;
}

} // namespace

TEasyRtfImporter::TEasyRtfImporter(const TEasyTextFont* defaultFont) : TCustomEasyImporterEx(defaultFont) {}

TEasyRtfImporter::~TEasyRtfImporter() = default;

// Only the opening "{\rtf" is checked, with no leading blanks allowed.
bool TEasyRtfImporter::CanImport(std::u16string_view text) { return text.starts_with(u"{\\rtf"); }

// Tokens handed back are returned first, last in first out. A negative kind from the parser ends
// the input, and then no text is fetched.
TEasyRtfImporter::TToken TEasyRtfImporter::NextToken() {
  if (!FHeldTokens.empty()) {
    TToken token = std::move(FHeldTokens.back());
    FHeldTokens.pop_back();
    return token;
  }
  TToken token;
  token.Kind = FParser.NextToken();
  if (token.Kind >= 0)
    FParser.TokenText(token.Text);
  return token;
}

// The peeked token goes back onto the held list, so the next NextToken returns it again.
TEasyRtfImporter::TToken TEasyRtfImporter::PeekToken() {
  TToken token = NextToken();
  HandBack(token);
  return token;
}

void TEasyRtfImporter::HandBack(TToken token) { FHeldTokens.push_back(std::move(token)); }

// Null when no group is open. Character words outside every group then have no record to change
// and are dropped.
TEasyRtfRecord* TEasyRtfImporter::Top() { return FGroups.empty() ? nullptr : &FGroups.back(); }

// All reader state is reset so one importer can read several documents. Empty input returns before
// any of it and reports no progress.
void TEasyRtfImporter::Import(std::u16string_view text) {
  if (text.empty())
    return;
  FGroups.clear();
  FExtraDepth = 0;
  FHeldTokens.clear();
  FFonts.clear();
  FColors.clear();
  FFieldHyperlink.clear();
  FFieldPictureName.clear();
  // Assigning a default-constructed paragraph puts the paragraph back to its initial values. This
  // bypasses SetNumbering's indent rules.
  FParagraph.Assign(TCustomEasyParagraph());
  FTable.Rows().Clear();
  FInTable = FLastBorderIsCell = false;
  FCellDefinitions = FCellIndex = FLastCellRight = 0;
  FRowFrame = FCellFrame = FLastRowSide = FLastCellSide = 0;
  FSkipText = false;
  FParagraphPending = false;
  FAtStart = true;
  FStartParagraphChanged = false;
  // With no groups open this gives the default font with no colour, the attributes text gets
  // before any group.
  BuildAttributes();

  FLines.clear();
  std::size_t start = 0;
  // Lines break at CR, LF or CR LF, and CR LF counts once. "a\r\nb" gives "a" and "b", while a
  // trailing break gives an empty last line.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u'\r' || text[i] == u'\n') {
      FLines.emplace_back(text.substr(start, i - start));
      if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
        ++i;
      start = i + 1;
    }
  }
  // The parser reads FLines through this pointer. It is cleared at the end, so the parser never
  // keeps pointing at lines from this call.
  FParser.SetStrings(&FLines);
  FParser.Reset();
  FLastLine = -1;
  const int lineCount = static_cast<int>(FLines.size());

  int previousKind = 0;
  for (TToken token = NextToken(); token.Kind >= 0; token = NextToken()) {
    // Progress is reported once per new line reached, as the line index against the line count.
    if (FParser.LineIndex() != FLastLine) {
      FLastLine = FParser.LineIndex();
      DoProgress(FLastLine, lineCount);
    }
    switch (token.Kind) {
    case rtfGroupOpen:
      // Groups beyond the depth limit get no record and are only counted. Their closes are then
      // matched by the count before any record is popped.
      if (static_cast<int>(FGroups.size()) < MaxRtfGroupDepth)
        FGroups.emplace_back();
      else
        ++FExtraDepth;
      break;
    case rtfGroupClose:
      if (FExtraDepth > 0)
        --FExtraDepth;
      else if (!FGroups.empty())
        FGroups.pop_back();
      // Any group close ends skipped text. This is how a "{\listtext ...}" or "{\pntext ...}"
      // group's own text is dropped.
      FSkipText = false;
      break;
    case rtfText:
      if (!FSkipText)
        AddText(Unescape(token.Text));
      break;
    case rtfControlWord:
      HandleControlWord(token.Text, previousKind);
      break;
    }
    previousKind = token.Kind;
  }
  // A paragraph break still held is written out, so the last paragraph ends with a line break.
  FlushParagraph();
  FParser.SetStrings(nullptr);
  DoProgress(lineCount, lineCount);
}

// The records are merged from the outermost group inwards, so an inner group's value wins over an
// outer one. Example: an outer \b with an inner \i gives bold italic.
void TEasyRtfImporter::BuildAttributes() {
  TEasyTextFont font = FDefaultFont;
  font.Color = clNoColor;
  TColor background = clNoColor;
  bool backgroundSet = false;
  TEasyScriptPosition script = spNormal;
  bool scriptSet = false;
  WideString hyperlink;
  for (const TEasyRtfRecord& record : FGroups) {
    if (!record.FontName.empty()) {
      font.Name = record.FontName;
      font.Charset = record.Charset;
    }
    if (record.Size >= 0)
      font.Size = record.Size;
    if (record.Color != clNoColor)
      font.Color = record.Color;
    if (record.StyleSet)
      font.Style = record.StyleOn == 0 && record.StyleOff == 0 ? 0 : (font.Style | record.StyleOn) & ~record.StyleOff;
    if (record.BackgroundSet) {
      background = record.Background;
      backgroundSet = true;
    }
    if (record.ScriptSet) {
      script = record.ScriptPosition;
      scriptSet = true;
    }
    if (!record.Hyperlink.empty())
      hyperlink = record.Hyperlink;
  }
  // A fresh object starts with an empty mask, so back colour, script position and hyperlink are
  // only marked when some group set them.
  FAttributes = TCustomEasyEditorAttributes();
  FAttributes.Assign(font);
  if (backgroundSet)
    FAttributes.SetBackColor(background);
  if (scriptSet)
    FAttributes.SetScriptPosition(script);
  if (!hyperlink.empty())
    FAttributes.SetHyperlink(hyperlink);
}

// Inside a table nothing is written, because rows end their own lines through \row. A held break
// goes out with FParagraph as it stands when it is flushed.
void TEasyRtfImporter::FlushParagraph() {
  if (FInTable)
    return;
  if (FParagraphPending) {
    DoText(CrLf, nullptr, &FParagraph, nullptr);
    FParagraphPending = false;
  } else if (FAtStart && FStartParagraphChanged) {
    DoText(WideString(), nullptr, &FParagraph, nullptr);
  }
  FAtStart = false;
}

// Attributes are rebuilt from the group stack for each run of text, so changes since the last run
// take effect.
void TEasyRtfImporter::AddText(const WideString& text) {
  if (text.empty())
    return;
  BuildAttributes();
  FlushParagraph();
  DoText(text, nullptr, nullptr, &FAttributes);
}

void TEasyRtfImporter::HandleControlWord(const WideString& word, int previousKind) {
  const WideString trimmed = TrimmedWord(word);
  // "\*" marks an optional destination, and the rest of its group is dropped.
  if (trimmed == u"\\*") {
    SkipGroup();
    return;
  }
  // Hex-byte words carry their digits in the word itself, so they never reach the table.
  if (trimmed.starts_with(u"\\'")) {
    ReadHexChars(trimmed);
    return;
  }
  static constexpr auto words = MakeWordTable();
  const TParsedWord parsed = ParseWord(trimmed);
  const auto found = std::lower_bound(words.begin(), words.end(), std::u16string_view(parsed.Name),
                                      [](const TWordEntry& entry, std::u16string_view name) { return entry.Name < name; });
  // Unknown words are ignored, and so is a parameter on them.
  if (found == words.end() || found->Name != parsed.Name)
    return;
  ApplyWord(found->Word, parsed.Parameter, parsed.HasParameter, previousKind);
}

// The row being built is the last one of the current table, or null outside a table.
TCustomEasyTableRow* TEasyRtfImporter::CurrentRow() {
  const int count = FTable.Rows().Count();
  return count > 0 ? &FTable.Rows().Items(count - 1).Row() : nullptr;
}

// The cell that the next "\cellx" ends; the border and padding words before it describe it.
TCustomEasyTableDataCell* TEasyRtfImporter::CurrentCellDefinition() {
  TCustomEasyTableRow* row = CurrentRow();
  if (!row)
    return nullptr;
  // Cells are added up to the index of the next cell edge. Border and padding words can therefore
  // come before the "\cellx" that closes the cell they describe.
  while (row->Cells().Count() <= FCellDefinitions)
    row->Cells().Add();
  return &row->Cells().Items(FCellDefinitions);
}

// An index outside the colour table yields the fallback, and so does any index while the table is
// empty.
TColor TEasyRtfImporter::ColorEntry(int index, TColor fallback) const {
  return index >= 0 && index < static_cast<int>(FColors.size()) ? FColors[static_cast<std::size_t>(index)] : fallback;
}

// Sides build up until the next "\cellx" or "\trowd" clears them. The last side and whether it
// belonged to a cell are kept so "\brdrnone" can take that side back.
void TEasyRtfImporter::SetFrameSide(TEasyTableFrames side, bool cell) {
  FLastBorderIsCell = cell;
  if (cell) {
    if (TCustomEasyTableDataCell* definition = CurrentCellDefinition()) {
      FCellFrame |= side;
      FLastCellSide = side;
      definition->SetFrame(FCellFrame);
    }
  } else if (TCustomEasyTableRow* row = CurrentRow()) {
    FRowFrame |= side;
    FLastRowSide = side;
    row->SetFrame(FRowFrame);
  }
}

void TEasyRtfImporter::ApplyWord(int wordValue, int parameter, bool hasParameter, int previousKind) {
  using enum TWord;
  const TWord word = static_cast<TWord>(wordValue);
  // Before the first text or "\par", these words show that the first paragraph has its own format,
  // so FlushParagraph must announce it.
  if (FAtStart) {
    switch (word) {
    case FirstIndent: case LeftIndent: case ListText: case Pard: case NumberText: case AlignLeft:
    case AlignCenter: case AlignRight: case AlignJustify: case RightIndent:
      FStartParagraphChanged = true;
      break;
    default:
      break;
    }
  }
  TEasyRtfRecord* top = Top();
  TCustomEasyTableRow* row = CurrentRow();
  // Computed for every word, though only the indent, padding and cell-edge words use it.
  const int pixels = TwipsToPixels(parameter);
  auto setStyle = [&](TFontStyles bit, bool on) {
    if (!top)
      return;
    if (on) {
      top->StyleOn |= bit;
      top->StyleOff &= ~bit;
    } else {
      top->StyleOff |= bit;
      top->StyleOn &= ~bit;
    }
    top->StyleSet = true;
  };
  auto setScript = [&](TEasyScriptPosition position) {
    if (top) {
      top->ScriptPosition = position;
      top->ScriptSet = true;
    }
  };
  auto forCell = [&](auto apply) {
    if (TCustomEasyTableDataCell* cell = CurrentCellDefinition())
      apply(*cell);
  };
  auto forRow = [&](auto apply) {
    if (row)
      apply(*row);
  };

  switch (word) {
  case Ignored: break;
  case SkipGroup: this->SkipGroup(); break;
  // With no parameter, Parameter is -1, so "\b" turns bold on and only "\b0" turns it off.
  case Bold: setStyle(fsBold, parameter != 0); break;
  case Italic: setStyle(fsItalic, parameter != 0); break;
  case Underline: setStyle(fsUnderline, parameter != 0); break;
  case StrikeOut: setStyle(fsStrikeOut, parameter != 0); break;
  case UnderlineNone: setStyle(fsUnderline, false); break;
  case Subscript: setScript(parameter == 0 ? spNormal : spSubscript); break;
  case Superscript: setScript(parameter == 0 ? spNormal : spSuperscript); break;
  case NoSuperSub: setScript(spNormal); break;
  // The font falls back to table entry 0 or the default font, at size 12. Setting StyleSet with no
  // bits tells BuildAttributes to clear the style.
  case Plain:
    if (top) {
      top->FontName = FFonts.empty() ? FDefaultFont.Name : FFonts.front().Name;
      top->Charset = FFonts.empty() ? FDefaultFont.Charset : FFonts.front().Charset;
      top->Size = 12;
      top->Color = 0;
      top->Background = clNoColor;
      top->BackgroundSet = false;
      top->StyleOn = top->StyleOff = 0;
      top->StyleSet = true;
      top->ScriptSet = false;
      top->ScriptPosition = spNormal;
    }
    break;
  case Font:
    if (top && parameter >= 0 && parameter < static_cast<int>(FFonts.size())) {
      top->FontName = FFonts[static_cast<std::size_t>(parameter)].Name;
      top->Charset = FFonts[static_cast<std::size_t>(parameter)].Charset;
    }
    break;
  case FontSize:
    // Sizes come in half points, e.g. "\fs24" gives 12. With no parameter the size is 72, and
    // every size is capped at MaxRtfFontSize.
    if (top)
      top->Size = std::min(hasParameter ? parameter / 2 : 72, MaxRtfFontSize);
    break;
  case Color:
    // "\cf" with no parameter means index 0. An index outside the table keeps the current colour.
    if (top)
      top->Color = ColorEntry(hasParameter ? parameter : 0, top->Color);
    break;
  case Highlight:
    if (top) {
      TColor color = ColorEntry(parameter, clNoColor);
      // "\highlight0" whose table entry is 0 means no highlight instead of a black background.
      if (parameter == 0 && color == 0)
        color = clNoColor;
      top->Background = color;
      top->BackgroundSet = true;
    }
    break;
  case FontTable: ReadFontTable(); break;
  case ColorTable: ReadColorTable(); break;
  case Field: ReadField(); break;
  case Picture: ReadPicture(); break;
  case Unicode: ReadUnicodeChar(hasParameter ? parameter : -1); break;
  // Any table built so far is dropped. The break before this one goes out now, and this one is
  // held until text, the next "\par" or the end. Numbering is cleared, so each list paragraph must
  // name its list word again.
  case Par:
    FTable.Rows().Clear();
    if (FParagraphPending)
      DoText(CrLf, nullptr, &FParagraph, nullptr);
    FParagraph.SetNumbering(nmNone);
    FParagraphPending = true;
    FAtStart = false;
    break;
  // Only alignment and the left and first indents go back to default; the right indent keeps its
  // value.
  case Pard:
    FParagraph.SetAlignment(algLeft);
    FParagraph.SetLeftIndent(0);
    FParagraph.SetFirstIndent(0);
    if (FInTable && row) {
      row->SetAlignment(algLeft);
      row->SetLeftIndent(0);
      row->SetFirstIndent(0);
    }
    break;
  case FirstIndent: FParagraph.SetFirstIndent(pixels); break;
  case LeftIndent: FParagraph.SetLeftIndent(pixels); break;
  case RightIndent: FParagraph.SetRightIndent(pixels); break;
  case AlignLeft: FParagraph.SetAlignment(algLeft); break;
  case AlignCenter: FParagraph.SetAlignment(algCenter); break;
  case AlignRight: FParagraph.SetAlignment(algRight); break;
  case AlignJustify: FParagraph.SetAlignment(algJustify); break;
  // As the first word of its group, the group's text (the written number or bullet) is skipped
  // until the group closes. "\listtext" gives numbers and "\pntext" gives bullets.
  case ListText:
  case NumberText:
    if (previousKind == rtfGroupOpen)
      FSkipText = true;
    FParagraph.SetNumbering(word == ListText ? nmNumbers : nmBullets);
    break;
  // These characters are added as text with the current attributes, unless the group's text is
  // being skipped.
  case Line: if (!FSkipText) AddText(CrLf); break;
  case Tab: if (!FSkipText) AddText(u"\t"); break;
  case EnDash: if (!FSkipText) AddText(u"-"); break;
  case Quote: if (!FSkipText) AddText(u"'"); break;
  // A held paragraph break goes out before the table starts, since FlushParagraph does nothing
  // inside a table. Each row starts from the current paragraph's format. Only a table's first row
  // is announced with empty text carrying row 0.
  case RowDefaults: {
    FlushParagraph();
    const bool wasInTable = FInTable;
    FInTable = true;
    FCellDefinitions = FCellIndex = FLastCellRight = 0;
    FRowFrame = FCellFrame = FLastRowSide = FLastCellSide = 0;
    FTable.Rows().Add().Row().Assign(FParagraph);
    if (!wasInTable)
      DoText(WideString(), nullptr, &FTable.Rows().Items(0).Row(), nullptr);
    break;
  }
  // "\cellx" gives the cell's right edge, so the width is the step from the previous edge.
  // Example: "\cellx1440\cellx2880" gives two cells of about 96 pixels each. The cell's border
  // sides are cleared for the next definition.
  case CellX:
    if (TCustomEasyTableDataCell* cell = CurrentCellDefinition()) {
      cell->SetWidth(ClampToInt(static_cast<std::int64_t>(pixels) - FLastCellRight));
      FLastCellRight = pixels;
      ++FCellDefinitions;
      FCellFrame = 0;
    }
    break;
  // A tab goes between cells but not after the last. With three defined cells, the first two
  // "\cell" words add tabs and the third does not.
  case Cell:
    ++FCellIndex;
    if (FCellIndex < FCellDefinitions && !FSkipText)
      AddText(u"\t");
    break;
  // The row ends its line with the row's format. Leaving table mode lets the next "\trowd"
  // announce a new table and lets FlushParagraph work again.
  case Row:
    FInTable = false;
    if (row)
      DoText(CrLf, nullptr, row, nullptr);
    break;
  case RowGap: forRow([&](TCustomEasyTableRow& r) { r.SetLeftMargin(pixels); }); break;
  // The left indent adds the row's current left margin, so it depends on "\trgaph" or "\trpaddl"
  // coming first.
  case RowLeft:
    forRow([&](TCustomEasyTableRow& r) {
      r.SetLeftIndent(ClampToInt(static_cast<std::int64_t>(pixels) + r.LeftMargin()));
    });
    break;
  case RowPadLeft: forRow([&](TCustomEasyTableRow& r) { r.SetLeftMargin(pixels); }); break;
  case RowPadRight: forRow([&](TCustomEasyTableRow& r) { r.SetRightMargin(pixels); }); break;
  case RowPadTop: forRow([&](TCustomEasyTableRow& r) { r.SetTopMargin(pixels); }); break;
  case RowPadBottom: forRow([&](TCustomEasyTableRow& r) { r.SetBottomMargin(pixels); }); break;
  case RowAlignLeft: forRow([&](TCustomEasyTableRow& r) { r.SetAlignment(algLeft); }); break;
  case RowAlignCenter: forRow([&](TCustomEasyTableRow& r) { r.SetAlignment(algCenter); }); break;
  case RowAlignRight: forRow([&](TCustomEasyTableRow& r) { r.SetAlignment(algRight); }); break;
  case RowBorderTop: SetFrameSide(tfAbove, false); break;
  case RowBorderBottom: SetFrameSide(tfBelow, false); break;
  case RowBorderLeft: SetFrameSide(tfLeftSide, false); break;
  case RowBorderRight: SetFrameSide(tfRightSide, false); break;
  case CellBorderTop: SetFrameSide(tfAbove, true); break;
  case CellBorderBottom: SetFrameSide(tfBelow, true); break;
  case CellBorderLeft: SetFrameSide(tfLeftSide, true); break;
  case CellBorderRight: SetFrameSide(tfRightSide, true); break;
  // Removes only the side named last before it, from the cell or from the row as that side was.
  case BorderNone:
    if (FLastBorderIsCell && FLastCellSide != 0) {
      FCellFrame &= ~FLastCellSide;
      forCell([&](TCustomEasyTableDataCell& c) { c.SetFrame(FCellFrame); });
    } else if (!FLastBorderIsCell && FLastRowSide != 0) {
      FRowFrame &= ~FLastRowSide;
      forRow([&](TCustomEasyTableRow& r) { r.SetFrame(FRowFrame); });
    }
    break;
  case CellBackColor: {
    // "\clcbpat" with no parameter uses index 0, and an index outside the table leaves the cell
    // alone.
    const int index = hasParameter ? parameter : 0;
    if (index >= 0 && index < static_cast<int>(FColors.size()))
      forCell([&](TCustomEasyTableDataCell& c) { c.SetBackColor(FColors[static_cast<std::size_t>(index)]); });
    break;
  }
  case CellBorderColor: {
    const int index = hasParameter ? parameter : 0;
    if (index >= 0 && index < static_cast<int>(FColors.size()))
      forCell([&](TCustomEasyTableDataCell& c) { c.SetBorderColor(FColors[static_cast<std::size_t>(index)]); });
    break;
  }
  case CellPadLeft: forCell([&](TCustomEasyTableDataCell& c) { c.SetLeftMargin(pixels); }); break;
  case CellPadRight: forCell([&](TCustomEasyTableDataCell& c) { c.SetRightMargin(pixels); }); break;
  case CellPadTop: forCell([&](TCustomEasyTableDataCell& c) { c.SetTopMargin(pixels); }); break;
  case CellPadBottom: forCell([&](TCustomEasyTableDataCell& c) { c.SetBottomMargin(pixels); }); break;
  }
}

// Kind 1 means the text followed "\fldinst" and kind 2 means it followed "\pictsrc". The substr
// offsets are the lengths of "HYPERLINK" and "PICTSOURCE", and the rest is trimmed and passed
// through UnquoteString.
void TEasyRtfImporter::NoteFieldInstruction(int lastWordKind, const WideString& text) {
  const WideString trimmed = Trim(Unescape(text));
  if (lastWordKind == 1 && trimmed.starts_with(u"HYPERLINK"))
    FFieldHyperlink = UnquoteString(std::u16string_view(Trim(std::u16string_view(trimmed).substr(9))));
  else if (lastWordKind == 2 && trimmed.starts_with(u"PICTSOURCE"))
    FFieldPictureName = UnquoteString(std::u16string_view(Trim(std::u16string_view(trimmed).substr(10))));
}

// Reads to the close of the group already open, tracking depth relative to it. Closes of nested
// groups are only counted. The group's own close is handed back so the main loop pops its record.
template <class OnToken>
void TEasyRtfImporter::ForEachTokenOfGroup(OnToken&& onToken) {
  int depth = 0;
  for (TToken token = NextToken(); token.Kind >= 0; token = NextToken()) {
    if (token.Kind == rtfGroupOpen) {
      ++depth;
    } else if (token.Kind == rtfGroupClose) {
      if (depth == 0) {
        HandBack(std::move(token));
        return;
      }
      --depth;
    } else {
      onToken(token, depth);
    }
  }
}

void TEasyRtfImporter::SkipGroup() {
  // Field values are cleared at every skipped group, so they only hold what this group names.
  FFieldHyperlink.clear();
  FFieldPictureName.clear();
  int lastWordKind = 0; // 1 after "\fldinst", 2 after "\pictsrc"
  ForEachTokenOfGroup([&](const TToken& token, int) {
    if (token.Kind == rtfControlWord) {
      const WideString name = ParseWord(token.Text).Name;
      // Only text that directly follows "\fldinst" or "\pictsrc" counts; any other word resets the
      // kind.
      lastWordKind = name == u"fldinst" ? 1 : name == u"pictsrc" ? 2 : 0;
    } else {
      NoteFieldInstruction(lastWordKind, token.Text);
    }
  });
}

void TEasyRtfImporter::ReadField() {
  // The instruction is read ahead for its hyperlink, and then skipped once more by the main loop.
  const std::vector<TToken> held = FHeldTokens;
  // Parser position and held tokens are restored after the look-ahead, so the main loop reads the
  // same instruction group again.
  FParser.SaveState();
  if (NextToken().Kind == rtfGroupOpen) {
    const TToken second = NextToken();
    if (second.Kind == rtfControlWord && TrimmedWord(second.Text) == u"\\*")
      SkipGroup();
  }
  FParser.RestoreState();
  FHeldTokens = held;
  // The hyperlink goes on the field's own group, so text of the field result inherits it through
  // BuildAttributes until that group closes.
  if (TEasyRtfRecord* top = Top(); top && !FFieldHyperlink.empty())
    top->Hyperlink = FFieldHyperlink;
}

void TEasyRtfImporter::ReadFontTable() {
  // The values gathered from the words apply to the next name text. Charset starts at 1 and is 0
  // after each name.
  int number = -1;
  std::uint8_t charset = 1;
  ForEachTokenOfGroup([&](const TToken& token, int depth) {
    if (token.Kind == rtfControlWord) {
      const TParsedWord word = ParseWord(token.Text);
      if (word.Name == u"f")
        number = word.HasParameter ? word.Parameter : -1;
      else if (word.Name == u"fcharset")
        charset = static_cast<std::uint8_t>(std::clamp(word.Parameter, 0, 255));
    } else if (depth < 2) {
      // Only text at the table's level or one group deeper counts as a name. Each ';' is removed
      // and blank names are skipped.
      WideString name = Trim(Unescape(token.Text));
      std::erase(name, u';');
      if (name.empty())
        return;
      // A numbered font goes in its own slot, and the list grows with empty entries. Example:
      // "\f3" first gives four entries, the first three empty. Fonts without a number are appended
      // while there is room.
      if (number >= 0 && number < MaxRtfFonts) {
        if (static_cast<int>(FFonts.size()) <= number)
          FFonts.resize(static_cast<std::size_t>(number) + 1);
        FFonts[static_cast<std::size_t>(number)] = TFontEntry{std::move(name), charset};
      } else if (static_cast<int>(FFonts.size()) < MaxRtfFonts) {
        FFonts.push_back(TFontEntry{std::move(name), charset});
      }
      charset = 0;
      number = -1;
    }
  });
}

// Colours are packed with red in the low byte, green in the next and blue above it.
// "\red255\green0\blue0" gives 255.
void TEasyRtfImporter::ReadColorTable() {
  bool sawWord = false;
  int color = 0;
  ForEachTokenOfGroup([&](const TToken& token, int) {
    if (token.Kind == rtfControlWord) {
      sawWord = true;
      const TParsedWord word = ParseWord(token.Text);
      const int value = std::clamp(word.Parameter, 0, 255);
      if (word.Name == u"red") {
        color = value;
      } else if (word.Name == u"green") {
        color += value * 256;
      } else if (word.Name == u"blue") {
        color += value * 65536;
        // An entry is only added at "\blue", so each entry must end with its blue word.
        FColors.push_back(color);
        color = 0;
      }
    } else if (!sawWord) {
      // Before the first word, each ';' adds entry 0. This is the empty first entry that "\cf0"
      // and "\highlight0" refer to.
      for (WideChar c : token.Text)
        if (c == u';')
          FColors.push_back(0);
    }
  });
}

// Consecutive hex bytes are collected and decoded together, so the code page sees the whole byte
// run at once.
void TEasyRtfImporter::ReadHexChars(const WideString& first) {
  std::string bytes;
  auto take = [&bytes](const WideString& word) {
    // "\'" and two hexadecimal digits; the tokenizer ends the word after them.
    if (word.size() >= 4 && IsHexDigit(word[2]) && IsHexDigit(word[3]))
      bytes += static_cast<char>(HexValue(word[2]) * 16 + HexValue(word[3]));
  };
  take(first);
  for (;;) {
    const TToken next = PeekToken();
    if (next.Kind != rtfControlWord || !next.Text.starts_with(u"\\'"))
      break;
    NextToken();
    // The peeked word is consumed, then its byte is taken.
    take(TrimmedWord(next.Text));
  }
  // The bytes are still consumed when the group's text is skipped, so they are not read again.
  if (!FSkipText)
    AddText(CodePageToWide(bytes, AnsiCodePage));
}

void TEasyRtfImporter::ReadUnicodeChar(int code) {
  // Negative codes are the upper half of the 16-bit range, as RTF writes them.
  if (code < 0 && code >= -32768)
    code += 65536;
  WideString text;
  // A code above 0x10FFFF, or still negative, gives empty text, which AddText ignores.
  if (code >= 0 && code <= 0xFFFF) {
    text = WideString(1, static_cast<WideChar>(code));
  } else if (code > 0xFFFF && code <= 0x10FFFF) {
    // Codes above 16 bits become a surrogate pair. Example: 0x1F600 gives 0xD83D and 0xDE00.
    text += static_cast<WideChar>(0xD800 + ((code - 0x10000) >> 10));
    text += static_cast<WideChar>(0xDC00 + ((code - 0x10000) & 0x3FF));
  }
  // The stand-in characters for readers without Unicode.
  for (;;) {
    // Only "\'xx" words are dropped here. A fallback written as plain text stays in the text.
    const TToken next = PeekToken();
    if (next.Kind != rtfControlWord || !next.Text.starts_with(u"\\'"))
      break;
    NextToken();
  }
  if (!FSkipText)
    AddText(text);
}

// The picture group's words pick the kind, size and scale, and its hex text is gathered into
// bytes. The loader turns these into a graphic, which is then handed on as an embedded object.
void TEasyRtfImporter::ReadPicture() {
  enum class TPictureKind { None, Hidden, Bitmap, Dib, Emf, Wmf };
  TPictureKind kind = TPictureKind::None;
  int mappingMode = 0;
  int width = 0, height = 0, scaleX = 100, scaleY = 100;
  std::string data;
  // Holds the high half of a byte until the next hex digit. A final odd digit is dropped.
  int nibble = -1;
  ForEachTokenOfGroup([&](const TToken& token, int depth) {
    if (token.Kind == rtfControlWord) {
      const TParsedWord word = ParseWord(token.Text);
      if (word.Name == u"wbitmap") {
        kind = TPictureKind::Bitmap;
      } else if (word.Name == u"dibitmap") {
        kind = TPictureKind::Dib;
      } else if (word.Name == u"emfblip") {
        kind = TPictureKind::Emf;
      } else if (word.Name == u"wmetafile") {
        kind = TPictureKind::Wmf;
        // The "\wmetafile" parameter is passed to the loader unchanged as the mapping mode.
        mappingMode = word.Parameter;
      } else if (word.Name == u"pngblip" || word.Name == u"jpegblip" || word.Name == u"macpict" ||
                 word.Name == u"pmmetafile") {
        kind = TPictureKind::Hidden;
      } else if (word.Name == u"picw") {
        width = word.Parameter;
      } else if (word.Name == u"pich") {
        height = word.Parameter;
      } else if (word.Name == u"picscalex") {
        scaleX = word.HasParameter ? word.Parameter : 100;
      } else if (word.Name == u"picscaley") {
        scaleY = word.HasParameter ? word.Parameter : 100;
      }
    } else if (depth == 0) {
      // Picture data; the text of nested groups (identifiers and the like) is not part of it.
      for (WideChar c : token.Text) {
        if (!IsHexDigit(c))
          continue;
        if (nibble < 0) {
          nibble = HexValue(c);
        } else {
          data += static_cast<char>(nibble * 16 + HexValue(c));
          nibble = -1;
        }
      }
    }
  });
  // Kinds without a loader here, and pictures with no kind, are read past and dropped. The same
  // happens when no loader callback is set.
  if (kind == TPictureKind::None || kind == TPictureKind::Hidden || !OnLoadPicture)
    return;
  const bool metafile = kind == TPictureKind::Emf || kind == TPictureKind::Wmf;
  const TEasyRtfPictureKind loaderKind = kind == TPictureKind::Bitmap ? TEasyRtfPictureKind::Bitmap
                                         : kind == TPictureKind::Dib  ? TEasyRtfPictureKind::DeviceIndependentBitmap
                                         : kind == TPictureKind::Emf  ? TEasyRtfPictureKind::EnhancedMetafile
                                                                      : TEasyRtfPictureKind::WindowsMetafile;
  std::unique_ptr<TEasyGraphic> graphic = OnLoadPicture(loaderKind, data, mappingMode);
  // A set loader that returns nothing makes the whole import fail with an error.
  if (!graphic)
    throw EEasyError(metafile ? "Metafile is not valid" : "Bitmap image is not valid");
  if (metafile) {
    // Metafile sizes are in hundredths of a millimetre (2540 per inch), so 2540 becomes 96 pixels.
    width = MulDiv(width, 96, 2540);
    height = MulDiv(height, 96, 2540);
  }
  // A size missing or not positive falls back to the graphic's own.
  const int givenWidth = width > 0 ? width : graphic->Width();
  const int givenHeight = height > 0 ? height : graphic->Height();
  // Scales are percentages, e.g. 200 and 50 give 100. Results are limited to 0..0x7FFF.
  auto scaled = [](int size, int scale) { return std::clamp(MulDiv(size, scale, 100), 0, 0x7FFF); };
  TCustomEasyEditorObject object;
  object.SetGraphic(graphic.get());
  object.SetWidth(scaled(givenWidth, scaleX));
  object.SetHeight(scaled(givenHeight, scaleY));
  // Stretch is set when a scale or a given size differs from the graphic's own size.
  object.SetStretch(scaleX != 100 || scaleY != 100 || givenWidth != graphic->Width() ||
                    givenHeight != graphic->Height());
  object.SetName(FFieldPictureName);
  // The graphic is freed when this method returns. The object passed to DoText points at it only
  // for the length of that call.
  FlushParagraph();
  DoText(WideString(), &object, nullptr, nullptr);
}
