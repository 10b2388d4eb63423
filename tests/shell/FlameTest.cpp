/*
 * Exercises the TFlame control that wraps the fire simulation. It covers the defaults, how Enabled
 * and Interval together gate the timer, and how fade-out disables the control after 256 ticks. It
 * also checks what RenderFrame shows for a smaller size, an overlaid picture and a bottom range,
 * and that only a left click fires OnClick. Ticks are driven by hand with fixed seeds, so frames
 * from two controls can be compared pixel for pixel.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <array>

#include "shell/help/Flame.h"

namespace {

// Pumps the event loop in 10 ms slices for up to 5 s, then checks once more so that a condition
// met at the deadline still counts.
template <typename Condition> bool WaitFor(Condition condition) {
  QDeadlineTimer deadline(5000);
  while (!condition() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return condition();
}

// A flame that has burnt long enough for heat to reach the middle of the picture.
void Burn(TFlame& flame, int ticks = 120) {
  for (int i = 0; i < ticks; ++i)
    flame.Tick();
}

} // namespace

TEST(Flame, StartsRunningAtTwentyMillisecondsOnAFullSizeControl) {
  TFlame flame(nullptr, TFireRandom(1));
  EXPECT_TRUE(flame.Enabled());
  EXPECT_EQ(flame.Interval(), 20);
  EXPECT_TRUE(flame.TimerRunning());
  EXPECT_EQ(flame.size(), QSize(320, 200));
  EXPECT_EQ(flame.FireColor(), TFireColor::FireRed);

  int ticks = 0;
  flame.OnFlame = [&] { ++ticks; };
  // An interval of 1 ms makes three timer ticks arrive well within WaitFor's bound.
  flame.SetInterval(1);
  EXPECT_TRUE(WaitFor([&] { return ticks >= 3; }));
}

// The timer runs only while the control is enabled and the interval is non-zero. Setting an
// interval while disabled must not start it, and re-enabling must start it with the stored
// interval.
TEST(Flame, TimerRunsOnlyWhileEnabledWithANonZeroInterval) {
  TFlame flame(nullptr, TFireRandom(1));
  flame.SetInterval(0);
  EXPECT_TRUE(flame.Enabled());
  EXPECT_FALSE(flame.TimerRunning());
  flame.SetInterval(30);
  EXPECT_TRUE(flame.TimerRunning());
  flame.SetEnabled(false);
  EXPECT_FALSE(flame.TimerRunning());
  flame.SetInterval(40);
  EXPECT_FALSE(flame.TimerRunning());
  flame.SetEnabled(true);
  EXPECT_TRUE(flame.TimerRunning());
}

// The first 255 fade-out ticks keep the control enabled. The 256th runs out of fuel, which
// disables the control, clears FadeOut, stops the timer and refills the fuel to 255. OnFlame still
// fires on that last tick, so 256 are counted.
TEST(Flame, FadingOutStopsTheControlAfterTwoHundredFiftySixTicks) {
  TFlame flame(nullptr, TFireRandom(3));
  Burn(flame, 50);
  int ticks = 0;
  flame.OnFlame = [&] { ++ticks; };
  flame.SetFadeOut(true);
  for (int i = 0; i < 255; ++i)
    flame.Tick();
  EXPECT_TRUE(flame.Enabled());
  EXPECT_TRUE(flame.FadeOut());
  flame.Tick();
  EXPECT_FALSE(flame.Enabled());
  EXPECT_FALSE(flame.FadeOut());
  EXPECT_FALSE(flame.TimerRunning());
  EXPECT_EQ(flame.Fire().Fuel(), 255);
  EXPECT_EQ(ticks, 256);
}

TEST(Flame, ClearingFadeOutRefillsTheFuel) {
  TFlame flame(nullptr, TFireRandom(3));
  flame.SetFadeOut(true);
  Burn(flame, 10);
  // Each fade-out tick burns one unit of fuel: 255 - 10 = 245.
  EXPECT_EQ(flame.Fire().Fuel(), 245);
  flame.SetFadeOut(false);
  EXPECT_EQ(flame.Fire().Fuel(), 255);
}

// A 100×60 control shows the bottom-left corner of the 320×200 fire: columns 0 to 99 and rows 140
// to 199, since 200 - 60 = 140.
TEST(Flame, SmallerControlShowsTheLowerLeftPartOfTheFire) {
  TFlame full(nullptr, TFireRandom(11)), small(nullptr, TFireRandom(11));
  small.resize(100, 60);
  Burn(full);
  Burn(small);
  const QImage whole = full.RenderFrame();
  EXPECT_EQ(small.RenderFrame(), whole.copy(0, 140, 100, 60));
  // The fire itself: its palette, not one flat colour.
  const std::array<QRgb, 256> colours = FirePalette(TFireColor::FireRed);
  const QList<QRgb> palette(colours.begin(), colours.end());
  // Full alpha is ORed in so that the comparison with the opaque palette entries ignores the
  // frame's alpha byte.
  EXPECT_TRUE(palette.contains(whole.pixel(160, 150) | 0xFF000000u));
  EXPECT_NE(whole.pixel(160, 150), whole.pixel(160, 10));
}

// The 40×20 picture is centred at left 140 and top 90, so its pixel (10, 5) lands at (150, 95).
// Once that one white pixel is restored, the two frames must be equal, which shows that every
// black pixel let the fire through.
TEST(Flame, PictureIsCentredWithBlackLeftTransparent) {
  TFlame plain(nullptr, TFireRandom(4)), withPicture(nullptr, TFireRandom(4));
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::black);
  picture.setPixel(10, 5, qRgb(255, 255, 255));
  withPicture.SetImage(picture);
  Burn(plain);
  Burn(withPicture);
  const QImage under = plain.RenderFrame();
  QImage over = withPicture.RenderFrame();
  // Left 160 - 20, top 100 - 10.
  EXPECT_EQ(over.pixel(150, 95), qRgb(255, 255, 255));
  over.setPixel(150, 95, under.pixel(150, 95));
  EXPECT_EQ(over, under);
}

TEST(Flame, BottomRangeLeavesItsRowsUnpainted) {
  struct Case {
    int BottomRange;
    int PaintedRows;
  };
  // The painted rows are 200 - BottomRange. The control is disabled so that no timer tick changes
  // the fire between render and RenderFrame.
  for (const Case& c : {Case{0, 200}, Case{150, 50}, Case{199, 1}}) {
    TFlame flame(nullptr, TFireRandom(2));
    flame.SetEnabled(false);
    flame.SetBottomRange(c.BottomRange);
    Burn(flame);
    QImage shown(320, 200, QImage::Format_RGB32);
    shown.fill(Qt::magenta);
    // Rendering onto a magenta image shows which rows the control left untouched; below, every 7th
    // row is sampled at x = 100.
    flame.render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
    const QImage frame = flame.RenderFrame();
    EXPECT_EQ(shown.copy(0, 0, 320, c.PaintedRows), frame.copy(0, 0, 320, c.PaintedRows)) << c.BottomRange;
    for (int y = c.PaintedRows; y < 200; y += 7)
      EXPECT_EQ(shown.pixel(100, y), QColor(Qt::magenta).rgb()) << c.BottomRange << " row " << y;
  }
}

TEST(Flame, LeftClickRunsOnClick) {
  TFlame flame(nullptr, TFireRandom(1));
  int clicks = 0;
  flame.OnClick = [&] { ++clicks; };
  // A right-button press and release are sent as well, and must not count as a click.
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), button, button, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&flame, &press);
    QApplication::sendEvent(&flame, &release);
  }
  EXPECT_EQ(clicks, 1);
}
