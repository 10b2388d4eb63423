// Command lines of the PHP interpreter.
#include "run/PhpInterpreter.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Only the file name is matched, and it must match whole, in any case. "/usr/bin/php-cgi8.3"
// matches the CGI pattern; "php-cgi-fpm" does not.
bool NameMatches(const QString& path, const QString& pattern) {
  const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern),
                                      QRegularExpression::CaseInsensitiveOption);
  return expression.match(QFileInfo(path).fileName()).hasMatch();
}

bool SameFolder(const QString& a, const QString& b) {
  // Only the text is compared: "/a/./b/" equals "/a/b", but links are not resolved.
  return QDir::cleanPath(a) == QDir::cleanPath(b);
}

} // namespace

bool IsPhpCgiFileName(const QString& path) {
  return NameMatches(path, QStringLiteral(R"(php-cgi(\d+(\.\d+)*)?)"));
}

bool IsPhpFileName(const QString& path) {
  return IsPhpCgiFileName(path) || NameMatches(path, QStringLiteral(R"(php(\d+(\.\d+)*)?)"));
}

TProgramCall PhpCgiCall(const QString& phpPath, const QString& workDir, const QString& fileToRun) {
  TProgramCall call{phpPath, {}, workDir};
  // "-C" is added only when the working folder is not the script's own, so php-cgi does not change
  // into the script's folder.
  if (!SameFolder(workDir, QFileInfo(fileToRun).absolutePath()))
    call.Arguments << QStringLiteral("-C");
  call.Arguments << QStringLiteral("-e");
  return call;
}

TProgramCall PhpSyntaxCheckCall(const QString& phpPath, const QString& workDir, const QString& file) {
  TProgramCall call{phpPath, {}, workDir};
  // An empty workDir never adds "-C".
  if (!workDir.isEmpty() && !SameFolder(workDir, QFileInfo(file).absolutePath()))
    call.Arguments << QStringLiteral("-C");
  call.Arguments << QStringLiteral("-l") << QStringLiteral("-f") << file;
  return call;
}
