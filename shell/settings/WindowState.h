// What the main window keeps in the settings between runs: its ticks, the recent files, the bars' layout and
// the file explorer's folder and mask.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QStringList>

#include <optional>
#include <string>

// The window's own section; the recent files sit in its "ReopenList" sub-key.
inline constexpr const char* MainWindowStateKey = "SOFTWARE\\Brelix\\DIR Azarod\\Main Window";

// The ticks kept, by item name.
inline constexpr const char* StoredTickNames[] = {
    "TBBakFile",      "TBOFWindows",     "TBOFUnix", "TBOFMac",    "TBExplorerBar", "TBViewStatusBar",
    "TBWordWrap",     "TBHighlightLine", "TBDefaultStyle", "TBOfficeXPStyle", "TB16Color", "TB256Color",
    "TBXShowLineNumbers"};

// Unset ticks keep the default the window starts with.
std::optional<bool> LoadStoredTick(const std::string& name);
void SaveStoredTick(const std::string& name, bool checked);

QStringList LoadReopenList();
void SaveReopenList(const QStringList& files);

// The positions of the toolbars and dockable panels.
QByteArray LoadBarLayout();
void SaveBarLayout(const QByteArray& layout);

// The file explorer's folder is written only when the explorer was shown in this run.
void SaveFileExplorerState(const std::optional<QString>& explorerPath, int maskIndex);
int LoadFileExplorerMask();
void SaveAppVersion();

// A dialog's starting folder, by the dialog's name ("OpenDialog", "ExportDialog"); Default when none is stored.
QString LoadDialogInitialDir(const char* dialogName, const QString& defaultFolder);
void SaveDialogInitialDir(const char* dialogName, const QString& folder);

// The HTML colour dialog's colour and its custom colours; an invalid colour when none is stored, and only
// the custom colours stored.
QColor LoadHtmlDialogColor();
QList<QColor> LoadHtmlDialogCustomColors();
void SaveHtmlColorDialog(const QColor& color, const QList<QColor>& customColors);

// The projects pane's visibility, which the file search reads as "search in the current project".
void SaveProjectsPanelVisible(bool visible);
