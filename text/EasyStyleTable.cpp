// Reading a style table.
#include "text/EasyStyleTable.h"

#include <array>
#include <vector>

#include "platform/core/FileUtils.h"
#include "platform/core/StrUtils.h"
#include "text/EasyError.h"

namespace {

// The index of each name is its bit number in TFontStyles, so fsBold is bit 0 and fsStrikeOut is
// bit 3.
constexpr std::array<std::string_view, 4> kFontStyleNames{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// Accepts a bracketed, comma-separated list such as "[fsItalic, fsStrikeOut]", which gives bits 1
// and 3, a value of 10; "[]" gives the empty set. It fails on missing brackets or on any unknown
// name.
bool ReadFontStyles(std::string_view text, TFontStyles& styles) {
  const std::string set = Trim(text);
  if (set.size() < 2 || set.front() != '[' || set.back() != ']')
    return false;
  styles = 0;
  const std::string inner = Trim(std::string_view(set).substr(1, set.size() - 2));
  if (inner.empty())
    return true;
  for (const std::string& member : SplitToStringList(inner, ",")) {
    const std::string name = Trim(member);
    std::size_t bit = 0;
    while (bit < kFontStyleNames.size() && !SameTextAscii(name, kFontStyleNames[bit]))
      ++bit;
    if (bit == kFontStyleNames.size())
      return false;
    styles |= static_cast<TFontStyles>(1u << bit);
  }
  return true;
}

// Needs exactly five semicolon-separated fields, so a description that holds a semicolon makes the
// whole entry unreadable.
bool ReadEntry(std::string_view line, TEasyParserStyle& style) {
  const std::vector<std::string> fields = SplitToStringList(line, ";");
  if (fields.size() != 5)
    return false;
  const std::string name = Trim(fields[0]);
  const auto fontColor = StringToColor(fields[1]);
  const auto backColor = StringToColor(fields[2]);
  TFontStyles fontStyles = 0;
  if (name.empty() || !fontColor || !backColor || !ReadFontStyles(fields[3], fontStyles))
    return false;
  style.SetName(Utf8ToWide(name));
  style.SetFontColor(*fontColor);
  style.SetColor(*backColor);
  style.SetFontStyle(fontStyles);
  style.SetDescription(Utf8ToWide(Trim(fields[4])));
  return true;
}

} // namespace

void ReadStyleTable(TEasyParserStyles& styles, std::u16string_view text) {
  TEasyParserStyles table;
  const std::vector<std::string> lines = SplitToStringList(WideToUtf8(text), "\n");
  // The line number in the error is i + 1 and counts blank and comment lines too.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line = Trim(lines[i]);
    if (line.empty() || line.starts_with("//"))
      continue;
    // A new style is appended before it is read. On failure the exception drops the whole local
    // table, and styles is not touched because Assign runs only after every line has been read.
    if (!ReadEntry(line, table.Add()))
      throw EEasyError("Invalid style entry at line " + std::to_string(i + 1));
  }
  styles.Assign(table);
}

void LoadStyleTableFromFile(TEasyParserStyles& styles, const std::string& fileName) {
  if (!FileExists(fileName))
    throw EEasyError("Cannot open file \"" + fileName + "\"");
  ReadStyleTable(styles, Utf8ToWide(ReadFileToString(fileName)));
}
