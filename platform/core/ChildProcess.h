// What every child process of the editor does between its fork and the program it runs, so that no child
// outlives the editor or keeps a copy of what the editor has open.
#pragma once

#include <sys/types.h>

// In the forked child, before the exec; only async-signal-safe calls. The child is killed when the process
// parent (whose id the caller took before the fork) ends, however it ends, and ends at once when parent is gone
// already. It keeps only its standard streams (below), and SIGPIPE, which the editor ignores, gets its default
// action back. The kernel sends the death signal when the thread that forked ends, so children are started from
// the user-interface thread, which lives as long as the editor.
void PrepareChildProcess(pid_t parent);

// In the forked child, before the exec; async-signal-safe. Descriptors above the standard streams are marked
// close-on-exec, so the program keeps only its standard streams and what the caller moved onto them.
void KeepOnlyStandardStreams();
