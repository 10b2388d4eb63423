#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/KeyMapping.h"
#include "text/EasyKeyMap.h"

namespace {

using H = TEasyKeyHandler;

const char* const CommandNames[] = {
    "Undo",      "Redo",          "CutToClipboard",    "CopyToClipboard", "PasteFromClipboard",
    "SelectAll", "ShowSearchDialog", "ShowReplaceDialog", "KeyFindNext",  "PromptedGotoLine",
};

std::string Utf8(const WideString& text) { return WideToUtf8(text); }

struct TCaptionCase {
  int Scheme;
  const char* Name;
  const char* Caption;
};

// One row per command and scheme where the text matters: the modifiers' order, the key names, and the
// commands a scheme reaches only through a chord.
const TCaptionCase CaptionCases[] = {
    {0, "Undo", "Undo (Ctrl+Z)"},
    {0, "Redo", "Redo (Shift+Ctrl+Z)"},
    {0, "KeyFindNext", "Find next (F3)"},
    {0, "PromptedGotoLine", "Goto Line (Ctrl+G)"},
    {1, "Undo", "Undo (Alt+BkSp)"},
    {1, "Redo", "Redo (Shift+Alt+BkSp)"},
    {1, "CutToClipboard", "Cut (Shift+Del)"},
    {1, "CopyToClipboard", "Copy (Ctrl+Ins)"},
    {1, "PasteFromClipboard", "Paste (Shift+Ins)"},
    {1, "KeyFindNext", "Find next (Ctrl+L)"},
    {1, "SelectAll", "Select All"},
    {1, "ShowSearchDialog", "Find"},
    {1, "ShowReplaceDialog", "Replace"},
    {1, "PromptedGotoLine", "Goto Line"},
    {2, "ShowSearchDialog", "Find (F5)"},
    {2, "KeyFindNext", "Find next (Shift+F5)"},
    {2, "CutToClipboard", "Cut (Num -)"},
    {2, "CopyToClipboard", "Copy (Num +)"},
    {2, "PasteFromClipboard", "Paste (Ins)"},
    {2, "Redo", "Redo (Ctrl+U)"},
    {2, "SelectAll", "Select All"},
    {3, "CopyToClipboard", "Copy (Alt+W)"},
    {3, "CutToClipboard", "Cut (Ctrl+W)"},
    {3, "ShowSearchDialog", "Find (Ctrl+Alt+S)"},
    {3, "SelectAll", "Select All"},
    {4, "ShowReplaceDialog", "Replace (Ctrl+H)"},
    {4, "PromptedGotoLine", "Goto Line (Alt+G)"},
    {4, "SelectAll", "Select All (Ctrl+A)"},
};

TEST(KeyMapping, CaptionsShowTheSchemesShortCutText) {
  for (const TCaptionCase& c : CaptionCases)
    EXPECT_EQ(Utf8(GetCommandCaption(c.Scheme, c.Name)), c.Caption) << "scheme " << c.Scheme << " " << c.Name;
}

TEST(KeyMapping, UnknownNamesAndSchemesHaveNoShortCutAndNoCaption) {
  const struct {
    int Scheme;
    const char* Name;
  } cases[] = {{kmOther, "Undo"}, {-1, "Undo"}, {6, "Undo"}, {0, "undo"}, {0, "UNDO"}, {0, ""}, {0, "Undo "}};
  for (const auto& c : cases) {
    EXPECT_EQ(GetCommandShortCut(c.Scheme, c.Name), scNone) << c.Scheme << " '" << c.Name << "'";
    EXPECT_EQ(Utf8(GetCommandCaption(c.Scheme, c.Name)), "") << c.Scheme << " '" << c.Name << "'";
  }
}

// The commands the menus run, as the editor's bindings name them.
bool RunsCommand(const TEasyKeyData& binding, const std::string& name) {
  auto is = [&](H handler, TEasyCommandCode code) { return binding.Handler == handler && binding.Code == code; };
  if (name == "Undo")
    return is(H::UndoRedoCommand, ecUndo);
  if (name == "Redo")
    return is(H::UndoRedoCommand, ecRedo);
  if (name == "CutToClipboard")
    return is(H::BlockCommand, ecCut);
  if (name == "CopyToClipboard") // BRIEF's copy takes the caret line when nothing is selected
    return is(H::BlockCommand, ecCopy) || is(H::BlockCommand, ecCopyLine);
  if (name == "PasteFromClipboard")
    return is(H::BlockCommand, ecPaste);
  if (name == "SelectAll")
    return is(H::BlockCommand, ecSelectAll);
  if (name == "ShowSearchDialog")
    return is(H::ExecuteDialogCommand, ecFind);
  if (name == "ShowReplaceDialog")
    return is(H::ExecuteDialogCommand, ecReplace);
  if (name == "KeyFindNext")
    return is(H::SearchAgain, ecFind);
  if (name == "PromptedGotoLine")
    return is(H::ExecuteDialogCommand, ecGotoLine);
  ADD_FAILURE() << "unknown command " << name;
  return false;
}

// A menu shortcut that the editor binds to another command would either steal the scheme's key or lie.
TEST(KeyMapping, NoMenuShortCutRunsSomethingElseInTheEditor) {
  for (int scheme = kmDefault; scheme <= kmVisualStudio; ++scheme) {
    TEasyKeyList keys;
    keys.SetKeyMap(static_cast<TEasyKeyMapping>(scheme));
    for (const std::string name : CommandNames) {
      const TShortCut shortCut = GetCommandShortCut(scheme, name);
      if (shortCut == scNone)
        continue;
      const TKeyStroke stroke = ShortCutToKey(shortCut);
      const TEasyKeyData* binding = keys.FindKey(stroke.Key, stroke.Shift, 0);
      EXPECT_TRUE(binding == nullptr || RunsCommand(*binding, name))
          << "scheme " << scheme << " " << name << " " << Utf8(ShortCutToText(shortCut));
    }
  }
}

// Where the menu shows no shortcut, the scheme really has no single key for the command.
TEST(KeyMapping, CommandsWithoutShortCutHaveNoSingleKeyInTheScheme) {
  for (int scheme = kmDefault; scheme <= kmVisualStudio; ++scheme) {
    TEasyKeyList keys;
    keys.SetKeyMap(static_cast<TEasyKeyMapping>(scheme));
    for (const std::string name : CommandNames) {
      if (GetCommandShortCut(scheme, name) != scNone)
        continue;
      for (const TEasyKeyData* binding : keys)
        EXPECT_FALSE((binding->State == 0 || binding->State == EasyAnyChordState) && RunsCommand(*binding, name))
            << "scheme " << scheme << " " << name << " could show key " << binding->Key << " shift "
            << int(binding->Shift);
    }
  }
}

TEST(KeyMapping, ShortCutsAreTheKeyInTheLowByteWithModifierBits) {
  EXPECT_EQ(GetCommandShortCut(kmDefault, "Undo"), scCtrl | 'Z');
  EXPECT_EQ(GetCommandShortCut(kmBrief, "CutToClipboard"), vkSubtract);
  EXPECT_EQ(GetCommandShortCut(kmClassic, "Redo"), scShift | scAlt | vkBack);
  EXPECT_EQ(GetCommandShortCut(kmEpsilon, "ShowReplaceDialog"), scCtrl | scAlt | 'R');
  EXPECT_EQ(ShortCutToKey(scShift | scCtrl | 'Z'), (TKeyStroke{'Z', ssShift | ssCtrl}));
}

} // namespace
