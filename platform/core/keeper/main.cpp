// azarod-keeper <program> [arguments...]: runs the program and ends all it leaves behind with it.
#include "platform/core/ProcessKeeper.h"

int main(int argc, char** argv) {
  return argc < 2 ? 127 : RunProcessKeeper(argv + 1);
}
