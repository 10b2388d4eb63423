// The fixed shortcut table behind the menus' shortcuts and the toolbar hints.
#include "editor/control/KeyMapping.h"

#include "platform/core/LangStrings.h"

namespace {

// FindCommand rejects any scheme outside 0..4, so indexing ShortCuts[scheme] with an accepted
// scheme stays inside each row.
constexpr int SchemeCount = 5; // kmDefault..kmVisualStudio; kmOther has no entries

constexpr TShortCut Shift = scShift;
constexpr TShortCut Ctrl = scCtrl;
constexpr TShortCut Alt = scAlt;

// A key with no modifier bits; the modifier constants are OR'ed onto it, as in Ctrl | Key('Z').
// The char overload takes its key from vkLetter.
constexpr TShortCut Key(TVirtualKey key) { return ShortCut(key, 0); }
constexpr TShortCut Key(char letter) { return ShortCut(vkLetter(letter), 0); }

// One row per command: Name is what callers look up, CaptionId and DefaultCaption go to
// GetLangString for the caption, and ShortCuts holds one key per scheme in scheme order.
struct TCommandShortCuts {
  std::string_view Name;
  std::string_view CaptionId;
  std::u16string_view DefaultCaption;
  TShortCut ShortCuts[SchemeCount];
};

// The menus show these keys and run their items with them in every scheme; a key the scheme also binds to
// something else in the editor runs the menu item (the window's shortcuts see a key before the editor).
constexpr TCommandShortCuts Commands[] = {
    {"Undo", "const_undo", u"Undo",
     {Ctrl | Key('Z'), Alt | Key(vkBack), Alt | Key('U'), Ctrl | Key('U'), Ctrl | Key('Z')}},
    {"Redo", "const_redo", u"Redo",
     {Shift | Ctrl | Key('Z'), Shift | Alt | Key(vkBack), Ctrl | Key('E'), Ctrl | Key('R'), Shift | Ctrl | Key('Z')}},
    {"CutToClipboard", "const_cut", u"Cut",
     {Ctrl | Key('X'), Shift | Key(vkDelete), Key(vkSubtract), Ctrl | Key('W'), Ctrl | Key('X')}},
    {"CopyToClipboard", "const_copy", u"Copy",
     {Ctrl | Key('C'), Ctrl | Key(vkInsert), Key(vkAdd), Alt | Key('W'), Ctrl | Key('C')}},
    {"PasteFromClipboard", "const_paste", u"Paste",
     {Ctrl | Key('V'), Shift | Key(vkInsert), Key(vkInsert), Ctrl | Key('Y'), Ctrl | Key('V')}},
    {"SelectAll", "const_selectall", u"Select All",
     {Ctrl | Key('A'), Ctrl | Key('A'), Ctrl | Key('A'), Ctrl | Key('A'), Ctrl | Key('A')}},
    {"ShowSearchDialog", "const_find", u"Find",
     {Ctrl | Key('F'), Ctrl | Key('F'), Key(vkFunction(5)), Ctrl | Alt | Key('S'), Ctrl | Key('F')}},
    {"ShowReplaceDialog", "const_replace", u"Replace",
     {Ctrl | Key('R'), Ctrl | Key('R'), Key(vkFunction(6)), Ctrl | Alt | Key('R'), Ctrl | Key('H')}},
    {"KeyFindNext", "const_findnext", u"Find next",
     {Key(vkFunction(3)), Ctrl | Key('L'), Shift | Key(vkFunction(5)), Key(vkFunction(3)), Key(vkFunction(3))}},
    {"PromptedGotoLine", "const_goto", u"Goto Line",
     {Ctrl | Key('G'), Ctrl | Key('G'), Alt | Key('G'), Ctrl | Key('G'), Alt | Key('G')}},
};

// Checking the scheme here lets both public functions index ShortCuts[scheme] with no further
// test. The name comparison is exact, so "undo" finds nothing; the table is searched in order and
// the first matching row is returned.
const TCommandShortCuts* FindCommand(int scheme, std::string_view name) {
  if (scheme < 0 || scheme >= SchemeCount)
    return nullptr;
  for (const TCommandShortCuts& command : Commands)
    if (command.Name == name)
      return &command;
  return nullptr;
}

} // namespace

// Returns that scheme's entry in the command's row; for example, scheme 2 with "Undo" gives Alt |
// Key('U').
TShortCut GetCommandShortCut(int scheme, std::string_view name) {
  const TCommandShortCuts* command = FindCommand(scheme, name);
  return command ? command->ShortCuts[scheme] : scNone;
}

// Builds the caption from the language strings first, then adds the shortcut text for that scheme.
WideString GetCommandCaption(int scheme, std::string_view name) {
  const TCommandShortCuts* command = FindCommand(scheme, name);
  if (!command)
    return {};
  WideString caption = GetLangString(command->CaptionId, command->DefaultCaption);
  const TShortCut shortCut = command->ShortCuts[scheme];
  // An entry of scNone leaves the caption without parentheses.
  if (shortCut != scNone)
    caption += u" (" + ShortCutToText(shortCut) + u")";
  return caption;
}
