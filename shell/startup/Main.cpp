// The program's entry point.
#include "shell/startup/ProgramStart.h"

int main(int argc, char** argv) {
  return RunProgram(argc, argv);
}
