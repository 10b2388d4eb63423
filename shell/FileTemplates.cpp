// New-file templates: the built-in texts, the caret marks and the template files.
#include "shell/FileTemplates.h"

#include <algorithm>
#include <array>

#include "platform/core/SafeFile.h"
#include "text/EasyStrings.h"

namespace {

// One entry per template kind, in the order of the kind numbers: the file name, the built-in text
// with CRLF line breaks, and the caret as {column, line}. For example, php's {0, 2} puts the caret
// at the start of the third line, the empty line between "<?php" and "?>".
const std::array<TFileTemplate, FileTemplateKindCount> Templates = {{
    {"php.tem", u"<?php\r\n\r\n\r\n\r\n?>", {0, 2}},
    {"html.tem",
     u"<html>\r\n\r\n<head>\r\n  <title></title>\r\n</head>\r\n\r\n<body>\r\n\r\n</body>\r\n\r\n</html>", {0, 7}},
    {"phphtml.tem",
     u"<html>\r\n\r\n<head>\r\n  <title></title>\r\n</head>\r\n\r\n<body>\r\n\r\n<?php\r\n\r\n\r\n\r\n?>\r\n\r\n"
     u"</body>\r\n\r\n</html>",
     {0, 10}},
    {"text.tem", u"", {0, 0}},
    {"xml.tem", u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n\r\n", {0, 1}},
}};

} // namespace

const TFileTemplate& FileTemplate(int kind) {
  // at() throws std::out_of_range for any kind outside 0..FileTemplateKindCount-1; a negative kind
  // cast to size_t becomes huge and throws too.
  return Templates.at(static_cast<std::size_t>(kind));
}

// Every '|' is removed from every line, and the caret goes where the last mark of the topmost
// marked line stood. For example, "ab|" gives {2, y}, just after "ab". Without any mark the caret
// is {0, 0}.
TPoint ResolveCaretMarks(std::vector<WideString>& lines) {
  TPoint caret{0, 0};
  for (int y = static_cast<int>(lines.size()) - 1; y >= 0; --y) {
    WideString& line = lines[static_cast<std::size_t>(y)];
    const std::size_t last = line.rfind(u'|');
    if (last == WideString::npos)
      continue;
    std::erase(line, u'|');
    // The walk ends at the top, so the first line with a mark wins.
    caret = {static_cast<int>(last), y};
  }
  return caret;
}

std::vector<WideString> SplitTemplateLines(std::u16string_view text) {
  std::vector<WideString> lines;
  SplitTextLines(text, [&](std::u16string_view line) { lines.emplace_back(line); });
  return lines;
}

TTemplateText BuiltInTemplate(int kind) {
  const TFileTemplate& file = FileTemplate(kind);
  return {SplitTemplateLines(file.BuiltInText), file.BuiltInCaret};
}

WideString BuiltInTemplateWithMark(int kind) {
  TTemplateText text = BuiltInTemplate(kind);
  // An empty template, such as the text one, yields an empty string with no mark rather than a
  // lone "|".
  if (text.Lines.empty())
    return {};
  const auto y = static_cast<std::size_t>(text.Caret.Y);
  // A caret line past the end adds empty lines so that the mark still has a line to sit on.
  if (y >= text.Lines.size())
    text.Lines.resize(y + 1);
  // The column is clamped to the line's length, so a caret beyond the text puts the mark at the
  // line's end.
  text.Lines[y].insert(std::min(static_cast<std::size_t>(text.Caret.X), text.Lines[y].size()), 1, u'|');
  WideString result;
  for (const WideString& line : text.Lines)
    result += line + u"\r\n";
  return result;
}

std::vector<WideString> ReadTemplateLines(const std::string& fileName) {
  TEasyStrings file;
  file.LoadFromFile(fileName);
  std::vector<WideString> lines;
  lines.reserve(static_cast<std::size_t>(file.GetCount()));
  for (int i = 0; i < file.GetCount(); ++i)
    lines.push_back(file.GetRaw(i));
  return lines;
}

TTemplateText ReadFileTemplate(const std::string& fileName) {
  TTemplateText text{ReadTemplateLines(fileName), {0, 0}};
  text.Caret = ResolveCaretMarks(text.Lines);
  return text;
}

void WriteTemplateLines(const std::string& fileName, const std::vector<WideString>& lines) {
  std::string bytes;
  for (const WideString& line : lines)
    bytes += WideToUtf8(line) + "\r\n";
  WriteFileAtomically(fileName, bytes);
}
