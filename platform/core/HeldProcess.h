// A process held through a pidfd from the moment it is first seen, so that a signal reaches that process or
// nothing: an id alone may belong to another process once the kernel has freed it, which a parent that ignores
// SIGCHLD has it do the moment its child ends.
#pragma once

#include <functional>
#include <sys/types.h>

// A process's state as /proc/<pid>/stat gives it.
struct TProcessStat {
  char State = 'X'; // 'X' when it could not be read
  pid_t Parent = 0;
  pid_t Group = 0;
};

// Reads /proc/<pid>/stat; State 'X' when pid is gone.
TProcessStat ReadProcessStat(pid_t pid);

// Whether a process in state is held still: stopped, traced, or dead.
bool HaltedState(char state);

class THeldProcess {
public:
  THeldProcess() = default;
  THeldProcess(const THeldProcess&) = delete;
  THeldProcess& operator=(const THeldProcess&) = delete;
  THeldProcess(THeldProcess&& other) noexcept;
  THeldProcess& operator=(THeldProcess&& other) noexcept;
  ~THeldProcess();

  // Holds pid, read from the list of children of parent, and reads its state into stat. False when pid is gone,
  // or is no longer parent's child: the id may have been freed and taken by another process meanwhile. The
  // caller must still make sure that parent itself was not replaced by another process with its id (it is the
  // root, or held and not Ended afterwards). Without pidfds in the kernel it holds the bare id.
  bool Open(pid_t pid, pid_t parent, TProcessStat& stat);
  pid_t Pid() const { return FPid; }
  // Held through a pidfd rather than by id.
  bool ThroughPidfd() const { return FFd >= 0; }
  // The descriptor that becomes readable once the process has ended; -1 without pidfds.
  int Fd() const { return FFd; }

  // It has ended (or been reaped): its id may belong to another process now. Known only through a pidfd; by id,
  // only a process whose state reads dead.
  bool Ended();
  // Reads its state; 'X' once it has ended.
  TProcessStat Stat();
  // Sends signal unless it has ended. False when it could not be sent (ended, or not this user's to signal).
  bool Signal(int signal);
  // Sends signal to the process group it leads, unless it has ended: only a live leader's group id cannot have
  // been taken by another process.
  bool SignalGroup(int signal);

private:
  bool Send(int signal, bool group);

  pid_t FPid = 0;
  int FFd = -1;
  bool FEnded = false;
};

// Each signal a held process is sent, for tests: the process (for a group, its leader), the signal, whether it
// went to the whole group, and whether it went through a pidfd rather than by id.
using TSentSignalHook = std::function<void(pid_t pid, int signal, bool group, bool throughPidfd)>;
void SetSentSignalHook(TSentSignalHook hook);
