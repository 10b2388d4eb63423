// Command lines of the PHP interpreter.
#include "run/launch/PhpInterpreter.h"

#include "run/launch/DocumentFolderStart.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool NameMatches(const QString& path, const QString& pattern) {
  const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern),
                                      QRegularExpression::CaseInsensitiveOption);
  return expression.match(QFileInfo(path).fileName()).hasMatch();
}

bool SameFolder(const QString& a, const QString& b) {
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
  const bool elsewhere = !SameFolder(workDir, QFileInfo(fileToRun).absolutePath());
  if (elsewhere)
    call.Arguments << QStringLiteral("-C");
  // The opcode cache lives as long as the process, here one request: setting up its shared memory and
  // storing every compiled file there would be work thrown away at exit (about half the run of a page
  // with many included files).
  call.Arguments << QStringLiteral("-e") << QStringLiteral("-d") << QStringLiteral("opcache.enable=0");
  if (elsewhere)
    call.Arguments << DocumentFolderOptions(workDir);
  return call;
}

TProgramCall PhpFastCgiCall(const QString& phpPath, const QString& workDir, const QString& fileToRun) {
  TProgramCall call{phpPath, {QStringLiteral("-C"), QStringLiteral("-e")}, workDir};
  call.Arguments << QStringLiteral("-d") << QStringLiteral("opcache.enable=1") << QStringLiteral("-d")
                 << QStringLiteral("opcache.validate_timestamps=1") << QStringLiteral("-d")
                 << QStringLiteral("opcache.revalidate_freq=0") << QStringLiteral("-d")
                 << QStringLiteral("opcache.file_update_protection=2");
  if (!SameFolder(workDir, QFileInfo(fileToRun).absolutePath()))
    call.Arguments << DocumentFolderOptions(workDir);
  return call;
}

TProgramCall PhpSyntaxCheckCall(const QString& phpPath, const QString& workDir, const QString& file) {
  TProgramCall call{phpPath, {}, workDir};
  if (!workDir.isEmpty() && !SameFolder(workDir, QFileInfo(file).absolutePath()))
    call.Arguments << QStringLiteral("-C");
  call.Arguments << QStringLiteral("-l") << QStringLiteral("-f") << file;
  return call;
}
