// azarod-keeper [--group <folder>] <program> [arguments...]: runs the program and ends all it leaves behind with it.
// With --group the keeper first moves itself into that control group, so that the program and all it starts run
// there; where it may not, they run where the keeper was started.
#include "platform/core/ControlGroup.h"
#include "platform/core/ProcessKeeper.h"

#include <cstring>

int main(int argc, char** argv) {
  char** program = argv + 1;
  if (argc > 3 && std::strcmp(program[0], "--group") == 0) {
    JoinControlGroup(program[1]);
    program += 2;
  }
  return *program ? RunProcessKeeper(program) : 127;
}
