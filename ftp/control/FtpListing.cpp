// Listing parser for the "ls -l" family and the DOS/IIS format.
#include "ftp/control/FtpListing.h"

#include <QRegularExpression>

namespace {

bool IsMonthName(const QString& token) {
  static const QStringList months = {"jan", "feb", "mar", "apr", "may", "jun",
                                     "jul", "aug", "sep", "oct", "nov", "dec"};
  return token.size() == 3 && months.contains(token.toLower());
}

bool IsAllDigits(const QString& token) {
  if (token.isEmpty()) return false;
  for (QChar c : token)
    if (!c.isDigit()) return false;
  return true;
}

bool IsClockOrYear(const QString& token) {
  static const QRegularExpression clock(QStringLiteral("^\\d{1,2}:\\d{2}(:\\d{2})?$"));
  return clock.match(token).hasMatch() || (token.size() == 4 && IsAllDigits(token));
}

// "drwxr-sr-x" to its numeric mode, with set-id and sticky bits.
int ModeFromPermissionText(const QString& text) {
  // Each group of three letters sets three bits at its shift; an "s" or "t" also counts as
  // execute, while "S" or "T" sets only the special bit. Example: "drwxr-sr-x" gives rwx 448 + r-s
  // 40 + r-x 5 = 493, plus 02000 from the group's "s", so 1517 (octal 2755).
  int mode = 0;
  for (int group = 0; group < 3; ++group) {
    const QString part = text.mid(1 + group * 3, 3);
    const int shift = (2 - group) * 3;
    if (part[0] == 'r') mode |= 4 << shift;
    if (part[1] == 'w') mode |= 2 << shift;
    const QChar x = part[2];
    if (x == 'x' || x == 's' || x == 't') mode |= 1 << shift;
    if (x == 's' || x == 'S') mode |= (group == 0 ? 04000 : 02000);
    if (x == 't' || x == 'T') mode |= 01000;
  }
  return mode;
}

struct Token {
  QString text;
  // Lets the parser cut the name straight from the raw line, so blanks inside a name survive.
  qsizetype end; // position just after the token in the line
};

// Runs of whitespace separate tokens and are dropped; an empty or all-blank line gives no tokens.
std::vector<Token> SplitTokens(const QString& line) {
  std::vector<Token> tokens;
  qsizetype i = 0;
  const qsizetype n = line.size();
  while (i < n) {
    while (i < n && line[i].isSpace()) ++i;
    const qsizetype start = i;
    while (i < n && !line[i].isSpace()) ++i;
    if (i > start) tokens.push_back({line.mid(start, i - start), i});
  }
  return tokens;
}

} // namespace

bool ParseUnixListLine(const QString& line, TFtpListEntry& entry) {
  static const QRegularExpression modeText(QStringLiteral("^[-dlbcps][-rwxsStTl]{9}[+@.]?$"));
  static const QRegularExpression isoDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  const std::vector<Token> tokens = SplitTokens(line);
  // The mode pattern also allows a trailing "+", "@" or "." marker; lines with fewer than six
  // tokens cannot hold mode, links, size, a date and a name.
  if (tokens.size() < 6 || !modeText.match(tokens[0].text).hasMatch()) return false;

  // The date is the anchor: "Mon DD HH:MM", "Mon DD YYYY" or "YYYY-MM-DD HH:MM"; the size stands before it
  // and the name after it, whatever columns (group or not) come between.
  size_t dateIndex = 0, dateCount = 0;
  // The search starts at index 2, so the size token at dateIndex - 1 is never the mode; it stops
  // at the first date found. Example: "-rw-r--r-- 1 ftp ftp 1234 Jan 05 2021 a b.txt" gives
  // dateIndex 5, size "1234" and name "a b.txt".
  for (size_t i = 2; i + 1 < tokens.size() && dateCount == 0; ++i) {
    if (i + 2 < tokens.size() && IsMonthName(tokens[i].text) && IsAllDigits(tokens[i + 1].text) &&
        IsClockOrYear(tokens[i + 2].text)) {
      dateIndex = i;
      dateCount = 3;
    } else if (isoDate.match(tokens[i].text).hasMatch() && IsClockOrYear(tokens[i + 1].text)) {
      dateIndex = i;
      dateCount = 2;
    }
  }
  // No token after the date means the line has no name.
  if (dateCount == 0 || dateIndex + dateCount >= tokens.size()) return false;

  const QChar kind = tokens[0].text[0];
  QString sizeText = tokens[dateIndex - 1].text;
  // For block and character devices the token before the date is the minor number, so the size is
  // taken as 0.
  if (kind == 'b' || kind == 'c') sizeText = QStringLiteral("0"); // "major, minor" stands there
  if (!IsAllDigits(sizeText)) return false;

  const Token& lastDateToken = tokens[dateIndex + dateCount - 1];
  // One character after the last date token is skipped; any further blanks stay at the start of
  // the name.
  QString name = line.mid(lastDateToken.end + 1);
  if (name.isEmpty() || name.trimmed().isEmpty()) return false;

  // Resetting the entry means no field from an earlier use of the same entry survives.
  entry = TFtpListEntry();
  if (kind == 'l') {
    // Only the first " -> " splits the name from the link target.
    const qsizetype arrow = name.indexOf(QStringLiteral(" -> "));
    if (arrow >= 0) {
      entry.LinkTarget = name.mid(arrow + 4);
      name = name.left(arrow);
    }
  }
  // A link line may hold nothing before its arrow; an entry without a name cannot be shown or opened.
  if (name.trimmed().isEmpty()) return false;
  entry.Name = name;
  static const QString types = QStringLiteral("-dlbcps");
  static const QStringList typeNames = {"F", "D", "L", "B", "C", "P", "S"};
  // The mode pattern admits only these first letters, so indexOf always finds kind.
  entry.EntryType = typeNames[types.indexOf(kind)];
  entry.Size = sizeText.toLongLong();
  QStringList dateParts;
  for (size_t i = dateIndex; i < dateIndex + dateCount; ++i) dateParts << tokens[i].text;
  // The date tokens are joined by single blanks, so "Jan  5" is stored as "Jan 5".
  entry.Date = dateParts.join(' ');
  entry.Permissions = ModeFromPermissionText(tokens[0].text);
  return true;
}

