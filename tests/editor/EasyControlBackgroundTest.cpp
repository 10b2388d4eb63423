/*
 * Tests the control background. It covers when it can paint, how it draws centred and tiled
 * pictures onto a recording canvas, and how it prepares its picture for stretch and gradient. It
 * also checks that update brackets and Assign limit rebuilds, and how settings are streamed. A
 * recording owner supplies the window, the brush and an invalidation count, and the classic colour
 * table keeps system colours fixed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "editor/paint/EasyControlBackground.h"
#include "platform/qt/RecordingCanvas.h"
#include "platform/qt/SystemColors.h"
#include "tests/editor/RecordingOptionsOwner.h"

using testing::ElementsAre;

namespace {

// Counts how often the picture is prepared.
class CountingBackground : public TEasyControlBackground {
public:
  using TEasyControlBackground::TEasyControlBackground;
  // Counts the calls and still builds the picture, so a test can tell how many rebuilds a change
  // causes.
  void UpdateBuffer() override {
    ++Updates;
    TEasyControlBackground::UpdateBuffer();
  }
  int Updates = 0;
};

QImage Picture(int width, int height, QColor color = Qt::red) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

class EasyControlBackgroundTest : public testing::Test {
protected:
  void SetUp() override { SetSystemColorSource(TSystemColorSource::ClassicTable); }
  void TearDown() override { SetSystemColorSource(TSystemColorSource::ApplicationPalette); }
  RecordingOptionsOwner owner;
  RecordingCanvas canvas;
};

} // namespace

// Painting needs an owner window and something to show. Gradients need no picture, stretch and
// tile need one, and bgNone paints nothing even with a picture.
TEST_F(EasyControlBackgroundTest, CanPaintNeedsAnAreaAndSomethingToShow) {
  struct Case {
    const char* picture;
    TEasyBackgroundOption option;
    QImage bitmap;
    bool hasWindow;
    bool expected;
  } cases[] = {
      {"none", bgNone, Picture(4, 4), true, false},
      {"gradient without a picture", bgHorzGradient, {}, true, true},
      {"vertical gradient", bgVertGradient, {}, true, true},
      {"stretch with a picture", bgStretch, Picture(4, 4), true, true},
      {"stretch without a picture", bgStretch, {}, true, false},
      {"tile without a picture", bgTile, {}, true, false},
      {"gradient before the window exists", bgHorzGradient, {}, false, false},
  };
  for (const Case& c : cases) {
    owner.HasWindow = c.hasWindow;
    TEasyControlBackground background(&owner);
    background.SetBitmap(c.bitmap);
    background.SetOption(c.option);
    EXPECT_EQ(background.CanPaint(), c.expected) << c.picture;
  }
}

TEST_F(EasyControlBackgroundTest, CentredPictureLargerThanTheAreaIsCutOnAllSides) {
  TEasyControlBackground background(&owner);
  // The owner's brush fills the area first. The 80 x 50 picture in a 60 x 40 area is then offset
  // by half the difference: (60 - 80) / 2 = -10 and (40 - 50) / 2 = -5.
  owner.Brush.SetColor(clYellow);
  background.SetBitmap(Picture(80, 50));
  background.SetOption(bgCenter);
  background.PaintPicture(canvas, {0, 0, 60, 40});
  EXPECT_THAT(canvas.Calls(), ElementsAre("SetBrush(#ffff00 solid)", "FillRect(0,0 60x40)",
                                          "DrawImage(-10,-5 80x50 from 80x50 0,0 80x50)"));
}

TEST_F(EasyControlBackgroundTest, TilesReachOneRowAndOneColumnBeyondTheArea) {
  TEasyControlBackground background(&owner);
  background.SetBitmap(Picture(25, 30));
  background.SetOption(bgTile);
  // Tiles start at 0,0 in steps of the picture size and go one step past the area, drawn column by
  // column. For width 50 that gives columns at 0, 25 and 50, and for height 40 rows at 0, 30 and
  // 60.
  background.PaintPicture(canvas, {0, 0, 50, 40});
  std::vector<std::string> targets;
  for (const std::string& call : canvas.Calls())
    targets.push_back(call.substr(0, call.find(" from")));
  EXPECT_THAT(targets, ElementsAre("DrawImage(0,0 25x30", "DrawImage(0,30 25x30", "DrawImage(0,60 25x30",
                                   "DrawImage(25,0 25x30", "DrawImage(25,30 25x30", "DrawImage(25,60 25x30",
                                   "DrawImage(50,0 25x30", "DrawImage(50,30 25x30", "DrawImage(50,60 25x30"));
}

TEST_F(EasyControlBackgroundTest, PreparedPictureHasThePaintRectanglesSizeAndContent) {
  TEasyControlBackground background(&owner);
  background.SetBitmap(Picture(10, 10, Qt::blue));
  background.SetOption(bgStretch);
  // The picture takes the size of the paint rectangle the recording owner gives, 60 x 40, and the
  // stretched 10 x 10 blue picture fills it to the last pixel.
  ASSERT_EQ(background.Picture().size(), QSize(60, 40));
  EXPECT_EQ(background.Picture().pixel(59, 39), QColor(Qt::blue).rgb());
  EXPECT_GT(owner.Invalidations, 0);

  background.SetOption(bgHorzGradient);
  background.SetGradientStartColor(clWhite);
  EXPECT_EQ(background.Picture().pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(background.Picture().pixel(59, 20), qRgb(5, 5, 5)) << "255 - 59 * 255 / 60, truncated";
}

TEST_F(EasyControlBackgroundTest, StretchWithAnEmptyBitmapOnlyInvalidatesTheOwner) {
  CountingBackground background(&owner);
  background.SetOption(bgStretch);
  EXPECT_EQ(background.Updates, 0);
  EXPECT_TRUE(background.Picture().isNull());
  // With no bitmap, stretch builds no picture, yet the owner is still invalidated twice.
  EXPECT_EQ(owner.Invalidations, 2) << "once from the change, once from the option setter";
}

TEST_F(EasyControlBackgroundTest, AssigningRebuildsThePictureOnce) {
  // A null owner is accepted for a background that only carries settings.
  TEasyControlBackground source(nullptr);
  source.SetBitmap(Picture(8, 8));
  source.SetOption(bgTile);
  source.SetGradientStartColor(clRed);
  source.SetGradientEndColor(clWhite);

  CountingBackground target(&owner);
  target.Assign(source);
  // Assign copies every setting but rebuilds the picture once, not once per setting.
  EXPECT_EQ(target.Updates, 1);
  EXPECT_EQ(target.Option(), bgTile);
  EXPECT_EQ(target.GradientStartColor(), clRed);
  EXPECT_EQ(target.GradientEndColor(), clWhite);
  EXPECT_EQ(target.Bitmap(), source.Bitmap());

  // With nested brackets, only the outermost EndUpdate applies the pending change.
  target.BeginUpdate();
  target.BeginUpdate();
  target.SetGradientEndColor(clBlack);
  target.EndUpdate();
  EXPECT_EQ(target.Updates, 1) << "an inner bracket applies nothing";
  target.EndUpdate();
  EXPECT_EQ(target.Updates, 2);
}

TEST_F(EasyControlBackgroundTest, WithoutAWindowThePaintRectangleIsEmpty) {
  owner.HasWindow = false;
  TEasyControlBackground background(&owner);
  // Without a window the paint rectangle is empty, so even a gradient prepares no picture.
  EXPECT_EQ(background.GetPaintRect(), (TRect{0, 0, 0, 0}));
  background.SetOption(bgVertGradient);
  EXPECT_TRUE(background.Picture().isNull());
}

TEST_F(EasyControlBackgroundTest, StreamsItsSettingsWithThePictureAndReadsThemBack) {
  TEasyControlBackground source(nullptr);
  QImage image = Picture(3, 2, Qt::green);
  image.setPixel(1, 1, qRgb(1, 2, 3));
  source.SetBitmap(image);
  source.SetOption(bgCenter);
  source.SetGradientEndColor(clWindow);

  TEasyControlBackground copy(nullptr);
  // Round-trips the settings through bytes into a fresh background. The start colour, never set on
  // the source, reads back as clBlue.
  ReadPersistent(WritePersistent(source), copy);
  EXPECT_EQ(copy.Option(), bgCenter);
  EXPECT_EQ(copy.GradientStartColor(), clBlue);
  EXPECT_EQ(copy.GradientEndColor(), clWindow);
  // Compared after conversion, since the image read back may use another pixel format.
  EXPECT_EQ(copy.Bitmap().convertToFormat(QImage::Format_RGB32), image);

  TEasyControlBackground plain(nullptr);
  std::vector<std::string> names;
  for (const TEasyStreamProperty& p : PropertiesToStream(plain))
    names.push_back(p.Name);
  EXPECT_THAT(names, ElementsAre()) << "a background left at its defaults stores nothing";
}

TEST_F(EasyControlBackgroundTest, AStreamWithADamagedPictureChangesNothing) {
  TEasyControlBackground source(nullptr);
  source.SetBitmap(Picture(2, 2));
  source.SetOption(bgTile);
  std::string bytes = WritePersistent(source);
  // Flips two bytes inside the picture's PNG data so the image cannot be read back.
  const std::size_t png = bytes.find("PNG");
  ASSERT_NE(png, std::string::npos);
  bytes[png + 20] ^= 0x55;
  bytes[png + 21] ^= 0x55;

  TEasyControlBackground target(nullptr);
  // The read throws and leaves the target unchanged, with no bitmap and option bgNone.
  EXPECT_THROW(ReadPersistent(bytes, target), EEasyStreamError);
  EXPECT_TRUE(target.Bitmap().isNull());
  EXPECT_EQ(target.Option(), bgNone);
}
