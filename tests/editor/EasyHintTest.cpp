/*
 * Checks the hint popup in four parts: how its window measures and paints lines of rich text,
 * where the window is placed on a screen, the tick function that decides when a hint appears and
 * disappears, and the TEasyHint object that joins the window to a timer. The timing rules are
 * tested through EasyHintTick with a table of states and counters, so no running timer is needed.
 * The last tests then drive a real hint through ShowAt, SetCaption, Tick and HideHint and expect
 * the same rules.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "editor/popups/EasyHint.h"
#include "platform/qt/RecordingCanvas.h"
#include "platform/qt/SystemColors.h"

using testing::ElementsAre;

// Measuring "A", an empty line and "B" keeps two lines, so the height is twice that of one line.
// SetText then makes the window 4 pixels wider and 4 taller than the measured text.
TEST(EasyHintWindow, BlankLinesTakeNoRoomAndTheWindowFitsItsText) {
  TEasyHintWindow window;
  const QSize one = window.CalcSize(u"A");
  const QSize size = window.CalcSize(u"A\r\n\r\nB");
  EXPECT_EQ(window.Lines().size(), 2u);
  EXPECT_EQ(size.height(), 2 * one.height());
  window.SetText(u"A\r\n\r\nB");
  EXPECT_EQ(window.size(), QSize(size.width() + 4, size.height() + 4));

  // Painting is recorded with the classic colour table. The application palette is restored at the
  // end so that later tests see the default source.
  SetSystemColorSource(TSystemColorSource::ClassicTable);
  RecordingCanvas canvas;
  TEasyRtfPainter painter;
  const std::vector<TEasyRtfInfo*> lines{painter.ParseText(u"A"), painter.ParseText(u"B")};
  // The lines go into a rectangle at (1,1). The expected text calls start at x 3, and the second
  // line sits one first-line height lower, at y 1 plus the Height of the parsed "A".
  PaintHintLines(painter, canvas, QRect(1, 1, 50, 30), lines);
  std::vector<std::string> texts;
  // Only the text calls are compared; every other recorded call is left out.
  for (const std::string& call : canvas.Calls())
    if (call.starts_with("TextOut"))
      texts.push_back(call);
  EXPECT_THAT(texts, ElementsAre("TextOut(3,1 \"A\")", "TextOut(3," + std::to_string(1 + lines[0]->Height) + " \"B\")"));
  SetSystemColorSource(TSystemColorSource::ApplicationPalette);
}

TEST(EasyHintWindow, StaysOnTheScreenButNeverLeftOfIt) {
  struct Case {
    const char* picture;
    QRect bounds;
    QPoint expected;
  };
  // On an 800 by 600 screen, a window past the bottom right is pulled back until its far corner
  // meets the edge: x 780 becomes 800 - 50 = 750 and y 590 becomes 600 - 20 = 580. A window wider
  // than the screen is pinned to x 0 instead of 800 - 900 = -100.
  const QRect screen(0, 0, 800, 600);
  const Case cases[] = {
      {"inside", QRect(100, 100, 50, 20), QPoint(100, 100)},
      {"past bottom right", QRect(780, 590, 50, 20), QPoint(750, 580)},
      {"wider than the screen", QRect(10, 10, 900, 20), QPoint(0, 10)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HintWindowPosition(c.bounds, screen), c.expected) << c.picture;
}

TEST(EasyHint, TicksWaitForThePauseThenShowAndLaterHide) {
  const TEasyHintPauses pauses; // 500, 50, 2500
  struct Case {
    const char* picture;
    int state, ticks;
    bool immediate, autoHide, visible;
    TEasyHintAction action;
    int nextState, nextTicks;
  };
  using enum TEasyHintAction;
  // With the 50 ms interval, a waiting hint shows when ticks times 50 reaches the pause: 9 ticks
  // (450 ms) only counts on to 10, while 10 ticks shows. A hint that is already visible needs just
  // one tick, and immediate shows at once. A shown hint hides on the tick after 2500 ms: 50 ticks
  // counts on to 51, and 51 ticks (2550 ms) hides. Without auto hide the count simply grows.
  const Case cases[] = {
      {"waiting, 450 ms", 2, 9, false, true, false, None, 2, 10},
      {"waiting, 500 ms", 2, 10, false, true, false, Show, 0, 0},
      {"waiting, another hint shown, 50 ms", 2, 1, false, true, true, Show, 0, 0},
      {"waiting, immediate", 2, 0, true, true, false, Show, 0, 0},
      {"shown, 2500 ms", 0, 50, false, true, true, None, 0, 51},
      {"shown, 2550 ms", 0, 51, false, true, true, Hide, 1, 0},
      {"shown, no auto hide", 0, 500, false, false, true, None, 0, 501},
      {"hidden by time", 1, 0, false, true, false, Hide, 1, 0},
  };
  for (const Case& c : cases) {
    // Each row's elapsed time is its tick count times the 50 ms interval passed here.
    const TEasyHintStep step = EasyHintTick(c.state, c.ticks, 50, c.immediate, c.autoHide, c.visible, pauses);
    EXPECT_EQ(step.Action, c.action) << c.picture;
    EXPECT_EQ(step.State, c.nextState) << c.picture;
    EXPECT_EQ(step.TickCount, c.nextTicks) << c.picture;
  }
}

// ShowAt with text makes the hint visible in state 0 with the timer running, at the given point
// and as wide as CalcHintSize measures. An empty text hides it and stops the timer.
// OnVisibleChanged fires once per change, so the counter goes to 1 and then to 2.
TEST(EasyHint, ShowsAtAPointAndAnEmptyTextHidesAndStopsTheTimer) {
  TEasyHint hint;
  int changes = 0;
  hint.OnVisibleChanged = [&] { ++changes; };
  hint.ShowAt(QPoint(10, 20), u"{\\b f}(int $x)");
  EXPECT_TRUE(hint.Visible());
  EXPECT_EQ(hint.State(), 0);
  EXPECT_TRUE(hint.TimerRunning());
  EXPECT_EQ(hint.Window().pos(), QPoint(10, 20));
  EXPECT_EQ(hint.Window().width(), hint.CalcHintSize(u"{\\b f}(int $x)").width());
  EXPECT_EQ(changes, 1);

  // SetCaption replaces the window's text while the hint stays shown.
  hint.SetCaption(u"longer caption text");
  EXPECT_EQ(hint.Window().Text(), u"longer caption text");

  hint.ShowAt(QPoint(10, 20), u"");
  EXPECT_FALSE(hint.Visible());
  EXPECT_FALSE(hint.TimerRunning());
  EXPECT_EQ(changes, 2);
}

// Without immediate, ShowAt only starts waiting in state 2. After as many ticks as make up the
// hint pause the hint is still hidden, and the next tick shows it.
TEST(EasyHint, WithoutImmediateShowsOnTheTickThatReachesTheHintPause) {
  TEasyHint hint;
  hint.SetImmediate(false);
  hint.ShowAt(QPoint(0, 0), u"text");
  EXPECT_EQ(hint.State(), 2);
  // Integer division of the pause by the timer interval; for example a 500 ms pause at 50 ms per
  // tick gives 10 ticks.
  const int ticksToPause = ApplicationHintPauses().HintPause / hint.Interval();
  for (int i = 0; i < ticksToPause; ++i)
    hint.Tick();
  EXPECT_FALSE(hint.Visible());
  hint.Tick();
  EXPECT_TRUE(hint.Visible());
  hint.HideHint();
  EXPECT_FALSE(hint.Visible());
}
