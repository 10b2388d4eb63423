// Control groups of the unified (cgroup v2) hierarchy: the group this process runs in, groups made below it,
// and ending every process in a group at once (cgroup.kill, Linux 5.14 and later), whatever their parents,
// sessions or states, with no process id to look up and so none that could have been reused.
#pragma once

#include <string>
#include <vector>

// The folder of the group this process runs in, with a slash at its end; empty where no cgroup v2 hierarchy is
// mounted or the group lies outside what is mounted.
std::string OwnControlGroupFolder();

// Makes a group; true when it is there and can be ended at once (it has cgroup.kill).
bool MakeControlGroup(const std::string& folder);
// Moves the calling process into the group; false when that is not allowed. Only async-signal-safe calls.
bool JoinControlGroup(const char* folder);
// Kills every process in the group and in the groups below it.
bool KillControlGroup(const std::string& folder);
// Whether a process is left in the group or below it; false when the group is gone.
bool ControlGroupPopulated(const std::string& folder);
// Waits until no process is left in the group or below it, up to timeoutMs; true when none is.
bool WaitUntilControlGroupEmpty(const std::string& folder, int timeoutMs);
// Removes the group and the groups below it, the deepest first; false when one is still in use.
bool RemoveControlGroup(const std::string& folder);
// The names of the groups right below folder.
std::vector<std::string> ControlGroupsBelow(const std::string& folder);
