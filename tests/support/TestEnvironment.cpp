// Private folders for one test program.
#include "tests/support/TestEnvironment.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// It is function-local so it exists before any caller uses it. It stays empty until setup
// succeeds, which is how both SetUpPrivateEnvironment and RemoveRoot tell whether setup ran.
std::string& Root() {
  static std::string root;
  return root;
}

void RemoveRoot() {
  if (!Root().empty()) {
    std::error_code ec;
    fs::remove_all(Root(), ec);
  }
}

} // namespace

void SetUpPrivateEnvironment() {
  if (!Root().empty())
    return;
  std::string pattern = (fs::temp_directory_path() / "azarod-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so the string's own buffer is passed and afterwards
  // holds the created path.
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot create the test folder");
  Root() = pattern;
  for (const char* name : {"config", "data", "runtime"}) {
    fs::create_directories(fs::path(pattern) / name);
    // These folders get owner-only access, which the XDG rules require of the runtime folder.
    fs::permissions(fs::path(pattern) / name, fs::perms::owner_all, fs::perm_options::replace);
  }
  setenv("XDG_CONFIG_HOME", (fs::path(pattern) / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (fs::path(pattern) / "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (fs::path(pattern) / "runtime").c_str(), 1);
  // Overwrite flag 0 keeps a platform or Chromium flags the caller already set; the folder
  // variables are always replaced.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
  std::atexit(RemoveRoot);
}

const std::string& PrivateRoot() {
  return Root();
}

std::string MakeScratchDir(const std::string& label) {
  static std::atomic<int> counter{0};
  // The atomic counter keeps names unique across threads: label "x" gives x-1, then x-2.
  fs::path dir = fs::path(Root()) / "scratch" / (label + "-" + std::to_string(++counter));
  fs::create_directories(dir);
  return dir.string();
}

} // namespace testsupport
