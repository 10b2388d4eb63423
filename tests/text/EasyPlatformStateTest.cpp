/*
 * Tests process-wide platform state: a shift-key reader that can be installed and removed, and
 * screen metrics that default to 96 pixels per inch until set. Because the state is global, each
 * test puts back what it changes.
 */
#include <gtest/gtest.h>

#include "text/settings/EasyPlatformState.h"

TEST(EasyPlatformState, KeyboardStateComesFromTheInstalledReader) {
  // With no reader installed, the key state is 0 and Alt reads as released.
  EXPECT_EQ(GetShiftKeysState(), 0);
  EXPECT_FALSE(IsAltPressed());
  SetShiftKeysReader([] { return TShiftState(ssAlt | ssCtrl | ssLeft); });
  // ssLeft is dropped, so only the key bits are reported.
  EXPECT_EQ(GetShiftKeysState(), ssAlt | ssCtrl) << "mouse buttons are not keys";
  EXPECT_TRUE(IsAltPressed());
  // Passing nullptr removes the reader, so later tests see 0 again.
  SetShiftKeysReader(nullptr);
  EXPECT_EQ(ShiftStateToInt(ssShift | ssCtrl), 5);
}

TEST(EasyPlatformState, ScreenValuesDefaultUntilSet) {
  EXPECT_EQ(ScreenInfo().PixelsPerInchX, 96);
  const TEasyScreenInfo saved = ScreenInfo();
  SetScreenInfo({120, 144, false});
  EXPECT_EQ(ScreenInfo().PixelsPerInchY, 144);
  EXPECT_FALSE(ScreenInfo().MoreThan8BitsPerPixel);
  // Restores the saved values so later tests see the defaults.
  SetScreenInfo(saved);
}
