// Runs a Python script as an outside judge of a conversion and returns what it printed.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/TestEnvironment.h"

namespace testsupport {

// Debian's own interpreter, which sees the python3-* packages; the script goes through a file, not a shell.
inline std::string RunPython(const std::string& script) {
  const std::string file = MakeScratchDir("python") + "/oracle.py";
  std::ofstream(file) << script;
  std::string output;
  FILE* pipe = popen(("/usr/bin/python3 '" + file + "'").c_str(), "r");
  if (!pipe)
    return output;
  char buffer[65536];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, n);
  pclose(pipe);
  return output;
}

} // namespace testsupport
