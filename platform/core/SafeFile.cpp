// Safe replacement of a file's whole content.
#include "platform/core/SafeFile.h"

#include "platform/core/PlatformError.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& fileName, int error) {
  throw EPlatformError(what + " " + fileName + ": " + std::strerror(error));
}

// The file a symlink chain ends at; the name itself when it is no symlink.
std::string ResolveTarget(const std::string& fileName) {
  std::string current = fileName;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return current;
    char buffer[PATH_MAX];
    const ssize_t length = readlink(current.c_str(), buffer, sizeof buffer - 1);
    if (length < 0)
      return current;
    std::string link(buffer, static_cast<size_t>(length));
    if (link.front() != '/') {
      const size_t slash = current.find_last_of('/');
      link = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + link;
    }
    current = link;
  }
  throw EPlatformError("Too many levels of symbolic links: " + fileName);
}

// A process's umask cannot be read without changing it; the kernel reports it here instead.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::strtol(line.c_str() + 6, nullptr, 8));
  return 022;
}

void WriteAll(int fd, std::string_view bytes, const std::string& fileName) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      Fail("Cannot write", fileName, errno);
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

} // namespace

void WriteFileAtomically(const std::string& fileName, std::string_view bytes) {
  const std::string target = ResolveTarget(fileName);
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

  std::string temp = folder + "/." + name + ".XXXXXX.tmp";
  const int fd = mkostemps(temp.data(), 4, O_CLOEXEC);
  if (fd < 0)
    Fail("Cannot create a file in", folder, errno);
  bool fdOpen = true;
  try {
    struct stat old {};
    if (stat(target.c_str(), &old) == 0) {
      if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only root may give the file away; keeping our own ownership is the best a user can do.
      }
      fchmod(fd, old.st_mode & 07777);
    } else {
      fchmod(fd, 0666 & ~CurrentUmask());
    }
    WriteAll(fd, bytes, target);
    if (fsync(fd) != 0)
      Fail("Cannot write", target, errno);
    fdOpen = false;
    if (close(fd) != 0)
      Fail("Cannot write", target, errno);
  } catch (...) {
    if (fdOpen)
      close(fd);
    unlink(temp.c_str());
    throw;
  }
  if (rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    Fail("Cannot replace", target, error);
  }
  // The rename itself must reach the disk, or a crash could bring the old content back.
  const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
}
