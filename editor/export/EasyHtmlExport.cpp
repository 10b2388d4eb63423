// Exporting coloured text as an HTML page.
#include "editor/export/EasyHtmlExport.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include "platform/core/CodePages.h"
#include "platform/core/FileUtils.h"
#include "platform/core/SafeFile.h"
#include "platform/qt/SystemColors.h"
#include "text/settings/EasyComponentStream.h"

namespace {

// What the ANSI code page's bytes 0x80-0x9F decode to; the rest of its bytes equal their code points.
const std::array<char16_t, 32>& AnsiHighChars() {
  // The table is built once, on first use, by decoding the bytes 0x80 to 0x9F. Entry k holds the
  // character of byte 0x80 + k, so AppendPageChar can find a character's byte by searching the
  // table.
  static const std::array<char16_t, 32> chars = [] {
    std::string bytes;
    for (int b = 0x80; b < 0xA0; ++b)
      bytes += static_cast<char>(b);
    const WideString wide = CodePageToWide(bytes, CodePageAnsi);
    std::array<char16_t, 32> table{};
    std::copy_n(wide.begin(), table.size(), table.begin());
    return table;
  }();
  return chars;
}

// Writes a decimal character reference; for example, code 0x1F600 gives "&#128512;".
void AppendReference(std::string& out, char32_t code) {
  out += "&#";
  out += std::to_string(static_cast<unsigned long>(code));
  out += ';';
}

// Appends the character at s[i] in the page's code page, or as a reference when it has no byte there.
// Returns how many UTF-16 units it took.
std::size_t AppendPageChar(std::string& out, std::u16string_view s, std::size_t i) {
  const char16_t c = s[i];
  // Characters below 0x80 and from 0xA0 to 0xFF are written as a single byte of the same value.
  // Every other character goes through the surrogate check or the table search below.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    out += static_cast<char>(c);
    return 1;
  }
  // A high surrogate followed by a low one becomes one reference to the combined code: 0xD83D,
  // 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its partner becomes
  // U+FFFD and consumes one unit.
  if (c >= 0xD800 && c <= 0xDFFF) {
    if (c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      AppendReference(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      return 2;
    }
    AppendReference(out, 0xFFFD);
    return 1;
  }
  const std::array<char16_t, 32>& high = AnsiHighChars();
  for (std::size_t k = 0; k < high.size(); ++k)
    if (high[k] == c) {
      out += static_cast<char>(0x80 + k);
      return 1;
    }
  AppendReference(out, c);
  return 1;
}

enum class TEscapeMode { Text, AttributeValue };

// Characters written as they are: printable ASCII but the markup characters.
constexpr bool IsPlainPageChar(char16_t c) {
  return c > u' ' && c < 0x7F && c != u'<' && c != u'>' && c != u'&' && c != u'"' && c != u'\'';
}

// Text keeps its leading blanks visible as non-breaking spaces; a value in double quotes also has its
// apostrophes escaped so that it reads the same whatever quotes surround it.
void AppendEscaped(std::string& out, std::u16string_view s, TEscapeMode mode) {
  // seenOther stays false until the first character that is not a space, which keeps leading
  // spaces as &nbsp; in text mode. For example, "  a b<" gives "&nbsp;&nbsp;a b&lt;".
  bool seenOther = false;
  for (std::size_t i = 0; i < s.size();) {
    // Most of a document is plain: it is narrowed in one go, with the blanks after the first other character.
    if (IsPlainPageChar(s[i])) {
      const std::size_t start = i;
      while (i < s.size() && (IsPlainPageChar(s[i]) || s[i] == u' '))
        ++i;
      // The run holds only ASCII, so each UTF-16 unit narrows to an unchanged byte, and the buffer
      // grows once for the whole run.
      const std::size_t at = out.size();
      out.resize(at + (i - start));
      std::copy(s.begin() + static_cast<std::ptrdiff_t>(start), s.begin() + static_cast<std::ptrdiff_t>(i),
                out.begin() + static_cast<std::ptrdiff_t>(at));
      seenOther = true;
      continue;
    }
    const char16_t c = s[i];
    switch (c) {
    case u'<': out += "&lt;"; break;
    case u'>': out += "&gt;"; break;
    case u'&': out += "&amp;"; break;
    case u'"': out += "&quot;"; break;
    case u'\'':
      if (mode == TEscapeMode::AttributeValue)
        out += "&#39;";
      else
        out += '\'';
      break;
    case u' ':
      out += !seenOther && mode == TEscapeMode::Text ? "&nbsp;" : " ";
      ++i;
      continue;
    // Tabs, other control characters and every non-ASCII character go through AppendPageChar,
    // which takes two units for a surrogate pair.
    default:
      i += AppendPageChar(out, s, i);
      seenOther = true;
      continue;
    }
    ++i;
    seenOther = true;
  }
}

// The name part of a path without its extension.
std::string TitleOf(const std::string& fileName) {
  const std::string name = ExtractFileName(fileName);
  return name.substr(0, name.size() - ExtractFileExt(name).size());
}

// Colours that both mean "none" compare equal.
bool SameColor(TColor a, TColor b, TColor alsoNone) {
  // With alsoNone set to clDefaultBackground, a background of clDefaultBackground and one of
  // clNoColor compare equal, so WriteRun sees no change of background.
  if (a == alsoNone)
    a = clNoColor;
  if (b == alsoNone)
    b = clNoColor;
  return a == b;
}

constexpr TColor clDefaultBackground = -2;

// The page's bytes are the ANSI code page's; saying so keeps a browser set to another default from
// misreading them.
constexpr std::string_view CharsetDeclaration =
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">";

// Left is the fallback for any value not named here. Callers ask only for alignments other than
// left, and VertAlignmentName only for values other than top.
const char* AlignmentName(TEasyAlignment alignment) {
  switch (alignment) {
  case algCenter: return "Center";
  case algRight: return "Right";
  case algJustify: return "Justify";
  default: return "Left";
  }
}

const char* VertAlignmentName(TEasyVertAlignment alignment) {
  switch (alignment) {
  case algMiddle: return "Middle";
  case algBottom: return "Bottom";
  case algBaseLine: return "BaseLine";
  default: return "Top";
  }
}

// The names are indexed by the enum's value, so their order must follow TEasyHtmlFrame up to
// thfborder; any larger value gives "box".
const char* HtmlFrameName(TEasyHtmlFrame frame) {
  static constexpr const char* names[] = {"void", "above", "below", "hsides", "lhs", "rhs", "vsides", "box", "border"};
  return frame <= thfborder ? names[frame] : "box";
}

bool IsSchemeChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
         c == u'-' || c == u'.';
}

