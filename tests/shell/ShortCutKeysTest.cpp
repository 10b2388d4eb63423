/*
 * Checks how stored shortcuts become Qt key sequences, and how a scheme command gets its caption
 * and shortcut from a command name.
 */
#include <gtest/gtest.h>

#include "shell/settings/ShortCutKeys.h"

TEST(ShortCutKeysTest, ConvertsKeysAndModifiers) {
  EXPECT_EQ(ShortCutToKeySequence(ShortCut('Z', ssCtrl)), QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(ShortCutToKeySequence(ShortCut(vkF1 + 2, ssShift | ssAlt)), QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_F3));
  EXPECT_EQ(ShortCutToKeySequence(ShortCut(vkInsert, ssShift)), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
  EXPECT_TRUE(ShortCutToKeySequence(scNone).isEmpty());
  // BRIEF's Num - and Num + must not take the main keyboard's minus and plus, which type.
  EXPECT_EQ(ShortCutToKeySequence(ShortCut(vkSubtract, 0)), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
  EXPECT_EQ(ShortCutToKeySequence(ShortCut(vkAdd, 0)), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
  // The main keyboard's minus takes no keypad modifier, unlike vkSubtract above, so Ctrl with it
  // stays a separate key from Num -.
  EXPECT_EQ(ShortCutToKeySequence(ShortCut(vkOemMinus, ssCtrl)), QKeySequence(Qt::CTRL | Qt::Key_Minus));
}

TEST(ShortCutKeysTest, SchemeCommandSplitsCaptionAndShortCut) {
  const TSchemeCommand undo = SchemeCommand(0, "Undo", "fallback");
  EXPECT_EQ(undo.Caption, "Undo");
  EXPECT_EQ(undo.ShortCut, QKeySequence(Qt::CTRL | Qt::Key_Z));
  // An unknown name falls back to the given caption and gets an empty shortcut.
  const TSchemeCommand unknown = SchemeCommand(0, "NoSuchCommand", "Kept");
  EXPECT_EQ(unknown.Caption, "Kept");
  EXPECT_TRUE(unknown.ShortCut.isEmpty());
}
