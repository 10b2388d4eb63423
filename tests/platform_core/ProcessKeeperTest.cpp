// The keeper with real programs: what it runs starts with clean signal state, and nothing below it outlives it,
// in whatever session, however the program or the keeper ends.
#include "platform/core/ControlGroup.h"
#include "platform/core/KeptProgram.h"
#include "platform/core/ProcessKeeper.h"

#include "tests/support/TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using testing::HasSubstr;

namespace {

// Starts the keeper as a child of this process with program and arguments; its standard output goes to output
// when that is not negative.
pid_t StartKeeper(const std::vector<std::string>& program, int output = -1) {
  std::vector<std::string> words{ProcessKeeperPath()};
  words.insert(words.end(), program.begin(), program.end());
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (output >= 0)
      ::dup2(output, STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(126);
  }
  return pid;
}

// Ended, or ended and not reaped by whoever it belongs to now.
bool Ended(pid_t pid) {
  if (::kill(pid, 0) != 0)
    return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto afterName = text.rfind(')');
  return afterName != std::string::npos && text.compare(afterName + 2, 1, "Z") == 0;
}

bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The ids a program wrote to file, one a line, once the file is there.
std::vector<pid_t> ReadIds(const std::string& file) {
  std::vector<pid_t> ids;
  if (!WaitUntil([&] { return ::access(file.c_str(), F_OK) == 0; }))
    return ids;
  std::ifstream in(file);
  for (long id = 0; in >> id;)
    ids.push_back(pid_t(id));
  return ids;
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, size_t(n));
  return text;
}

// A shell that leaves a sleeper in a session of its own and one in its own group, writes their ids and its
// own to <folder>/ids, then does what then says.
std::vector<std::string> LeavingShell(const std::string& folder, const std::string& then) {
  return {"/bin/sh", "-c",
          "setsid sleep 60 & echo $! > \"$0/ids.tmp\"; sleep 60 & echo $! >> \"$0/ids.tmp\";"
          " echo $$ >> \"$0/ids.tmp\"; mv \"$0/ids.tmp\" \"$0/ids\"; " + then,
          folder};
}

struct TEndCase {
  const char* Name;
  const char* Then;       // what the program does after leaving its sleepers
  int SignalToKeeper;     // 0: none
  bool KillKeepersParent; // the keeper's parent ends instead
  bool Exited;            // the keeper ends with an exit code rather than by a signal
  int Code;               // that code, or the signal
};

void PrintTo(const TEndCase& c, std::ostream* os) {
  *os << c.Name;
}

class ProcessKeeperEndTest : public testing::TestWithParam<TEndCase> {};