// Only ASCII letters are lowercased, and the whole scheme is compared against six names: "HTTP"
// passes, while "javascript" and "data" do not.
bool IsSafeScheme(std::u16string_view scheme) {
  std::string lower;
  for (const char16_t c : scheme)
    lower += static_cast<char>(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
  for (const char* safe : {"http", "https", "ftp", "gopher", "mailto", "file"})
    if (lower == safe)
      return true;
  return false;
}

// A picture's name as a path below the page's folder; nothing for a name that would leave it.
std::optional<std::string> PicturePath(const WideString& name) {
  // Backslashes become slashes before the checks, so "img\\a.png" gives "img/a.png". An empty
  // name, a leading slash, a control character or any ".." part gives nothing.
  std::string path = WideToUtf8(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path.front() == '/')
    return std::nullopt;
  for (const char c : path)
    if (static_cast<unsigned char>(c) < 0x20)
      return std::nullopt;
  for (const auto& part : std::filesystem::path(path))
    if (part == "..")
      return std::nullopt;
  return path;
}

} // namespace

std::string HtmlColor(TColor color) {
  // System colours are resolved through Qt to red, green and blue first. The text is "#" and six
  // upper-case hex digits; for example, 255, 0, 16 gives "#FF0010", which with its terminator
  // fills the 8-byte buffer.
  std::uint8_t r = ColorRed(color), g = ColorGreen(color), b = ColorBlue(color);
  if (IsSystemColor(color)) {
    const QColor resolved = ColorToQColor(color);
    r = static_cast<std::uint8_t>(resolved.red());
    g = static_cast<std::uint8_t>(resolved.green());
    b = static_cast<std::uint8_t>(resolved.blue());
  }
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", r, g, b);
  return text;
}

