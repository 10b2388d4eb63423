// How a cost grows with the size of the work, in processor time.
#include "tests/support/CostGrowth.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <malloc.h>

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

// While it lives, what the measured work frees stays with the process: its next run takes that memory back
// instead of fresh pages from the system. Each fresh page costs the system's work (far more in a virtual machine,
// and more the busier the machine is) as the work first touches it, and a block above the allocator's threshold
// for mapping would be fresh in every run: only the larger size would pay for it, which reads as growth.
class TKeptFreedMemory {
public:
  TKeptFreedMemory() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  }
  ~TKeptFreedMemory() {
    mallopt(M_MMAP_MAX, DefaultMmapMax);
    mallopt(M_TRIM_THRESHOLD, DefaultTrimThreshold);
  }
  TKeptFreedMemory(const TKeptFreedMemory&) = delete;
  TKeptFreedMemory& operator=(const TKeptFreedMemory&) = delete;

private:
  // glibc's defaults.
  static constexpr int DefaultMmapMax = 65536;
  static constexpr int DefaultTrimThreshold = 128 * 1024;
};

double ClockSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

double ProcessCpuSeconds() {
  return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

double ThreadCpuSeconds() {
  return ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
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

std::vector<double> LeastCpuSecondsInTurns(const std::vector<TMeasuredWork>& works, int rounds) {
  const TKeptFreedMemory kept;
  std::vector<double> least(works.size(), std::numeric_limits<double>::infinity());
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < works.size(); ++i) {
      if (works[i].Prepare)
        works[i].Prepare();
      const double start = ThreadCpuSeconds();
      works[i].Run();
      least[i] = std::min(least[i], ThreadCpuSeconds() - start);
    }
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
