// A program run under the keeper (ProcessKeeper.h), as the program that started the keeper sees it: the
// program's id, whether anything else is alive below the keeper, and whether the program is still the one started.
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
  // Whether the program has replaced itself through exec since it was attached, with whatever program, arguments
  // or environment (its own file with another start file or preloaded library included): the new program keeps
  // its id and what it holds open. True when it is gone; false when not attached. One read of a descriptor kept
  // open on the memory map the program had, which reads empty once that memory is gone.
  bool Replaced() const;

private:
  int FKeeperChildren = -1;
  int FProgramChildren = -1;
  int FProgramMaps = -1;
  pid_t FProgram = 0;
};
