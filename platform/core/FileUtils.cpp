// Whole-file reading and writing and small file tests.
#include "platform/core/FileUtils.h"

#include "platform/core/Paths.h"
#include "platform/core/SafeFile.h"
#include "platform/core/StrUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Read in large pieces straight into the result: a string stream would hold the file twice and copy it as it
// grows.
std::string ReadFileToString(const std::string& fileName) {
  // Binary mode keeps every byte as stored, with no newline translation.
  std::ifstream in(fileName, std::ios::binary);
  if (!in)
    return {};
  std::string content;
  std::error_code error;
  // The size is only a hint for reserve. If it cannot be read or the file changes, appending still
  // collects everything that is read.
  const auto size = std::filesystem::file_size(fileName, error);
  if (!error)
    content.reserve(static_cast<size_t>(size));
  char piece[65536];
  // The last read comes up short and fails, but gcount still holds its bytes. A 70000-byte file
  // appends 65536 bytes, then 4464, and stops when gcount is 0.
  while (in.read(piece, sizeof piece) || in.gcount() > 0)
    content.append(piece, static_cast<size_t>(in.gcount()));
  return content;
}

std::optional<std::string> ReadRegularFile(const std::string& fileName, std::size_t maxSize) {
  // O_NOFOLLOW refuses a symlink as the last path component, and O_NONBLOCK keeps the open of a
  // FIFO from waiting for a writer.
  const int fd = open(fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  std::optional<std::string> content;
  struct stat st {};
  // fstat checks the descriptor that was opened, so the tests apply to the same file that is read.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= maxSize) {
    // The file may grow while it is read; one byte past the bound tells.
    content.emplace(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    while (got < content->size()) {
      const ssize_t n = read(fd, content->data() + got, content->size() - got);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0) {
        if (n < 0)
          content.reset();
        break;
      }
      got += static_cast<std::size_t>(n);
      // A full buffer still within the bound doubles, capped at maxSize + 1. With size 10 and
      // maxSize 100, it grows 11, 22, 44, 88, 101, and a 101st byte then rejects the file.
      if (got == content->size() && got <= maxSize)
        content->resize(std::min(maxSize + 1, got * 2));
    }
    // A file that grew past maxSize gives nothing, and the spare byte of a file within the bound
    // is cut off.
    if (content && got > maxSize)
      content.reset();
    else if (content)
      content->resize(got);
  }
  close(fd);
  return content;
}

// Any exception from the atomic write is turned into false, so callers only test the result.
bool WriteStringToFile(const std::string& fileName, std::string_view text, TNewFileMode newMode) {
  try {
    WriteFileAtomically(fileName, text, TSafeTemp::Anonymous, newMode);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The probe must be created, written, read back equal and deleted. If anything throws after the
// probe was named, it is still unlinked.
bool IsFolderWritable(const std::string& folder) {
  std::string probe;
  try {
    probe = CreateTempFileInDir(folder, "chk");
    constexpr std::string_view text = "Please delete this file.";
    const bool equal = WriteStringToFile(probe, text) && ReadFileToString(probe) == text;
    const bool deleted = unlink(probe.c_str()) == 0;
    return equal && deleted;
  } catch (const std::exception&) {
    if (!probe.empty())
      unlink(probe.c_str());
    return false;
  }
}

// A file that cannot be stat'ed, including one that does not exist, counts as not read-only.
bool IsReadOnlyFile(const std::string& fileName) {
  struct stat st {};
  if (stat(fileName.c_str(), &st) != 0)
    return false;
  return access(fileName.c_str(), W_OK) != 0 || (st.st_mode & S_IWUSR) == 0;
}

// stat follows symlinks, and anything that is not a directory counts, devices and FIFOs included.
bool FileExists(const std::string& fileName) {
  struct stat st {};
  return stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& folder) {
  struct stat st {};
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The name is made absolute and normalized before its folder is compared lexically with the cache
// path, so symlinks are not resolved. If absolute fails, the path is empty, has no file name, and
// the test gives false.
bool IsInFtpTempDir(const std::string& fileName) {
  std::error_code ec;
  const fs::path given = fs::absolute(fileName, ec).lexically_normal();
  const fs::path cache = fs::path(GetAppDataDir() + "FTPTMP").lexically_normal();
  return given.has_filename() && given.parent_path() == cache;
}

bool IsTmpFile(const std::string& fileName) {
  return AsciiLower(ExtractFileExt(fileName)) == ".tmp";
}

// A path without "/" is returned whole as the name.
std::string ExtractFileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFilePath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The dot is searched only in the name part. "dir.d/file" gives "", "a.tar.gz" gives ".gz", and
// ".profile" gives ".profile".
std::string ExtractFileExt(const std::string& path) {
  const std::string name = ExtractFileName(path);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// localtime_r writes into the caller's tm. Month, day and time fields are zero-padded to two
// digits, so the stamps have a fixed layout.
std::string GetDateTimeStamp(std::time_t when) {
  std::tm local {};
  localtime_r(&when, &local);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%d-%02d-%02d-%02d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return buffer;
}

std::string GetDateTimeStamp() {
  return GetDateTimeStamp(std::time(nullptr));
}
