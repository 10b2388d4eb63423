// Folder and path helpers of the editor family; paths use "/".
#pragma once

#include <string>
#include <string_view>

// The private temporary folder without its trailing "/"; raises EPlatformError when it is unsafe.
std::string GetTempDirectory();
// True when path names an existing folder (links followed).
bool DirectoryExistsA(const std::string& path);
// Creates the folder and any missing parents; true when it exists afterwards.
bool ForceDirectoryPath(const std::string& path);
// Appends "/" to a non-empty path that does not end with one.
std::string AddTrailingPathDelimiter(std::string_view path);
// dir: everything up to and including the last "/" (empty without one); name: the rest.
void SplitPathAndName(std::string_view path, std::string& dir, std::string& name);
