// The program's folders on this platform: program data folder, per-user data folder, private temporary folder.
#pragma once

#include <string>

// The folder of data files beside the executable (or AZAROD_PROGRAM_DIR), with a trailing "/".
std::string ProgramDir();

// The user's application-data folder "$XDG_DATA_HOME" (default ~/.local/share), with a trailing "/".
std::string GetAppDataFolder();

// The per-user data folder "$XDG_DATA_HOME/Brelix/DIR Azarod/" (default ~/.local/share), created when
// missing, with a trailing "/".
std::string GetAppDataDir();

// GetAppDataDir() + name, without any test.
std::string GetAppDataFileName(const std::string& name);

// The per-user copy of a data file when it exists, else the program folder's.
std::string GetDataFilePath(const std::string& name);

// The private temporary folder ("$XDG_RUNTIME_DIR/azarod", else "/tmp/azarod-<uid>") with a trailing "/".
// Created with mode 0700; raises EPlatformError when it is a symlink, not a folder, owned by another
// user or open to others.
std::string GetTempFolder();

// The per-user settings folder "$XDG_CONFIG_HOME/Brelix/DIR Azarod/" (default ~/.config), not created here.
std::string GetConfigDir();

// Creates a new empty file "<folder><prefix>XXXXXX.tmp" (at most three characters of the prefix are used) and
// returns its full name. Raises EPlatformError when it cannot be created.
std::string CreateTempFile(const std::string& folder, const std::string& prefix);
// CreateTempFile after adding a trailing "/" to the folder.
std::string CreateTempFileInDir(const std::string& folder, const std::string& prefix);
