// The Help commands' decisions.
#include "shell/help/PhpHelp.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/core/LangStrings.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/qt/Seams.h"
#include "platform/qt/ShellUtils.h"
#include "shell/startup/ProgramStart.h"

namespace {

// The page every php.net HTML manual has, and nothing else is likely to.
bool IsHtmlManualFolder(const QString& folder) {
  // The check is on this one file alone, so a folder holding it counts as a manual whatever else
  // it holds.
  return QFileInfo(QDir(folder).filePath("funcref.html")).isFile();
}

} // namespace

TPhpManual InspectPhpManual(const QString& helpFile) {
  // An empty or all-blank setting means no manual was chosen, so Missing is reported before any
  // disk access.
  if (helpFile.trimmed().isEmpty())
    return {};
  const QFileInfo info(QDir::cleanPath(helpFile));
  if (info.isDir()) {
    const QString folder = info.absoluteFilePath();
    const QString index = QDir(folder).filePath("index.html");
    if (!IsHtmlManualFolder(folder))
      return {TPhpManualKind::Document, folder, QString()};
    // The open target falls back to the folder itself when index.html is absent, and the folder
    // also serves as the pages folder for word look-up.
    return {TPhpManualKind::HtmlManual, QFileInfo(index).isFile() ? index : folder, folder};
  }
  if (!info.isFile())
    return {};
  const QString suffix = info.suffix().toLower();
  const QString folder = info.absolutePath();
  // A page counts only when funcref.html lies beside it. So /docs/function.strlen.html in a manual
  // folder opens that page with /docs as the pages folder, while a PDF in the same folder stays a
  // Document.
  if ((suffix == "html" || suffix == "htm") && IsHtmlManualFolder(folder))
    return {TPhpManualKind::HtmlManual, info.absoluteFilePath(), folder};
  return {TPhpManualKind::Document, info.absoluteFilePath(), QString()};
}

QString PhpManualTopicPage(const QString& pagesFolder, const WideString& word) {
  // Letters, digits and underscores only, so no dot or slash can reach the file path built below.
  static const QRegularExpression plainName("^[A-Za-z_][A-Za-z0-9_]*$");
  const QString name = QString::fromStdU16String(word);
  if (pagesFolder.isEmpty() || !plainName.match(name).hasMatch())
    return QString();
  // The manual's page names are lower case with "-" for "_".
  const QString slug = name.toLower().replace('_', '-');
  const QDir folder(pagesFolder);
  // The kinds are tried in this order, so a name with both a function page and a class page yields
  // the function page; for Array_Map the first candidate is function.array-map.html.
  for (const char* kind : {"function", "class", "control-structures"}) {
    const QString page = folder.filePath(QString("%1.%2.html").arg(kind, slug));
    if (QFileInfo(page).isFile())
      return page;
  }
  return QString();
}

QString ReadPHPHelpFile() {
  return QString::fromStdString(RegReadString(HKEY_CURRENT_USER, MainRegKey, PHPHelpFileName, std::string()));
}

void WritePHPHelpFile(const QString& helpFile) {
  RegWriteString(HKEY_CURRENT_USER, MainRegKey, PHPHelpFileName, helpFile.toStdString());
}

bool KeywordHelpAvailable(const QString& helpFile) {
  return InspectPhpManual(helpFile).Kind == TPhpManualKind::HtmlManual;
}

void OpenEditorHelp(QWidget* parent) {
  const QString fileName = QString::fromStdString(ProgramDir() + EditorHelpFileName);
  if (!QFileInfo(fileName).isFile()) {
    const QString text =
        QString::fromStdString(GetLangString("const_HelpFileNotFound", "The help file %s has not been found."));
    // The %s marker of the possibly translated text is replaced by the full path.
    ShowMessageBox(parent, QString(text).replace("%s", fileName), QString::fromUtf8(AppTitle),
                   MB_OK | MB_ICONERROR);
    return;
  }
  ShellOpenOrReport(parent, fileName);
}
