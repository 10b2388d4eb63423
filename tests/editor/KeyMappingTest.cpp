/*
 * Checks the command lookups for the numbered key schemes 0 to 4. GetCommandCaption gives the
 * command's text with its shortcut in brackets, with modifiers written Shift, Ctrl, Alt and keys
 * by name. Names must match exactly and schemes must be known, otherwise both lookups give
 * nothing. A shortcut is a key code combined with modifier bits, and ShortCutToKey splits it back
 * into a key and shift state.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/control/KeyMapping.h"
#include "text/settings/EasyKeyMap.h"

namespace {

// Converting to UTF-8 lets EXPECT_EQ print both sides readably on failure.
std::string Utf8(const WideString& text) { return WideToUtf8(text); }

struct TCaptionCase {
  int Scheme;
  const char* Name;
  const char* Caption;
};

// One row per command and scheme where the text matters: the modifiers' order and the key names.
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
    {1, "SelectAll", "Select All (Ctrl+A)"},
    {1, "ShowSearchDialog", "Find (Ctrl+F)"},
    {1, "ShowReplaceDialog", "Replace (Ctrl+R)"},
    {1, "PromptedGotoLine", "Goto Line (Ctrl+G)"},
    {2, "ShowSearchDialog", "Find (F5)"},
    {2, "KeyFindNext", "Find next (Shift+F5)"},
    {2, "CutToClipboard", "Cut (Num -)"},
    {2, "CopyToClipboard", "Copy (Num +)"},
    {2, "PasteFromClipboard", "Paste (Ins)"},
    {2, "Redo", "Redo (Ctrl+E)"},
    {2, "SelectAll", "Select All (Ctrl+A)"},
    {3, "CopyToClipboard", "Copy (Alt+W)"},
    {3, "CutToClipboard", "Cut (Ctrl+W)"},
    {3, "ShowSearchDialog", "Find (Ctrl+Alt+S)"},
    {3, "SelectAll", "Select All (Ctrl+A)"},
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

TEST(KeyMapping, ShortCutsAreTheKeyInTheLowByteWithModifierBits) {
  // A letter shortcut is the character code combined with modifier flags, here Ctrl with 'Z'.
  EXPECT_EQ(GetCommandShortCut(kmDefault, "Undo"), scCtrl | 'Z');
  EXPECT_EQ(GetCommandShortCut(kmBrief, "CutToClipboard"), vkSubtract);
  EXPECT_EQ(GetCommandShortCut(kmClassic, "Redo"), scShift | scAlt | vkBack);
  EXPECT_EQ(GetCommandShortCut(kmEpsilon, "ShowReplaceDialog"), scCtrl | scAlt | 'R');
  // The reverse turns sc modifier bits into ss shift-state flags and keeps the key 'Z'.
  EXPECT_EQ(ShortCutToKey(scShift | scCtrl | 'Z'), (TKeyStroke{'Z', ssShift | ssCtrl}));
}

} // namespace
