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
// Created with mode 0700; raises EPlatformError when "$XDG_RUNTIME_DIR/azarod" is a symlink, not a folder,
// owned by another user or open to others. Under /tmp another user may have taken the name first; then
// ResolveTempFolderUnder picks another.
std::string GetTempFolder();

// The settings-folder file that names the fallback temporary folder under /tmp.
inline constexpr const char* TempFolderPointerName = "temp-folder";

// The private folder "<base>/azarod-<uid>", without a trailing "/". When that name is refused (a symlink,
// another user's folder), a fresh "<base>/azarod-<uid>.XXXXXX" is made and its name kept in pointerFile
// (a file in the user's own settings folder, which no other user can change); while that folder exists
// every later call returns it, so all copies of the program share one folder and find each other's socket.
// Raises EPlatformError only when no folder at all can be made.
std::string ResolveTempFolderUnder(const std::string& base, const std::string& pointerFile);

// The per-user settings folder "$XDG_CONFIG_HOME/Brelix/DIR Azarod/" (default ~/.config), not created here.
std::string GetConfigDir();

// Creates a new empty file "<folder><prefix>XXXXXX.tmp" (at most three characters of the prefix are used) and
// returns its full name. Raises EPlatformError when it cannot be created.
std::string CreateTempFile(const std::string& folder, const std::string& prefix);
// CreateTempFile after adding a trailing "/" to the folder.
std::string CreateTempFileInDir(const std::string& folder, const std::string& prefix);
