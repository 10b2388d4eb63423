/*
 * Checks the drawing helpers by the calls they make on a RecordingCanvas, which logs each pen,
 * brush, move, line and fill as a string, and once by the pixels they leave on a QImage through
 * QPainterCanvas. The fixture switches system colours to the classic table for each test and back
 * to the application palette afterwards, so named colours such as clWindow resolve to fixed
 * values. FillsOnly cuts a log down to its FillRect calls where only the painted rectangles
 * matter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

#include "editor/paint/EasyDrawing.h"
#include "platform/qt/QPainterCanvas.h"
#include "platform/qt/RecordingCanvas.h"
#include "platform/qt/SystemColors.h"

using testing::ElementsAre;

namespace {

class EasyDrawing : public testing::Test {
protected:
  void SetUp() override { SetSystemColorSource(TSystemColorSource::ClassicTable); }
  void TearDown() override { SetSystemColorSource(TSystemColorSource::ApplicationPalette); }
  RecordingCanvas canvas;
};

// Keeps the log's order and matches by prefix, so fills of every size survive while pen and brush
// changes drop out.
std::vector<std::string> FillsOnly(const std::vector<std::string>& calls) {
  std::vector<std::string> fills;
  for (const std::string& call : calls)
    if (call.starts_with("FillRect"))
      fills.push_back(call);
  return fills;
}

} // namespace

// The expected points show the rule: the x range snaps outward to multiples of six, and each six
// pixels adds three points two pixels apart, with y cycling Bottom-3, Bottom-1, Bottom+1. For
// 7..20 the range becomes 6..24, which is 18 wide, so there are 3*3+1 = 10 points, and with bottom
// 10 the y values are 7, 9 and 11.
TEST_F(EasyDrawing, WaveLineSnapsToASixPixelGridAndAlwaysHasThreeKPlusOnePoints) {
  struct Case {
    const char* picture;
    TRect rect;
    const char* points;
  } cases[] = {
      {"x 7..20 runs 6..24 with 10 points", {7, 0, 20, 10},
       "6,7 8,9 10,11 12,7 14,9 16,11 18,7 20,9 22,11 24,7"},
      {"x 0..6 is short: 4 points", {0, 0, 6, 4}, "0,1 2,3 4,5 6,1"},
      {"x 12..13 is widened to 12..18: 4 points", {12, 20, 13, 30}, "12,27 14,29 16,31 18,27"},
  };
  for (const Case& c : cases) {
    canvas.ClearCalls();
    // The log must start with the pen set to the colour and end with it set back to black at width
    // 1.
    DrawWaveLine(canvas, c.rect, clRed);
    EXPECT_THAT(canvas.Calls(), ElementsAre("SetPen(#ff0000 1 solid)", "PolyBezier(" + std::string(c.points) + ")",
                                            "SetPen(#000000 1 solid)"))
        << c.picture;
  }
}

TEST_F(EasyDrawing, FrameFillsTheRingInFourStripsClippedToTheOuterRectangle) {
  // Outer 20x10 and inner 2..18 by 3..8: the side strips take the full height (2 wide each), the
  // top and bottom strips only the 16 columns between them (3 and 2 high), and the brush is left
  // white.
  DrawFrame(canvas, {0, 0, 20, 10}, {2, 3, 18, 8}, clBlue);
  EXPECT_THAT(canvas.Calls(), ElementsAre("SetBrush(#0000ff solid)", "FillRect(0,0 2x10)", "FillRect(18,0 2x10)",
                                          "FillRect(2,0 16x3)", "FillRect(2,8 16x2)", "SetBrush(#ffffff solid)"));

  canvas.ClearCalls();
  DrawFrame(canvas, {0, 0, 20, 10}, {0, 0, 20, 10}, clBlue);
  EXPECT_THAT(canvas.Calls(), ElementsAre()) << "inner = outer: nothing to fill";

  canvas.ClearCalls();
  // Clipped to 0..20, the inner rectangle leaves zero-width side strips and a bottom strip of
  // height 0, so only the top strip 0..4 is filled.
  DrawFrame(canvas, {0, 0, 20, 10}, {-5, 4, 30, 10}, clBlue);
  EXPECT_THAT(FillsOnly(canvas.Calls()), ElementsAre("FillRect(0,0 20x4)")) << "inner wider than outer: only the top";
}

TEST_F(EasyDrawing, DividerDrawsThePenLineRightOfTheColourLineAndLeavesThePenInTheColour) {
  TEasyPen pen;
  pen.SetColor(clGray);
  pen.SetWidth(2);
  // Divider at x 30 over rows 5..9: the pen line goes one pixel right, at 31, and the colour line
  // at 30, both ending at Bottom+1 = 10. The pen keeps width 2 when its colour changes.
  DrawDivider(canvas, {0, 5, 40, 9}, 30, pen, clWhite);
  EXPECT_THAT(canvas.Calls(), ElementsAre("SetPen(#808080 2 solid)", "MoveTo(31,5)", "LineTo(31,10)",
                                          "SetPen(#ffffff 2 solid)", "MoveTo(30,5)", "LineTo(30,10)"));
}

TEST_F(EasyDrawing, GradientFromBlackToBlackIsOneBandLongerThanTheArea) {
  // A green brush set before the log is cleared shows up in the final call, proving the brush in
  // use before is put back.
  canvas.SetBrush(Qt::green);
  canvas.ClearCalls();
  FillGradient(canvas, 30, 8, false, clBlack, clBlack);
  EXPECT_THAT(canvas.Calls(), ElementsAre("SetBrush(#000000 solid)", "FillRect(0,0 31x8)", "SetBrush(#00ff00 solid)"));
}

TEST_F(EasyDrawing, GradientOverTenPixelsBetweenColours255ApartPaintsElevenOnePixelBands) {
  // Ten pixels over a red difference of 255 give one-pixel bands at x 0 to 10. The log ends
  // SetBrush, FillRect, restore, so the end colour's brush is third from last.
  FillGradient(canvas, 10, 4, false, RGBToColor(0, 0, 0), RGBToColor(255, 0, 0));
  const std::vector<std::string> fills = FillsOnly(canvas.Calls());
  ASSERT_EQ(fills.size(), 11u);
  EXPECT_EQ(fills.front(), "FillRect(0,0 1x4)");
  EXPECT_EQ(fills.back(), "FillRect(10,0 1x4)") << "the last band lies just past the area";
  EXPECT_EQ(canvas.Calls()[canvas.Calls().size() - 3], "SetBrush(#ff0000 solid)") << "in exactly the end colour";
}

TEST_F(EasyDrawing, VerticalGradientPaintsBandsTopToBottomOnAnImage) {
  QImage image(4, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The painter lives only in this block, so painting has ended before the pixels are read.
    QPainter painter(&image);
    QPainterCanvas painted(painter);
    FillGradient(painted, 4, 100, true, RGBToColor(200, 0, 0), clBlack);
  }
  EXPECT_EQ(image.pixel(0, 0), qRgb(200, 0, 0));
  // The bottom row is not black: from red 200 the bands step 2 per row, so row 99 holds 200 - 2*99
  // = 2, while the exact end colour falls past the image.
  EXPECT_EQ(image.pixel(3, 99), qRgb(2, 0, 0));
  EXPECT_LT(qRed(image.pixel(0, 60)), qRed(image.pixel(0, 40))) << "darker further down";
}

TEST_F(EasyDrawing, GradientOfAnEmptyAreaDrawsNothing) {
  // A zero width and a negative height each return before even setting a brush, as the empty log
  // shows.
  FillGradient(canvas, 0, 10, false, clBlack, clWhite);
  FillGradient(canvas, 10, -1, true, clBlack, clWhite);
  EXPECT_THAT(canvas.Calls(), ElementsAre());
}

TEST_F(EasyDrawing, InvertColorResolvesSystemColoursFirst) {
  EXPECT_EQ(InvertColor(clBlack), clWhite);
  EXPECT_EQ(InvertColor(RGBToColor(0x12, 0x34, 0x56)), RGBToColor(0xED, 0xCB, 0xA9));
  EXPECT_EQ(InvertColor(clWindow), clBlack) << "the classic window colour is white";
  // With the classic table, clBtnFace resolves to grey 192, which inverts to 63.
  EXPECT_EQ(InvertColor(clBtnFace), RGBToColor(63, 63, 63));
}

TEST_F(EasyDrawing, FixedPitchTestTellsMonospacedFacesFromProportionalOnes) {
  EXPECT_TRUE(IsFixedPitchFont({"Liberation Mono", 13}));
  EXPECT_TRUE(IsFixedPitchFont({"Courier New", 13})) << "resolves to a metric-compatible fixed face";
  EXPECT_FALSE(IsFixedPitchFont({"DejaVu Sans", 13}));
}

TEST_F(EasyDrawing, CeilDivAndMax3) {
  EXPECT_EQ(CeilDiv(10, 5), 2);
  EXPECT_EQ(CeilDiv(11, 5), 3);
  EXPECT_EQ(CeilDiv(0, 5), 0);
  EXPECT_EQ(Max3(1, -4, 3), 3);
}
