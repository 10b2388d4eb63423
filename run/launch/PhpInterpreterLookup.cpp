// Interpreter lookup and the script extension list.
#include "run/launch/PhpInterpreterLookup.h"

#include "platform/core/Paths.h"
#include "run/launch/PhpInterpreter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Every search place tries PhpCgiName before PhpName, so a CGI interpreter wins when both sit in
// the same place.
const QString PhpCgiName = QStringLiteral("php-cgi");
const QString PhpName = QStringLiteral("php");

// A folder named like an interpreter is not taken for one.
bool IsExistingFile(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && !info.isDir();
}

// Only matching outer quotes are removed: "'/usr/bin/php'" gives /usr/bin/php. A lone quote
// character, or text such as 'a", comes back unchanged, and quotes inside are kept.
QString StripOneQuotePair(const QString& text) {
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
    return text.mid(1, text.size() - 2);
  return text;
}

// An empty folder list would make findExecutable search the process's own PATH.
QString FindExecutableIn(const QString& name, const QStringList& folders) {
  return folders.isEmpty() ? QString() : QStandardPaths::findExecutable(name, folders);
}

// All PATH folders are tried for both names before any fixed folder, so a php in PATH beats a
// php-cgi in /usr/bin. Each fixed folder then tries both names before the next one. Fallback is
// returned without a check that it exists.
QString SearchInterpreter(const TPhpSearchPlaces& places) {
  for (const QString& name : {PhpCgiName, PhpName}) {
    const QString found = FindExecutableIn(name, places.PathFolders);
    if (!found.isEmpty())
      return found;
  }
  for (const QString& folder : places.FixedFolders)
    for (const QString& name : {PhpCgiName, PhpName}) {
      const QString found = FindExecutableIn(name, {folder});
      if (!found.isEmpty())
        return found;
    }
  return places.Fallback;
}

// "php" -> "php-cgi", "php8.2" -> "php-cgi8.2" in the same folder; empty for any other name.
QString CgiSibling(const QString& path) {
  // Built once. captured(1) keeps the version and the match ignores case, so "/opt/PHP8.2" gives
  // "/opt/php-cgi8.2". A name with an extension, or "php-cgi" itself, does not match.
  static const QRegularExpression plainPhp(QStringLiteral(R"(^php(\d+(\.\d+)*)?$)"),
                                           QRegularExpression::CaseInsensitiveOption);
  const QFileInfo info(path);
  const QRegularExpressionMatch match = plainPhp.match(info.fileName());
  if (!match.hasMatch())
    return {};
  return QDir(info.path()).filePath(PhpCgiName + match.captured(1));
}

} // namespace

TPhpSearchPlaces DefaultPhpSearchPlaces() {
  TPhpSearchPlaces places;
  // Empty PATH entries are dropped; with no PATH at all, only the fixed folders are searched.
  places.PathFolders = qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
  places.FixedFolders = {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")};
  places.Fallback = QStringLiteral("/usr/bin/php-cgi");
  return places;
}

QString FindPhpInterpreterFor(const QString& configuredPath, const TPhpSearchPlaces& places) {
  // The second trim removes blanks that sat inside the quotes: "  ' /usr/bin/php '" ends as
  // /usr/bin/php.
  QString result = StripOneQuotePair(configuredPath.trimmed()).trimmed();
  // The cleaned path is what is tested: a correct path typed in quotes is not thrown away for a search.
  if (!IsExistingFile(result))
    result = SearchInterpreter(places);
  // A name that is not CGI is kept as it is when no CGI sibling exists beside it.
  if (!IsPhpCgiFileName(result)) {
    const QString sibling = CgiSibling(result);
    if (!sibling.isEmpty() && IsExistingFile(sibling))
      result = sibling;
  }
  return result;
}

QStringList LoadPhpScriptExtensionsFrom(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return {".tmp", ".php", ".php2", ".php3", ".php4", ".phtml"};
  QStringList list;
  // CRLF is listed first so it counts as one line end.
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  for (const QString& line : QString::fromUtf8(file.readAll()).split(lineEnd)) {
    // A blank entry would match every file without an extension.
    const QString extension = line.trimmed();
    if (!extension.isEmpty())
      list << extension;
  }
  // ".PHP" or any other casing counts as present.
  if (!list.contains(QStringLiteral(".php"), Qt::CaseInsensitive))
    list << QStringLiteral(".php");
  return list;
}

QStringList LoadPhpScriptExtensions() {
  return LoadPhpScriptExtensionsFrom(QString::fromStdString(GetDataFilePath("phpscrpt.ext")));
}
