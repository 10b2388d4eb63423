// How a cost grows with the size of the work, for tests that keep large inputs from taking quadratic time. Such
// a test measures the same work at a size and at four times that size: a linear cost takes about four times as
// long, a quadratic one sixteen times. Time is processor time, of the whole process or of the measuring thread,
// so that other programs on a busy machine count for little; absolute times belong in the benchmarks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace testsupport {

// The processor time this process has used so far, all its threads together, in seconds.
double ProcessCpuSeconds();

// Processor time since construction.
class TCpuStopwatch {
public:
  TCpuStopwatch() : FStart(ProcessCpuSeconds()) {}
  double Seconds() const { return ProcessCpuSeconds() - FStart; }

private:
  double FStart;
};

// The least processor time of a few runs of the work: a run that other programs on the machine slowed down, by
// sharing its caches or its core, does not count. For work that leaves nothing behind to change the next run.
double LeastCpuSeconds(const std::function<void()>& work, int runs = 3);

// The processor time the calling thread has used so far, in seconds: other threads of this process do not count.
double ThreadCpuSeconds();

// A piece of work to measure, and what puts back the state it starts from; the preparation is not measured.
struct TMeasuredWork {
  std::function<void()> Prepare;
  std::function<void()> Run;
};

// The least processor time of the calling thread that each work took, over a few rounds in which the works take
// turns: a load that comes and goes meets every work alike, and a run it slowed down does not count. A work's
// preparation runs before each of its runs.
std::vector<double> LeastCpuSecondsInTurns(const std::vector<TMeasuredWork>& works, int rounds = 5);

// Succeeds when the work at four times the size took less than ten times as long as at the size: well above a
// linear cost with its noise, well below a quadratic one.
::testing::AssertionResult GrowsLinearly(double secondsAtSize, double secondsAtFourTimes);

// Succeeds when the work at four times the size took less than twice as long: the cost does not follow the size.
::testing::AssertionResult DoesNotGrow(double secondsAtSize, double secondsAtFourTimes);

} // namespace testsupport
