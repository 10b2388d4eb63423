// New-file templates: the built-in texts, the caret marks and the template files.
#include "shell/templates/FileTemplates.h"

#include <algorithm>
#include <array>

#include "platform/core/Distribution.h"
#include "platform/core/SafeFile.h"
#include "text/encodings/EasyTextFile.h"
#include "text/lines/EasyWideStrings.h"

namespace {

// The entries are indexed by the kind's number, so their order must follow TFileTemplateKind. The
// caret is (character, line): {0, 2} is the start of the third line.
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
  // at() throws std::out_of_range for a kind outside 0 to FileTemplateKindCount - 1.
  return Templates.at(static_cast<std::size_t>(kind));
}

TPoint ResolveCaretMarks(WideString& text) {
  const std::size_t firstMark = text.find(u'|');
  if (firstMark == WideString::npos)
    return {0, 0};
  // The line of the first mark, counted as SplitTextLines counts lines.
  int y = 0;
  std::size_t lineStart = 0;
  // A CR directly followed by LF counts as one break. In "ab\r\nc|d" the loop ends with y = 1 and
  // lineStart = 4.
  for (std::size_t i = 0; i < firstMark; ++i) {
    if (text[i] != u'\r' && text[i] != u'\n')
      continue;
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
    ++y;
    lineStart = i + 1;
  }
  const std::size_t lineEnd = std::min(text.find_first_of(u"\r\n", firstMark), text.size());
  // lineEnd is past firstMark, so the search starts on the marked line and finds its last mark. In
  // the example both are 5, and the caret is (5 - 4, 1) = (1, 1).
  const std::size_t lastMark = text.rfind(u'|', lineEnd - 1);
  // Marks on every line are removed, not only those on the caret's line.
  std::erase(text, u'|');
  return {static_cast<int>(lastMark - lineStart), y};
}

std::vector<WideString> SplitTemplateLines(std::u16string_view text) {
  std::vector<WideString> lines;
  SplitTextLines(text, [&](std::u16string_view line) { lines.emplace_back(line); });
  return lines;
}

TTemplateText BuiltInTemplate(int kind) {
  const TFileTemplate& file = FileTemplate(kind);
  return {file.BuiltInText, file.BuiltInCaret};
}

WideString BuiltInTemplateWithMark(int kind) {
  const TTemplateText text = BuiltInTemplate(kind);
  std::vector<WideString> lines = SplitTemplateLines(text.Text);
  // The plain-text template has no lines, so it yields an empty string with no mark.
  if (lines.empty())
    return {};
  const auto y = static_cast<std::size_t>(text.Caret.Y);
  // A caret below the last line adds empty lines, and the column is clamped to the line's length.
  if (y >= lines.size())
    lines.resize(y + 1);
  lines[y].insert(std::min(static_cast<std::size_t>(text.Caret.X), lines[y].size()), 1, u'|');
  WideString result;
  for (const WideString& line : lines)
    result += line + u"\r\n";
  return result;
}

WideString ReadTemplateText(const std::string& fileName) {
  // The second argument is true only in the DistributionJpn distribution.
  return LoadTextFile(fileName, DistributionCode() == DistributionJpn).Text;
}

TTemplateText ReadFileTemplate(const std::string& fileName) {
  TTemplateText text{ReadTemplateText(fileName), {0, 0}};
  text.Caret = ResolveCaretMarks(text.Text);
  return text;
}

void WriteTemplateLines(const std::string& fileName, const std::vector<WideString>& lines) {
  std::string bytes;
  for (const WideString& line : lines)
    bytes += WideToUtf8(line) + "\r\n";
  WriteFileAtomically(fileName, bytes);
}
