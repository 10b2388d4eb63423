/*
 * Checks how a shortcut made of a virtual key and shift state turns into display text, modifiers
 * first, and back into a key stroke.
 */
#include <gtest/gtest.h>

#include "platform/core/ShortCuts.h"

namespace {

TEST(ShortCuts, TextNamesModifiersInOrderThenTheKey) {
  const struct {
    TShortCut ShortCut;
    const char* Text;
  } cases[] = {
      {scNone, ""},
      {ShortCut(vkFunction(24), ssShift | ssCtrl | ssAlt), "Shift+Ctrl+Alt+F24"},
      {ShortCut(vkDigit(7), ssAlt), "Alt+7"},
      {ShortCut(vkNumpad0 + 3, 0), "Num 3"},
      {ShortCut(vkPrior, ssCtrl), "Ctrl+PgUp"},
      {ShortCut(vkOem4, ssCtrl), "Ctrl+["},
      {ShortCut(vkMultiply, 0), "Num *"},
      {ShortCut(0xFF, ssCtrl), ""}, // a key without a name gives no text rather than a bare "Ctrl+"
      {static_cast<TShortCut>(ShortCut(vkReturn, 0) | scCtrl), "Ctrl+Enter"},
  };
  // Compared as UTF-8; the shortcut in hex labels a failing case.
  for (const auto& c : cases)
    EXPECT_EQ(WideToUtf8(ShortCutToText(c.ShortCut)), c.Text) << std::hex << c.ShortCut;
}

TEST(ShortCuts, KeyAndModifiersRoundTrip) {
  const TShiftState shifts[] = {0, ssShift, ssCtrl | ssAlt, ssShift | ssCtrl | ssAlt};
  for (const TShiftState shift : shifts) {
    // ssLeft is added to every shortcut and must not appear in the stroke, which keeps only Shift,
    // Ctrl and Alt.
    const TKeyStroke stroke = ShortCutToKey(ShortCut(vkDelete, static_cast<TShiftState>(shift | ssLeft)));
    EXPECT_EQ(stroke, (TKeyStroke{vkDelete, shift})) << int(shift);
  }
}

} // namespace