int HtmlFontSize(int points) {
  // Maps points to the seven HTML font sizes: 10 points gives 2, 14 gives 4 and 30 gives 6. Both
  // 36 and above and anything below 1 give 7.
  if (points < 1 || points >= 36)
    return 7;
  if (points <= 8)
    return 1;
  if (points <= 11)
    return 2;
  if (points <= 13)
    return 3;
  if (points <= 17)
    return 4;
  if (points <= 23)
    return 5;
  return 6;
}

std::string HtmlEscape(std::u16string_view s) {
  std::string out;
  AppendEscaped(out, s, TEscapeMode::Text);
  return out;
}

std::optional<WideString> SafeLinkUrl(std::u16string_view url) {
  // Browsers ignore blanks and controls around a link and tabs and line breaks inside it, so the scheme
  // is judged on what they would see ("java\tscript:" is "javascript:").
  while (!url.empty() && url.front() <= u' ')
    url.remove_prefix(1);
  while (!url.empty() && url.back() <= u' ')
    url.remove_suffix(1);
  WideString cleaned;
  for (const char16_t c : url)
    if (c != u'\t' && c != u'\n' && c != u'\r')
      cleaned += c;
  if (cleaned.empty())
    return std::nullopt;
  // Only a colon before any slash, question mark or hash starts a scheme, so "page.html#a:b" and
  // "dir/x:y" count as relative and are returned cleaned.
  const std::size_t end = cleaned.find_first_of(u":/?#");
  if (end == WideString::npos || cleaned[end] != u':')
    return cleaned;
  const std::u16string_view scheme(cleaned.data(), end);
  const char16_t first = scheme.empty() ? u'0' : scheme.front();
  const bool wellFormed = ((first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z')) &&
                          std::all_of(scheme.begin(), scheme.end(), IsSchemeChar);
  if (!wellFormed || !IsSafeScheme(scheme))
    return std::nullopt;
  return cleaned;
}

// The exporter

TEasyHtmlExporter::TEasyHtmlExporter(std::ostream& target, const TEasyTextFont& font)
    : TCustomEasyExporter(target, font) {
  // The base attributes mirror the editor font with no background and normal script. WriteRun
  // compares each run against them and writes markup only for what differs.
  FBaseAttributes.Assign(font);
  FBaseAttributes.SetBackColor(clNoColor);
  FBaseAttributes.SetScriptPosition(spNormal);
}

std::unique_ptr<TCustomEasyExporter> TEasyHtmlExporter::Create(std::ostream& target, const TEasyTextFont& font) {
  return std::make_unique<TEasyHtmlExporter>(target, font);
}

void TEasyHtmlExporter::OpenTag(std::string_view name) {
  FOut += '<';
  FOut += name;
  FOut += '>';
}

void TEasyHtmlExporter::EndTag(std::string_view name) {
  FOut += "</";
  FOut += name;
  FOut += '>';
}

// Values are always quoted and escaped: they come from the document and must not end the tag.
void TEasyHtmlExporter::Attribute(std::string_view name, std::u16string_view value) {
  FOut += ' ';
  FOut += name;
  FOut += "=\"";
  AppendEscaped(FOut, value, TEscapeMode::AttributeValue);
  FOut += '"';
}

// The value is written unescaped, so this overload is only for values built here, such as colour
// texts and numbers.
void TEasyHtmlExporter::Attribute(std::string_view name, std::string_view asciiValue) {
  FOut += ' ';
  FOut += name;
  FOut += "=\"";
  FOut += asciiValue;
  FOut += '"';
}

// Each colour's text is cached per exporter, so a colour used by many runs is formatted only once.
const std::string& TEasyHtmlExporter::ColorText(TColor color) {
  auto found = FColorTexts.find(color);
  if (found == FColorTexts.end())
    found = FColorTexts.emplace(color, HtmlColor(color)).first;
  return found->second;
}

void TEasyHtmlExporter::Attribute(std::string_view name, int value) { Attribute(name, std::to_string(value)); }

void TEasyHtmlExporter::FlushWhenFull() {
  // Large writes, since a stream call per run costs more than the run's text; the first output goes at
  // once, so a stream that cannot be written fails the first call.
  if (FOut.size() >= kFlushBytes || !FFlushedOnce)
    Flush();
}

void TEasyHtmlExporter::Flush() {
  if (FOut.empty())
    return;
  // The buffer is cleared before the stream state is checked, so a failed write throws without
  // leaving those bytes queued for another attempt.
  Target().write(FOut.data(), static_cast<std::streamsize>(FOut.size()));
  FOut.clear();
  FFlushedOnce = true;
  if (!Target())
    throw EEasyStreamError("Stream write error");
}

// Written on first output rather than at creation, so that the title uses the FileName set afterwards.
void TEasyHtmlExporter::WriteHeader() {
  // FHeaderWritten makes this run only once. The font tag it opens stays open until Finish closes
  // it.
  if (FHeaderWritten)
    return;
  FHeaderWritten = true;
  OpenTag("html");
  OpenTag("head");
  FOut += CharsetDeclaration;
  OpenTag("title");
  AppendEscaped(FOut, Utf8ToWide(TitleOf(FileName())), TEscapeMode::Text);
  EndTag("title");
  EndTag("head");
  OpenTag("body");
  BeginTag("font");
  Attribute("face", FBaseAttributes.Name());
  if (FBaseAttributes.Color() != clNoColor)
    Attribute("color", HtmlColor(FBaseAttributes.Color()));
  if (FBaseAttributes.BackColor() != clNoColor)
    Attribute("bgcolor", HtmlColor(FBaseAttributes.BackColor()));
  Attribute("size", HtmlFontSize(FBaseAttributes.Size()));
  EndTagStart();
}

// Any open table row is closed first. A break puts CR LF before every paragraph but the first and
// writes <br> when there is no paragraph object. A non-break with a paragraph only updates list
// and table state, without <p>. Progress reports FParagraphCount against the maximum.
void TEasyHtmlExporter::NewParagraph(const TCustomEasyParagraph* para, bool isBreak) {
  WriteHeader();
  CloseRow();
  if (isBreak) {
    if (FParagraphCount > 0)
      FOut += "\r\n";
    if (para)
      StartParagraph(*para, true);
    else
      OpenTag("br");
    ++FParagraphCount;
  } else if (para) {
    StartParagraph(*para, false);
  }
  FlushWhenFull();
  if (OnProgress)
    OnProgress(*this, FParagraphCount, ProgressMaximum());
}

void TEasyHtmlExporter::StartParagraph(const TCustomEasyParagraph& para, bool isNew) {
  const auto* row = dynamic_cast<const TCustomEasyTableRow*>(&para);
  // A row takes no list item, so that no list is left open behind the table.
  const TEasyNumbering numbering = row ? nmNone : para.Numbering();
  // The open list item is closed before each paragraph; the list itself changes only when the
  // numbering does. Consecutive bullet paragraphs therefore share one <ul>, each in its own <li>.
  if (FListType != nmNone)
    EndTag("li");
  if (numbering != FListType) {
    if (FListType == nmBullets)
      EndTag("ul");
    else if (FListType == nmNumbers)
      EndTag("ol");
    if (numbering == nmBullets)
      OpenTag("ul");
    else if (numbering == nmNumbers)
      OpenTag("ol");
    FListType = numbering;
  }
  if (numbering != nmNone)
    OpenTag("li");
  // A row opens a new table when it is a table's first row or no table is open; otherwise it
  // continues the open table. RowStart then opens the row and its first cell.
  if (row) {
    FListType = nmNone;
    if (row->IsFirstRow() || !FTableOpen) {
      CloseTable();
      if (row->Table())
        TableStart(*row->Table());
      else
        OpenTag("table");
      FTableOpen = true;
      FOut += "\r\n";
    }
    RowStart(*row);
    return;
  }
  CloseTable();
  if (!isNew)
    return;
  // Only centre and right alignment get an align attribute; left and justify write a bare <p>.
  if (para.Alignment() == algCenter || para.Alignment() == algRight) {
    BeginTag("p");
    Attribute("align", para.Alignment() == algCenter ? std::string_view("CENTER") : std::string_view("RIGHT"));
    EndTagStart();
  } else {
    OpenTag("p");
  }
}

void TEasyHtmlExporter::TableStart(const TCustomEasyTable& table) {
  BeginTag("table");
  if (table.BorderWidth() > 0)
    Attribute("border", table.BorderWidth());
  Attribute("frame", HtmlFrameName(table.GetHtmlFrame()));
  EndTagStart();
}

// FCurrentRow and FCellIndex track the current cell for AddText, so tabs in later text move across
// this row's cells.
void TEasyHtmlExporter::RowStart(const TCustomEasyTableRow& row) {
  FCurrentRow = &row;
  FCellIndex = 0;
  BeginTag("tr");
  Attribute("height", row.Height());
  if (row.Alignment() != algLeft)
    Attribute("align", AlignmentName(row.Alignment()));
  if (row.VertAlignment() != algTop)
    Attribute("valign", VertAlignmentName(row.VertAlignment()));
  EndTagStart();
  // A row without cells opens no td, and CloseRow then closes none, since FCellIndex 0 is not
  // below a count of 0.
  if (row.Cells().Count() > 0)
    OpenCell(row.Cells().Items(0));
}

void TEasyHtmlExporter::OpenCell(const TCustomEasyTableDataCell& cell) {
  BeginTag("td");
  if (cell.Alignment() != algLeft)
    Attribute("align", AlignmentName(cell.Alignment()));
  if (cell.VertAlignment() != algTop)
    Attribute("valign", VertAlignmentName(cell.VertAlignment()));
  if (cell.RowSpan() > 1)
    Attribute("rowspan", cell.RowSpan());
  if (cell.ColSpan() > 1)
    Attribute("colspan", cell.ColSpan());
  Attribute("width", cell.Width());
  EndTagStart();
}

void TEasyHtmlExporter::CloseRow() {
  if (!FCurrentRow)
    return;
  // More tabs than cells close the last cell early; it is closed only once.
  if (FCellIndex < FCurrentRow->Cells().Count())
    EndTag("td");
  EndTag("tr");
  // The last row also closes its table, so a paragraph after it starts outside any table.
  if (FCurrentRow->IsLastRow())
    CloseTable();
  FCurrentRow = nullptr;
}

void TEasyHtmlExporter::CloseTable() {
  if (!FTableOpen)
    return;
  EndTag("table");
  FTableOpen = false;
}

void TEasyHtmlExporter::CloseList() {
  if (FListType == nmNone)
    return;
  EndTag("li");
  EndTag(FListType == nmBullets ? "ul" : "ol");
  FListType = nmNone;
}

void TEasyHtmlExporter::AddText(std::u16string_view text, const TCustomEasyEditorAttributes* attrs,
                                const TCustomEasyEditorObject* obj) {
  // Empty text without an object writes nothing, not even the header. An object without a graphic
  // writes no tag but still causes the header to be written.
  if (text.empty() && !obj)
    return;
  WriteHeader();
  if (obj) {
    if (obj->GetGraphic())
      WriteImage(*obj);
  } else if (!FCurrentRow) {
    WriteRun(text, attrs);
  } else {
    // Inside a row, each tab ends the current cell and opens the next. With a two-cell row, "a\tb"
    // puts a in the first cell and b in the second; tabs past the last cell neither close nor open
    // a td.
    const int cellCount = FCurrentRow->Cells().Count();
    std::size_t start = 0;
    for (std::size_t tab = text.find(u'\t'); tab != std::u16string_view::npos; tab = text.find(u'\t', start)) {
      WriteRun(text.substr(start, tab - start), attrs);
      if (FCellIndex < cellCount)
        EndTag("td");
      ++FCellIndex;
      if (FCellIndex < cellCount)
        OpenCell(FCurrentRow->Cells().Items(FCellIndex));
      start = tab + 1;
    }
    WriteRun(text.substr(start), attrs);
  }
  FlushWhenFull();
}

void TEasyHtmlExporter::WriteRun(std::u16string_view text, const TCustomEasyEditorAttributes* attrs) {
  if (text.empty())
    return;
  if (!attrs) {
    AppendEscaped(FOut, text, TEscapeMode::Text);
    return;
  }
  const TCustomEasyEditorAttributes& base = FBaseAttributes;
  const bool nameDiffers = attrs->Name() != base.Name();
  // A run colour of clNoColor means the base colour and writes no color attribute. The background
  // differs unless both sides are equal or both count as none.
  const bool colorDiffers = attrs->Color() != clNoColor && attrs->Color() != base.Color();
  const bool backDiffers = !SameColor(attrs->BackColor(), base.BackColor(), clDefaultBackground);
  const bool sizeDiffers = attrs->Size() != base.Size();
  const bool font = nameDiffers || colorDiffers || backDiffers || sizeDiffers;
  if (font) {
    BeginTag("font");
    if (nameDiffers)
      Attribute("face", attrs->Name());
    if (colorDiffers)
      Attribute("color", ColorText(attrs->Color()));
    if (backDiffers && attrs->BackColor() != clNoColor)
      Attribute("bgcolor", ColorText(attrs->BackColor()));
    if (sizeDiffers)
      Attribute("size", HtmlFontSize(attrs->Size()));
    EndTagStart();
  }
  // When the run's style differs from the base, all of its flags are written, not just the
  // differing ones: base bold with run bold italic gives <b><i>.
  const TFontStyles style = attrs->Style() != base.Style() ? attrs->Style() : 0;
  if (style & fsBold)
    OpenTag("b");
  if (style & fsItalic)
    OpenTag("i");
  if (style & fsUnderline)
    OpenTag("u");
  if (style & fsStrikeOut)
    OpenTag("strike");
  // Sub or sup is used only when the script position differs from the base's normal position; any
  // other position writes neither.
  const char* script = nullptr;
  if (attrs->ScriptPosition() != base.ScriptPosition())
    script = attrs->ScriptPosition() == spSubscript ? "sub" : attrs->ScriptPosition() == spSuperscript ? "sup" : nullptr;
  if (script)
    OpenTag(script);
  std::optional<WideString> link;
  if (!attrs->Hyperlink().empty())
    link = SafeLinkUrl(attrs->Hyperlink());
  if (link) {
    BeginTag("a");
    Attribute("href", *link);
    EndTagStart();
  }
  AppendEscaped(FOut, text, TEscapeMode::Text);
  // Closing tags come in the reverse order of the opening ones so the markup nests: font, b, i, u,
  // strike, sub or sup, then a.
  if (link)
    EndTag("a");
  if (script)
    EndTag(script);
  if (style & fsStrikeOut)
    EndTag("strike");
  if (style & fsUnderline)
    EndTag("u");
  if (style & fsItalic)
    EndTag("i");
  if (style & fsBold)
    EndTag("b");
  if (font)
    EndTag("font");
}

void TEasyHtmlExporter::WriteImage(const TCustomEasyEditorObject& object) {
  // A named picture is first saved below the page's folder, and a name that PicturePath rejects
  // throws before any tag is written. An unnamed object gets an img tag with an empty src.
  if (!object.Name().empty()) {
    const std::optional<std::string> path = PicturePath(object.Name());
    if (!path)
      throw EEasyGraphicError("Invalid picture file name: " + WideToUtf8(object.Name()));
    SavePicture(*object.GetGraphic(), *path);
  }
  BeginTag("img");
  if (object.Stretch()) {
    Attribute("width", object.Width());
    Attribute("height", object.Height());
  }
  // A first path part with a colon would read as a link's scheme; "./" keeps it a file name.
  WideString source = object.Name();
  const std::size_t colon = source.find(u':');
  // For example, "c:pic.png" becomes "./c:pic.png", while "dir/c:pic.png" is left as it is,
  // because its slash comes before the colon.
  if (colon != WideString::npos && colon < source.find_first_of(u"/\\"))
    source.insert(0, u"./");
  Attribute("src", source);
  EndTagStart();
}

void TEasyHtmlExporter::SavePicture(const TEasyGraphic& graphic, const std::string& relativePath) {
  // The path is relative to the exported file's folder, and missing folders are created. Any
  // standard exception from creating the folders or writing the file is rethrown as a graphic
  // error that names the file.
  const std::string fileName = ExtractFilePath(FileName()) + relativePath;
  const std::optional<std::string> data = graphic.FileData();
  if (!data)
    throw EEasyGraphicError("Cannot save picture " + fileName);
  try {
    const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    if (!folder.empty())
      std::filesystem::create_directories(folder);
    WriteFileAtomically(fileName, *data);
  } catch (const std::exception& e) {
    throw EEasyGraphicError("Cannot save picture " + fileName + ": " + e.what());
  }
}

void TEasyHtmlExporter::Finish() {
  // FFinished makes this run only once. It also writes the header, so an export with no lines
  // still yields a complete page, and it closes the row, then the table, then the list, before the
  // base font.
  if (FFinished)
    return;
  FFinished = true;
  WriteHeader();
  CloseRow();
  CloseTable();
  CloseList();
  // The base font of the header is closed too, so the page is balanced.
  EndTag("font");
  EndTag("body");
  EndTag("html");
  Flush();
}
