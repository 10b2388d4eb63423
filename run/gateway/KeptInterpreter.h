// A php-cgi started through QProcess under two keepers, which end whatever its scripts leave running, in whatever
// process group or session, when the interpreter ends, when it is ended from here, when the lower keeper is
// killed, and when the editor ends however it ends. The process QProcess starts is the upper keeper; the lower
// keeper runs the interpreter. Where the system gives the editor a control group of its own, each interpreter and
// all it starts run in a group that is ended at once.
#pragma once

#include "run/launch/PhpInterpreter.h"

#include <QStringList>

#include <sys/types.h>

class QProcess;

// Sets process up to run call under the keepers with exactly environment, in a session of its own, prepared as
// every child of the editor; in the child, descriptor from (when not negative) becomes descriptor onto. Every
// process set up here is handed to EndKeptInterpreter in the end.
void SetUpKeptInterpreter(QProcess& process, const TProgramCall& call, const QStringList& environment, int from,
                          int onto);
// The lower keeper, which runs the interpreter as its first child; 0 while there is none.
pid_t KeptInterpreterKeeper(const QProcess& process);
// Takes process over (from its parent too) and ends the interpreter and everything below it. It returns at
// once, without reporting anything more through process: the wait for the end, and the sweep where the keepers
// do not do their part, run on a thread of their own, which deletes process once all of it is gone.
void EndKeptInterpreter(QProcess* process);
// Waits up to timeoutMs for the ends under way, at the editor's own exit.
void WaitForKeptInterpreterEnds(int timeoutMs);

// Whether interpreters started from now on run in control groups where the system gives them (the default);
// without, only the keepers' walks through /proc end what scripts leave. Tests run both ways.
void SetKeptInterpreterGroupsAllowed(bool allowed);
// Whether an interpreter started now would run in a control group of its own.
bool KeptInterpreterGroupsInUse();
// Ends and removes the groups that editors which were killed left behind; done once when the first interpreter
// starts.
void RemoveStaleKeptInterpreterGroups();
