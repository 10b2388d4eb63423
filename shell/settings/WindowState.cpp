// The main window's stored state in the settings.
#include "shell/settings/WindowState.h"

#include "platform/core/Registry.h"
#include "shell/help/About.h"

namespace {

// The recent files sit in a sub-key of the window's section.
const std::string ReopenListKey = std::string(MainWindowStateKey) + "\\ReopenList";
constexpr const char* TickSuffix = ".Checked";
// An impossible value tells a missing tick from a stored one.
constexpr int NoTick = -1;
constexpr const char* HtmlColorName = "HTMLColorDialog.Color";
constexpr const char* HtmlCustomColorsName = "HTMLColorDialog.CustomColors";

} // namespace

std::optional<bool> LoadStoredTick(const std::string& name) {
  // The value is the item name plus ".Checked", such as "TBWordWrap.Checked"; -1 means none
  // stored, and any other non-zero number reads as ticked.
  const int value = RegReadInteger(HKEY_CURRENT_USER, MainWindowStateKey, name + TickSuffix, NoTick);
  if (value == NoTick)
    return std::nullopt;
  return value != 0;
}

void SaveStoredTick(const std::string& name, bool checked) {
  RegWriteBool(HKEY_CURRENT_USER, MainWindowStateKey, name + TickSuffix, checked);
}

QStringList LoadReopenList() {
  QStringList files;
  const int count = RegReadInteger(HKEY_CURRENT_USER, ReopenListKey, "Count", 0);
  // Entries are Item0 to Item(Count-1); empty entries are skipped, so the list can come back
  // shorter than Count.
  for (int i = 0; i < count; ++i) {
    const std::string file = RegReadString(HKEY_CURRENT_USER, ReopenListKey, "Item" + std::to_string(i), "");
    if (!file.empty())
      files << QString::fromStdString(file);
  }
  return files;
}

void SaveReopenList(const QStringList& files) {
  // Count is written first, and loading reads only that many items, so entries left over from a
  // longer earlier list are ignored.
  RegWriteInteger(HKEY_CURRENT_USER, ReopenListKey, "Count", static_cast<int>(files.size()));
  for (int i = 0; i < files.size(); ++i)
    RegWriteString(HKEY_CURRENT_USER, ReopenListKey, "Item" + std::to_string(i), files[i].toStdString());
}

QByteArray LoadBarLayout() {
  const std::string bytes = RegReadBytes(HKEY_CURRENT_USER, MainWindowStateKey, "Bars", "");
  // With no value stored the default is empty, which gives an empty layout.
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void SaveBarLayout(const QByteArray& layout) {
  RegWriteBytes(HKEY_CURRENT_USER, MainWindowStateKey, "Bars", layout.toStdString());
}

void SaveFileExplorerState(const std::optional<QString>& explorerPath, int maskIndex) {
  // The folder is written only when a path is given; the mask is always written.
  if (explorerPath)
    RegWriteString(HKEY_CURRENT_USER, MainRegKey, "FileExplorerPath", explorerPath->toStdString());
  RegWriteInteger(HKEY_CURRENT_USER, MainRegKey, "FileExplorerMask", maskIndex);
}

int LoadFileExplorerMask() {
  return RegReadInteger(HKEY_CURRENT_USER, MainRegKey, "FileExplorerMask", 0);
}

void SaveAppVersion() {
  RegWriteString(HKEY_CURRENT_USER, MainRegKey, "AppVer", ProductVersion);
}

QString LoadDialogInitialDir(const char* dialogName, const QString& defaultFolder) {
  // The value is the dialog name plus ".InitialDir", such as "OpenDialog.InitialDir"; the default
  // folder is returned when none is stored.
  return QString::fromStdString(RegReadString(HKEY_CURRENT_USER, MainWindowStateKey,
                                              std::string(dialogName) + ".InitialDir", defaultFolder.toStdString()));
}

void SaveDialogInitialDir(const char* dialogName, const QString& folder) {
  RegWriteString(HKEY_CURRENT_USER, MainWindowStateKey, std::string(dialogName) + ".InitialDir", folder.toStdString());
}

// Colours are stored as "#rrggbb" text, the custom ones joined by commas.
QColor LoadHtmlDialogColor() {
  // An empty or unparseable value gives an invalid QColor.
  return QColor::fromString(QString::fromStdString(RegReadString(HKEY_CURRENT_USER, MainWindowStateKey, HtmlColorName, "")));
}

QList<QColor> LoadHtmlDialogCustomColors() {
  QList<QColor> colors;
  const QString text = QString::fromStdString(RegReadString(HKEY_CURRENT_USER, MainWindowStateKey, HtmlCustomColorsName, ""));
  // Empty parts between commas are skipped; an entry QColor cannot parse is still added as an
  // invalid colour.
  for (const QString& name : text.split(u',', Qt::SkipEmptyParts))
    colors << QColor::fromString(name.trimmed());
  return colors;
}

void SaveHtmlColorDialog(const QColor& color, const QList<QColor>& customColors) {
  // QColor::name gives "#rrggbb", so any alpha is not stored.
  RegWriteString(HKEY_CURRENT_USER, MainWindowStateKey, HtmlColorName, color.name().toStdString());
  QStringList names;
  for (const QColor& custom : customColors)
    names << custom.name();
  RegWriteString(HKEY_CURRENT_USER, MainWindowStateKey, HtmlCustomColorsName, names.join(u',').toStdString());
}

void SaveProjectsPanelVisible(bool visible) {
  RegWriteBool(HKEY_CURRENT_USER, MainRegKey, "SearchInCurrentProject", visible);
}
