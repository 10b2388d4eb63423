// Opening files and URLs with the desktop, focus, and deleting to the trash.
#include "platform/qt/ShellUtils.h"

#include "platform/core/LangStrings.h"
#include "platform/qt/Seams.h"

#include <QApplication>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace {

// An existing file stays a file even when its name has a colon; otherwise a scheme makes a URL.
QUrl ToUrl(const QString& fileOrUrl) {
  const QString trimmed = fileOrUrl.trimmed();
  // An absolute path, or any name that exists relative to the current directory, becomes a local
  // file URL before any scheme is looked for.
  if (trimmed.startsWith('/') || QFileInfo::exists(trimmed))
    return QUrl::fromLocalFile(QFileInfo(trimmed).absoluteFilePath());
  const QUrl url(trimmed, QUrl::TolerantMode);
  // Requiring a scheme longer than one letter means something like "c:/x" is taken as a path
  // rather than a URL.
  if (url.isValid() && url.scheme().size() > 1)
    return url;
  // Everything else, such as "notes.txt", is made absolute against the current directory.
  return QUrl::fromLocalFile(QFileInfo(trimmed).absoluteFilePath());
}

} // namespace

bool ShellOpen(const QString& fileOrUrl) {
  return OpenUrl(ToUrl(fileOrUrl));
}

void ReportShellOpenFailure(QWidget* parent, const QString& name) {
  const QString text = QString::fromStdString(
      GetLangString("const_ShellOpenFailed", "Unable to open \"%s\": the desktop found no application for it."));
  // The name is substituted as plain text, and RealMessageBox shows it unformatted.
  ShowMessageBox(parent ? parent : QApplication::activeWindow(), QString(text).replace("%s", name),
                 QApplication::applicationName(), MB_OK | MB_ICONERROR);
}

bool ShellOpenOrReport(QWidget* parent, const QString& fileOrUrl) {
  if (ShellOpen(fileOrUrl))
    return true;
  ReportShellOpenFailure(parent, fileOrUrl);
  return false;
}

// Checks visibility, enabled state and focus policy first, so that no focus is given to a control
// that cannot take it. Any exception is swallowed.
void SafeSetFocus(QWidget* control) {
  try {
    if (control && control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus)
      control->setFocus();
  } catch (...) {
  }
}

bool DeleteToRecycleBin(const QStringList& fileNames, bool confirm) {
  // An empty list returns false without asking.
  if (fileNames.isEmpty())
    return false;
  if (confirm) {
    // A single file is named by its file name alone, without the folder. Several files are given
    // only as a count, so the question stays short.
    const QString text =
        fileNames.size() == 1
            ? QString::fromStdString(GetLangString("const_ConfirmTrashOne",
                                                   "Are you sure you want to move '%s' to the trash?"))
                  .replace("%s", QFileInfo(fileNames.front()).fileName())
            : QString::fromStdString(GetLangString("const_ConfirmTrashMany",
                                                   "Are you sure you want to move these %d items to the trash?"))
                  .replace("%d", QString::number(fileNames.size()));
    if (ShowMessageBox(QApplication::activeWindow(), text, QApplication::applicationName(),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
      return false;
  }
  bool all = true;
  for (const QString& name : fileNames)
    all = MoveToTrash(name) && all;
  return all;
}

// DeleteToRecycleBin already returns false for an empty list, so this check only repeats it.
bool DeleteFilesToRecycleBin(const QStringList& fileNames, bool confirm) {
  return !fileNames.isEmpty() && DeleteToRecycleBin(fileNames, confirm);
}
