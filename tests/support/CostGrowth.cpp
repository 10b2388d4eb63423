// How a cost grows with the size of the work, in the process's processor time.
#include "tests/support/CostGrowth.h"

#include <algorithm>
#include <ctime>

namespace testsupport {

namespace {

// Below this a measurement is clock noise; both sides are raised to it so that a tiny cost cannot fail a test.
constexpr double Resolution = 0.002;

::testing::AssertionResult GrowsBelow(double bound, double atSize, double atFourTimes) {
  const double ratio = std::max(atFourTimes, Resolution) / std::max(atSize, Resolution);
  if (ratio < bound)
    return ::testing::AssertionSuccess() << "grew " << ratio << " times";
  return ::testing::AssertionFailure() << "four times the work took " << ratio << " times as long (" << atSize
                                       << " s, then " << atFourTimes << " s of processor time); the bound is "
                                       << bound;
}

} // namespace

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double LeastCpuSeconds(const std::function<void()>& work, int runs) {
  double least = 0;
  for (int i = 0; i < runs; ++i) {
    const TCpuStopwatch clock;
    work();
    const double seconds = clock.Seconds();
    least = i == 0 ? seconds : std::min(least, seconds);
  }
  return least;
}

::testing::AssertionResult GrowsLinearly(double secondsAtSize, double secondsAtFourTimes) {
  return GrowsBelow(10.0, secondsAtSize, secondsAtFourTimes);
}

::testing::AssertionResult DoesNotGrow(double secondsAtSize, double secondsAtFourTimes) {
  return GrowsBelow(2.0, secondsAtSize, secondsAtFourTimes);
}

} // namespace testsupport