TEST_P(ProcessKeeperEndTest, NothingBelowTheKeeperOutlivesIt) {
  const TEndCase& c = GetParam();
  const std::string folder = testsupport::MakeScratchDir("keeper");
  const std::vector<std::string> program = LeavingShell(folder, c.Then);
  pid_t keeper = 0;
  pid_t keepersParent = 0;
  int parentPipe[2];
  ASSERT_EQ(::pipe(parentPipe), 0);
  if (c.KillKeepersParent) {
    keepersParent = ::fork();
    if (keepersParent == 0) {
      const pid_t started = StartKeeper(program);
      (void)!::write(parentPipe[1], &started, sizeof started);
      ::pause();
      ::_exit(0);
    }
    ASSERT_EQ(::read(parentPipe[0], &keeper, sizeof keeper), ssize_t(sizeof keeper));
  } else {
    keeper = StartKeeper(program);
  }
  ::close(parentPipe[0]);
  ::close(parentPipe[1]);
  ASSERT_GT(keeper, 0);
  const std::vector<pid_t> ids = ReadIds(folder + "/ids");
  ASSERT_EQ(ids.size(), 3u);

  if (c.SignalToKeeper)
    ::kill(keeper, c.SignalToKeeper);
  if (c.KillKeepersParent) {
    ::kill(keepersParent, SIGKILL);
    ::waitpid(keepersParent, nullptr, 0);
  } else {
    int status = 0;
    ASSERT_EQ(::waitpid(keeper, &status, 0), keeper);
    if (c.Exited) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.Code) << "status " << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.Code) << "status " << status;
    }
  }
  // Reaped by the keeper before it ended; a keeper whose parent ended ends by itself.
  for (const pid_t id : ids)
    EXPECT_TRUE(WaitUntil([id] { return Ended(id); })) << "process " << id;
  EXPECT_TRUE(WaitUntil([keeper] { return Ended(keeper); }));
  // A keeper left stopped would never end by itself.
  if (!Ended(keeper))
    ::kill(keeper, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Ends, ProcessKeeperEndTest,
                         testing::Values(TEndCase{"ProgramExits", "exit 3", 0, false, true, 3},
                                         TEndCase{"ProgramIsKilled", "kill -KILL $$", 0, false, false, SIGKILL},
                                         TEndCase{"KeeperIsTerminated", "exec sleep 60", SIGTERM, false, false, SIGTERM},
                                         TEndCase{"KeeperIsInterrupted", "exec sleep 60", SIGINT, false, false, SIGINT},
                                         TEndCase{"KeeperHangsUp", "exec sleep 60", SIGHUP, false, false, SIGHUP},
                                         TEndCase{"KeepersParentIsKilled", "exec sleep 60", 0, true, false, 0},
                                         // What it keeps may stop it; its parent's end wakes it all the same.
                                         TEndCase{"StoppedKeepersParentIsKilled", "exec sleep 60", SIGSTOP, true,
                                                  false, 0}),
                         [](const testing::TestParamInfo<TEndCase>& info) { return std::string(info.param.Name); });

// Whatever the keeper's starter ignored or blocked, and whatever the keeper blocks for itself, the program starts
// with every signal at its default action and none blocked.
TEST(ProcessKeeperTest, ProgramStartsWithDefaultSignalState) {
  int output[2];
  ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ::sigaction(SIGPIPE, &ignore, &previous);
  sigset_t blocked;
  sigset_t previousMask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  ::sigprocmask(SIG_BLOCK, &blocked, &previousMask);
  const pid_t keeper = StartKeeper({"/bin/cat", "/proc/self/status"}, output[1]);
  ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  ::sigaction(SIGPIPE, &previous, nullptr);
  ::close(output[1]);
  const std::string status = ReadAll(output[0]);
  ::close(output[0]);
  int keeperStatus = 0;
  ASSERT_EQ(::waitpid(keeper, &keeperStatus, 0), keeper);
  EXPECT_TRUE(WIFEXITED(keeperStatus) && WEXITSTATUS(keeperStatus) == 0);
  EXPECT_THAT(status, HasSubstr("\nSigBlk:\t0000000000000000\n"));
  EXPECT_THAT(status, HasSubstr("\nSigIgn:\t0000000000000000\n"));
}

// With --group the keeper runs in that control group, and so does its program with all it starts.
TEST(ProcessKeeperTest, ProgramRunsInTheGroupGiven) {
  const std::string own = OwnControlGroupFolder();
  const std::string name = "azarod-keeper-test-" + std::to_string(::getpid());
  if (own.empty() || !MakeControlGroup(own + name))
    GTEST_SKIP() << "no cgroup v2 group can be made below this process's own (" << own << ")";
  int output[2];
  ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
  const pid_t keeper = StartKeeper({"--group", own + name, "/bin/sh", "-c", "cat /proc/$$/cgroup"}, output[1]);
  ::close(output[1]);
  const std::string groups = ReadAll(output[0]);
  ::close(output[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(keeper, &status, 0), keeper);
  EXPECT_TRUE(RemoveControlGroup(own + name));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_THAT(groups, HasSubstr("/" + name + "\n"));
}

TEST(ProcessKeeperTest, ProgramThatCannotRunEndsTheKeeperWith127) {
  const pid_t keeper = StartKeeper({"/nonexistent/program"});
  int status = 0;
  ASSERT_EQ(::waitpid(keeper, &status, 0), keeper);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 127) << "status " << status;
}

} // namespace
