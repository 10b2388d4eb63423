/*
 * Table-driven checks of the pure rules behind the popup window: which keystrokes close it before
 * and after the hosted control sees them, where it lands on a work area, which frame edges lie
 * under a point, how dragging those edges resizes it, and whether popups show with their form.
 * Each test walks a vector of cases and tags every failure with the case's label, so one run
 * reports all broken cases at once.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "editor/popups/EasyPopupRules.h"

// Gives gtest a readable form for TRect values in failure messages, as (Left, Top, Right, Bottom),
// instead of a byte dump.
static void PrintTo(const TRect& r, std::ostream* os) {
  *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

namespace {

TEST(EasyPopupRulesTest, OnlyPlainEnterAndEscapeCloseBeforeTheControl) {
  struct Case {
    const char* picture;
    TKeyStroke stroke;
    TPopupKeyAction preview;
    TPopupKeyAction unhandled;
  };
  using A = TPopupKeyAction;
  // Preview is the answer before the control handles the key, and unhandled is the answer when the
  // control leaves it. Only unmodified Enter or Escape act at preview. Escape with any modifier
  // still cancels once the control leaves it, but Enter with a modifier never closes at either
  // stage.
  const std::vector<Case> cases{
      {"Enter", {vkReturn, 0}, A::Accept, A::None},
      {"Esc", {vkEscape, 0}, A::Cancel, A::Cancel},
      {"Shift+Enter", {vkReturn, ssShift}, A::None, A::None},
      {"Ctrl+Enter", {vkReturn, ssCtrl}, A::None, A::None},
      {"Alt+Esc", {vkEscape, ssAlt}, A::None, A::Cancel},
      {"Shift+Esc", {vkEscape, ssShift}, A::None, A::Cancel},
      {"A", {vkLetter('A'), 0}, A::None, A::None},
      {"Down", {vkDown, 0}, A::None, A::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PopupPreviewKey(c.stroke), c.preview) << c.picture;
    EXPECT_EQ(PopupUnhandledKey(c.stroke), c.unhandled) << c.picture;
  }
}

TEST(EasyPopupRulesTest, PopupLandsAtThePointAndStaysOnTheWorkArea) {
  const TRect screen{0, 0, 800, 600};
  const TRect secondScreen{800, 0, 1600, 600};
  struct Case {
    const char* picture;
    TPoint at;
    int width, height, border;
    TRect workArea;
    TRect expected;
  };
  // The expected width is width plus two borders, so 200 with border 1 spans 100..302 and with
  // border 4 spans 100..308. Past the right edge, 700 + 202 = 902 exceeds 800, so the left moves
  // to 800 - 202 = 598. A popup larger than the screen is pinned to the work area's top-left but
  // not shrunk. A point left of the second screen moves to its left edge, 800. A negative size
  // counts as zero: 5 + 0 + 2 = 7.
  const std::vector<Case> cases{
      {"fits", {100, 50}, 200, 100, 1, screen, {100, 50, 302, 152}},
      {"sizing frame", {100, 50}, 200, 100, 4, screen, {100, 50, 308, 158}},
      {"past the right edge", {700, 50}, 200, 100, 1, screen, {598, 50, 800, 152}},
      {"past the bottom", {100, 550}, 200, 100, 1, screen, {100, 498, 302, 600}},
      {"larger than the screen", {10, 10}, 900, 700, 1, screen, {0, 0, 902, 702}},
      {"left of the second screen", {790, 20}, 100, 50, 1, secondScreen, {800, 20, 902, 72}},
      {"negative size", {5, 5}, -3, -3, 1, screen, {5, 5, 7, 7}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PopupBounds(c.at, c.width, c.height, c.border, c.workArea), c.expected) << c.picture;
}

TEST(EasyPopupRulesTest, FrameEdgesUnderThePoint) {
  // A 200 x 100 window with a 4-pixel sizing frame.
  struct Case {
    const char* picture;
    TPoint at;
    TPopupEdges expected;
  };
  // The window is 200 x 100 with a 4-pixel frame, so the right band starts at 196 (197 counts). A
  // point on one edge but near a corner (x 190, or y 10) still counts as that corner, so the
  // corner zone reaches further along an edge than the frame is thick. Points at x 200 or y -1 lie
  // outside the window and give no edge.
  const std::vector<Case> cases{
      {"inside", {100, 50}, 0},
      {"left edge", {1, 50}, peLeft},
      {"right edge", {197, 50}, peRight},
      {"top edge", {100, 0}, peTop},
      {"bottom edge", {100, 99}, peBottom},
      {"bottom right corner", {199, 99}, peRight | peBottom},
      {"bottom edge near the right", {190, 98}, peRight | peBottom},
      {"right edge near the top", {198, 10}, peRight | peTop},
      {"top left corner", {0, 0}, peLeft | peTop},
      {"outside", {200, 50}, 0},
      {"above", {100, -1}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PopupFrameEdgesAt(c.at, 200, 100, 4), c.expected) << c.picture;
  // With a zero-width frame no point is on an edge, not even the corner pixel.
  EXPECT_EQ(PopupFrameEdgesAt({0, 0}, 200, 100, 0), 0) << "no frame";
  // In a 10 x 10 window the 4-pixel bands of opposite edges nearly meet, and the point (0, 3) is
  // given the nearer left and top edges only.
  EXPECT_EQ(PopupFrameEdgesAt({0, 3}, 10, 10, 4), peLeft | peTop) << "tiny window, nearer edges";
}

TEST(EasyPopupRulesTest, DraggingTheFrameMovesOnlyTheGrabbedEdges) {
  const TRect start{100, 100, 300, 200};
  struct Case {
    const char* picture;
    TPopupEdges edges;
    int dx, dy;
    TRect expected;
  };
  // Only the grabbed edges take the offsets: "left moves out" ignores its dy of 99. With a 4-pixel
  // border, collapsing stops at 24 pixels, so the right edge halts at 124 and the top at 176. With
  // no edge grabbed, the rectangle is unchanged.
  const std::vector<Case> cases{
      {"bottom right grows", peRight | peBottom, 30, 20, {100, 100, 330, 220}},
      {"left moves out", peLeft, -40, 99, {60, 100, 300, 200}},
      {"top moves in", peTop, 0, 30, {100, 130, 300, 200}},
      {"right collapses to the smallest", peRight, -500, 0, {100, 100, 124, 200}},
      {"top collapses to the smallest", peTop, 0, 500, {100, 176, 300, 200}},
      {"no edge", 0, 50, 50, start},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResizedPopupBounds(start, c.edges, c.dx, c.dy, 4), c.expected) << c.picture;
}

// Arguments are whether the form is shown and whether it is minimized, so popups count as seen
// only in the first case.
TEST(EasyPopupRulesTest, PopupsAreSeenOnlyWithTheirFormShownAndNotMinimized) {
  EXPECT_TRUE(PopupsShownWithForm(true, false));
  EXPECT_FALSE(PopupsShownWithForm(true, true));
  EXPECT_FALSE(PopupsShownWithForm(false, false));
}

} // namespace
