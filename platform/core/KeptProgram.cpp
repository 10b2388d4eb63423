// The keeper's and its program's lists of children in /proc.
#include "platform/core/KeptProgram.h"

#include "platform/core/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

int OpenChildrenList(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/task/%d/children", int(pid), int(pid));
  return ::open(path, O_RDONLY | O_CLOEXEC);
}

// The start of the list, NUL-terminated; empty when it cannot be read.
ssize_t ReadFromStart(int fd, char* buffer, size_t size) {
  ssize_t n = 0;
  do
    n = ::pread(fd, buffer, size - 1, 0);
  while (n < 0 && errno == EINTR);
  buffer[n > 0 ? n : 0] = '\0';
  return n;
}

} // namespace

std::string ProcessKeeperPath() {
  return ProgramDir() + "azarod-keeper";
}

TKeptProgram::~TKeptProgram() {
  Detach();
}

bool TKeptProgram::Attach(pid_t keeper) {
  if (FProgram > 0)
    return true;
  Detach();
  FKeeperChildren = OpenChildrenList(keeper);
  if (FKeeperChildren < 0)
    return false;
  // The keeper's first child is the program, started before anything could be left to the keeper.
  char list[32];
  ReadFromStart(FKeeperChildren, list, sizeof list);
  const long program = std::strtol(list, nullptr, 10);
  if (program > 0)
    FProgramChildren = OpenChildrenList(pid_t(program));
  if (FProgramChildren < 0) {
    Detach();
    return false;
  }
  FProgram = pid_t(program);
  return true;
}

void TKeptProgram::Detach() {
  if (FKeeperChildren >= 0)
    ::close(FKeeperChildren);
  if (FProgramChildren >= 0)
    ::close(FProgramChildren);
  FKeeperChildren = FProgramChildren = -1;
  FProgram = 0;
}

bool TKeptProgram::HasOthers() const {
  if (FProgram <= 0)
    return false;
  char list[64];
  if (ReadFromStart(FProgramChildren, list, sizeof list) != 0)
    return true;
  // Not even the program: it has ended, and what it left may not have been reaped yet.
  if (ReadFromStart(FKeeperChildren, list, sizeof list) <= 0)
    return true;
  const char* p = list;
  char* end = nullptr;
  for (long pid = std::strtol(p, &end, 10); end != p; pid = std::strtol(p, &end, 10)) {
    if (pid != FProgram)
      return true;
    p = end;
  }
  return false;
}
