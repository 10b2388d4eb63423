// Reading a process's children from /proc.
#include "platform/core/ChildrenList.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int OpenChildrenList(pid_t pid) {
  char path[64];
  // The pid appears twice because the list sits under the task folder of the thread whose id
  // equals the process id, which is its main thread.
  std::snprintf(path, sizeof path, "/proc/%d/task/%d/children", int(pid), int(pid));
  return ::open(path, O_RDONLY | O_CLOEXEC);
}

std::optional<std::vector<pid_t>> ReadChildren(int list) {
  std::string text;
  char buffer[4096];
  for (off_t at = 0;;) {
    // Reading with pread from offset 0 rereads the list from its start on every call, whatever
    // earlier reads did to the file position.
    const ssize_t n = ::pread(list, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return std::nullopt;
    if (n == 0)
      break;
    text.append(buffer, size_t(n));
    at += n;
  }
  std::vector<pid_t> children;
  const char* p = text.c_str();
  char* end = nullptr;
  // strtol skips the spaces between ids and leaves end equal to p once no digits remain. For "12
  // 34 " this gives 12, then 34, then stops.
  for (long pid = std::strtol(p, &end, 10); end != p; pid = std::strtol(p, &end, 10)) {
    if (pid > 0)
      children.push_back(pid_t(pid));
    p = end;
  }
  return children;
}
