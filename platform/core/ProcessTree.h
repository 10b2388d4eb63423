// The processes below one process, read from /proc, and ending them all at once: a tree that keeps growing (a
// chain of processes each starting the next), or whose processes wake one another, is stopped whole before any of
// it is killed, so none of it can start more, or leave orphans, while the rest is being ended.
#pragma once

#include <cstddef>
#include <sys/types.h>
#include <vector>

// The children of every thread of pid; empty when pid is gone.
std::vector<pid_t> ReadAllChildren(pid_t pid);

// How many processes are below root now, ended ones not yet reaped included.
std::size_t CountDescendants(pid_t root);

// Ends every process below root that this process may signal. Each is held through a pidfd from the moment it is
// first seen (HeldProcess.h), signalled only through that, and stopped before its children are read, with its
// whole process group where a process below root leads that group, so that a child it is just forking is stopped
// too. The walks from root go on, stopping again any process seen running (woken by another), until one walk has
// seen every process below root stopped; then all of them are killed, and so on until a walk finds none alive.
// A round whose walks do not get there within half a second ends with the kill of what is known, and the whole
// sweep within a few seconds. What another user owns is left as it is. root's id must stay root's meanwhile (the
// caller itself, or its child not yet reaped); root may reap its children meanwhile.
void EndDescendants(pid_t root);

// Stops pid, and waits a short while at most until it is seen stopped. pid must be the caller's child, not yet
// reaped.
void StopProcess(pid_t pid);
