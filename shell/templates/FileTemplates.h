// The new-file templates: one text file per kind of document with a "|" where the caret goes, and the built-in
// text used when a kind's file is missing.
#pragma once

#include <string>
#include <vector>

#include "text/base/EasyTypes.h"
#include "platform/core/WideString.h"

// The kinds in the order of their numbers.
enum TFileTemplateKind : int { ftkPhp = 0, ftkHtml = 1, ftkPhpHtml = 2, ftkPlainText = 3, ftkXml = 4 };
inline constexpr int FileTemplateKindCount = 5;

struct TFileTemplate {
  // "php.tem", ...
  const char* FileName;
  // Lines separated by CR LF.
  const char16_t* BuiltInText;
  // Where the caret goes in the built-in text.
  TPoint BuiltInCaret;
};

const TFileTemplate& FileTemplate(int kind);

// A template's text with the caret marks taken out, and the caret as (character index, line). The text stays one
// string, line breaks and all, so that a large template costs little more than its size.
struct TTemplateText {
  WideString Text;
  TPoint Caret;
};

// Removes every "|". The caret goes to the top-most line holding one, at the index of that line's last "|"
// counted with the marks; (0, 0) without any. Lines end at CR LF, CR or LF.
TPoint ResolveCaretMarks(WideString& text);

// The lines of a text, split at CR LF, CR or LF; a break at the end starts no line of its own.
std::vector<WideString> SplitTemplateLines(std::u16string_view text);

// The built-in text and caret of a kind.
TTemplateText BuiltInTemplate(int kind);
// The built-in text as the template file would hold it, with the caret mark in place.
WideString BuiltInTemplateWithMark(int kind);

// The file's text, decoded with encoding detection, unchanged. Raises EEasyFileError when it cannot be read.
WideString ReadTemplateText(const std::string& fileName);
// The file's text with the caret marks resolved.
TTemplateText ReadFileTemplate(const std::string& fileName);
// Replaces the file safely with the lines in UTF-8, each followed by CR LF; no lines make an empty file.
// Raises EPlatformError, leaving the old file as it was.
void WriteTemplateLines(const std::string& fileName, const std::vector<WideString>& lines);
