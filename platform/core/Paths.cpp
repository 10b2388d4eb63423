// The program's folders on this platform.
#include "platform/core/Paths.h"

#include "platform/core/PlatformError.h"
#include "platform/core/StrUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/')
    path += '/';
  return path;
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

std::string HomeDir() {
  return EnvOr("HOME", "/");
}

// Creates the folder when missing, then insists that it is a real folder of ours that nobody else can enter.
void EnsurePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    throw EPlatformError("Cannot create the temporary folder " + path + ": " + std::strerror(errno));
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0)
    throw EPlatformError("Cannot open the temporary folder " + path + ": " + std::strerror(errno));
  if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode))
    throw EPlatformError("The temporary folder " + path + " is not a folder");
  if (st.st_uid != geteuid())
    throw EPlatformError("The temporary folder " + path + " belongs to another user");
  if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0)
    throw EPlatformError("The temporary folder " + path + " is open to other users");
}

} // namespace

std::string ProgramDir() {
  const char* overridden = std::getenv("AZAROD_PROGRAM_DIR");
  if (overridden && *overridden)
    return WithSlash(overridden);
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec)
    return WithSlash(fs::current_path().string());
  return WithSlash(exe.parent_path().string());
}

std::string GetAppDataFolder() {
  return WithSlash(EnvOr("XDG_DATA_HOME", HomeDir() + "/.local/share"));
}

std::string GetAppDataDir() {
  const fs::path dir = fs::path(GetAppDataFolder()) / "Brelix" / "DIR Azarod";
  std::error_code ec;
  fs::create_directories(dir, ec);
  return WithSlash(dir.string());
}

std::string GetAppDataFileName(const std::string& name) {
  return GetAppDataDir() + name;
}

std::string GetDataFilePath(const std::string& name) {
  const std::string own = GetAppDataFileName(name);
  std::error_code ec;
  if (fs::exists(own, ec))
    return own;
  return ProgramDir() + name;
}

std::string GetTempFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string path;
  if (runtime && *runtime && fs::is_directory(runtime))
    path = std::string(runtime) + "/azarod";
  else
    path = "/tmp/azarod-" + std::to_string(geteuid());
  EnsurePrivateFolder(path);
  return WithSlash(path);
}

std::string GetConfigDir() {
  const std::string base = EnvOr("XDG_CONFIG_HOME", HomeDir() + "/.config");
  return WithSlash((fs::path(base) / "Brelix" / "DIR Azarod").string());
}

std::string CreateTempFile(const std::string& folder, const std::string& prefix) {
  std::string name = folder + prefix.substr(0, 3) + "XXXXXX.tmp";
  const int fd = mkostemps(name.data(), 4, O_CLOEXEC);
  if (fd < 0)
    throw EPlatformError("Cannot create a temporary file in " + folder + ": " + std::strerror(errno));
  close(fd);
  return name;
}

std::string CreateTempFileInDir(const std::string& folder, const std::string& prefix) {
  return CreateTempFile(IncludeTrailingDelimiter(folder), prefix);
}
