// The processes below one process, read from /proc, and ending them all at once: a tree that keeps growing (a
// chain of processes each starting the next) is stopped whole before any of it is killed, so none of it can
// start more, or leave orphans, while the rest is being ended.
#pragma once

#include <cstddef>
#include <sys/types.h>
#include <vector>

// The children of every thread of pid; empty when pid is gone.
std::vector<pid_t> ReadAllChildren(pid_t pid);

// How many processes are below root now, ended ones not yet reaped included.
std::size_t CountDescendants(pid_t root);

// Stops every process below root that this process may signal, each before its own children are read, so that a
// stopped parent can neither start nor reap one meanwhile, and with its whole process group where a process below
// root made that group, so that a child it is just forking is stopped too; walks again, once all of them are seen
// stopped, until a walk finds none it had not stopped. Returns the ids it stopped. What another user owns is not
// stopped, and is waited for only a short while.
std::vector<pid_t> StopDescendants(pid_t root);

// Stops pid, and waits a short while at most until it is seen stopped.
void StopProcess(pid_t pid);

// Kills each of pids (stopped or not).
void KillAll(const std::vector<pid_t>& pids);
