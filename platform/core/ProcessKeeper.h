// The keeper: a small program of ours that runs another as its only child and is the reaper of everything that
// program starts, so that nothing it leaves behind, in whatever process group or session, outlives it.
#pragma once

// The keeper's work, in the keeper's own process: runs argv[0] with the arguments after it (argv ends with a null)
// in the keeper's environment, with only the standard streams, default signal actions, an empty signal mask and a
// process group of its own. Everything below the keeper is killed once the program ends, once the keeper gets
// SIGTERM, SIGINT or SIGHUP, or once the keeper's parent ends (which sends it SIGCONT, so that even a keeper that
// was stopped sees it). The keeper then ends as the program did: with its exit code, or by the signal that ended
// it; when it was told to end, by that signal (SIGTERM for its parent's end).
// 127 when the program could not be run, after a line on standard error.
int RunProcessKeeper(char* const* argv);
