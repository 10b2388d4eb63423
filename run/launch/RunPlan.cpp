// Run decisions as plain functions, so they are checked without a window or a server.
#include "run/launch/RunPlan.h"

#include "platform/core/LangStrings.h"
#include "platform/core/StrUtils.h"
#include "platform/qt/FileNameBytes.h"

#include <QFileInfo>

#include <algorithm>

namespace {

QString Lang(const char* identifier, const char* defaultText) {
  return QString::fromStdString(GetLangString(identifier, defaultText));
}

// A relative name, such as an untitled document's caption, gives an empty folder, which RunDocDir
// and BuiltInRunUrl take to mean the document has no folder on disk.
QString FolderOf(const QString& fileName) {
  const QFileInfo info(fileName);
  return info.isAbsolute() ? info.absolutePath() : QString();
}

// Qt's own conversion would lose the bytes of a name that is not UTF-8.
QString WithTrailingSlash(const QString& folder) {
  return DecodeFileName(IncludeTrailingDelimiter(EncodeFileName(folder).toStdString()));
}

// A file name's own bytes, whatever their encoding, are what the address carries.
QString Encoded(const QString& name) {
  return QString::fromStdString(UrlEncode(EncodeFileName(name).toStdString(), false));
}

} // namespace

// Each marked sheet overwrites the choice, so the last mark wins. For example, marks {false, true,
// true} with active sheet 0 give 2. No marks, or an empty vector, keep activeIndex.
int ChooseRunSheet(const std::vector<bool>& startScriptMarks, int activeIndex) {
  int chosen = activeIndex;
  for (std::size_t i = 0; i < startScriptMarks.size(); ++i)
    if (startScriptMarks[i])
      chosen = int(i);
  return chosen;
}

bool MustSaveBeforeExternalRun(bool modified, bool hasFileName) {
  return modified || !hasFileName;
}

bool IsInsideRoot(const QString& root, const QString& runningFileName) {
  // The folder gets its "/" so that a root typed with a trailing slash still matches a file that
  // sits directly in it. For example, root "/srv/www/" and file "/srv/www/a.php" give "/srv/www/",
  // which contains the root.
  return WithTrailingSlash(FolderOf(runningFileName)).contains(root.trimmed(), Qt::CaseInsensitive);
}

bool NeedsTempCopy(bool modified, bool folderExists) {
  return modified || !folderExists;
}

QString RunDocDir(const QString& root, const QString& runningFileName, const QString& tempRunFileName) {
  if (!root.isEmpty())
    return root;
  // The folder is checked on disk because a saved document's folder may since have been removed,
  // and then the temporary copy's folder is served instead.
  const QString folder = FolderOf(runningFileName);
  if (!folder.isEmpty() && IsFolderAt(folder))
    return WithTrailingSlash(folder);
  return WithTrailingSlash(FolderOf(tempRunFileName));
}

QString RunQuery(const QStringList& parameterLines) {
  QStringList pairs;
  for (const QString& line : parameterLines) {
    if (line.trimmed().isEmpty())
      continue;
    // Only the first "=" splits the line, so "b = x=y" becomes "b=x=y", and blank lines are
    // skipped before this point.
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
      pairs << QStringLiteral("=");
    else
      pairs << line.left(equals).trimmed() + u'=' + line.mid(equals + 1).trimmed();
  }
  return pairs.join(u'&');
}

QString BuiltInRunUrl(const QString& port, const QString& docDir, const QString& runningFileName) {
  const QString base = QStringLiteral("http://127.0.0.1:") + port + u'/';
  const QString folder = FolderOf(runningFileName);
  // Without a folder on disk, only the last part of the name is sent, encoded as one segment.
  if (folder.isEmpty() || !IsFolderAt(folder))
    return base + Encoded(QString::fromStdString(ExtractFileNameOrSelf(runningFileName.toStdString())));
  // Cutting off docDir's length assumes the file name starts with docDir, as RunDocDir gives. Each
  // segment is encoded on its own so the "/" between segments stays literal.
  QStringList segments = runningFileName.mid(docDir.length()).split(u'/');
  for (QString& segment : segments)
    segment = Encoded(segment);
  return base + segments.join(u'/');
}

QString ExternalRunUrl(const QString& host, const QString& root, const QString& runningFileName) {
  return QStringLiteral("http://") + host + runningFileName.mid(std::max<qsizetype>(root.length() - 1, 0));
}

QString SaveAtRunText(const QString& fileName) {
  // The "%s" placeholder comes from the language text, so it is replaced literally rather than
  // through QString::arg.
  return Lang("const_SaveAtRun",
              "You must save the file before running it if you use an external HTTP server.\r\n"
              "Do you want to save your changes to %s?\r\n\r\n"
              "Press \"Yes\" to Save, or \"No\" to cancel running the file.")
      .replace(QStringLiteral("%s"), fileName);
}

QString RootDirErrorText(const QString& root) {
  return Lang("const_RootDirError",
              "This file isn't located in the Root Directory of the HTTP Server!\r\n"
              "You specified the Root Directory to be \"%s\".\r\n"
              "You can only run scripts located in the Root Directory and its subdirectories until you turn "
              "off the custom Root Directory setting.")
      .replace(QStringLiteral("%s"), root);
}

QString CanNotStartHttpServerText(const QString& port) {
  return Lang("const_CanNotStartHTTPServ",
              "Brelix DIR Azarod HTTP server cannot start!\r\n"
              "It's the most likely that another application has blocked the TCP port number %s!\r\n"
              "Please change the port of Brelix DIR Azarod's built-in HTTP server using the Run -> Options... "
              "menu.")
      .replace(QStringLiteral("%s"), port);
}

QString NewBrowserWindowHtml() {
  return Lang("str_NewBrowserWindow_single_line",
              "<html><body><h3>The script has been executed, and the output data has been sent to a new browser "
              "window of Brelix DIR Azarod.</h3></body></html>");
}

QString RunHintText() {
  return Lang("const_RunHint", "Run (F9)");
}

QString StopHintText() {
  return Lang("const_StopHint", "Stop (F9)");
}
