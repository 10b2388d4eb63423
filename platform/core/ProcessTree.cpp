// Walking and ending the processes below one process through /proc.
#include "platform/core/ProcessTree.h"

#include "platform/core/ChildrenList.h"
#include "platform/core/HeldProcess.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace {

// Walks that do not see the tree stopped whole within this (a process that does not stop: in the kernel without a
// way out, or woken again and again) end with the kill of what is known, and a new round.
constexpr long RoundNs = 500'000'000;
// The whole sweep, however many rounds it takes.
constexpr long SweepNs = 5'000'000'000;
// A process sent a stop is waited for this long before the next walk stops it again: another may have woken it.
constexpr long StopWaitNs = 20'000'000;
constexpr long PollNs = 1'000'000;

std::vector<pid_t> ReadChildrenAt(const char* path) {
  const int list = ::open(path, O_RDONLY | O_CLOEXEC);
  if (list < 0)
    return {};
  std::optional<std::vector<pid_t>> children = ReadChildren(list);
  ::close(list);
  return children.value_or(std::vector<pid_t>{});
}

long NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000L + now.tv_nsec;
}

void Pause() {
  const timespec pause{0, PollNs};
  ::nanosleep(&pause, nullptr);
}

// Each process held takes a descriptor: for the sweep's while, as many as the hard limit allows.
class TDescriptorRoom {
public:
  TDescriptorRoom() {
    FRaised = ::getrlimit(RLIMIT_NOFILE, &FBefore) == 0 && FBefore.rlim_cur < FBefore.rlim_max;
    if (FRaised) {
      const rlimit all{FBefore.rlim_max, FBefore.rlim_max};
      FRaised = ::setrlimit(RLIMIT_NOFILE, &all) == 0;
    }
  }
  TDescriptorRoom(const TDescriptorRoom&) = delete;
  TDescriptorRoom& operator=(const TDescriptorRoom&) = delete;
  ~TDescriptorRoom() {
    if (FRaised)
      ::setrlimit(RLIMIT_NOFILE, &FBefore);
  }

private:
  rlimit FBefore{};
  bool FRaised = false;
};

class TTreeSweep {
public:
  explicit TTreeSweep(pid_t root) : FRoot(root) {}

  // One walk from root: holds each process not held before, stops each seen running, and reads the children of
  // all. True when every process below root was held already and seen stopped (or ended, or out of reach).
  bool Walk();
  // Until each process the last walk stopped is seen stopped or ended, or a short while has passed.
  void WaitUntilHalted(long deadline);
  // Kills each held process not killed before that has not ended; how many.
  std::size_t KillAll();
  // Until every process killed has ended, or deadline.
  void WaitUntilEnded(long deadline);

private:
  struct TEntry {
    THeldProcess Process;
    bool Killed = false;
    bool OutOfReach = false; // another user's: it cannot be signalled
  };
  struct TSeen {
    pid_t Pid;
    TProcessStat Stat;
  };

  std::vector<TSeen> HoldChildren(pid_t parent, bool& whole);
  void Stop(pid_t pid, TEntry& entry, const TProcessStat& stat);

  const pid_t FRoot;
  TDescriptorRoom FRoom;
  std::unordered_map<pid_t, TEntry> FHeld;
  std::vector<pid_t> FStopping;
};

// The children of parent, each held and with its state read. A child not held before (or whose id a held one that
// has ended had) is held only once parent is known to be itself still: read from another process that took
// parent's id, the list names that process's children.
std::vector<TTreeSweep::TSeen> TTreeSweep::HoldChildren(pid_t parent, bool& whole) {
  std::vector<TSeen> seen;
  std::vector<std::pair<pid_t, THeldProcess>> fresh;
  for (const pid_t pid : ReadAllChildren(parent)) {
    const auto held = FHeld.find(pid);
    if (held != FHeld.end() && !held->second.Process.Ended()) {
      seen.push_back({pid, held->second.Process.Stat()});
      continue;
    }
    THeldProcess process;
    TProcessStat stat;
    if (process.Open(pid, parent, stat)) {
      fresh.emplace_back(pid, std::move(process));
      seen.push_back({pid, stat});
    }
  }
  if (!fresh.empty() && parent != FRoot && FHeld.at(parent).Process.Ended()) {
    const auto isFresh = [&](const TSeen& s) {
      return std::any_of(fresh.begin(), fresh.end(), [&](const auto& f) { return f.first == s.Pid; });
    };
    seen.erase(std::remove_if(seen.begin(), seen.end(), isFresh), seen.end());
    fresh.clear();
  }
  for (auto& [pid, process] : fresh) {
    whole = false;
    FHeld.insert_or_assign(pid, TEntry{std::move(process)});
  }
  return seen;
}

