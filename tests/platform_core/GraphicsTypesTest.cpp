// Stored colour values: system colours, no colour, and their text.
#include <gtest/gtest.h>

#include "platform/core/GraphicsTypes.h"

namespace {

// A system colour has 0xFF in its top byte and its index below it, so clBtnFace gives index 15.
// clNoColor and RGB colours such as clWhite fail the check.
TEST(GraphicsTypes, SystemColoursCarryTheHighByteAndNoColourIsNotOne) {
  EXPECT_EQ(static_cast<std::uint32_t>(clWindow), 0xFF000005u);
  EXPECT_EQ(static_cast<std::uint32_t>(clInactiveCaptionText), 0xFF000013u);
  EXPECT_TRUE(IsSystemColor(clBtnFace));
  EXPECT_EQ(SystemColorIndex(clBtnFace), 15);
  EXPECT_FALSE(IsSystemColor(clNoColor));
  EXPECT_FALSE(IsSystemColor(clWhite));
  // Red sits in the lowest byte and blue in the third, so red 0x12, green 0x34, blue 0x56 pack to
  // 0x563412.
  EXPECT_EQ(RGBToColor(0x12, 0x34, 0x56), 0x563412);
  EXPECT_EQ(ColorBlue(clNavy), 0x80);
}

TEST(GraphicsTypes, ColoursReadBackFromTheirText) {
  struct Case {
    const char* Text;
    TColor Color;
    const char* Written;
  };
  const Case cases[] = {
      {"clBlack", clBlack, "clBlack"},
      {"CLWINDOWTEXT", clWindowText, "clWindowText"},
      {" clNone ", clNoColor, "clNone"},
      {"$00123456", 0x123456, "$00123456"},
      {"$FF000005", clWindow, "clWindow"},
      {"-1", clNoColor, "clNone"},
      {"8421504", clGray, "clGray"},
      {"$FF0000FF", static_cast<TColor>(0xFF0000FFu), "$FF0000FF"},
  };
  // Each text must parse to its colour, and the colour must write back as the canonical text.
  // Names are trimmed and case-insensitive, and a system value with no name stays hex.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(StringToColor(c.Text), c.Color);
    EXPECT_EQ(ColorToString(c.Color), c.Written);
  }
  // Empty text, unknown names, a $ with no digits or bad digits, trailing junk, and numbers beyond
  // 32 bits either way all give no value.
  for (const char* bad : {"", "clBlackish", "$", "$1G", "12x", "4294967296", "-2147483649"})
    EXPECT_EQ(StringToColor(bad), std::nullopt) << bad;
}

} // namespace
