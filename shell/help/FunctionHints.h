// The PHP function hints: the lines of "phphints.dat" ("name=hint", "~" around the bold part), the list of
// function names, the name left of a typed "(" and where the hint and the function list go on the screen.
#pragma once

#include <QHash>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/core/WideString.h"

inline constexpr const char* FunctionHintsFileName = "phphints.dat";

class TFunctionHints {
public:
  // All lines as given, in order.
  explicit TFunctionHints(QStringList lines);
  // The file's lines (UTF-8, any line break); nothing when it cannot be read.
  static std::optional<TFunctionHints> LoadFromFile(const QString& fileName);

  const QStringList& Lines() const { return FLines; }
  // The value of the first line whose name part equals Name, letter case ignored; empty when none has it.
  QString Hint(const QString& name) const;

private:
  QStringList FLines;
  // Lower-cased name to the index of its first line, so typing "(" costs no walk over the whole file.
  QHash<QString, int> FFirstLineOfName;
};

// The names for the function list: empty lines dropped, every other line cut before its first "=" (a line
// without "=" gives an empty name).
QStringList FunctionListNames(const QStringList& lines);

// The function name just left of a "(" whose closing side is at CaretX (0-based; the "(" is the character
// before it): one blank before the "(" is skipped, then the name runs left to the previous stop character
// or the line start, trimmed of blanks and control characters. Empty when there is none.
WideString FunctionNameBeforeParen(const WideString& line, int caretX);

// Where the function name typed up to the 0-based index Caret starts: the run of letters, digits, "_" and
// characters above 127 that ends there. Caret itself when none ends there.
int TypedFunctionNameStart(const WideString& line, int caret);

// The hint window's top-left on the screen: its bottom edge on the top of the caret's character cell.
QPoint FunctionHintPosition(QPoint editorOrigin, QPoint caretPixel, int hintHeight);
// The function list's top-left in the main window's client area: just below the caret line, kept 70 pixels
// above the window's bottom and 32 pixels left of its right edge (both measured with the list's size).
QPoint FunctionListPosition(QPoint editorOrigin, QPoint caretPixel, int lineHeight, QSize listSize,
                            QSize windowSize);

// The question asked when "phphints.dat" is missing.
QString MissingProgramFilesQuestion();
