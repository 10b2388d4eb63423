// Holding a process through a pidfd and signalling it through that.
#include "platform/core/HeldProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <utility>

// glibc 2.36 declares these without C linkage.
extern "C" {
#include <sys/pidfd.h>
}

namespace {

// Since Linux 6.9; glibc 2.36 does not name it.
constexpr unsigned SignalProcessGroup = 1U << 2;

// Cleared the first time the kernel turns the flag down; the group is then signalled by its id.
bool GroupThroughPidfd = true;
// Cleared the first time the kernel has no pidfds; every process is then held by its id.
bool KernelHasPidfds = true;

TSentSignalHook& SentSignalHook() {
  static TSentSignalHook hook;
  return hook;
}

} // namespace

TProcessStat ReadProcessStat(pid_t pid) {
  TProcessStat stat;
  char path[48];
  std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return stat;
  char text[1024];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0)
    return stat;
  text[n] = '\0';
  // The name in parentheses may hold anything, a parenthesis included; the state follows the last one.
  const char* nameEnd = std::strrchr(text, ')');
  if (!nameEnd || nameEnd[1] != ' ' || !nameEnd[2])
    return stat;
  char* end = nullptr;
  const long parent = std::strtol(nameEnd + 3, &end, 10);
  const long group = std::strtol(end, &end, 10);
  stat.State = nameEnd[2];
  stat.Parent = pid_t(parent);
  stat.Group = pid_t(group);
  return stat;
}

bool HaltedState(char state) {
  return state == 'T' || state == 't' || state == 'Z' || state == 'X';
}

THeldProcess::THeldProcess(THeldProcess&& other) noexcept
    : FPid(std::exchange(other.FPid, 0)), FFd(std::exchange(other.FFd, -1)), FEnded(other.FEnded) {}

THeldProcess& THeldProcess::operator=(THeldProcess&& other) noexcept {
  if (this != &other) {
    if (FFd >= 0)
      ::close(FFd);
    FPid = std::exchange(other.FPid, 0);
    FFd = std::exchange(other.FFd, -1);
    FEnded = other.FEnded;
  }
  return *this;
}

THeldProcess::~THeldProcess() {
  if (FFd >= 0)
    ::close(FFd);
}

bool THeldProcess::Open(pid_t pid, pid_t parent, TProcessStat& stat) {
  int fd = -1;
  if (KernelHasPidfds) {
    fd = ::pidfd_open(pid, 0);
    if (fd < 0 && errno == ENOSYS)
      KernelHasPidfds = false;
    else if (fd < 0)
      return false;
  }
  *this = THeldProcess();
  FPid = pid;
  FFd = fd;
  stat = ReadProcessStat(pid);
  // Still there after the read, the process read is the one held: its id cannot have been taken meanwhile.
  if (stat.State == 'X' || Ended() || stat.Parent != parent) {
    *this = THeldProcess();
    return false;
  }
  return true;
}

bool THeldProcess::Ended() {
  if (FEnded || FPid <= 0)
    return true;
  if (FFd >= 0) {
    pollfd ended{FFd, POLLIN, 0};
    FEnded = ::poll(&ended, 1, 0) > 0;
  } else {
    const char state = ReadProcessStat(FPid).State;
    FEnded = state == 'Z' || state == 'X';
  }
  return FEnded;
}

TProcessStat THeldProcess::Stat() {
  if (Ended())
    return {};
  const TProcessStat stat = ReadProcessStat(FPid);
  // Read after its end, the state could be another process's.
  return Ended() ? TProcessStat{} : stat;
}

bool THeldProcess::Signal(int signal) {
  return Send(signal, false);
}

bool THeldProcess::SignalGroup(int signal) {
  return Send(signal, true);
}

bool THeldProcess::Send(int signal, bool group) {
  if (Ended())
    return false;
  bool throughPidfd = FFd >= 0 && (!group || GroupThroughPidfd);
  int result = -1;
  if (throughPidfd) {
    result = ::pidfd_send_signal(FFd, signal, nullptr, group ? SignalProcessGroup : 0);
    if (result != 0 && group && errno == EINVAL)
      GroupThroughPidfd = throughPidfd = false;
  }
  // Alive just now, the process still holds its id and, as a leader, its group's.
  if (!throughPidfd)
    result = ::kill(group ? -FPid : FPid, signal);
  if (const TSentSignalHook& hook = SentSignalHook())
    hook(FPid, signal, group, throughPidfd);
  return result == 0;
}

void SetSentSignalHook(TSentSignalHook hook) {
  SentSignalHook() = std::move(hook);
}
