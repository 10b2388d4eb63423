/*
 * Tests TEasyRulerModel: its default and vertical geometry, scale marks per unit, snapping, and
 * the rules for dragging indent markers, table columns and margins. Drags go through MouseDown,
 * MouseMove and MouseUp, and the tests also check the guide-line, item-changed and repaint
 * callbacks, the cursor shown, and layout pushed in by the owner. The helpers build a standard
 * page, find markers by kind and drive a whole drag along one row. Positions are offsets from the
 * margin boundary they belong to: the left boundary for the first, left and bottom markers, the
 * right one for the right marker.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "editor/gutter/EasyRulerModel.h"

using testing::ElementsAre;

namespace {

// Minor marks are labelled with a middle dot.
const QString Dot = QString(QChar(0x00B7));

// A horizontal ruler whose page runs 20..420 with 30-pixel margins: origin 50, right end 390.
void SetPage(TEasyRulerModel& ruler, TEasyRulerOptions options = rsIndentMarkers | rsGuideLine) {
  // Options go first because changing them rebuilds the markers. Setting them after the margins
  // would put markers made for the old options back.
  ruler.SetOptions(options);
  ruler.SetScaleStart(20);
  ruler.SetScaleEnd(420);
  ruler.SetLeftMargin(30);
  ruler.SetRightMargin(30);
}

// Returns the first slider of that kind. The exception makes a missing marker fail the test
// instead of reading garbage.
TEasyRulerSlider& SliderOf(TEasyRulerModel& ruler, TEasyRulerSliderKind kind) {
  for (const auto& slider : ruler.Sliders())
    if (slider->Kind() == kind)
      return *slider;
  throw std::logic_error("no such marker");
}

QPoint CentreOf(TEasyRulerModel& ruler, TEasyRulerSliderKind kind) {
  // QRect::center() rounds towards the top-left. For the 10x8 rect at (57,3) it gives (61,6), and
  // the +1 moves the press to the true middle, (62,7).
  return ruler.SliderRect(SliderOf(ruler, kind)).center() + QPoint(1, 1);
}

// The mouse moves with the button held and is released at the last x, all on the press's row. toX
// must not be empty, since back() is read.
void Drag(TEasyRulerModel& ruler, QPoint from, std::vector<int> toX) {
  ruler.MouseDown(from);
  for (int x : toX)
    ruler.MouseMove(QPoint(x, from.y()), true);
  ruler.MouseUp(QPoint(toX.back(), from.y()));
}

// Collected in Sliders() order: First, Left, Bottom, Right for the built-in markers.
std::vector<int> Positions(const TEasyRulerModel& ruler) {
  std::vector<int> positions;
  for (const auto& slider : ruler.Sliders())
    positions.push_back(slider->Position());
  return positions;
}

} // namespace

TEST(EasyRulerModel, NewRulerIsHorizontalWithFourMarkersPlacedForItsHeight) {
  TEasyRulerModel ruler;
  EXPECT_EQ(std::pair(ruler.Width(), ruler.Height()), std::pair(400, 25));
  EXPECT_EQ(ruler.Options(), rsSnapToUnits | rsIndentMarkers | rsGuideLine);
  ASSERT_EQ(ruler.Sliders().size(), 4u);
  // Rows of the expected table: marker kind, top y, whether it is measured from the right end, and
  // whether it points down. Only the first-line marker points down, at the top of the 25-pixel
  // height.
  struct Expected {
    TEasyRulerSliderKind kind;
    int top;
    bool fromEnd, pointsDown;
  } expected[] = {{TEasyRulerSliderKind::First, 3, false, true},
                  {TEasyRulerSliderKind::Left, 10, false, false},
                  {TEasyRulerSliderKind::Bottom, 17, false, false},
                  {TEasyRulerSliderKind::Right, 10, true, false}};
  for (int i = 0; i < 4; ++i) {
    const TEasyRulerSlider& s = *ruler.Sliders()[i];
    EXPECT_EQ(s.Kind(), expected[i].kind) << i;
    EXPECT_EQ(s.Index(), i);
    EXPECT_EQ(s.Top(), expected[i].top) << i;
    EXPECT_EQ(s.FromEnd(), expected[i].fromEnd) << i;
    EXPECT_EQ(s.PointsDown(), expected[i].pointsDown) << i;
  }
  // Margin 0 is measured from the start of the scale, margin 1 from its end.
  EXPECT_FALSE(ruler.Margin(0).FromEnd());
  EXPECT_TRUE(ruler.Margin(1).FromEnd());
}

TEST(EasyRulerModel, OrientationAndOptionsRemakeTheMarkers) {
  TEasyRulerModel ruler;
  ruler.SetScaleStart(30);
  ruler.SetVertical(true);
  EXPECT_TRUE(ruler.Sliders().empty()) << "a vertical ruler shows no indent markers";
  EXPECT_EQ(std::pair(ruler.Width(), ruler.Height()), std::pair(25, 400));
  // Toggling the lock flag keeps rsIndentMarkers set, yet a vertical ruler still builds no
  // markers.
  ruler.SetOptions(DefaultRulerOptions ^ rsLockMargins);
  EXPECT_TRUE(ruler.Sliders().empty());

  // Returning to horizontal resets the height to 25 and the scale to 0..400, whatever size was set
  // before.
  ruler.SetSize(400, 30);
  ruler.SetVertical(false);
  EXPECT_EQ(std::pair(ruler.Width(), ruler.Height()), std::pair(400, 25));
  EXPECT_EQ(std::pair(ruler.ScaleStart(), ruler.ScaleEnd()), std::pair(0, 400));
  EXPECT_EQ(ruler.Sliders().size(), 4u);

  // Markers exist only while rsIndentMarkers is set: clearing it removes all four, and setting it
  // again rebuilds them.
  ruler.SetOptions(rsSnapToUnits);
  EXPECT_TRUE(ruler.Sliders().empty());
  ruler.SetOptions(rsIndentMarkers);
  EXPECT_EQ(ruler.Sliders().size(), 4u);
}

// The first three setters leave the defaults unchanged (-5 is clamped to 0), so none repaint. A
// character width of 0 becomes 1.
TEST(EasyRulerModel, SettersClampAndRepaintOnlyOnChange) {
  TEasyRulerModel ruler;
  int repaints = 0;
  ruler.OnRepaint = [&] { ++repaints; };
  ruler.SetScaleStart(0);
  ruler.SetLeftMargin(0);
  ruler.SetLeftMargin(-5);
  EXPECT_EQ(repaints, 0);
  ruler.SetCharWidth(0);
  EXPECT_EQ(ruler.CharWidth(), 1);
  EXPECT_EQ(repaints, 0) << "character width does not show in millimetres";
  ruler.SetUnits(erCharacters);
  ruler.SetCharWidth(7);
  // One repaint for the unit change, one for the character width, which matters once the units are
  // characters.
  EXPECT_EQ(repaints, 2);
  ruler.SetRightMargin(12);
  EXPECT_EQ(ruler.RightMargin(), 12);
  EXPECT_EQ(repaints, 3);
}

// A mark falls every 2.5 mm, each position rounded on its own: 2.5 mm is 9.45 px, giving 9, and 1
// cm is 37.8 px, giving 38. Gaps therefore alternate between 9 and 10 without drifting. Quarter
// marks show a dot, half marks "|", and each centimetre its number.
TEST(EasyRulerModel, MillimetreMarksAreRoundedEachAndNumberCentimetres) {
  TEasyRulerModel ruler;
  const std::vector<TEasyRulerMark> marks = ruler.ScaleMarks();
  ASSERT_GE(marks.size(), 12u);
  EXPECT_EQ(marks[3], (TEasyRulerMark{38, "1"}));
  EXPECT_EQ(marks[7], (TEasyRulerMark{76, "2"}));
  EXPECT_EQ(marks[11], (TEasyRulerMark{113, "3"}));
  EXPECT_EQ(marks[1], (TEasyRulerMark{19, "|"}));
  EXPECT_EQ(marks[5], (TEasyRulerMark{57, "|"}));
  EXPECT_EQ(marks[0], (TEasyRulerMark{9, Dot}));
  for (std::size_t i = 1; i < marks.size(); ++i) {
    const int gap = marks[i].Position - marks[i - 1].Position;
    EXPECT_TRUE(gap == 9 || gap == 10) << "gap " << gap << " before mark " << i;
  }
  EXPECT_LT(marks.back().Position, 400);
}

// Only the first five marks of each unit are compared. Inches step by a quarter, 24 px, with 96 px
// to the inch. Pixels and characters step 8 px at the default character width.
TEST(EasyRulerModel, EachUnitHasItsOwnStepsAndTexts) {
  struct Case {
    const char* picture;
    TEasyRulerUnits units;
    std::vector<TEasyRulerMark> first;
  } cases[] = {
      {"inches: quarters, numbered inches", erInches, {{24, Dot}, {48, "|"}, {72, Dot}, {96, "1"}, {120, Dot}}},
      {"pixels: 8 apiece, odd marks blank", erPixels, {{8, ""}, {16, "|"}, {24, ""}, {32, "1"}, {40, ""}}},
      {"characters: numbered by count", erCharacters, {{8, ""}, {16, "|"}, {24, ""}, {32, "4"}, {40, ""}}},
  };
  for (const Case& c : cases) {
    TEasyRulerModel ruler;
    ruler.SetUnits(c.units);
    const std::vector<TEasyRulerMark> marks = ruler.ScaleMarks();
    ASSERT_GE(marks.size(), c.first.size()) << c.picture;
    EXPECT_EQ(std::vector(marks.begin(), marks.begin() + 5), c.first) << c.picture;
  }
}

// Origin 30 with a 10-pixel step. The walk goes back towards the start first (20, 10; 0 is before
// the start 5), then forward from 40 to 100 (110 passes the end 101). The origin itself gets no
// mark.
TEST(EasyRulerModel, MarksRunTowardsTheStartFirstAndStayInsideTheScale) {
  TEasyRulerModel ruler;
  ruler.SetUnits(erPixels);
  ruler.SetCharWidth(10);
  ruler.SetScaleStart(5);
  ruler.SetScaleEnd(101);
  ruler.SetLeftMargin(25); // origin 30
  std::vector<int> positions;
  for (const TEasyRulerMark& mark : ruler.ScaleMarks())
    positions.push_back(mark.Position);
  EXPECT_THAT(positions, ElementsAre(20, 10, 40, 50, 60, 70, 80, 90, 100));
}

// With a one-pixel step over four billion pixels, fewer than 600 marks are made, and they still
// reach past both edges of the 400-pixel control.
TEST(EasyRulerModel, ScaleScrolledFarOffTheControlMakesOnlyNearbyMarks) {
  TEasyRulerModel ruler;
  ruler.SetUnits(erPixels);
  ruler.SetCharWidth(1);
  ruler.SetScaleStart(-2'000'000'000);
  ruler.SetScaleEnd(2'000'000'000);
  const std::vector<TEasyRulerMark> marks = ruler.ScaleMarks();
  ASSERT_FALSE(marks.empty());
  EXPECT_LT(marks.size(), 600u);
  EXPECT_LE(marks.front().Position, 0);
  EXPECT_GE(marks.back().Position, 400);

  ruler.SetUnits(erMilimeters);
  ruler.SetScaleStart(0);
  ruler.SetLeftMargin(2'000'000'000); // origin far to the right; the start pass walks back into view
  EXPECT_FALSE(ruler.ScaleMarks().empty());
}

// Millimetres and inches round to the nearest unit, with ties and negatives going away from zero:
// -13 px is -0.54 quarters, giving -1, so -24. Characters and pixels drop the fraction instead.
TEST(EasyRulerModel, SnapRoundsToTheNearestUnitOrTruncatesToCharacters) {
  struct Case {
    const char* picture;
    TEasyRulerUnits units;
    int distance, snapped;
  } cases[] = {
      {"mm: 2.5 mm is 9.45 px; 14 px is 1.48 units", erMilimeters, 14, 9},
      {"mm: 15 px is 1.59 units", erMilimeters, 15, 19},
      {"inches: 35 px is 1.46 quarters", erInches, 35, 24},
      {"inches: 37 px is 1.54 quarters", erInches, 37, 48},
      {"inches: below zero rounds away", erInches, -13, -24},
      {"characters truncate", erCharacters, 15, 8},
      {"pixels truncate towards zero", erPixels, -15, -8},
  };
  for (const Case& c : cases) {
    TEasyRulerModel ruler;
    ruler.SetUnits(c.units);
    EXPECT_EQ(ruler.Snap(c.distance), c.snapped) << c.picture;
  }
  // Without rsSnapToUnits, distances pass through untouched.
  TEasyRulerModel loose;
  loose.SetOptions(rsIndentMarkers);
  EXPECT_EQ(loose.Snap(37), 37);
}

// The left boundary is 20+30 = 50 and the right one 420-30 = 390. The hit area is 8 px wide and
// centred on the boundary (386..394). A 10-wide marker at position 12 is centred 12 px inside its
// boundary: x = 50+12-5 = 57, or 390-12-5 = 373.
TEST(EasyRulerModel, MarginsAndMarkersArePlacedFromTheirEnds) {
  TEasyRulerModel ruler;
  SetPage(ruler);
  EXPECT_EQ(ruler.MarginBoundary(ruler.Margin(0)), 50);
  EXPECT_EQ(ruler.MarginBoundary(ruler.Margin(1)), 390);
  EXPECT_EQ(ruler.MarginArea(ruler.Margin(0)), QRect(20, 0, 30, 25));
  EXPECT_EQ(ruler.MarginArea(ruler.Margin(1)), QRect(390, 0, 30, 25));
  EXPECT_EQ(ruler.MarginHitArea(ruler.Margin(1)), QRect(386, 0, 8, 25));
  SliderOf(ruler, TEasyRulerSliderKind::First).SetPosition(12);
  SliderOf(ruler, TEasyRulerSliderKind::Right).SetPosition(12);
  EXPECT_EQ(ruler.SliderRect(SliderOf(ruler, TEasyRulerSliderKind::First)), QRect(57, 3, 10, 8));
  EXPECT_EQ(ruler.SliderRect(SliderOf(ruler, TEasyRulerSliderKind::Right)), QRect(373, 10, 10, 8));

  // A vertical ruler swaps the axes: the margin runs down from y 20, and its hit strip starts 4
  // above the boundary at 50.
  ruler.SetVertical(true);
  ruler.SetScaleStart(20);
  EXPECT_EQ(ruler.MarginArea(ruler.Margin(0)), QRect(0, 20, 25, 30));
  EXPECT_EQ(ruler.MarginHitArea(ruler.Margin(0)), QRect(0, 46, 25, 8));
}

// Position 150-50 = 100. The bottom box follows the left marker, while the first-line marker stays
// at 0.
TEST(EasyRulerModel, DraggingTheLeftMarkerCarriesTheBottomBox) {
  TEasyRulerModel ruler;
  SetPage(ruler);
  Drag(ruler, CentreOf(ruler, TEasyRulerSliderKind::Left), {150});
  EXPECT_THAT(Positions(ruler), ElementsAre(0, 100, 100, 0));
}

// The first-line marker sits 40 before the left marker, and the drag keeps that gap: left moves 60
// to 100, first moves 20 to 60.
TEST(EasyRulerModel, DraggingTheBottomBoxCarriesLeftAndFirstLineKeepingTheirDistance) {
  TEasyRulerModel ruler;
  SetPage(ruler);
  SliderOf(ruler, TEasyRulerSliderKind::First).SetPosition(20);
  SliderOf(ruler, TEasyRulerSliderKind::Left).SetPosition(60);
  SliderOf(ruler, TEasyRulerSliderKind::Bottom).SetPosition(60);
  Drag(ruler, CentreOf(ruler, TEasyRulerSliderKind::Bottom), {130, 150});
  EXPECT_THAT(Positions(ruler), ElementsAre(60, 100, 100, 0));
}

// The right marker at 10 has its centre at 380, so the other markers stop with their centre at
// 340. In reverse, with left centred at 150, the right centre stops at 190, which is position
// 390-190 = 200.
TEST(EasyRulerModel, MarkersKeepFortyPixelsFromTheRightMarkerAndItFromThem) {
  for (TEasyRulerSliderKind kind :
       {TEasyRulerSliderKind::First, TEasyRulerSliderKind::Left, TEasyRulerSliderKind::Bottom}) {
    TEasyRulerModel ruler;
    SetPage(ruler);
    SliderOf(ruler, TEasyRulerSliderKind::Right).SetPosition(10);
    Drag(ruler, CentreOf(ruler, kind), {1000});
    EXPECT_EQ(ruler.SliderCentre(SliderOf(ruler, kind)), 380 - 40) << static_cast<int>(kind);
  }
  TEasyRulerModel ruler;
  SetPage(ruler);
  SliderOf(ruler, TEasyRulerSliderKind::Left).SetPosition(100);
  SliderOf(ruler, TEasyRulerSliderKind::Bottom).SetPosition(100);
  Drag(ruler, CentreOf(ruler, TEasyRulerSliderKind::Right), {0});
  EXPECT_EQ(ruler.SliderCentre(SliderOf(ruler, TEasyRulerSliderKind::Right)), 150 + 40);
  EXPECT_EQ(SliderOf(ruler, TEasyRulerSliderKind::Right).Position(), 390 - 190);
}

// Steps of 7 px sweep across many quarter-inch lines. Each position must be a multiple of 24 and
// within half a quarter (12) of the pointer's offset from the origin at 50.
TEST(EasyRulerModel, SnappedInchDragsLandOnQuarterInches) {
  TEasyRulerModel ruler;
  SetPage(ruler, DefaultRulerOptions);
  ruler.SetUnits(erInches);
  const QPoint grip = CentreOf(ruler, TEasyRulerSliderKind::Left);
  ruler.MouseDown(grip);
  for (int x = 40; x < 340; x += 7) {
    ruler.MouseMove(QPoint(x, grip.y()), true);
    const int position = SliderOf(ruler, TEasyRulerSliderKind::Left).Position();
    EXPECT_EQ(position % 24, 0) << "x " << x << " gave " << position;
    EXPECT_LE(std::abs(position - (x - 50)), 12) << "x " << x;
  }
}

// rsGuideLine alone builds no indent markers, so the three table columns are the only sliders.
// Dragging the middle one +20 to 100 shifts the last one +20 as well, and leaves the first alone.
TEST(EasyRulerModel, TableColumnCarriesTheColumnsAfterIt) {
  TEasyRulerModel ruler;
  SetPage(ruler, rsGuideLine);
  for (int position : {20, 80, 140})
    ruler.AddSlider(std::make_unique<TTableRulerSlider>()).SetPosition(position);
  Drag(ruler, ruler.SliderRect(*ruler.Sliders()[1]).center(), {50 + 100});
  EXPECT_THAT(Positions(ruler), ElementsAre(20, 100, 160));
  Drag(ruler, ruler.SliderRect(*ruler.Sliders()[2]).center(), {0});
  EXPECT_EQ(ruler.Sliders()[2]->Position(), 140) << "held 40 beyond the column before it";
}

// Each press lands 3 px past the boundary, inside its 8-pixel hit strip. The minimum position is
// 2. A margin's position can grow only until its boundary is 40 from the other margin's boundary:
// 420-30-40-20 = 330 for the left and 420-50-40 = 330 for the right.
TEST(EasyRulerModel, MarginDragKeepsTwoPixelsAndFortyFromTheOtherMargin) {
  struct Case {
    const char* picture;
    int margin, toX, position;
  } cases[] = {
      {"left margin pushed past the start", 0, 0, 2},
      {"left margin pushed into the right one", 0, 1000, 420 - 30 - 40 - 20},
      {"left margin moved freely", 0, 120, 100},
      {"right margin pushed past the end", 1, 1000, 2},
      {"right margin pushed into the left one", 1, 0, 420 - 50 - 40},
      {"right margin moved freely", 1, 300, 120},
  };
  for (const Case& c : cases) {
    TEasyRulerModel ruler;
    SetPage(ruler, 0);
    const int boundary = ruler.MarginBoundary(ruler.Margin(c.margin));
    Drag(ruler, QPoint(boundary + 3, 12), {c.toX});
    EXPECT_EQ(ruler.Margin(c.margin).Position(), c.position) << c.picture;
  }
}

// The scale starts at 0, so the boundary is at y 30 and the press at y 31 hits it. The pointer's x
// of 300 is ignored, and y gives the margin.
TEST(EasyRulerModel, VerticalMarginFollowsThePointersY) {
  TEasyRulerModel ruler;
  ruler.SetVertical(true);
  ruler.SetOptions(0);
  ruler.SetLeftMargin(30);
  ruler.MouseDown(QPoint(12, 31));
  ruler.MouseMove(QPoint(300, 80), true);
  EXPECT_EQ(ruler.LeftMargin(), 80);
}

// The guide line reports (old, new) with -1 meaning absent: it appears at 150, moves to 200 and is
// erased on release.
TEST(EasyRulerModel, ReleaseReportsThePressedItemOnceAndErasesTheGuideLine) {
  TEasyRulerModel ruler;
  SetPage(ruler);
  std::vector<std::pair<int, int>> guide;
  std::vector<const TEasyRulerItem*> changed;
  ruler.OnGuideLineMoved = [&](int oldPosition, int newPosition) { guide.emplace_back(oldPosition, newPosition); };
  ruler.OnItemChanged = [&](TEasyRulerItem& item) {
    EXPECT_FALSE(item.Dragging());
    changed.push_back(&item);
  };
  Drag(ruler, CentreOf(ruler, TEasyRulerSliderKind::Left), {150, 200});
  EXPECT_THAT(guide, ElementsAre(std::pair(-1, 150), std::pair(150, 200), std::pair(200, -1)));
  EXPECT_THAT(changed, ElementsAre(&SliderOf(ruler, TEasyRulerSliderKind::Left)));
  EXPECT_EQ(ruler.GuidePosition(), -1);

  guide.clear();
  changed.clear();
  ruler.SetOptions(rsIndentMarkers | rsLockMargins);
  // The press lands on the right margin's edge at 390. A locked margin does not move, but its
  // release is still reported once.
  Drag(ruler, QPoint(391, 3), {300});
  EXPECT_TRUE(guide.empty()) << "no guide line without rsGuideLine";
  EXPECT_EQ(ruler.RightMargin(), 30) << "locked";
  EXPECT_THAT(changed, ElementsAre(&ruler.Margin(1))) << "a locked margin is reported unmoved";

  changed.clear();
  Drag(ruler, QPoint(300, 12), {250});
  EXPECT_TRUE(changed.empty()) << "a press on the bare page grabs nothing";
}

// Sizing cursors appear only on a margin edge and only while margins are unlocked. A marker over
// the edge takes the pointer instead.
TEST(EasyRulerModel, CursorShowsWhereAMarginCanBeSized) {
  struct Case {
    const char* picture;
    TEasyRulerOptions options;
    QPoint at;
    TEasyRulerCursor cursor;
  } cases[] = {
      {"on the right margin's edge", DefaultRulerOptions, {390, 3}, TEasyRulerCursor::SizeHorizontal},
      {"on the left marker over the left margin's edge", DefaultRulerOptions, {50, 14}, TEasyRulerCursor::Default},
      {"on the bare page", DefaultRulerOptions, {200, 12}, TEasyRulerCursor::Default},
      {"margins locked", DefaultRulerOptions | rsLockMargins, {390, 3}, TEasyRulerCursor::Default},
  };
  for (const Case& c : cases) {
    TEasyRulerModel ruler;
    SetPage(ruler, c.options);
    EXPECT_EQ(ruler.CursorAt(c.at), c.cursor) << c.picture;
  }
  TEasyRulerModel vertical;
  vertical.SetVertical(true);
  vertical.SetLeftMargin(30);
  // A vertical ruler's default scale starts at 0, so y 32 is within the margin-30 edge and the
  // cursor is vertical.
  EXPECT_EQ(vertical.CursorAt(QPoint(10, 32)), TEasyRulerCursor::SizeVertical);
}

// The scale start is TextStart minus ScrollOffset, 40-16 = 24, and the end is start plus Extent,
// 324. The right margin falls to 0 because the layout supplies none. The bottom box takes the left
// indent.
TEST(EasyRulerModel, LayoutFromTheOwnerMovesAllButWhatIsBeingDragged) {
  TEasyRulerModel ruler;
  TEasyRulerLayout layout;
  layout.TextStart = 40;
  layout.ScrollOffset = 16;
  layout.Extent = 300;
  layout.CharWidth = 9;
  layout.LeftMargin = 10;
  layout.FirstIndent = 5;
  layout.LeftIndent = 30;
  layout.RightIndent = 20;
  ruler.ApplyLayout(layout);
  EXPECT_EQ(std::pair(ruler.ScaleStart(), ruler.ScaleEnd()), std::pair(24, 324));
  EXPECT_EQ(ruler.CharWidth(), 9);
  EXPECT_EQ(std::pair(ruler.LeftMargin(), ruler.RightMargin()), std::pair(10, 0)) << "no right margin given";
  EXPECT_THAT(Positions(ruler), ElementsAre(5, 30, 30, 20));

  // While the left marker is held, a new layout still moves the scale (start 40), but the left
  // marker and the bottom box keep 30 instead of taking 90.
  ruler.MouseDown(CentreOf(ruler, TEasyRulerSliderKind::Left));
  layout.LeftIndent = 90;
  layout.ScrollOffset = 0;
  ruler.ApplyLayout(layout);
  EXPECT_EQ(ruler.ScaleStart(), 40);
  EXPECT_THAT(Positions(ruler), ElementsAre(5, 30, 30, 20)) << "the user's drag wins";
}
