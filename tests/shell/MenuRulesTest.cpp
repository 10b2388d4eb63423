/*
 * Checks the rule functions that derive menu, toolbar, dock and theme states from a TDocumentState
 * snapshot or from plain numbers, with no window involved. Most rules switch their items off when
 * SheetCount is 0, whatever the other fields say.
 */
#include <gtest/gtest.h>

#include "shell/window/MenuRules.h"

namespace {

// A state with one open sheet and an optional character at the caret, all else default.
TDocumentState OneSheet(std::optional<char16_t> caretChar = std::nullopt) {
  TDocumentState state;
  state.SheetCount = 1;
  state.CaretChar = caretChar;
  return state;
}

} // namespace

TEST(MenuRulesTest, CaretCharIsNoneBeyondTheLine) {
  // The character at index x; x equal to the length or beyond gives none.
  EXPECT_EQ(CharAtCaret(u"a{", 1), u'{');
  EXPECT_EQ(CharAtCaret(u"a{", 2), std::nullopt);
  EXPECT_EQ(CharAtCaret(u"", 0), std::nullopt);
}

TEST(MenuRulesTest, BracketItemsFollowTheCharAtTheCaret) {
  struct Case { std::optional<char16_t> Char; bool Open, Close; };
  // '{' at the caret enables the close-bracket search and '}' the open-bracket one; any other
  // character or none enables neither.
  for (const Case& c : {Case{u'{', false, true}, Case{u'}', true, false}, Case{u'x', false, false},
                        Case{std::nullopt, false, false}}) {
    const TSearchMenuStates states = DecideSearchMenu(OneSheet(c.Char));
    EXPECT_EQ(states.FindOpenBracket, c.Open);
    EXPECT_EQ(states.FindCloseBracket, c.Close);
    EXPECT_TRUE(states.Find && states.Replace && states.SearchAgain && states.GoToLine);
  }
  TDocumentState none = OneSheet(u'{');
  none.SheetCount = 0;
  // With zero sheets even Find is off, although '{' is at the caret.
  const TSearchMenuStates states = DecideSearchMenu(none);
  EXPECT_FALSE(states.FindCloseBracket || states.Find);
}

TEST(MenuRulesTest, EditMenuWithAndWithoutSheets) {
  TDocumentState state;
  state.CanUndo = state.ClipboardHasText = state.HasSelection = true;
  const TEditMenuStates none = DecideEditMenu(state);
  EXPECT_FALSE(none.Undo || none.Paste || none.Cut || none.SelectAll || none.InsertFunction);
  state.SheetCount = 2;
  const TEditMenuStates some = DecideEditMenu(state);
  EXPECT_TRUE(some.Undo && some.Paste && some.Cut && some.Copy && some.SelectAll && some.InsertCodeTemplate);
  // Redo stays off since CanRedo is unset, and Uppercase is off here even with HasSelection set.
  EXPECT_FALSE(some.Redo || some.Uppercase);
}

TEST(MenuRulesTest, ClosingTheLastSheetDisablesTheButtonsAndShowsStop) {
  TDocumentState state;
  state.CanUndo = state.CanRedo = state.ClipboardHasText = true;
  const TToolbarStates none = DecideToolbarStates(state);
  EXPECT_FALSE(none.Save || none.SaveAll || none.Undo || none.Redo || none.Paste || none.Find || none.SearchAgain ||
               none.HtmlToolbar || none.Bookmarks || none.RunHint);
  // RunImage is an image index: 18 with no sheet, 13 with one.
  EXPECT_EQ(none.RunImage, 18);
  state.SheetCount = 1;
  const TToolbarStates some = DecideToolbarStates(state);
  EXPECT_TRUE(some.Save && some.Undo && some.Redo && some.Paste && some.HtmlToolbar && some.RunHint);
  EXPECT_EQ(some.RunImage, 13);
  // File items need one sheet, and cycling needs two.
  EXPECT_FALSE(FileMenuItemsEnabled(0));
  EXPECT_TRUE(FileMenuItemsEnabled(1));
  EXPECT_FALSE(SheetCyclingEnabled(1));
  EXPECT_TRUE(SheetCyclingEnabled(2));
}

TEST(MenuRulesTest, PhpItemsNeedSelectionsAndAreAllOffWhenDisabled) {
  TDocumentState state = OneSheet(u'}');
  state.SelectionSpansLines = true;
  // The first argument switches all PHP items; when on, a selection spanning lines enables the tab
  // items and '}' at the caret enables only the open-bracket search.
  const TPhpItemStates on = DecidePhpItems(true, state);
  EXPECT_TRUE(on.PhpTags && on.TabLeft && on.TabRight && on.FindOpenBracket);
  EXPECT_FALSE(on.HtmlToPhp || on.FindCloseBracket);
  const TPhpItemStates off = DecidePhpItems(false, state);
  EXPECT_FALSE(off.PhpTags || off.TabLeft || off.FindOpenBracket);
}

TEST(MenuRulesTest, StartScriptItemOffersTheOtherState) {
  // Images 0 and 23 both give image 19, while 2 gives 20 with its caption.
  for (int image : {0, 23})
    EXPECT_EQ(DecideStartScriptItem(image).ImageIndex, 19);
  EXPECT_EQ(DecideStartScriptItem(2).ImageIndex, 20);
  EXPECT_STREQ(DecideStartScriptItem(2).DefaultCaption, "Always Run The Current File");
}

TEST(MenuRulesTest, DockingRules) {
  EXPECT_FALSE(DockAccepts(TDockBar::ProjectsPanel, TDockSite::Left, false, true));
  EXPECT_TRUE(DockAccepts(TDockBar::ProjectsPanel, TDockSite::Bottom, true, false));
  EXPECT_TRUE(DockAccepts(TDockBar::ExplorerBar, TDockSite::Left, false, false));
  // ExplorerBar takes Left with both flags false but not with both true, yet takes EditLeft with
  // only the first set.
  EXPECT_FALSE(DockAccepts(TDockBar::ExplorerBar, TDockSite::Left, true, true));
  EXPECT_TRUE(DockAccepts(TDockBar::ExplorerBar, TDockSite::EditLeft, true, false));
  EXPECT_FALSE(DockAccepts(TDockBar::ExplorerBar, TDockSite::Top, false, true));
  EXPECT_FALSE(DockAccepts(TDockBar::FileToolbar, TDockSite::EditBottom, false, true));
  EXPECT_TRUE(DockAccepts(TDockBar::RunToolbar, TDockSite::Left, false, true));
  EXPECT_FALSE(DockAccepts(TDockBar::OtherToolbar, TDockSite::Left, false, false));
}

TEST(MenuRulesTest, RestoredThemeDefaultsToOfficeXP) {
  // Both flags false restores OfficeXP; ThemeName gives the name string for a theme.
  EXPECT_EQ(ThemeToRestore(false, false), TMenuTheme::OfficeXP);
  EXPECT_EQ(ThemeToRestore(true, true), TMenuTheme::Standard);
  EXPECT_STREQ(ThemeName(TMenuTheme::OfficeXP), "OfficeXP");
}
