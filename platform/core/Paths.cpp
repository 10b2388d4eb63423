// The program's folders on this platform.
#include "platform/core/Paths.h"

#include "platform/core/PlatformError.h"
#include "platform/core/StrUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// An empty path becomes "/", so a caller can always append a file name.
std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/')
    path += '/';
  return path;
}

// An unset variable and an empty one both give the fallback.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

std::string HomeDir() {
  return EnvOr("HOME", "/");
}

// Why the folder cannot be our private folder, or empty when it can. Creates it first when asked to. A folder of
// ours that others may enter is closed.
std::string PrivateFolderProblem(const std::string& path, bool create) {
  // An existing entry is not an error here: the checks below decide whether it will do.
  if (create && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    return "Cannot create the temporary folder " + path + ": " + std::strerror(errno);
  struct stat st {};
  // lstat rather than stat, so a symbolic link at the path is seen and refused instead of
  // followed.
  if (lstat(path.c_str(), &st) != 0)
    return "Cannot open the temporary folder " + path + ": " + std::strerror(errno);
  if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode))
    return "The temporary folder " + path + " is not a folder";
  if (st.st_uid != geteuid())
    return "The temporary folder " + path + " belongs to another user";
  // Group or other permission bits are removed rather than refused; only a failing chmod is a
  // problem.
  if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0)
    return "The temporary folder " + path + " is open to other users";
  return {};
}

void EnsurePrivateFolder(const std::string& path) {
  const std::string problem = PrivateFolderProblem(path, true);
  if (!problem.empty())
    throw EPlatformError(problem);
}

// The file naming the fallback folder, opened and locked, so that simultaneous starts agree; -1 when the
// settings folder cannot hold it.
int OpenLockedPointer(const std::string& pointerFile) {
  std::error_code ec;
  fs::create_directories(fs::path(pointerFile).parent_path(), ec);
  // O_NOFOLLOW refuses a symbolic link in place of the pointer file; a failure to create its
  // folders shows up here as -1.
  const int fd = open(pointerFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return -1;
  // Waits until any other start releases the lock, which lasts until the descriptor is closed by
  // TUnlock in ResolveTempFolderUnder.
  while (flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) {
      close(fd);
      return -1;
    }
  return fd;
}

std::string ReadPointer(int fd) {
  std::string text;
  char buffer[512];
  ssize_t got = 0;
  // Reads on from where the text so far ends, stopping at end of file, on an error, or once 4096
  // bytes or more have been read.
  while ((got = pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0 && text.size() < 4096)
    text.append(buffer, static_cast<size_t>(got));
  return text;
}

void WritePointer(int fd, const std::string& folder) {
  // Truncates first so a shorter name leaves no tail of the old one; fsync runs only after the
  // whole name was written, and failures are not reported.
  if (ftruncate(fd, 0) == 0 && pwrite(fd, folder.data(), folder.size(), 0) == static_cast<ssize_t>(folder.size()))
    fsync(fd);
}

} // namespace

std::string ResolveTempFolderUnder(const std::string& base, const std::string& pointerFile) {
  const std::string usual = base + "/azarod-" + std::to_string(geteuid());
  const int fd = OpenLockedPointer(pointerFile);
  struct TUnlock {
    int Fd;
    ~TUnlock() {
      if (Fd >= 0)
        close(Fd);
    }
  } unlock{fd};
  // A fallback chosen earlier wins while it exists, even when the usual folder has become free since:
  // a running copy may still listen there.
  const std::string pointed = fd >= 0 ? ReadPointer(fd) : std::string();
  // Only a name of the form usual plus "." and no further "/", as mkdtemp makes it, is taken from
  // the file, and only while it still passes the checks; it is not recreated.
  if (pointed.rfind(usual + ".", 0) == 0 && pointed.find('/', usual.size()) == std::string::npos &&
      PrivateFolderProblem(pointed, false).empty())
    return pointed;
  if (PrivateFolderProblem(usual, true).empty())
    return usual;
  // mkdtemp replaces the six X characters and creates the folder with mode 0700.
  std::string fresh = usual + ".XXXXXX";
  if (!mkdtemp(fresh.data()))
    throw EPlatformError("Cannot create a temporary folder in " + base + ": " + std::strerror(errno));
  // Without the pointer file the fresh folder is not recorded, so a later start cannot find it
  // again.
  if (fd >= 0)
    WritePointer(fd, fresh);
  return fresh;
}

std::string ProgramDir() {
  const char* overridden = std::getenv("AZAROD_PROGRAM_DIR");
  if (overridden && *overridden)
    return WithSlash(overridden);
  std::error_code ec;
  // The executable's folder through /proc/self/exe; the current folder when that link cannot be
  // read.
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
  // Creation errors are ignored; the path is returned either way.
  fs::create_directories(dir, ec);
  return WithSlash(dir.string());
}

std::string GetAppDataFileName(const std::string& name) {
  return GetAppDataDir() + name;
}

std::string GetDataFilePath(const std::string& name) {
  const std::string own = GetAppDataFileName(name);
  std::error_code ec;
  // A copy in the user's data folder wins over the one beside the program.
  if (fs::exists(own, ec))
    return own;
  return ProgramDir() + name;
}

std::string GetTempFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // With a usable runtime folder, the fixed folder inside it is made private or EPlatformError is
  // thrown.
  if (runtime && *runtime && fs::is_directory(runtime)) {
    const std::string path = std::string(runtime) + "/azarod";
    EnsurePrivateFolder(path);
    return WithSlash(path);
  }
  // Every call must name the same folder, and a fallback folder has a random name.
  static std::mutex mutex;
  static std::string chosen;
  std::lock_guard lock(mutex);
  // Resolved again when nothing is chosen yet or the chosen folder fails the checks, which also
  // recreate it if it was removed.
  if (chosen.empty() || !PrivateFolderProblem(chosen, true).empty())
    chosen = ResolveTempFolderUnder("/tmp", GetConfigDir() + TempFolderPointerName);
  return WithSlash(chosen);
}

std::string GetConfigDir() {
  const std::string base = EnvOr("XDG_CONFIG_HOME", HomeDir() + "/.config");
  return WithSlash((fs::path(base) / "Brelix" / "DIR Azarod").string());
}

std::string CreateTempFile(const std::string& folder, const std::string& prefix) {
  // The prefix is cut to three characters and mkostemps keeps the four-character ".tmp" suffix:
  // "backup" gives "bacXXXXXX.tmp" with the X characters replaced. The empty file stays; only its
  // name is returned.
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
