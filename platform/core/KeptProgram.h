// A program run under the keeper (ProcessKeeper.h), as the program that started the keeper sees it: the
// program's id, and whether anything else is alive below the keeper.
#pragma once

#include <string>
#include <sys/types.h>

// The keeper program beside the executable.
std::string ProcessKeeperPath();

class TKeptProgram {
public:
  TKeptProgram() = default;
  TKeptProgram(const TKeptProgram&) = delete;
  TKeptProgram& operator=(const TKeptProgram&) = delete;
  ~TKeptProgram();

  // Finds the program below the keeper; false while it has not been started (or is gone).
  bool Attach(pid_t keeper);
  void Detach();
  bool Attached() const { return FProgram > 0; }
  pid_t ProgramId() const { return FProgram; }

  // Whether a process other than the program is below the keeper: a child of the program, or one that the
  // program's descendants left to the keeper, alive or not yet reaped. Two reads of lists kept open, as the
  // kernel makes them anew on every read; false when not attached.
  bool HasOthers() const;

private:
  int FKeeperChildren = -1;
  int FProgramChildren = -1;
  pid_t FProgram = 0;
};
