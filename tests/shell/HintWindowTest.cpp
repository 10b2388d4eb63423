/*
 * Checks TDCHint. Captions are split on '~' into plain and bold parts, and the window is sized
 * with the bold font for the bold parts. SetVisible reports each real change through
 * OnVisibleChanged. With auto-hide the hint ends after the interval, and without SetImmediate the
 * window appears only after ShowPause.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "shell/help/HintWindow.h"

namespace {

// Runs the event loop until the condition holds or five seconds pass.
template <class Condition>
bool WaitFor(Condition condition) {
  // The condition is tested once more after the loop, so a result reached at the five-second mark
  // still counts.
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

// Lets the event loop run for a while, for what must not happen in that time.
void RunEventsFor(int milliseconds) {
  bool done = false;
  // Because it waits through WaitFor, a pause longer than five seconds ends at five.
  QTimer::singleShot(milliseconds, [&] { done = true; });
  WaitFor([&] { return done; });
}

} // namespace

TEST(DCHint, CaptionMarksSwitchBold) {
  struct Case { const char* caption; std::vector<THintCaptionPart> expected; };
  // Each '~' switches bold, so an unpaired last mark leaves "d" bold. Marks at the ends give no
  // empty parts, and an empty caption gives no parts at all.
  const Case cases[] = {
      {"plain", {{"plain", false}}},
      {"f(~int $a~): int", {{"f(", false}, {"int $a", true}, {"): int", false}}},
      {"~all bold~", {{"all bold", true}}},
      {"a~b~c~d", {{"a", false}, {"b", true}, {"c", false}, {"d", true}}},
      {"time(): int", {{"time(): int", false}}},
      {"", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitHintCaption(c.caption), c.expected) << c.caption;
}

TEST(DCHint, BoldPartsTakeTheBoldFontsWidth) {
  QWidget owner;
  TDCHint hint(&owner);
  QFont bold = hint.HintWindow()->font();
  bold.setPixelSize(30);
  // A 30-pixel bold font makes the bold width clearly larger, and the height must cover its line
  // height.
  hint.SetBoldFont(bold);
  hint.SetCaption("abc");
  const int plainWidth = hint.HintWindow()->width();
  hint.SetCaption("~abc~");
  EXPECT_GT(hint.HintWindow()->width(), plainWidth);
  EXPECT_GE(hint.HintWindow()->height(), QFontMetrics(bold).height());
}

TEST(DCHint, VisibleShowsAndHidesTheWindowAndReportsEachChange) {
  QWidget owner;
  TDCHint hint(&owner);
  hint.SetImmediate(true);
  int changes = 0;
  hint.OnVisibleChanged = [&] { ++changes; };

  hint.SetVisible(true);
  // Without a caption SetVisible(true) is ignored and counts as no change.
  EXPECT_FALSE(hint.Visible()) << "nothing to show without a caption";
  EXPECT_EQ(changes, 0);

  hint.SetCaption("f(~$a~)");
  hint.SetVisible(true);
  EXPECT_TRUE(hint.Visible());
  EXPECT_TRUE(hint.HintWindow()->isVisible());
  hint.SetVisible(true);
  // The second SetVisible(true) changes nothing, so the count stays 1; clearing the caption below
  // hides the window and makes it 2.
  EXPECT_EQ(changes, 1);

  hint.SetCaption("");
  EXPECT_FALSE(hint.Visible()) << "an empty caption hides";
  EXPECT_FALSE(hint.HintWindow()->isVisible());
  EXPECT_EQ(changes, 2);
}

TEST(DCHint, AutoHideEndsTheHintAfterTheInterval) {
  QWidget owner;
  TDCHint hint(&owner);
  hint.SetImmediate(true);
  // Auto-hide is on without being set, so a 30 ms interval ends the hint on its own.
  hint.SetInterval(30);
  hint.SetCaption("x");
  hint.SetVisible(true);
  EXPECT_TRUE(WaitFor([&] { return !hint.Visible(); }));
  EXPECT_FALSE(hint.HintWindow()->isVisible());

  hint.SetAutoHide(false);
  hint.SetVisible(true);
  // 120 ms is four intervals, enough time for an auto-hide to have happened.
  RunEventsFor(120);
  EXPECT_TRUE(hint.Visible());
}

TEST(DCHint, WithoutImmediateTheWindowComesAfterThePause) {
  QWidget owner;
  TDCHint hint(&owner);
  hint.SetCaption("x");
  hint.SetVisible(true);
  EXPECT_TRUE(hint.Visible());
  // Visible() is true at once, while the window itself waits for the pause.
  EXPECT_FALSE(hint.HintWindow()->isVisible());
  EXPECT_TRUE(WaitFor([&] { return hint.HintWindow()->isVisible(); }));

  hint.SetVisible(false);
  hint.SetVisible(true);
  hint.SetVisible(false);
  // Hiding again while the show waits cancels the pending window, even after an on-off-on toggle.
  RunEventsFor(TDCHint::ShowPause + 100);
  EXPECT_FALSE(hint.HintWindow()->isVisible()) << "a hint hidden while it waited never comes";
}
