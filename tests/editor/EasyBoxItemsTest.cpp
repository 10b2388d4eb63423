/*
 * Tests the table of named colours and the state behind the colour box without a widget. It checks
 * which item a colour selects, how a colour outside the table becomes the trailing Custom entry,
 * and when OnChange fires. A probe counts OnChange calls, so each test can tell whether a change
 * was reported to the owner.
 */
#include "editor/popups/EasyBoxItems.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(EasyBoxItems, NamedColoursFollowTheColourTable) {
  const std::vector<TEasyColorItem>& items = NamedColorItems();
  // The table holds 52 entries, and spot checks at fixed indices pin its order. The set below
  // checks that no two entries share a colour, so a colour can match at most one item.
  ASSERT_EQ(items.size(), 52u);
  EXPECT_EQ(items.front(), (TEasyColorItem{"Black", clBlack}));
  EXPECT_EQ(items[16], (TEasyColorItem{"MoneyGreen", clMoneyGreen}));
  EXPECT_EQ(items[29], (TEasyColorItem{"Default", clDefault}));
  EXPECT_EQ(items[45], (TEasyColorItem{"None", clNoColor}));
  EXPECT_EQ(items.back(), (TEasyColorItem{"WindowText", clWindowText}));
  std::set<TColor> distinct;
  for (const TEasyColorItem& item : items)
    distinct.insert(item.Color);
  EXPECT_EQ(distinct.size(), items.size());

  // clNoColor is captioned Automatic. A system colour outside the table is shown by its constant
  // name, and any other value as $ followed by eight hex digits.
  EXPECT_EQ(ColorItemCaption(clNoColor), "Automatic");
  EXPECT_EQ(ColorItemCaption(clMenuBar), "clMenuBar");
  EXPECT_EQ(ColorItemCaption(0x123456), "$00123456");
}

// Wraps the state so OnChange calls are counted. The lambda captures this, so a copied probe would
// still count into the original.
struct ColorBoxProbe {
  TEasyColorBoxState State;
  int Changes = 0;
  ColorBoxProbe() {
    State.OnChange = [this] { ++Changes; };
  }
};

TEST(EasyColorBoxState, StartsWithBlackSelectedAndCustomLast) {
  ColorBoxProbe box;
  // 53 is the 52 named items plus the Custom entry, which starts out holding black.
  EXPECT_EQ(box.State.Items().size(), 53u);
  EXPECT_EQ(box.State.Items().back(), (TEasyColorItem{"Custom", clBlack}));
  EXPECT_EQ(box.State.ItemIndex(), 0);
  EXPECT_EQ(box.State.SelectedColor(), clBlack);
}

TEST(EasyColorBoxState, ANamedColourSelectsItsItem) {
  ColorBoxProbe box;
  box.State.SetSelectedColor(clInfoBk);
  // clInfoBk sits at index 39. Selecting a listed colour in code reports no change, so Changes
  // stays 0 below.
  EXPECT_EQ(box.State.ItemIndex(), 39);
  EXPECT_EQ(box.State.SelectedColor(), clInfoBk);
  box.State.SetSelectedColor(clNoColor);
  EXPECT_EQ(box.State.Items()[static_cast<std::size_t>(box.State.ItemIndex())].Text, "None");
  EXPECT_EQ(box.Changes, 0);
}

TEST(EasyColorBoxState, AnotherColourBecomesTheCustomEntry) {
  ColorBoxProbe box;
  // 0x123456 matches no named item, so it goes into the Custom entry at index 52. This path
  // reports one change.
  box.State.SetSelectedColor(0x123456);
  EXPECT_EQ(box.State.ItemIndex(), 52);
  EXPECT_EQ(box.State.Items().back().Color, 0x123456);
  EXPECT_EQ(box.State.SelectedColor(), 0x123456);
  EXPECT_EQ(box.State.CustomColor(), 0x123456);
  EXPECT_EQ(box.Changes, 1);

  // Without custom colours nothing is selected and the colour reads -1.
  ColorBoxProbe plain;
  // With the Custom entry dropped, an unlisted colour leaves no item selected, reads back as
  // clNoColor and reports nothing.
  plain.State.SetUseCustomColor(false);
  plain.State.SetSelectedColor(0x123456);
  EXPECT_EQ(plain.State.ItemIndex(), -1);
  EXPECT_EQ(plain.State.SelectedColor(), clNoColor);
  EXPECT_EQ(plain.State.Items().size(), 52u);
  EXPECT_EQ(plain.Changes, 0);
}

TEST(EasyColorBoxState, SwitchingCustomColoursOffWhileCustomIsShownShowsBlack) {
  ColorBoxProbe box;
  // While the Custom entry exists, setting a custom colour also selects that entry.
  box.State.SetCustomColor(0x00FF80);
  ASSERT_EQ(box.State.ItemIndex(), 52);
  // Removing the entry that is selected falls back to index 0, which is black.
  box.State.SetUseCustomColor(false);
  EXPECT_EQ(box.State.Items().size(), 52u);
  EXPECT_EQ(box.State.ItemIndex(), 0);
  EXPECT_EQ(box.State.SelectedColor(), clBlack);

  // A named colour stays selected, and switching back on appends the remembered custom colour.
  box.State.SetSelectedColor(clRed);
  box.State.SetUseCustomColor(true);
  EXPECT_EQ(box.State.Items().back(), (TEasyColorItem{"Custom", 0x00FF80}));
  EXPECT_EQ(box.State.SelectedColor(), clRed);
  box.State.SetUseCustomColor(false);
  EXPECT_EQ(box.State.SelectedColor(), clRed);
}

TEST(EasyColorBoxState, CustomColourWithoutCustomEntryIsOnlyRemembered) {
  ColorBoxProbe box;
  box.State.SetUseCustomColor(false);
  // With the entry off, the value is stored for later, but nothing is selected or reported.
  box.State.SetCustomColor(0x111111);
  EXPECT_EQ(box.State.CustomColor(), 0x111111);
  EXPECT_EQ(box.State.SelectedColor(), clBlack);
  EXPECT_EQ(box.Changes, 0);
}

TEST(EasyColorBoxState, APickSetsTheColourAndTellsTheOwner) {
  ColorBoxProbe box;
  // Pick stands for a user choice, and both calls report a change, unlike the setters. Index 9 is
  // clRed, and index -1 selects nothing and reads as clNoColor.
  box.State.Pick(9);
  EXPECT_EQ(box.State.SelectedColor(), clRed);
  box.State.Pick(-1);
  EXPECT_EQ(box.State.SelectedColor(), clNoColor);
  EXPECT_EQ(box.State.ItemIndex(), -1);
  EXPECT_EQ(box.Changes, 2);
  // Setting the colour again re-selects it even though the value did not change.
  box.State.SetSelectedColor(clNoColor);
  // Index 45 is the None item, whose colour is clNoColor.
  EXPECT_EQ(box.State.ItemIndex(), 45);
}

} // namespace
