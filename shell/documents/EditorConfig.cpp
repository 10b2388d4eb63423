// Giving a new document editor the configuration of the template editor.
#include "shell/documents/EditorConfig.h"

#include "editor/control/EasyEditor.h"

void CopyEditorConfig(TCustomEasyEdit& target, TCustomEasyEdit& source) {
  // When both references name one editor there is nothing to copy.
  if (&target == &source)
    return;
  // Each setting is read from the source and passed straight to the target's matching setter.
  // Nothing here checks or converts the values, so whatever a setter does with its value decides
  // the result.
  target.SetAutoCompletePause(source.AutoCompletePause());
  target.SetAutoCorrectDelims(source.AutoCorrectDelims());
  target.SetBackground(source.Background());
  target.SetBlockIndent(source.BlockIndent());
  target.SetBlockSelMode(source.BlockSelMode());
  target.SetBorderColor(source.BorderColor());
  target.SetBorderStyle(source.BorderStyle());
  target.SetCodeParamChars(source.CodeParamChars());
  target.SetCodeTemplates(source.CodeTemplates());
  target.SetCollapseOptions(source.CollapseOptions());
  target.SetDrawLineBookmarks(source.DrawLineBookmarks());
  target.SetFlatScrollBars(source.FlatScrollBars());
  target.SetFont(source.Font());
  target.SetGutter(source.Gutter());
  target.SetHideCaret(source.HideCaret());
  target.SetHideScrollBars(source.HideScrollBars());
  target.SetHideSelection(source.HideSelection());
  target.SetHintPause(source.HintPause());
  target.SetKeyMapping(source.KeyMapping());
  target.SetLineDivider(source.LineDivider());
  target.SetLineNumbers(source.LineNumbers());
  target.SetMargin(source.Margin());
  target.SetMaxScrollPos(source.MaxScrollPos());
  target.SetOptions(source.Options());
  target.SetPageNumFont(source.PageNumFont());
  target.SetPageType(source.PageType());
  target.SetParser(source.Parser());
  target.SetPopupWindow(source.PopupWindow());
  target.SetRuler(source.Ruler());
  target.SetScrollBars(source.ScrollBars());
  target.SetSourceOptions(source.SourceOptions());
  target.SetTabStop(source.TabStop());
  target.SetUseGlobalSettings(source.UseGlobalSettings());
  target.SetWantReturns(source.WantReturns());
  target.SetWantTabs(source.WantTabs());
  // Tab stops travel between the two edit sources rather than through an editor setter. They are
  // separate from the editor's TabStop property, which was set two lines above.
  target.EditSource().SetTabStops(source.EditSource().GetTabStops());
  // Word wrap is set after every other setting, the options, source options and tab stops
  // included.
  target.SetWordWrap(source.WordWrap());
}
