// Walking and ending the processes below one process through /proc.
#include "platform/core/ProcessTree.h"

#include "platform/core/ChildrenList.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_set>

namespace {

// Processes that do not stop within this (in the kernel without a way out, say) are left as they are.
constexpr long HaltWaitNs = 500'000'000;
constexpr long HaltPollNs = 1'000'000;
// A walk finds new processes only while some below root cannot be stopped (another user's) and start more; the
// walks end after this many rather than follow them for ever.
constexpr int MaxWalks = 100;

std::vector<pid_t> ReadChildrenAt(const char* path) {
  const int list = ::open(path, O_RDONLY | O_CLOEXEC);
  if (list < 0)
    return {};
  std::optional<std::vector<pid_t>> children = ReadChildren(list);
  ::close(list);
  return children.value_or(std::vector<pid_t>{});
}

// The process's state letter from /proc/<pid>/stat; 'X' when it is gone.
char StateOf(pid_t pid) {
  char path[48];
  std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return 'X';
  char text[1024];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0)
    return 'X';
  text[n] = '\0';
  // The name in parentheses may hold anything, a parenthesis included; the state follows the last one.
  const char* nameEnd = std::strrchr(text, ')');
  return nameEnd && nameEnd[1] == ' ' && nameEnd[2] ? nameEnd[2] : 'X';
}

bool Halted(pid_t pid) {
  const char state = StateOf(pid);
  return state == 'T' || state == 't' || state == 'Z' || state == 'X';
}

long NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000L + now.tv_nsec;
}

// A stop takes effect when the process next leaves the kernel, so a process caught inside fork may still add a
// child to its list; once it is seen stopped, its list is whole.
void WaitUntilHalted(const std::vector<pid_t>& pids) {
  const long deadline = NowNs() + HaltWaitNs;
  for (std::size_t next = 0; next < pids.size();) {
    if (Halted(pids[next])) {
      ++next;
      continue;
    }
    if (NowNs() > deadline)
      return;
    const timespec pause{0, HaltPollNs};
    ::nanosleep(&pause, nullptr);
  }
}

// A process caught inside fork stops only once the fork is done, and the child it makes has not been sent the
// stop; but a signal sent to a process group meanwhile reaches the new member too. So a process whose group was
// made below root (by one of the processes seen, whose groups hold only processes below root) is stopped with
// its whole group.
bool Stop(pid_t pid, const std::unordered_set<pid_t>& seen) {
  const pid_t group = ::getpgid(pid);
  if (group > 0 && seen.count(group) != 0)
    return ::kill(-group, SIGSTOP) == 0;
  return ::kill(pid, SIGSTOP) == 0;
}

// One walk from root: stops each process not seen before and reads the children of all. True when it found one
// not seen before.
bool StopWalk(pid_t root, std::unordered_set<pid_t>& seen, std::vector<pid_t>& stopped) {
  bool found = false;
  std::vector<pid_t> pending = ReadAllChildren(root);
  while (!pending.empty()) {
    const pid_t pid = pending.back();
    pending.pop_back();
    if (seen.insert(pid).second) {
      found = true;
      if (Stop(pid, seen))
        stopped.push_back(pid);
    }
    const std::vector<pid_t> children = ReadAllChildren(pid);
    pending.insert(pending.end(), children.begin(), children.end());
  }
  return found;
}

} // namespace

std::vector<pid_t> ReadAllChildren(pid_t pid) {
  char path[sizeof "/proc//task//children" + 2 * 20 + sizeof dirent::d_name];
  std::snprintf(path, sizeof path, "/proc/%d/task", int(pid));
  DIR* tasks = ::opendir(path);
  if (!tasks)
    return {};
  std::vector<pid_t> children;
  while (const dirent* task = ::readdir(tasks)) {
    if (task->d_name[0] == '.')
      continue;
    std::snprintf(path, sizeof path, "/proc/%d/task/%s/children", int(pid), task->d_name);
    const std::vector<pid_t> more = ReadChildrenAt(path);
    children.insert(children.end(), more.begin(), more.end());
  }
  ::closedir(tasks);
  return children;
}

std::size_t CountDescendants(pid_t root) {
  std::size_t count = 0;
  std::unordered_set<pid_t> seen;
  std::vector<pid_t> pending = ReadAllChildren(root);
  while (!pending.empty()) {
    const pid_t pid = pending.back();
    pending.pop_back();
    if (!seen.insert(pid).second)
      continue;
    ++count;
    const std::vector<pid_t> children = ReadAllChildren(pid);
    pending.insert(pending.end(), children.begin(), children.end());
  }
  return count;
}

std::vector<pid_t> StopDescendants(pid_t root) {
  std::unordered_set<pid_t> seen;
  std::vector<pid_t> stopped;
  for (int walks = 0; walks < MaxWalks; ++walks) {
    if (StopWalk(root, seen, stopped))
      continue;
    WaitUntilHalted(stopped);
    if (!StopWalk(root, seen, stopped))
      break;
  }
  return stopped;
}

void StopProcess(pid_t pid) {
  if (::kill(pid, SIGSTOP) == 0)
    WaitUntilHalted({pid});
}

void KillAll(const std::vector<pid_t>& pids) {
  for (const pid_t pid : pids)
    ::kill(pid, SIGKILL);
}