// A stop takes effect when the process next leaves the kernel, so one caught inside fork makes its child all the
// same, and that child has not been sent the stop; but a signal sent to a process group meanwhile reaches the new
// member too. So a process is stopped with its whole group where a live process held leads that group (its
// groups hold only processes below root).
void TTreeSweep::Stop(pid_t pid, TEntry& entry, const TProcessStat& stat) {
  FStopping.push_back(pid);
  const auto leader = FHeld.find(stat.Group);
  if (leader != FHeld.end() && leader->second.Process.SignalGroup(SIGSTOP))
    return;
  if (!entry.Process.Signal(SIGSTOP) && !entry.Process.Ended())
    entry.OutOfReach = true;
}

bool TTreeSweep::Walk() {
  FStopping.clear();
  bool whole = true;
  std::unordered_set<pid_t> visited;
  // Level by level: every process of a level is stopped before the children of any are read.
  std::vector<pid_t> parents{FRoot};
  for (std::size_t next = 0; next < parents.size(); ++next) {
    for (const TSeen& seen : HoldChildren(parents[next], whole)) {
      if (seen.Stat.State == 'X' || !visited.insert(seen.Pid).second)
        continue;
      TEntry& entry = FHeld.at(seen.Pid);
      if (!HaltedState(seen.Stat.State) && !entry.OutOfReach) {
        whole = false;
        if (entry.Killed)
          FStopping.push_back(seen.Pid);
        else
          Stop(seen.Pid, entry, seen.Stat);
      }
      parents.push_back(seen.Pid);
    }
  }
  return whole;
}

void TTreeSweep::WaitUntilHalted(long deadline) {
  deadline = std::min(deadline, NowNs() + StopWaitNs);
  for (std::size_t next = 0; next < FStopping.size();) {
    TEntry& entry = FHeld.at(FStopping[next]);
    if (HaltedState(entry.Process.Stat().State)) {
      ++next;
      continue;
    }
    if (NowNs() > deadline)
      return;
    Pause();
  }
}

std::size_t TTreeSweep::KillAll() {
  std::size_t killed = 0;
  for (auto& [pid, entry] : FHeld) {
    if (entry.Killed || entry.OutOfReach || entry.Process.Ended())
      continue;
    entry.Killed = entry.Process.Signal(SIGKILL);
    // A process that cannot be killed is another user's, even where a stop of its group went through.
    entry.OutOfReach = !entry.Killed && !entry.Process.Ended();
    killed += entry.Killed;
  }
  return killed;
}

void TTreeSweep::WaitUntilEnded(long deadline) {
  for (auto& [pid, entry] : FHeld) {
    while (entry.Killed && !entry.Process.Ended()) {
      if (NowNs() > deadline)
        return;
      Pause();
    }
  }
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

void EndDescendants(pid_t root) {
  TTreeSweep sweep(root);
  const long end = NowNs() + SweepNs;
  for (;;) {
    const long roundEnd = std::min(end, NowNs() + RoundNs);
    bool whole = sweep.Walk();
    while (!whole && NowNs() < roundEnd) {
      sweep.WaitUntilHalted(roundEnd);
      whole = sweep.Walk();
    }
    // Whole, the walk saw none of them running: none can start another, or wake another, before its kill.
    const bool killed = sweep.KillAll() > 0;
    if ((whole && !killed) || NowNs() >= end)
      return;
    sweep.WaitUntilEnded(std::min(end, NowNs() + RoundNs));
  }
}

void StopProcess(pid_t pid) {
  if (::kill(pid, SIGSTOP) != 0)
    return;
  const long deadline = NowNs() + RoundNs;
  while (!HaltedState(ReadProcessStat(pid).State) && NowNs() < deadline)
    Pause();
}
