// The keeper's and its program's lists of children and the program's memory map in /proc.
#include "platform/core/KeptProgram.h"

#include "platform/core/ChildrenList.h"
#include "platform/core/Paths.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The program's memory map: the descriptor holds on to the memory the process has now, not to the process.
int OpenMaps(pid_t pid) {
  char path[48];
  std::snprintf(path, sizeof path, "/proc/%d/maps", int(pid));
  return ::open(path, O_RDONLY | O_CLOEXEC);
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
  if (program > 0) {
    FProgramChildren = OpenChildrenList(program);
    FProgramMaps = OpenMaps(program);
  }
  // Still the keeper's child after the opens, the program was not reaped meanwhile: what was opened is its.
  const std::optional<std::vector<pid_t>> still = ReadChildren(FKeeperChildren);
  if (FProgramChildren < 0 || FProgramMaps < 0 || !still || still->empty() || still->front() != program) {
    Detach();
    return false;
  }
  FProgram = program;
  // Ended meanwhile: nothing to serve with.
  if (!Replaced())
    return true;
  Detach();
  return false;
}

void TKeptProgram::Detach() {
  if (FKeeperChildren >= 0)
    ::close(FKeeperChildren);
  if (FProgramChildren >= 0)
    ::close(FProgramChildren);
  if (FProgramMaps >= 0)
    ::close(FProgramMaps);
  FKeeperChildren = FProgramChildren = FProgramMaps = -1;
  FProgram = 0;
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
  char first = 0;
  return ::pread(FProgramMaps, &first, 1, 0) != 1;
}
