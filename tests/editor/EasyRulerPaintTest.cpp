/*
 * Tests PaintRuler by recording every canvas call as a string on a RecordingCanvas, keeping only
 * the calls of interest and comparing them in order with expected sequences. The fixture switches
 * system colours to the classic table before each test and back to the application palette after
 * it, so brush and pen colours show up as the fixed hex values listed below. The cases cover the
 * horizontal page band, margins and frame, text placed on its marks, the vertical ruler, marker
 * polygons with a table grip, and the guide line's geometry and painting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/gutter/EasyRulerPaint.h"
#include "platform/qt/RecordingCanvas.h"
#include "platform/qt/SystemColors.h"

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

namespace {

// Classic colours: window #ffffff, window text #000000, button face #c0c0c0, button shadow #808080.
class EasyRulerPaint : public testing::Test {
protected:
  // Without the classic table the hex colours in the expected strings would depend on the running
  // platform's palette; TearDown restores the palette so later tests see the normal colours.
  void SetUp() override { SetSystemColorSource(TSystemColorSource::ClassicTable); }
  void TearDown() override { SetSystemColorSource(TSystemColorSource::ApplicationPalette); }

  // The calls that start with one of Prefixes.
  std::vector<std::string> Calls(std::initializer_list<const char*> prefixes) const {
    // Output keeps the canvas's recording order; a call starting with more than one of the
    // prefixes would be pushed once per matching prefix.
    std::vector<std::string> out;
    for (const std::string& call : canvas.Calls())
      for (const char* prefix : prefixes)
        if (call.starts_with(prefix))
          out.push_back(call);
    return out;
  }

  RecordingCanvas canvas;
  // The same font paints the ruler and is later set on the canvas to measure text, so expected
  // text positions follow the real font metrics.
  const FontDescription font = FontDescription{"Liberation Serif", 9};
};

} // namespace

TEST_F(EasyRulerPaint, HorizontalRulerPaintsPageMarginsThenFrameAroundThePageBand) {
  TEasyRulerModel ruler;
  ruler.SetOptions(rsSnapToUnits);
  ruler.SetScaleStart(20);
  ruler.SetScaleEnd(380);
  ruler.SetLeftMargin(30);
  ruler.SetRightMargin(40);
  // Worked numbers: the left margin starts at scale start 20 and is 30 wide, so its inner edge is
  // the 2-pixel strip at 20+30-2=48; the right margin runs from 380-40=340 to 380 with its inner
  // edge at 340. The frame then covers the top 5 rows, rows 18 to 25, and the grey areas 0..20 and
  // 380..400 outside the scale.
  PaintRuler(canvas, ruler, font);
  EXPECT_THAT(Calls({"SetBrush", "FillRect"}),
              ElementsAre("SetBrush(#ffffff solid)", "FillRect(0,0 400x25)",             // page
                          "SetBrush(#808080 solid)", "FillRect(20,0 30x25)",             // left margin
                          "SetBrush(#c0c0c0 solid)", "FillRect(48,0 2x25)",              // its inner edge
                          "SetBrush(#808080 solid)", "FillRect(340,0 40x25)",            // right margin
                          "SetBrush(#c0c0c0 solid)", "FillRect(340,0 2x25)",             // its inner edge
                          "SetBrush(#c0c0c0 solid)", "FillRect(0,0 400x5)",              // frame: top
                          "SetBrush(#c0c0c0 solid)", "FillRect(0,18 400x7)",             // bottom
                          "SetBrush(#c0c0c0 solid)", "FillRect(0,0 20x25)",              // before the scale
                          "SetBrush(#c0c0c0 solid)", "FillRect(380,0 20x25)"));          // after it
  EXPECT_EQ(canvas.CurrentState().BrushColor, QColor(Qt::white)) << "canvas state restored";
}

TEST_F(EasyRulerPaint, MarkTextIsCentredOnItsMarkWithoutBackground) {
  TEasyRulerModel ruler;
  ruler.SetOptions(rsSnapToUnits);
  PaintRuler(canvas, ruler, font);
  const std::vector<std::string> texts = Calls({"TextOut"});
  canvas.SetFont(font);
  // Half widths use integer division, so text is placed at mark minus half its width rounded down;
  // a 7-pixel "1" would start at 38-3=35.
  const int one = canvas.TextWidth("1") / 2;
  const int bar = canvas.TextWidth("|") / 2;
  EXPECT_THAT(texts, Contains("TextOut(" + std::to_string(38 - one) + ",6 \"1\")"));
  EXPECT_THAT(texts, Contains("TextOut(" + std::to_string(19 - bar) + ",6 \"|\")"));
  // A transparent background mode lets the grey and white bands show through behind the mark text.
  EXPECT_THAT(canvas.Calls(), Contains("SetBackgroundMode(transparent)"));
  EXPECT_THAT(canvas.Calls(), Not(Contains(testing::StartsWith("SetTextEscapement"))));
}

TEST_F(EasyRulerPaint, VerticalRulerWritesUpwardsAndShowsNoMarkers) {
  TEasyRulerModel ruler;
  ruler.SetVertical(true);
  ruler.SetScaleStart(10);
  ruler.SetScaleEnd(300);
  PaintRuler(canvas, ruler, font);
  // Only FillRect is filtered here. With no margins set, the inner-edge strips sit at scale start
  // 10-2=8 and at scale end 300; the frame runs 0..5 and 18..25 across, and the grey areas are
  // 0..10 and 300..400 down the ruler.
  EXPECT_THAT(Calls({"FillRect"}), ElementsAre("FillRect(0,0 25x400)", "FillRect(0,8 25x2)", "FillRect(0,300 25x2)",
                                               "FillRect(0,0 5x400)", "FillRect(18,0 7x400)",
                                               "FillRect(0,0 25x10)", "FillRect(0,300 25x100)"));
  EXPECT_THAT(canvas.Calls(), Contains("SetTextEscapement(900)"));
  canvas.SetFont(font);
  const int one = canvas.TextWidth("1") / 2;
  // Upward text starts below its mark, so y is scale start 10 plus mark 38 plus half the text
  // width, while x stays at 6.
  EXPECT_THAT(Calls({"TextOut"}), Contains("TextOut(6," + std::to_string(10 + 38 + one) + " \"1\")"));
  EXPECT_THAT(Calls({"Polygon"}), ElementsAre());
}

TEST_F(EasyRulerPaint, MarkersAreArrowsABoxAndTableGrips) {
  TEasyRulerModel ruler;
  ruler.AddSlider(std::make_unique<TTableRulerSlider>()).SetPosition(100);
  ruler.Sliders()[3]->SetPosition(100); // the right marker, 100 from the end: centre 300
  PaintRuler(canvas, ruler, font);
  // The first three polygons are drawn around x -1, near the ruler's start, with the box below the
  // left arrow; the right marker's tip is at 299, around the centre 300.
  EXPECT_THAT(Calls({"Polygon"}), ElementsAre("Polygon(-5,4 3,4 3,7 -1,11 -5,7)",       // first line, down
                                              "Polygon(-5,18 3,18 3,15 -1,11 -5,15)",   // left, up
                                              "Polygon(-5,18 3,18 3,24 -5,24)",         // bottom box
                                              "Polygon(295,18 303,18 303,15 299,11 295,15)")); // right
  EXPECT_THAT(canvas.Calls(), Contains("SetPen(#000000 1 solid)"));
  const std::vector<std::string> fills = Calls({"FillRect"});
  // The grip is expected as the last 19 fills: two 2-pixel bars either side of position 100 (92
  // and 106), the 12x13 area between them, then 16 one-pixel dots from 96,7 to 102,13.
  const std::vector<std::string> grip(fills.end() - 19, fills.end());
  EXPECT_EQ(grip[0], "FillRect(92,5 2x14)");
  EXPECT_EQ(grip[1], "FillRect(106,5 2x14)");
  EXPECT_EQ(grip[2], "FillRect(94,5 12x13)");
  EXPECT_EQ(grip[3], "FillRect(96,7 1x1)");
  EXPECT_EQ(grip[18], "FillRect(102,13 1x1)");
}

TEST_F(EasyRulerPaint, GuideLineRunsFromTheRulerToTheOwnersEdgeDotted) {
  // A horizontal ruler gives a vertical line at x 120 from the ruler's bottom edge 25 down to the
  // owner's height 300; a vertical ruler at y 25 gives a horizontal line at 25+40=65 from the
  // ruler's right edge 25 to the owner's width 500.
  EXPECT_EQ(RulerGuideLine(false, 120, QRect(0, 0, 500, 25), QSize(500, 300)), QLine(120, 25, 120, 300));
  EXPECT_EQ(RulerGuideLine(true, 40, QRect(0, 25, 25, 275), QSize(500, 300)), QLine(25, 65, 500, 65));
  // Painting is wrapped in Save and Restore, so the dotted pen and transparent mode do not remain
  // on the canvas afterwards.
  PaintRulerGuideLine(canvas, QLine(120, 25, 120, 300));
  EXPECT_THAT(canvas.Calls(), ElementsAre("Save()", "SetPen(#000000 1 dot)", "SetBackgroundMode(transparent)",
                                          "MoveTo(120,25)", "LineTo(120,300)", "Restore()"));
}
