// What the main window keeps in the settings between runs: its ticks, the recent files, the bars' layout and
// the file explorer's folder and mask.
#pragma once

#include <QByteArray>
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

// The projects pane's visibility, which the file search reads as "search in the current project".
void SaveProjectsPanelVisible(bool visible);
