// Private folders for one test program: XDG config, data and runtime folders under a fresh temporary folder.
#pragma once

#include <string>

namespace testsupport {

// Creates the folders and points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR at them.
// Called once by the test mains before any test runs; the folders are removed at exit.
void SetUpPrivateEnvironment();

// The root of this program's private folders; tests may create scratch files below it.
const std::string& PrivateRoot();

// A new empty folder below PrivateRoot(), unique per call.
std::string MakeScratchDir(const std::string& label);

} // namespace testsupport
