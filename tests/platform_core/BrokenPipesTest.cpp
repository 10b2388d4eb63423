// SIGPIPE in the editor and in the programs it starts.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/BrokenPipes.h"
#include "platform/core/ChildProcess.h"

namespace {

// Reads the hex mask after the seven characters of "SigIgn:", where stoull skips the leading
// blank, and tests bit n-1 for signal n; text without the field counts as not ignoring.
bool IgnoresSigpipe(const std::string& status) {
  const size_t at = status.find("SigIgn:");
  if (at == std::string::npos) return false;
  const unsigned long long mask = std::stoull(status.substr(at + 7), nullptr, 16);
  return (mask >> (SIGPIPE - 1)) & 1;
}

// The status lines of a program started as the editor starts its children.
std::string ChildStatus() {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t parent = getpid();
  const pid_t child = fork();
  // The child execs cat on /proc/self/status, so the status is cat's own and shows the disposition
  // a started program inherits after PrepareChildProcess; an ignored disposition survives exec
  // unless it is reset.
  if (child == 0) {
    PrepareChildProcess(parent);
    dup2(out[1], STDOUT_FILENO);
    execl("/bin/cat", "cat", "/proc/self/status", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Without closing its copy of the write end, the parent's read would never see end of file after
  // cat exits.
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
  close(out[0]);
  waitpid(child, nullptr, 0);
  return text;
}

struct BrokenPipes : testing::Test {
  // Restores the disposition so that IgnoreBrokenPipes does not carry into later tests.
  void TearDown() override { RestoreBrokenPipeSignal(); }
};

TEST_F(BrokenPipes, AWriteIntoAClosedPipeFailsInsteadOfEndingTheEditor) {
  IgnoreBrokenPipes();
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  errno = 0;
  // With SIGPIPE ignored, a write with no reader returns -1 with EPIPE instead of killing the
  // process.
  EXPECT_EQ(write(ends[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(ends[1]);
}

TEST_F(BrokenPipes, ChildrenStartWithTheDefaultActionThatTheEditorIgnores) {
  IgnoreBrokenPipes();
  const std::string status = ChildStatus();
  ASSERT_NE(status.find("SigIgn:"), std::string::npos) << status;
  EXPECT_FALSE(IgnoresSigpipe(status)) << status;
}

} // namespace
