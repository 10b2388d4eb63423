// How much memory a call takes at its peak, measured in a child process so that nothing else counts.
#pragma once

#include <functional>

namespace testsupport {

// Runs fn in a forked child and returns how far the child's peak resident memory rose above its size at the
// start, in bytes; -1 when the child failed or fn threw. fn must not need other threads.
long long PeakMemoryGrowth(const std::function<void()>& fn);

} // namespace testsupport
