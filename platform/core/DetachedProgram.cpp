// Starting a program that lives on its own.
#include "platform/core/DetachedProgram.h"

#include "platform/core/BrokenPipes.h"
#include "platform/core/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In the forked grandchild; only async-signal-safe calls. An exec that fails writes its errno to report.
[[noreturn]] void RunDetached(char* const* argv, const char* workingDirectory, int report) {
  KeepOnlyStandardStreams();
  RestoreBrokenPipeSignal();
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (*workingDirectory == '\0' || ::chdir(workingDirectory) == 0)
    ::execv(argv[0], argv);
  const int error = errno;
  (void)!::write(report, &error, sizeof error);
  ::_exit(127);
}

} // namespace

bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingDirectory) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0)
    return false;
  // The program is started by a child that ends at once: it is nobody's child then, and no zombie of the
  // editor's once it ends, and its own session keeps it from the terminal's and the editor's group's signals.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0)
      RunDetached(argv.data(), workingDirectory.c_str(), report[1]);
    if (grandchild < 0) {
      const int error = errno;
      (void)!::write(report[1], &error, sizeof error);
    }
    ::_exit(0);
  }
  ::close(report[1]);
  if (child < 0) {
    ::close(report[0]);
    return false;
  }
  while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  // The pipe closes without a word once the program runs.
  int error = 0;
  ssize_t got = 0;
  do
    got = ::read(report[0], &error, sizeof error);
  while (got < 0 && errno == EINTR);
  ::close(report[0]);
  return got == 0;
}
