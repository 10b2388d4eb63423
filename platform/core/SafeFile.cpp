// Safe replacement of a file's whole content.
#include "platform/core/SafeFile.h"

#include "platform/core/PlatformError.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& fileName, int error) {
  throw EPlatformError(what + " " + fileName + ": " + std::strerror(error));
}

// The file a symlink chain ends at; the name itself when it is no symlink.
std::string ResolveTarget(const std::string& fileName) {
  std::string current = fileName;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return current;
    char buffer[PATH_MAX];
    const ssize_t length = readlink(current.c_str(), buffer, sizeof buffer - 1);
    if (length < 0)
      return current;
    std::string link(buffer, static_cast<size_t>(length));
    if (link.front() != '/') {
      const size_t slash = current.find_last_of('/');
      link = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + link;
    }
    current = link;
  }
  throw EPlatformError("Too many levels of symbolic links: " + fileName);
}

// A process's umask cannot be read without changing it; the kernel reports it here instead.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::strtol(line.c_str() + 6, nullptr, 8));
  return 022;
}

void WriteAll(int fd, std::string_view bytes, const std::string& fileName) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      Fail("Cannot write", fileName, errno);
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

constexpr std::string_view TempSuffix = ".tmp";
constexpr size_t RandomLength = 6;

// ".<name>.XXXXXX.tmp", the only names this writer gives its temporary files.
bool IsTempNameOf(std::string_view entry, const std::string& name) {
  const size_t prefix = name.size() + 2;
  if (entry.size() != prefix + RandomLength + TempSuffix.size() || entry[0] != '.' ||
      entry.substr(1, name.size()) != name || entry[prefix - 1] != '.' ||
      entry.substr(prefix + RandomLength) != TempSuffix)
    return false;
  for (char c : entry.substr(prefix, RandomLength))
    if (!std::isalnum(static_cast<unsigned char>(c)))
      return false;
  return true;
}

std::string RandomTempName(const std::string& folder, const std::string& name) {
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[RandomLength];
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
    for (size_t i = 0; i < RandomLength; ++i)
      random[i] = static_cast<unsigned char>(std::rand());
  std::string temp = folder + "/." + name + ".";
  for (unsigned char r : random)
    temp += letters[r % (sizeof letters - 1)];
  return temp + std::string(TempSuffix);
}

void LockExclusive(int fd) {
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

// A writer holds a lock on its temporary file from before the file has a name (or, for a named one, from
// right after) until it is renamed; a file of ours that nobody holds was left by a writer that died.
void RemoveStaleTempFiles(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.c_str());
  if (!dir)
    return;
  const int dirFd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    if (!IsTempNameOf(entry->d_name, name))
      continue;
    const int fd = openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      continue;
    struct stat held {}, named {};
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == geteuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
      unlinkat(dirFd, entry->d_name, 0);
    close(fd);
  }
  closedir(dir);
}

// The temporary file being written: its descriptor (locked) and, once it has one, its name.
struct TTempFile {
  int Fd = -1;
  std::string Name;
};

// An anonymous file in the folder, or Fd -1 when the file system cannot make one. Readable, so that its
// content can still move to a named file when it cannot be linked.
TTempFile OpenAnonymous(const std::string& folder, mode_t mode) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
      return {};
    Fail("Cannot create a file in", folder, errno);
  }
  LockExclusive(fd);
  return {fd, {}};
}

TTempFile OpenNamed(const std::string& folder, const std::string& name, mode_t mode) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    TTempFile temp{-1, RandomTempName(folder, name)};
    temp.Fd = open(temp.Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (temp.Fd < 0) {
      if (errno == EEXIST)
        continue;
      Fail("Cannot create a file in", folder, errno);
    }
    LockExclusive(temp.Fd);
    // Another writer's clean-up may have taken the file for a dead one before it was locked.
    struct stat st {};
    if (fstat(temp.Fd, &st) == 0 && st.st_nlink > 0)
      return temp;
    close(temp.Fd);
  }
  Fail("Cannot create a file in", folder, EEXIST);
}

