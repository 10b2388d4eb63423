// Private settings, data and temporary folders for a benchmark, so that it neither reads nor changes the user's.
#pragma once

#include <functional>

// Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR at new folders, removed at exit; once per program.
void UsePrivateFolders();

// The main of a window benchmark: its options read, private folders, an application on the offscreen platform
// unless another is asked for, and the benchmarks run. beforeQuit runs while the application still lives (windows
// that must go before it, the browser engine's clean-up among them).
int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& beforeQuit = {});
