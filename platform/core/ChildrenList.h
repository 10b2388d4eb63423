// A process's list of its children as the kernel keeps it in /proc. The kernel makes the list anew on every read
// from its start, so one descriptor can be kept open and read again without another walk through /proc.
#pragma once

#include <optional>
#include <sys/types.h>
#include <vector>

// The list of the process whose main thread is pid, opened close-on-exec; -1 when it cannot be opened.
int OpenChildrenList(pid_t pid);
// The children's ids as the list holds them now; nothing when it cannot be read (the process is gone).
std::optional<std::vector<pid_t>> ReadChildren(int list);
