/*
 * Checks how FontDescription becomes a QFont: points and pixels are converted at the screen's
 * resolution, Windows face names fall back to metric-compatible faces, a fixed-pitch request
 * always gets a fixed face, and style bits carry through. The tests assume the offscreen
 * platform's 96 pixels per inch.
 */
#include <gtest/gtest.h>

#include <QFontInfo>

#include "platform/qt/FontDescription.h"

TEST(FontDescription, PointSizesBecomePixelsAtScreenResolution) {
  ASSERT_EQ(ScreenPixelsPerInch(), 96); // the offscreen platform
  // At 96 dpi one point is 96/72 pixels: 10 pt gives 13.33, expected as 13, and 9 pt gives exactly
  // 12.
  EXPECT_EQ(PointsToPixels(10), 13);
  EXPECT_EQ(PointsToPixels(9), 12);
  // 13 px is 9.75 pt, expected as 10, so the conversion rounds rather than truncates.
  EXPECT_EQ(PixelsToPoints(13), 10);
  const QFont font = MakeQFont({"DejaVu Sans Mono", PointsToPixels(10)});
  EXPECT_EQ(font.pixelSize(), 13);
  // MakeQFont turns kerning off on every font it builds.
  EXPECT_FALSE(font.kerning());
}

TEST(FontDescription, MissingWindowsFacesResolveToMetricCompatibleOnes) {
  struct Case { const char* requested; const char* resolved; bool fixed; };
  const Case cases[] = {
      {"Courier New", "Liberation Mono", true},
      {"courier new", "Liberation Mono", true},
      {"Arial", "Liberation Sans", false},
      {"Times New Roman", "Liberation Serif", false},
      {"DejaVu Sans Mono", "DejaVu Sans Mono", true},
  };
  for (const Case& c : cases) {
    const QFontInfo info(MakeQFont({c.requested, 13}));
    EXPECT_EQ(info.family().toStdString(), c.resolved) << c.requested;
    EXPECT_EQ(info.fixedPitch(), c.fixed) << c.requested;
  }
}

TEST(FontDescription, FixedPitchRequestNeverEndsOnProportionalFace) {
  for (const char* name : {"No Such Face At All", "Lucida Console", "DejaVu Sans"}) {
    // Whether the name is unknown, an absent fixed face or a present proportional one, the fpFixed
    // pitch must still yield a fixed-pitch face.
    const QFontInfo info(MakeQFont({name, 13, 0, TFontPitch::fpFixed}));
    EXPECT_TRUE(info.fixedPitch()) << name << " became " << info.family().toStdString();
  }
}

TEST(FontDescription, StyleBitsReachTheFont) {
  const QFont font = MakeQFont({"Liberation Sans", 20, fsBold | fsItalic | fsUnderline | fsStrikeOut});
  EXPECT_TRUE(font.bold());
  EXPECT_TRUE(font.italic());
  EXPECT_TRUE(font.underline());
  EXPECT_TRUE(font.strikeOut());
  EXPECT_EQ(font.pixelSize(), 20);
}
