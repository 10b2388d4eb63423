// Folder and path helpers of the editor family.
#include "text/base/EasyPaths.h"

#include <filesystem>
#include <system_error>

#include "platform/core/Paths.h"

// A trailing "/" is dropped only when something stays before it, so a bare "/" comes back
// unchanged.
std::string GetTempDirectory() {
  std::string folder = GetTempFolder();
  if (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  return folder;
}

bool DirectoryExistsA(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);
}

bool ForceDirectoryPath(const std::string& path) {
  std::string folder = path;
  if (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  if (folder.empty())
    return false;
  std::error_code error;
  // Failures land in the error code instead of raising; success is judged by checking the folder
  // afterwards, so an already existing folder also gives true.
  std::filesystem::create_directories(folder, error);
  return DirectoryExistsA(folder);
}

std::string AddTrailingPathDelimiter(std::string_view path) {
  std::string result(path);
  if (!result.empty() && result.back() != '/')
    result += '/';
  return result;
}

void SplitPathAndName(std::string_view path, std::string& dir, std::string& name) {
  const std::size_t slash = path.rfind('/');
  // For "a/b.txt" the split falls after the slash: dir "a/", name "b.txt"; without a slash dir is
  // empty and name is the whole path.
  const std::size_t split = slash == std::string_view::npos ? 0 : slash + 1;
  dir.assign(path.substr(0, split));
  name.assign(path.substr(split));
}
