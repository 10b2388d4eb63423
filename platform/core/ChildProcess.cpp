// Preparing a forked child for its program.
#include "platform/core/ChildProcess.h"

#include "platform/core/BrokenPipes.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

void PrepareChildProcess(pid_t parent) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have gone between the fork and the line above; the child then belongs to another already.
  if (::getppid() != parent)
    ::_exit(127);
  RestoreBrokenPipeSignal();
  KeepOnlyStandardStreams();
}

void KeepOnlyStandardStreams() {
  if (::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
    return;
  // Kernels before 5.11: one descriptor at a time.
  rlimit limit{};
  const int last = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                       ? int(std::min<rlim_t>(limit.rlim_cur, 1 << 20))
                       : 65536;
  for (int fd = STDERR_FILENO + 1; fd < last; ++fd)
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}
