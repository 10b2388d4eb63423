// Command lines of the PHP interpreter.
#include "run/launch/PhpInterpreter.h"

#include "run/launch/DocumentFolderStart.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Compiled once per thread: the gateway asks for every script request.
QRegularExpression NamePattern(const char* pattern) {
  QRegularExpression expression(QRegularExpression::anchoredPattern(QLatin1String(pattern)),
                                QRegularExpression::CaseInsensitiveOption);
  expression.optimize();
  return expression;
}

bool NameMatches(const QString& path, const QRegularExpression& expression) {
  return expression.match(QFileInfo(path).fileName()).hasMatch();
}

bool SameFolder(const QString& a, const QString& b) {
  return QDir::cleanPath(a) == QDir::cleanPath(b);
}

} // namespace

bool IsPhpCgiFileName(const QString& path) {
  thread_local const QRegularExpression cgi = NamePattern(R"(php-cgi(\d+(\.\d+)*)?)");
  return NameMatches(path, cgi);
}

bool IsPhpFileName(const QString& path) {
  thread_local const QRegularExpression cli = NamePattern(R"(php(\d+(\.\d+)*)?)");
  return IsPhpCgiFileName(path) || NameMatches(path, cli);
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

TProgramCall PhpFastCgiCall(const QString& phpPath, const QString& workDir, const QString& fileToRun,
                            bool changesWatched) {
  TProgramCall call{phpPath, {QStringLiteral("-C"), QStringLiteral("-e")}, workDir};
  // Looking at the time stamp of every included file on every request is most of the run of a page that
  // includes many.
  call.Arguments << QStringLiteral("-d") << QStringLiteral("opcache.enable=1") << QStringLiteral("-d")
                 << QStringLiteral("opcache.validate_timestamps=1") << QStringLiteral("-d")
                 << (changesWatched ? QStringLiteral("opcache.revalidate_freq=2")
                                    : QStringLiteral("opcache.revalidate_freq=0"))
                 << QStringLiteral("-d")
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
