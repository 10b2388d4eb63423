// The keeper's loop: one signal wait for its program's end and for the signals that end it.
#include "platform/core/ProcessKeeper.h"

#include "platform/core/ChildProcess.h"
#include "platform/core/ProcessTree.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int EndSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr long ChildWaitNs = 50'000'000;
// A process that does not end within this after its kill is not ours to end (another user's program); the
// keeper leaves it rather than wait for ever.
constexpr int GiveUpWaits = 100;

// Everything below the keeper is ended (EndDescendants); what the killed leave comes to the keeper and is reaped,
// and the sweep is repeated until no child is left.
void EndEverything(const sigset_t& childEnded) {
  for (int waits = 0; waits < GiveUpWaits;) {
    EndDescendants(::getpid());
    bool reaped = false;
    pid_t pid = 0;
    while ((pid = ::waitpid(-1, nullptr, WNOHANG)) > 0)
      reaped = true;
    if (pid < 0 && errno == ECHILD)
      return;
    if (reaped) {
      waits = 0;
      continue;
    }
    const timespec wait{0, ChildWaitNs};
    if (::sigtimedwait(&childEnded, nullptr, &wait) < 0 && errno == EAGAIN)
      ++waits;
  }
}

[[noreturn]] void EndBySignal(int signal) {
  // The program's crash has been reported by the program; the keeper's own core is of no use.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

// In the forked child: the program starts as if its parent had been a plain shell.
[[noreturn]] void RunProgram(char* const* argv, pid_t keeper, int report) {
  ::setpgid(0, 0);
  PrepareChildProcess(keeper);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal)
    ::sigaction(signal, &fallback, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execv(argv[0], argv);
  const int error = errno;
  (void)!::write(report, &error, sizeof error);
  ::_exit(127);
}

} // namespace

int RunProcessKeeper(char* const* argv) {
  if (!argv || !argv[0])
    return 127;
  sigset_t handled;
  sigemptyset(&handled);
  sigaddset(&handled, SIGCHLD);
  sigaddset(&handled, SIGCONT);
  for (const int signal : EndSignals)
    sigaddset(&handled, signal);
  ::sigprocmask(SIG_BLOCK, &handled, nullptr);
  sigset_t childEnded;
  sigemptyset(&childEnded);
  sigaddset(&childEnded, SIGCHLD);
  // Orphans below the keeper come to it instead of to init, so it sees and ends them.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  // Until here the parent's end killed the keeper, which had nothing to end yet; from here it is told instead, by
  // the one signal that also wakes a keeper stopped by what it keeps.
  const pid_t parent = ::getppid();
  ::prctl(PR_SET_PDEATHSIG, SIGCONT);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0)
    return 127;
  const pid_t keeper = ::getpid();
  const pid_t program = ::fork();
  if (program == 0)
    RunProgram(argv, keeper, report[1]);
  int error = program < 0 ? errno : 0;
  ::close(report[1]);
  ssize_t n = 0;
  do
    n = program > 0 ? ::read(report[0], &error, sizeof error) : 0;
  while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (error != 0) {
    std::fprintf(stderr, "azarod-keeper: %s: %s\n", argv[0], std::strerror(error));
    EndEverything(childEnded);
    return 127;
  }

  // Orphans that end while the program runs are reaped as they go.
  int status = 0;
  int endSignal = 0;
  bool programEnded = false;
  bool parentGone = ::getppid() != parent;
  while (!programEnded && !endSignal) {
    const int signal = parentGone ? SIGTERM : ::sigwaitinfo(&handled, nullptr);
    if (signal == SIGCONT) {
      parentGone = ::getppid() != parent;
    } else if (signal == SIGCHLD) {
      int childStatus = 0;
      pid_t pid = 0;
      while ((pid = ::waitpid(-1, &childStatus, WNOHANG)) > 0)
        if (pid == program) {
          status = childStatus;
          programEnded = true;
        }
    } else if (signal > 0) {
      endSignal = signal;
      // Unreaped, the program's id is still its group's: the group goes at once.
      ::kill(-program, SIGKILL);
    }
  }
  EndEverything(childEnded);
  if (endSignal)
    EndBySignal(endSignal);
  if (WIFSIGNALED(status))
    EndBySignal(WTERMSIG(status));
  return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}
