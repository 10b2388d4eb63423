// Which menu items and toolbar buttons of the main window are enabled, ticked or shown, decided from a plain
// description of the active document so that the rules hold without any window.
#pragma once

#include <optional>
#include <string>

#include "platform/core/WideString.h"

// What the rules need to know of the window and its active document.
struct TDocumentState {
  int SheetCount = 0;
  bool CanUndo = false;
  bool CanRedo = false;
  bool HasSelection = false;
  // The selected text is not empty (a selection of nothing but line ends still counts as text).
  bool SelectedTextNotEmpty = false;
  bool SelectionSpansLines = false;
  bool ClipboardHasText = false;
  // The character at the caret's column of the caret line; none beyond the line's end.
  std::optional<char16_t> CaretChar;
};

// The character under the caret: none when the line is shorter than the column.
std::optional<char16_t> CharAtCaret(const WideString& caretLine, int caretColumn);

struct TEditMenuStates {
  bool Undo = false, Redo = false, Cut = false, Copy = false, Paste = false, SelectAll = false;
  bool Uppercase = false, Lowercase = false, CommentBlock = false;
  bool InsertCodeTemplate = false, InsertFunction = false;
};
TEditMenuStates DecideEditMenu(const TDocumentState& state);

struct TSearchMenuStates {
  bool Find = false, Replace = false, SearchAgain = false, GoToLine = false;
  bool FindOpenBracket = false, FindCloseBracket = false;
};
TSearchMenuStates DecideSearchMenu(const TDocumentState& state);

// The bracket items: "Find Closing Bracket }" only on "{", "Find Opening Bracket {" only on "}".
struct TBracketStates {
  bool FindOpenBracket = false, FindCloseBracket = false;
};
TBracketStates DecideBracketItems(const TDocumentState& state);

// Next and previous sheet make sense with more than one sheet.
bool SheetCyclingEnabled(int sheetCount);
// Close, Close All, Save, Save As, Save All, Save to FTP, Export and Print.
bool FileMenuItemsEnabled(int sheetCount);

struct TToolbarStates {
  bool HtmlToolbar = false; // the HTML toolbar and its items, and the PHP items
  bool Save = false, SaveAll = false, Undo = false, Redo = false, Paste = false;
  bool Find = false, SearchAgain = false, Bookmarks = false;
  // The Run button offers to run (image 13) or, without a document, shows the stop face (image 18).
  bool RunHint = false;
  int RunImage = 18;
};
TToolbarStates DecideToolbarStates(const TDocumentState& state);

// The PHP items of the HTML toolbar: the tag and quote items follow Enabled; the two tab items need a
// selection over more than one line, the HTML-to-PHP item selected text; the bracket items the caret's char.
struct TPhpItemStates {
  bool PhpTags = false, InsertQuote = false, FindOpenBracket = false, FindCloseBracket = false;
  bool TabRight = false, TabLeft = false, HtmlToPhp = false;
};
TPhpItemStates DecidePhpItems(bool enabled, const TDocumentState& state);

// The tab menu's start-script item: the sheet carries the start-script image (anything but 0 and 23) and
// offers to take it off, or it offers to set it.
struct TStartScriptItem {
  const char* CaptionId;
  const char* DefaultCaption;
  int ImageIndex;
};
TStartScriptItem DecideStartScriptItem(int activeTabImage);

// The bars and docks the docking rules know.
enum class TDockBar { MenuBar, FileToolbar, RunToolbar, OtherToolbar, ExplorerBar, ProjectsPanel };
enum class TDockSite { Top, Bottom, Left, Right, EditLeft, EditBottom, EditRight };
// Whether the dock takes the bar; Proposed is what the toolbar layer would do on its own. The window's left
// dock takes the explorer bar only while no document is open (the pages are hidden).
bool DockAccepts(TDockBar bar, TDockSite site, bool pageControlVisible, bool proposed);

// The two menu themes, by their switcher names "Default" (shown as "Standard") and "OfficeXP".
enum class TMenuTheme { Standard, OfficeXP };
const char* ThemeName(TMenuTheme theme);
// A restored window: "Standard" when ticked, else "Office XP" (also when neither is).
TMenuTheme ThemeToRestore(bool standardTicked, bool officeXPTicked);
