// The main window's enabling rules.
#include "shell/window/MenuRules.h"

std::optional<char16_t> CharAtCaret(const WideString& caretLine, int caretColumn) {
  // A negative column or one at or past the end gives none; for the line "ab", column 1 gives 'b'
  // and column 2 gives none.
  if (caretColumn < 0 || static_cast<std::size_t>(caretColumn) >= caretLine.size())
    return std::nullopt;
  return caretLine[static_cast<std::size_t>(caretColumn)];
}

TEditMenuStates DecideEditMenu(const TDocumentState& state) {
  TEditMenuStates result;
  // With no sheet, every field keeps its false default.
  if (state.SheetCount == 0)
    return result;
  result.Undo = state.CanUndo;
  result.Redo = state.CanRedo;
  result.Cut = result.Copy = state.HasSelection;
  result.Paste = state.ClipboardHasText;
  result.SelectAll = true;
  // Cut and Copy follow any selection, but the case and comment items need non-empty selected
  // text.
  result.Uppercase = result.Lowercase = result.CommentBlock = state.SelectedTextNotEmpty;
  result.InsertCodeTemplate = result.InsertFunction = true;
  return result;
}

TBracketStates DecideBracketItems(const TDocumentState& state) {
  TBracketStates result;
  // With no sheet or no character at the caret, both bracket items stay off.
  if (state.SheetCount == 0 || !state.CaretChar)
    return result;
  // For example, a caret on '{' enables only Find Closing Bracket, and one on '}' only Find
  // Opening Bracket.
  result.FindCloseBracket = *state.CaretChar == u'{';
  result.FindOpenBracket = *state.CaretChar == u'}';
  return result;
}

TSearchMenuStates DecideSearchMenu(const TDocumentState& state) {
  TSearchMenuStates result;
  const bool sheets = state.SheetCount > 0;
  result.Find = result.Replace = result.SearchAgain = result.GoToLine = sheets;
  const TBracketStates brackets = DecideBracketItems(state);
  result.FindOpenBracket = brackets.FindOpenBracket;
  result.FindCloseBracket = brackets.FindCloseBracket;
  return result;
}

bool SheetCyclingEnabled(int sheetCount) {
  return sheetCount > 1;
}

bool FileMenuItemsEnabled(int sheetCount) {
  return sheetCount > 0;
}

TToolbarStates DecideToolbarStates(const TDocumentState& state) {
  TToolbarStates result;
  if (state.SheetCount == 0)
    return result;
  result.HtmlToolbar = true;
  result.Save = result.SaveAll = true;
  result.Undo = state.CanUndo;
  result.Redo = state.CanRedo;
  result.Paste = state.ClipboardHasText;
  result.Find = result.SearchAgain = result.Bookmarks = true;
  result.RunHint = true;
  result.RunImage = 13;
  return result;
}

TPhpItemStates DecidePhpItems(bool enabled, const TDocumentState& state) {
  TPhpItemStates result;
  // When disabled, everything is off whatever the document; when enabled with no sheet, the tag
  // and quote items are still on, while the bracket, tab and HTML-to-PHP items stay off.
  if (!enabled)
    return result;
  result.PhpTags = result.InsertQuote = true;
  const TBracketStates brackets = DecideBracketItems(state);
  result.FindOpenBracket = brackets.FindOpenBracket;
  result.FindCloseBracket = brackets.FindCloseBracket;
  if (state.SheetCount > 0) {
    result.TabRight = result.TabLeft = state.SelectionSpansLines;
    result.HtmlToPhp = state.SelectedTextNotEmpty;
  }
  return result;
}

TStartScriptItem DecideStartScriptItem(int activeTabImage) {
  // Any image other than 0 and 23 counts as the start-script mark: image 5 gives the unset item
  // with image 20, and 0 gives the set item with image 19.
  if (activeTabImage != 0 && activeTabImage != 23)
    return {"const_UnSetStartScript", "Always Run The Current File", 20};
  return {"const_SetStartScript", "Always Run This File", 19};
}

bool DockAccepts(TDockBar bar, TDockSite site, bool pageControlVisible, bool proposed) {
  const bool editDock = site == TDockSite::EditLeft || site == TDockSite::EditBottom || site == TDockSite::EditRight;
  switch (bar) {
  case TDockBar::ExplorerBar:
    // The explorer bar is taken by EditLeft and Right always, and by the window's Left only while
    // the pages are hidden; every other site refuses it whatever was proposed.
    return site == TDockSite::EditLeft || site == TDockSite::Right || (site == TDockSite::Left && !pageControlVisible);
  case TDockBar::MenuBar:
  case TDockBar::FileToolbar:
  case TDockBar::RunToolbar:
    // These bars never go into an Edit dock; elsewhere the toolbar layer's own answer stands.
    return editDock ? false : proposed;
  case TDockBar::ProjectsPanel:
    return site == TDockSite::Top || site == TDockSite::Bottom;
  case TDockBar::OtherToolbar:
    break;
  }
  // OtherToolbar falls through to here and keeps the proposed answer.
  return proposed;
}

const char* ThemeName(TMenuTheme theme) {
  return theme == TMenuTheme::Standard ? "Default" : "OfficeXP";
}

TMenuTheme ThemeToRestore(bool standardTicked, bool officeXPTicked) {
  // Only the Standard tick decides, so both ticked gives Standard.
  if (standardTicked)
    return TMenuTheme::Standard;
  (void)officeXPTicked;
  return TMenuTheme::OfficeXP;
}
