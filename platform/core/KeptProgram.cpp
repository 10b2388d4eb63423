// The keeper's and its program's lists of children in /proc.
#include "platform/core/KeptProgram.h"

#include "platform/core/ChildrenList.h"
#include "platform/core/Paths.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file the process runs, as /proc names it; false when the process is gone.
bool ProgramFile(pid_t pid, struct stat& file) {
  char path[48];
  std::snprintf(path, sizeof path, "/proc/%d/exe", int(pid));
  return ::stat(path, &file) == 0;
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
  const std::optional<std::vector<pid_t>> kept = ReadChildren(FKeeperChildren);
  const pid_t program = kept && !kept->empty() ? kept->front() : 0;
  if (program > 0)
    FProgramChildren = OpenChildrenList(program);
  struct stat file {};
  if (FProgramChildren < 0 || !ProgramFile(program, file)) {
    Detach();
    return false;
  }
  FProgram = program;
  FProgramDevice = file.st_dev;
  FProgramInode = file.st_ino;
  return true;
}

void TKeptProgram::Detach() {
  if (FKeeperChildren >= 0)
    ::close(FKeeperChildren);
  if (FProgramChildren >= 0)
    ::close(FProgramChildren);
  FKeeperChildren = FProgramChildren = -1;
  FProgram = 0;
  FProgramDevice = 0;
  FProgramInode = 0;
}

bool TKeptProgram::HasOthers() const {
  if (FProgram <= 0)
    return false;
  const std::optional<std::vector<pid_t>> own = ReadChildren(FProgramChildren);
  if (!own || !own->empty())
    return true;
  // Not even the program: it has ended, and what it left may not have been reaped yet.
  const std::optional<std::vector<pid_t>> kept = ReadChildren(FKeeperChildren);
  if (!kept || kept->empty())
    return true;
  return std::any_of(kept->begin(), kept->end(), [this](pid_t pid) { return pid != FProgram; });
}

bool TKeptProgram::Replaced() const {
  if (FProgram <= 0)
    return false;
  struct stat file {};
  return !ProgramFile(FProgram, file) || file.st_dev != FProgramDevice || file.st_ino != FProgramInode;
}
