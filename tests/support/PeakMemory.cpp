// Peak memory of a call, from the high-water mark of resident memory that the kernel keeps per process.
#include "tests/support/PeakMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// VmHWM of this process in bytes; the mark starts at the resident size when a process is forked.
long long HighWaterMark() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status)
    return -1;
  char line[256];
  long long kilobytes = -1;
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "VmHWM:", 6) == 0)
      kilobytes = std::atoll(line + 6);
  std::fclose(status);
  return kilobytes < 0 ? -1 : kilobytes * 1024;
}

} // namespace

long long PeakMemoryGrowth(const std::function<void()>& fn) {
  int channel[2];
  if (::pipe(channel) != 0)
    return -1;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return -1;
  }
  if (child == 0) {
    long long growth = -1;
    try {
      const long long before = HighWaterMark();
      fn();
      const long long after = HighWaterMark();
      growth = before < 0 || after < 0 ? -1 : after - before;
    } catch (...) {
    }
    (void)!::write(channel[1], &growth, sizeof growth);
    ::_exit(0);
  }
  ::close(channel[1]);
  long long growth = -1;
  if (::read(channel[0], &growth, sizeof growth) != ssize_t(sizeof growth))
    growth = -1;
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return growth;
}

} // namespace testsupport