// Gives the complete anonymous file its temporary name; false when this system cannot link it.
bool LinkAnonymous(TTempFile& temp, const std::string& folder, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(temp.Fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string linked = RandomTempName(folder, name);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, linked.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp.Name = std::move(linked);
      return true;
    }
    if (errno != EEXIST)
      return false;
  }
  return false;
}

// A named temporary file with the anonymous one's content, for a system without /proc to link through.
TTempFile CopyToNamed(int anonymousFd, const std::string& folder, const std::string& name,
                      const std::string& target) {
  TTempFile named = OpenNamed(folder, name, 0600);
  try {
    char buffer[64 * 1024];
    for (off_t offset = 0;;) {
      const ssize_t got = pread(anonymousFd, buffer, sizeof buffer, offset);
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0)
        Fail("Cannot write", target, errno);
      if (got == 0)
        return named;
      WriteAll(named.Fd, std::string_view(buffer, static_cast<size_t>(got)), target);
      offset += got;
    }
  } catch (...) {
    unlink(named.Name.c_str());
    close(named.Fd);
    throw;
  }
}

// An existing target's owner (where allowed) and mode, or a new one's.
void SetOwnerAndMode(int fd, const struct stat* old, mode_t mode) {
  if (old && fchown(fd, old->st_uid, old->st_gid) != 0) {
    // Only root may give the file away; keeping our own ownership is the best a user can do.
  }
  fchmod(fd, mode);
}

void WriteVia(const std::string& target, const std::string& folder, const std::string& name,
              const std::function<void(const TSafeFileWrite&)>& produce, TSafeTemp kind, TNewFileMode newMode) {
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  const mode_t fresh = newMode == TNewFileMode::Private ? 0600 : 0666;
  const mode_t mode = exists ? (old.st_mode & 07777) : (fresh & ~CurrentUmask());
  TTempFile temp;
  if (kind == TSafeTemp::Anonymous)
    temp = OpenAnonymous(folder, 0600);
  if (temp.Fd < 0)
    temp = OpenNamed(folder, name, 0600);
  const bool anonymous = temp.Name.empty();
  try {
    SetOwnerAndMode(temp.Fd, exists ? &old : nullptr, mode);
    produce([&](std::string_view bytes) { WriteAll(temp.Fd, bytes, target); });
    if (anonymous && !LinkAnonymous(temp, folder, name)) {
      TTempFile named = CopyToNamed(temp.Fd, folder, name, target);
      close(temp.Fd);
      temp = std::move(named);
      SetOwnerAndMode(temp.Fd, exists ? &old : nullptr, mode);
    }
    if (fsync(temp.Fd) != 0)
      Fail("Cannot write", target, errno);
    if (rename(temp.Name.c_str(), target.c_str()) != 0)
      Fail("Cannot replace", target, errno);
  } catch (...) {
    if (!temp.Name.empty())
      unlink(temp.Name.c_str());
    close(temp.Fd);
    throw;
  }
  // Only now may the lock go: the name it guarded is gone. The data was synced, so close reports nothing new.
  close(temp.Fd);
}

} // namespace

void StreamFileAtomically(const std::string& fileName, const std::function<void(const TSafeFileWrite& write)>& produce,
                          TSafeTemp temp, TNewFileMode newMode) {
  const std::string target = ResolveTarget(fileName);
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

  RemoveStaleTempFiles(folder, name);
  WriteVia(target, folder, name, produce, temp, newMode);
  // The rename itself must reach the disk, or a crash could bring the old content back.
  const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
}

void WriteFileAtomically(const std::string& fileName, std::string_view bytes, TSafeTemp temp, TNewFileMode newMode) {
  StreamFileAtomically(fileName, [bytes](const TSafeFileWrite& write) { write(bytes); }, temp, newMode);
}
