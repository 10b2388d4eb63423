// Control groups through the files of the cgroup2 file system.
#include "platform/core/ControlGroup.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A change of cgroup.events wakes a poll for it; this only bounds each wait, in case one is missed.
constexpr int EventsPollMs = 100;

// A mount point as /proc/self/mountinfo writes it: space, tab, newline and backslash as octal escapes.
std::string Unescape(const std::string& field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        text += char(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    text += field[i];
  }
  return text;
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/')
    folder += '/';
  return folder;
}

bool WriteTo(const std::string& file, const char* text) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool written = ::write(fd, text, std::strlen(text)) == ssize_t(std::strlen(text));
  ::close(fd);
  return written;
}

// "populated 1" from cgroup.events read through fd; -1 when it cannot be read.
int ReadPopulated(int fd) {
  char text[256];
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0)
    return -1;
  text[n] = '\0';
  const char* line = std::strstr(text, "populated ");
  return line ? line[10] == '1' : -1;
}

} // namespace

std::string OwnControlGroupFolder() {
  std::ifstream groups("/proc/self/cgroup");
  std::string path;
  for (std::string line; std::getline(groups, line);)
    if (line.rfind("0::", 0) == 0)
      path = line.substr(3);
  if (path.empty() || path[0] != '/')
    return {};
  std::ifstream mounts("/proc/self/mountinfo");
  for (std::string line; std::getline(mounts, line);) {
    // id parent device root mount-point options [optional fields] - type source super-options
    const std::size_t separator = line.find(" - ");
    if (separator == std::string::npos || line.compare(separator + 3, 8, "cgroup2 ") != 0)
      continue;
    std::istringstream fields(line.substr(0, separator));
    std::string id, parent, device, root, mountPoint;
    if (!(fields >> id >> parent >> device >> root >> mountPoint))
      continue;
    root = Unescape(root);
    // A mount of part of the hierarchy shows only the groups below its root.
    if (root != "/" && path != root && path.rfind(WithSlash(root), 0) != 0)
      continue;
    const std::string below = root == "/" ? path : path.substr(root.size());
    return WithSlash(WithSlash(Unescape(mountPoint)) + (below.empty() ? "" : below.substr(1)));
  }
  return {};
}

bool MakeControlGroup(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
    return false;
  return ::access((WithSlash(folder) + "cgroup.kill").c_str(), W_OK) == 0;
}

bool JoinControlGroup(const char* folder) {
  return WriteTo(WithSlash(folder) + "cgroup.procs", "0");
}

bool KillControlGroup(const std::string& folder) {
  return WriteTo(WithSlash(folder) + "cgroup.kill", "1");
}

bool ControlGroupPopulated(const std::string& folder) {
  const int fd = ::open((WithSlash(folder) + "cgroup.events").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool populated = ReadPopulated(fd) == 1;
  ::close(fd);
  return populated;
}

bool WaitUntilControlGroupEmpty(const std::string& folder, int timeoutMs) {
  const int fd = ::open((WithSlash(folder) + "cgroup.events").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool empty = false;
  for (;;) {
    // Read first: a poll reports only the changes after the last read.
    const int populated = ReadPopulated(fd);
    empty = populated != 1;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (empty || left <= 0)
      break;
    pollfd events{fd, POLLPRI, 0};
    ::poll(&events, 1, int(std::min<long long>(left, EventsPollMs)));
  }
  ::close(fd);
  return empty;
}

bool RemoveControlGroup(const std::string& folder) {
  bool removed = true;
  for (const std::string& name : ControlGroupsBelow(folder))
    removed = RemoveControlGroup(WithSlash(folder) + name) && removed;
  return (::rmdir(folder.c_str()) == 0 || errno == ENOENT) && removed;
}

std::vector<std::string> ControlGroupsBelow(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir)
    return names;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.')
      continue;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode))
      names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  return names;
}
