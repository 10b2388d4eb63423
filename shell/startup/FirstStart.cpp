// Files the program takes from its own folder when it starts.
#include "shell/startup/FirstStart.h"

#include <filesystem>
#include <system_error>

#include "platform/core/ProfileFile.h"

namespace fs = std::filesystem;

bool CopyProjectsIniOnFirstStart(const std::string& programFolder, const std::string& dataFolder) {
  const fs::path target = fs::path(dataFolder) / "Projects.ini";
  const fs::path shipped = fs::path(programFolder) / "Projects.ini";
  std::error_code ec;
  // A dangling link counts as the user's file too: it is theirs to mend.
  if (fs::exists(fs::symlink_status(target, ec)) || !fs::is_regular_file(shipped, ec))
    return false;
  // Without the copy the projects pane starts empty; that is no reason to refuse to start.
  return fs::copy_file(shipped, target, fs::copy_options::skip_existing, ec) && !ec;
}

bool ReadUpdatesCheckEnabled(const std::string& iniFileName) {
  return TProfileFile(iniFileName).ReadBool("Distribution", "UpdatesCheck", true);
}
