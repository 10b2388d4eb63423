// The function hints' data and the decisions around it.
#include "shell/help/FunctionHints.h"

#include <QChar>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include "platform/core/Distribution.h"
#include "platform/core/LangStrings.h"

namespace {

// Returns everything before the first "="; a line without "=" gives an empty string, so
// FunctionListNames still lists it, as an empty name.
QString NamePart(const QString& line) {
  const qsizetype equals = line.indexOf('=');
  return equals < 0 ? QString() : line.left(equals);
}

// These characters end a name when walking left from a "(". Letters, digits and "_" are not among
// them, so "str_replace" stays whole.
bool IsNameStop(char16_t c) {
  static constexpr std::u16string_view stops = u" !\"$'()*+,-./:;<=>?\\{}";
  return stops.find(c) != std::u16string_view::npos;
}

// Blanks and control characters, i.e. every code unit up to 32.
bool IsTrimmed(char16_t c) {
  return c <= u' ';
}

} // namespace

TFunctionHints::TFunctionHints(QStringList lines) : FLines(std::move(lines)) {
  for (int i = 0; i < FLines.size(); ++i) {
    const qsizetype equals = FLines[i].indexOf('=');
    // Only lines with a name part can be found by name, and the first line of a name wins.
    if (equals < 0)
      continue;
    const QString key = FLines[i].left(equals).toLower();
    if (!FFirstLineOfName.contains(key))
      FFirstLineOfName.insert(key, i);
  }
}

std::optional<TFunctionHints> TFunctionHints::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  // One final line break is cut before splitting. "a=1\r\n" then yields one line rather than a
  // trailing empty one.
  QString text = QString::fromUtf8(file.readAll());
  if (text.endsWith('\n'))
    text.chop(1);
  if (text.endsWith('\r'))
    text.chop(1);
  // Splitting an empty text would give one empty line; this returns no lines instead.
  if (text.isEmpty())
    return TFunctionHints(QStringList());
  // "\r\n" comes first in the alternation so that a CRLF counts as one break, not two.
  return TFunctionHints(text.split(QRegularExpression("\r\n|\n|\r")));
}

QString TFunctionHints::Hint(const QString& name) const {
  const auto found = FFirstLineOfName.constFind(name.toLower());
  if (found == FFirstLineOfName.constEnd())
    return QString();
  // The index holds only lines that contain "=", so the value starts after that first "=".
  // "strlen=int ~strlen~(string s)" gives "int ~strlen~(string s)".
  const QString& line = FLines[found.value()];
  return line.mid(line.indexOf('=') + 1);
}

QStringList FunctionListNames(const QStringList& lines) {
  QStringList names;
  names.reserve(lines.size());
  for (const QString& line : lines)
    if (!line.isEmpty())
      names.append(NamePart(line));
  return names;
}

// Trace: line "x = strlen(" with caretX 11 puts "(" at 10 and last at 9. The walk stops at the
// blank at 3, and 4..9 gives "strlen". With caretX below 2 there is no room for a name before the
// "(".
WideString FunctionNameBeforeParen(const WideString& line, int caretX) {
  if (caretX < 2 || static_cast<int>(line.size()) < caretX)
    return WideString();
  // 0-based: the "(" is at caretX - 1 and the name ends at most just before it.
  const int last = caretX - 2;
  int start = last;
  // Allows "strlen (". The blank kept at end is trimmed off below.
  if (line[static_cast<std::size_t>(start)] == u' ')
    --start;
  int i = start;
  while (i >= 0 && !IsNameStop(line[static_cast<std::size_t>(i)]))
    --i;
  int first = i + 1;
  int end = last;
  // Trims tabs and other controls that are not stop characters.
  while (first <= end && IsTrimmed(line[static_cast<std::size_t>(first)]))
    ++first;
  while (end >= first && IsTrimmed(line[static_cast<std::size_t>(end)]))
    --end;
  // Nothing is left for texts such as "((" or "= (".
  if (first > end)
    return WideString();
  return line.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(end - first + 1));
}

int TypedFunctionNameStart(const WideString& line, int caret) {
  // Trace: "$a = str" with caret 8 walks back over "str" and returns 5. If the character before
  // the caret is a blank, start equals end and the unclamped caret comes back.
  int start = std::clamp(caret, 0, static_cast<int>(line.size()));
  const int end = start;
  while (start > 0) {
    const char16_t c = line[static_cast<std::size_t>(start - 1)];
    // Any character above 127 counts as part of a name.
    if (!(c == u'_' || c > 127 || QChar(c).isLetterOrNumber()))
      break;
    --start;
  }
  return start < end ? start : caret;
}

QPoint FunctionHintPosition(QPoint editorOrigin, QPoint caretPixel, int hintHeight) {
  // Subtracting the hint's height puts its bottom edge on the caret's top. Origin (100,200), caret
  // (40,30) and height 18 give (140,212).
  return {editorOrigin.x() + caretPixel.x(), editorOrigin.y() + caretPixel.y() - hintHeight};
}

QPoint FunctionListPosition(QPoint editorOrigin, QPoint caretPixel, int lineHeight, QSize listSize,
                            QSize windowSize) {
  int top = caretPixel.y() + lineHeight + editorOrigin.y();
  int left = caretPixel.x() + editorOrigin.x();
  // Window height 600 and list height 150 make the limit 600-150-70=380. A computed top of 500
  // becomes 380. The left edge is limited the same way with 32.
  if (windowSize.height() - listSize.height() - 70 < top)
    top = windowSize.height() - listSize.height() - 70;
  if (windowSize.width() - listSize.width() - 32 < left)
    left = windowSize.width() - listSize.width() - 32;
  return {left, top};
}

QString MissingProgramFilesQuestion() {
  const QString text = QString::fromStdString(GetLangString(
      "const_ProgramFilesMissing",
      "Some of the program files of Brelix DIR Azarod have not been found! Please reinstall application or it "
      "will not work properly.\n\nYou can download the latest setup file of Brelix DIR Azarod at %s. Do you "
      "want to go there now?"));
  // The host replaces "%s" in the possibly translated text. The copy is needed because text is
  // const.
  return QString(text).replace("%s", QString::fromStdString(GetWebSiteHost()));
}
