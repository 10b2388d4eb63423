// The main window's state between runs: placement, ticks, recent files, bars, and the file explorer.
#include "shell/window/BrelixPhpEditorForm.h"

#include <QAction>
#include <QColorDialog>
#include <QDockWidget>
#include <QToolBar>
#include <QToolButton>

#include "platform/qt/FormPlacement.h"
#include "shell/settings/EditorSettingsStore.h"
#include "shell/window/MenuRules.h"
#include "shell/documents/SheetParts.h"
#include "shell/settings/WindowState.h"

void TBrelixPhpEditorForm::FormStorageSavePlacement() {
  // The window's layout holds the explorer bar's width only while the bar sits at the window's edge; with
  // documents open it sits on the Edit page, so it goes back first, as when the last document closes.
  if (ExplorerBarInEditDock())
    MoveExplorerBar(this);
  QString prefix;
  SaveFormPlacement(HKEY_CURRENT_USER, MainWindowStateKey, this, prefix, 0);
  for (const char* name : StoredTickNames)
    SaveStoredTick(name, Item(name)->isChecked());
  SaveReopenList(FTBMRUList.Items());
  SaveBarLayout(saveState());
  SaveFileExplorerState(FileExplorerPath ? FileExplorerPath() : std::nullopt,
                        FileExplorerMaskIndex ? FileExplorerMaskIndex() : 0);
  SaveAppVersion();
  SaveLineHighlight(HiddenEasyEdit());
  SaveDialogInitialDir("OpenDialog", FOpenDialogInitialDir);
  SaveDialogInitialDir("ExportDialog", FExportDialogInitialDir);
  QList<QColor> customColors;
  for (int i = 0; i < QColorDialog::customCount(); ++i)
    customColors << QColorDialog::customColor(i);
  SaveHtmlColorDialog(FHtmlColor, customColors);
}

void TBrelixPhpEditorForm::FormStorageRestorePlacement() {
  QString prefix;
  RestoreFormPlacement(HKEY_CURRENT_USER, MainWindowStateKey, this, prefix, true, true);
  for (const char* name : StoredTickNames)
    if (const std::optional<bool> checked = LoadStoredTick(name))
      Item(name)->setChecked(*checked);

  FTBMRUList.SetItems(LoadReopenList());
  FTBtnOpen->setPopupMode(FTBMRUList.IsEmpty() ? QToolButton::DelayedPopup : QToolButton::MenuButtonPopup);
  FStatusBar->setVisible(Item("TBViewStatusBar")->isChecked());
  if (ThemeToRestore(Item("TBDefaultStyle")->isChecked(), Item("TBOfficeXPStyle")->isChecked()) ==
      TMenuTheme::Standard)
    TBDefaultStyleClick();
  else
    TBOfficeXPStyleClick();

  // The explorer bar's stored tick decides over the layout's idea of it.
  const bool explorerShown = Item("TBExplorerBar")->isChecked();
  restoreState(LoadBarLayout());
  FExplorerBar->setVisible(explorerShown);
  for (QToolBar* toolbar : findChildren<QToolBar*>())
    if (auto* tick = toolbar->property("viewItem").value<QAction*>())
      tick->setChecked(!toolbar->isHidden());
  Item("TBExplorerBarBtn")->setChecked(explorerShown);

  if (Item("TB256Color")->isChecked())
    TB256ColorClick();
  else
    TB16ColorClick();
  if (FileExplorerMaskChange)
    FileExplorerMaskChange(LoadFileExplorerMask());
  FOpenDialogInitialDir = LoadDialogInitialDir("OpenDialog", FOpenDialogInitialDir);
  FExportDialogInitialDir = LoadDialogInitialDir("ExportDialog", FExportDialogInitialDir);
  if (const QColor color = LoadHtmlDialogColor(); color.isValid())
    FHtmlColor = color;
  const QList<QColor> customColors = LoadHtmlDialogCustomColors();
  for (int i = 0; i < customColors.size() && i < QColorDialog::customCount(); ++i)
    if (customColors[i].isValid())
      QColorDialog::setCustomColor(i, customColors[i]);
}
