/*
 * Checks that TEasyTimer runs only while it has a nonzero interval, a handler and is enabled, and
 * that its handler is called from the Qt event loop.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "editor/control/EasyTimer.h"

TEST(EasyTimer, RunsOnlyWhenEnabledWithAnIntervalAndAHandler) {
  TEasyTimer timer;
  EXPECT_FALSE(timer.IsRunning()) << "no handler yet";
  int ticks = 0;
  QEventLoop loop;
  timer.SetInterval(5);
  timer.SetOnTimer([&] {
    if (++ticks == 2)
      loop.quit();
  });
  EXPECT_TRUE(timer.IsRunning());
  // The 10-second single shot ends the loop if ticks never come, so the test fails on the count
  // instead of hanging.
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(ticks, 2);

  timer.SetInterval(0);
  EXPECT_FALSE(timer.IsRunning());
  timer.SetInterval(5);
  timer.SetOnTimer(nullptr);
  EXPECT_FALSE(timer.IsRunning());
  timer.SetOnTimer([] {});
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.IsRunning());
}
