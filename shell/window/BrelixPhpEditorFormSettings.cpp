// The editor settings of the main window: loaded at start, changed in the Customize dialog, kept between runs.
#include "shell/window/BrelixPhpEditorForm.h"

#include <QAction>

#include "shell/settings/CustomizeForm.h"
#include "shell/settings/EditorSettingsStore.h"
#include "shell/documents/SheetParts.h"

void TBrelixPhpEditorForm::LoadStoredEditorSettings() {
  // A first start: tabs kept, undo after saving, line numbers on the gutter; stored values then win.
  // Documents keep the tabs they hold whatever "Use tab character" says (srLeaveTabs, never stored): the
  // option only decides what Tab and auto-indent insert.
  FHiddenEasyEdit->SetSourceOptions(FHiddenEasyEdit->SourceOptions() | srUseTab | srLeaveTabs | srUndoAfterSave);
  FHiddenEasyEdit->LineNumbers().SetOptions(FHiddenEasyEdit->LineNumbers().Options() |
                                            LineNumbersOptionBit(lnPaintOnGutter));
  LoadEditorSettings(*FHiddenEasyEdit);
  LoadSyntaxColors(*FSyntaxHighlighting);
  LoadLineHighlight(*FHiddenEasyEdit);
  Hooks.LoadEditorSettings = [this] { LoadEditorSettings(*FHiddenEasyEdit); };
  connect(Item("TBEditorOptions"), &QAction::triggered, this, [this] { TBOptionsClick(); });
  UpdateMenuShortCuts();
}

void TBrelixPhpEditorForm::UpdateMenuShortCuts() { ApplyCommandShortCuts(FHiddenEasyEdit->KeyMapping()); }

void TBrelixPhpEditorForm::TBOptionsClick() {
  // Cancel leaves the editors and the stored settings as they are.
  if (!ShowCustomizeDialog(*FHiddenEasyEdit, *FSyntaxHighlighting, this))
    return;
  FHiddenEasyEdit->LineNumbers().SetVisible(FTBXShowLineNumbers->isChecked());
  // Every open document follows at once; the colours reach them through the shared parser.
  for (int i = 0; i < SheetCount(); ++i)
    if (TCustomEasyEdit* editor = GetSheetEditor(i))
      CopyEditorSettings(*editor, *FHiddenEasyEdit);
  UpdateMenuShortCuts();
  SaveEditorSettings(*FHiddenEasyEdit);
  SaveSyntaxColors(*FSyntaxHighlighting);
  SaveLineHighlight(*FHiddenEasyEdit);
}
