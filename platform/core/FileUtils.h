// Whole-file reading and writing and small file tests shared by every layer.
#pragma once

#include "platform/core/SafeFile.h"

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// The whole file as bytes; "" when it cannot be opened.
std::string ReadFileToString(const std::string& fileName);
// The whole file when it is a regular file, not reached through a symlink, of at most maxSize bytes; nothing
// otherwise. A FIFO or a device is not waited for.
std::optional<std::string> ReadRegularFile(const std::string& fileName, std::size_t maxSize);
// Replaces the file's content safely (see WriteFileAtomically); False when it could not be fully written.
bool WriteStringToFile(const std::string& fileName, std::string_view text,
                       TNewFileMode newMode = TNewFileMode::Shared);
// True when a test file can be created, written, read back equal and deleted in the folder.
bool IsFolderWritable(const std::string& folder);
// True when the file exists and cannot be written or has no write bit for its owner (so root sees it too).
bool IsReadOnlyFile(const std::string& fileName);
bool FileExists(const std::string& fileName);
bool DirectoryExists(const std::string& folder);
// True when the file lies directly in the FTP cache folder GetAppDataDir() + "FTPTMP".
bool IsInFtpTempDir(const std::string& fileName);
// True when the extension is ".tmp" in any case.
bool IsTmpFile(const std::string& fileName);
// The name part after the last "/".
std::string ExtractFileName(const std::string& path);
// The folder part including its trailing "/".
std::string ExtractFilePath(const std::string& path);
// The extension with its dot, "" when there is none.
std::string ExtractFileExt(const std::string& path);
// The local time as YYYY-MM-DD-hh-mm-ss; the FTP cache names its copies with it.
std::string GetDateTimeStamp();
std::string GetDateTimeStamp(std::time_t when);
