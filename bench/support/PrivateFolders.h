// Private settings, data and temporary folders for a benchmark, so that it neither reads nor changes the user's.
#pragma once

// Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR at new folders, removed at exit; once per program.
void UsePrivateFolders();