bool ParseDosListLine(const QString& line, TFtpListEntry& entry) {
  // The groups are date, time with optional AM/PM, "<DIR>" or a byte count, and the rest as name,
  // e.g. "01-15-21  03:04PM  <DIR>  docs".
  static const QRegularExpression dos(QStringLiteral(
      "^\\s*(\\d{1,2}-\\d{1,2}-\\d{2,4})\\s+(\\d{1,2}:\\d{2}\\s*(?:[AaPp][Mm])?)\\s+(<DIR>|\\d+)\\s(.+)$"));
  const QRegularExpressionMatch match = dos.match(line);
  if (!match.hasMatch()) return false;
  entry = TFtpListEntry();
  // IIS puts several blanks between the size column and the name; the name itself keeps its blanks.
  QString name = match.captured(4);
  while (!name.isEmpty() && name[0] == ' ') name.remove(0, 1);
  if (name.isEmpty()) return false;
  entry.Name = name;
  const bool isFolder = match.captured(3) == QLatin1String("<DIR>");
  entry.EntryType = isFolder ? QStringLiteral("D") : QStringLiteral("F");
  entry.Size = isFolder ? 0 : match.captured(3).toLongLong();
  // Blanks are removed from the time, so "03:04 PM" becomes "03:04PM".
  entry.Date = match.captured(1) + ' ' + match.captured(2).remove(' ');
  return true;
}

IListEntries IListEntries::Parse(const QString& text) {
  IListEntries result;
  result.FText = text;
  static const QRegularExpression totalLine(QStringLiteral("^total\\s+\\d+"),
                                            QRegularExpression::CaseInsensitiveOption);
  bool anyContent = false;
  bool anyDos = false;
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
  for (QString line : lines) {
    // A line ending "\r\r\n" still keeps one "\r" after the split; it is dropped here.
    if (line.endsWith('\r')) line.chop(1);
    if (line.trimmed().isEmpty()) continue;
    // "total N" lines are not content, so a listing holding only "total 0" is a UNIX listing with
    // no entries.
    if (totalLine.match(line).hasMatch()) continue;
    anyContent = true;
    TFtpListEntry entry;
    // The UNIX form is tried first; a single DOS line makes the whole listing ftpListDos.
    if (ParseUnixListLine(line, entry)) {
      result.FEntries.push_back(entry);
    } else if (ParseDosListLine(line, entry)) {
      anyDos = true;
      result.FEntries.push_back(entry);
    }
  }
  // Empty text gives ftpListUnix with no entries, not ftpListUnknown.
  if (result.FEntries.empty() && anyContent)
    result.FFormat = ftpListUnknown;
  else
    result.FFormat = anyDos ? ftpListDos : ftpListUnix;
  return result;
}
