// Ending the processes below one process: each signal goes through a pidfd, and none goes to a process after it
// has ended, not even to one that the kernel reaped the moment it ended, whose id another process could take.
#include "platform/core/HeldProcess.h"
#include "platform/core/ProcessTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The only child of pid once it runs sleep; 0 until then.
pid_t SleepingChild(pid_t pid) {
  const std::vector<pid_t> children = ReadAllChildren(pid);
  if (children.size() != 1)
    return 0;
  std::ifstream comm("/proc/" + std::to_string(children[0]) + "/comm");
  std::string name;
  return std::getline(comm, name) && name == "sleep" ? children[0] : 0;
}

[[noreturn]] void Sleep() {
  ::execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
  ::_exit(127);
}

struct TSent {
  pid_t Pid;
  int Signal;
  bool ThroughPidfd;
};

// root runs sleep; so does its child, which ignores SIGCHLD, and that one's child. The sweep stops the last one,
// which a process still running then kills (the test stands in for it); the kernel reaps it at once.
TEST(ProcessTreeTest, SweepSignalsNoProcessThatHasEnded) {
  const pid_t root = ::fork();
  if (root == 0) {
    if (::fork() == 0) {
      ::signal(SIGCHLD, SIG_IGN);
      if (::fork() == 0)
        Sleep();
      Sleep();
    }
    Sleep();
  }
  ASSERT_GT(root, 0);
  pid_t parent = 0;
  pid_t child = 0;
  ASSERT_TRUE(WaitUntil([&] { return (parent = SleepingChild(root)) > 0 && (child = SleepingChild(parent)) > 0; }));

  std::vector<TSent> sent;
  std::size_t reapedAt = SIZE_MAX;
  SetSentSignalHook([&](pid_t pid, int signal, bool, bool throughPidfd) {
    sent.push_back({pid, signal, throughPidfd});
    if (pid != child || reapedAt != SIZE_MAX)
      return;
    ::kill(child, SIGKILL);
    EXPECT_TRUE(WaitUntil([&] { return ReadProcessStat(child).State == 'X'; })) << "reaped by the kernel";
    reapedAt = sent.size();
  });
  EndDescendants(root);
  SetSentSignalHook(nullptr);

  ASSERT_NE(reapedAt, SIZE_MAX) << "the sweep never signalled the child";
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_TRUE(sent[i].ThroughPidfd) << "signal " << sent[i].Signal << " to " << sent[i].Pid << " by its id";
    if (i >= reapedAt) {
      EXPECT_NE(sent[i].Pid, child) << "signal " << sent[i].Signal << " after the child was reaped";
    }
  }
  EXPECT_EQ(ReadProcessStat(parent).State, 'Z');
  ::kill(root, SIGKILL);
  ::waitpid(root, nullptr, 0);
}

} // namespace
