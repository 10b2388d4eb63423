/*
 * Paints colour, pen and brush items into a 120 x 30 image and reads back pixels to pin their
 * layout. Magenta marks pixels the painter never touched. The fixture switches system colours to
 * the classic table so system colours resolve to fixed RGB values, and restores the application
 * palette afterwards.
 */
#include "editor/popups/EasyBoxPaint.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <set>

#include "platform/qt/Canvas.h"
#include "platform/qt/SystemColors.h"

namespace {

const QColor kBackground(0x20, 0x40, 0x60);
// Background and text colours handed to every paint call. The text colour is white, so written
// text can be found by its lightness.
const TEasyBoxItemColors kColors{kBackground, Qt::white};
// An item at (10, 5), 100 x 16: right edge 110, bottom 21.
const QRect kItem(10, 5, 100, 16);

class EasyBoxPaint : public ::testing::Test {
protected:
  // SetUp and TearDown must pair up. The colour source is a global setting, and leaving the
  // classic table on would change system colour results in later tests.
  void SetUp() override { SetSystemColorSource(TSystemColorSource::ClassicTable); }
  void TearDown() override { SetSystemColorSource(TSystemColorSource::ApplicationPalette); }

  template <class Paint>
  QImage Render(Paint paint) {
    QImage image(120, 30, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    paint(painter);
    return image;
  }
  static QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }
};

TEST_F(EasyBoxPaint, ColourItemShowsAFramedSwatchBesideItsName) {
  const QImage image = Render([](QPainter& p) { PaintColorBoxItem(p, kItem, clRed, kColors); });
  // The whole item rectangle takes the background, and the swatch frame starts two pixels in, at x
  // 12.
  EXPECT_EQ(At(image, 10, 5), kBackground);
  EXPECT_EQ(At(image, 11, 10), kBackground);
  // Frame from x 12 to 39 and y 6 to 19, red inside.
  EXPECT_EQ(At(image, 12, 10), QColor(Qt::black));
  EXPECT_EQ(At(image, 39, 10), QColor(Qt::black));
  EXPECT_EQ(At(image, 20, 6), QColor(Qt::black));
  EXPECT_EQ(At(image, 20, 19), QColor(Qt::black));
  EXPECT_EQ(At(image, 13, 7), QColor(Qt::red));
  EXPECT_EQ(At(image, 38, 18), QColor(Qt::red));
  // Right of the frame (x 40) and below it (y 20), the background shows again.
  EXPECT_EQ(At(image, 40, 10), kBackground);
  EXPECT_EQ(At(image, 20, 20), kBackground);
  EXPECT_EQ(At(image, 5, 10), QColor(Qt::magenta)) << "nothing outside the item";

  // No screen colour: the frame keeps the background inside.
  const QImage none = Render([](QPainter& p) { PaintColorBoxItem(p, kItem, clNoColor, kColors); });
  EXPECT_EQ(At(none, 20, 12), kBackground);
  // A system colour is resolved: tooltip background.
  const QImage info = Render([](QPainter& p) { PaintColorBoxItem(p, kItem, clInfoBk, kColors); });
  // This is the tooltip background's value in the classic table selected in SetUp.
  EXPECT_EQ(At(info, 20, 12), QColor(255, 255, 225));
}

TEST_F(EasyBoxPaint, PenItemDrawsItsStyleAcrossTheMiddle) {
  // The middle row of the item: (top 5 + bottom 21) / 2 = 13.
  const int y = (5 + 21) / 2;
  const auto blackPixels = [&](const QImage& image) {
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
      count += At(image, x, y) == QColor(Qt::black);
    return count;
  };
  // Style 0 draws a solid line from x 12 to x 107, that is 96 pixels, leaving two pixels free at
  // each side of the 10 to 110 item. The row above stays background, so the line is one pixel
  // thick.
  const QImage solid = Render([](QPainter& p) { PaintPenStyleItem(p, kItem, 0, kColors); });
  EXPECT_EQ(At(solid, 12, y), QColor(Qt::black));
  EXPECT_EQ(At(solid, 107, y), QColor(Qt::black));
  EXPECT_EQ(At(solid, 108, y), kBackground);
  EXPECT_EQ(At(solid, 11, y), kBackground);
  EXPECT_EQ(blackPixels(solid), 96);
  EXPECT_EQ(At(solid, 50, y - 1), kBackground);

  const QImage dash = Render([](QPainter& p) { PaintPenStyleItem(p, kItem, static_cast<int>(TEasyPenStyle::psDash), kColors); });
  // A dashed line only has to be broken, so only a range is checked.
  EXPECT_GT(blackPixels(dash), 20);
  EXPECT_LT(blackPixels(dash), 96);
  // The alternate style lights half of the 96 pixels, which is 48.
  const QImage alternate =
      Render([](QPainter& p) { PaintPenStyleItem(p, kItem, static_cast<int>(TEasyPenStyle::psAlternate), kColors); });
  EXPECT_EQ(blackPixels(alternate), 48);
  const QImage clear = Render([](QPainter& p) { PaintPenStyleItem(p, kItem, static_cast<int>(TEasyPenStyle::psClear), kColors); });
  EXPECT_EQ(blackPixels(clear), 0);
}

TEST_F(EasyBoxPaint, BrushItemFillsASampleWithItsStyle) {
  // Collects the distinct colours one pixel inside the sample's frame, x 13 to 40 and y 8 to 17.
  const auto inside = [&](const QImage& image) {
    std::set<QRgb> colours;
    for (int x = 13; x <= 40; ++x)
      for (int y = 8; y <= 17; ++y)
        colours.insert(image.pixel(x, y));
    return colours;
  };
  const QImage solid = Render([](QPainter& p) { PaintBrushStyleItem(p, kItem, 0, kColors); });
  EXPECT_EQ(inside(solid), (std::set<QRgb>{QColor(Qt::black).rgb()}));
  // The sample spans x 12 to 41 and y 7 to 18.
  EXPECT_EQ(At(solid, 42, 12), kBackground);
  EXPECT_EQ(At(solid, 20, 19), kBackground);

  // The name is written after the sample, in the text colour.
  bool written = false;
  for (int x = 44; x < 110 && !written; ++x)
    for (int y = 7; y < 21 && !written; ++y)
      written = At(solid, x, y).lightness() > 200;
  EXPECT_TRUE(written);

  // Style 1 leaves the inside showing the classic tooltip colour rather than the item background,
  // while the frame at x 12 stays black.
  const QImage clear = Render([](QPainter& p) { PaintBrushStyleItem(p, kItem, 1, kColors); });
  EXPECT_EQ(inside(clear), (std::set<QRgb>{QColor(255, 255, 225).rgb()}));
  EXPECT_EQ(At(clear, 12, 12), QColor(Qt::black));

  // Style 2 leaves exactly two colours inside: black lines over the item background.
  const QImage hatched = Render([](QPainter& p) { PaintBrushStyleItem(p, kItem, 2, kColors); });
  EXPECT_EQ(inside(hatched), (std::set<QRgb>{QColor(Qt::black).rgb(), kBackground.rgb()}));
}

} // namespace
