// The file explorer's namespace over the file system.
#include "shell/explorers/ShellNamespace.h"

#include "platform/core/LangStrings.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStorageInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

QString LangText(std::string_view identifier, std::string_view text) {
  return QString::fromStdString(GetLangString(identifier, text));
}

// Uses stat, which follows links, so a link to a folder counts as a folder; a path that cannot be
// stat'ed gives false.
bool IsExistingFolder(const QString& path) {
  struct stat st;
  return stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// True only for "." and "..": "..a" fails because name[2] is 'a'. Reads at most three bytes, which
// the terminating NUL keeps in range.
bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Folders get size 0. The time becomes milliseconds: 5 s and 250000000 ns give 5 * 1000 + 250 =
// 5250.
void TakeTimesAndSize(const struct stat& st, TShellItem& item) {
  item.Size = S_ISDIR(st.st_mode) ? 0 : qint64(st.st_size);
  item.Modified = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// Name and Path are both the full path, so a place is keyed by its path; without SFGAO_CANRENAME
// the label cannot be edited.
TShellItem PlaceItem(const QString& path, const QString& caption) {
  TShellItem item;
  item.Name = path;
  item.Path = path;
  item.Caption = caption;
  item.Attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR;
  return item;
}

} // namespace

// Masks are checked only for file-system files while TF_NONFOLDERS is set, and a mismatch refuses
// before OnFileAdd runs. Any other file-system item goes to OnDirAdd. An item without
// SFGAO_FILESYSTEM, such as the Computer, is accepted untouched.
bool TShellItemFilter::Accepts(const TShellItem& item) const {
  // Starts true, so a handler that leaves Allow alone accepts the item.
  bool allow = true;
  if (item.IsFile() && (Options & TF_NONFOLDERS)) {
    if (FileMaskUse && Masks && !Masks->MatchesAnyMask(item.Name))
      return false;
    if (OnFileAdd)
      OnFileAdd(item.Path, item.Attributes, allow);
  } else if (item.IsFileSystem()) {
    if (OnDirAdd)
      OnDirAdd(item.Path, item.Attributes, allow);
  }
  return allow;
}

std::vector<TShellItem> ListFolder(const QString& folder, const TShellItemFilter& filter, bool all,
                                   bool withFolders) {
  std::vector<TShellItem> result;
  DIR* dir = opendir(QFile::encodeName(folder).constData());
  if (!dir)
    return result;
  // Names are resolved against the open folder with fstatat, so no full path is built for a stat.
  const int fd = dirfd(dir);
  const bool folders = withFolders || (filter.Options & TF_FOLDERS);
  const bool files = filter.Options & TF_NONFOLDERS;
  const bool hidden = filter.Options & TF_HIDDEN;
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    // Without TF_HIDDEN every dot name is skipped; with it, the dot names still get SFGAO_HIDDEN
    // below.
    if (IsDotOrDotDot(name) || (!hidden && name[0] == '.'))
      continue;
    // The entry's type usually comes with the name; only links and unknown types cost a stat here.
    struct stat st;
    bool haveStat = false;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      // Flag 0 follows the link, so a link to a folder lists as a folder; a broken link fails and
      // lists as a file.
      haveStat = fstatat(fd, name, &st, 0) == 0;
      isFolder = haveStat && S_ISDIR(st.st_mode);
    }
    if (isFolder ? !folders : !files)
      continue;
    TShellItem item;
    item.Name = QFile::decodeName(name);
    item.Path = JoinPath(folder, item.Name);
    item.Attributes = SFGAO_FILESYSTEM | SFGAO_CANRENAME;
    if (isFolder)
      item.Attributes |= SFGAO_FOLDER;
    // SFGAO_LINK comes only from d_type, so an entry reported as DT_UNKNOWN is never marked as a
    // link even when it is one.
    if (entry->d_type == DT_LNK)
      item.Attributes |= SFGAO_LINK;
    if (name[0] == '.')
      item.Attributes |= SFGAO_HIDDEN;
    // The filter runs before times and sizes are read, so its handlers see Size and Modified as 0.
    if (!filter.Accepts(item))
      continue;
    // In probe mode the first accepted item is enough, and its stat is skipped.
    if (!all) {
      result.push_back(std::move(item));
      break;
    }
    // Reuses the stat taken above; otherwise follows the link, then falls back to the entry itself
    // so a broken link shows its own times. If all three fail, Size and Modified stay 0.
    if (haveStat || fstatat(fd, name, &st, 0) == 0 || fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
      TakeTimesAndSize(st, item);
    result.push_back(std::move(item));
  }
  closedir(dir);
  return result;
}

bool ReadShellItem(const QString& path, TShellItem& item) {
  const QByteArray encoded = QFile::encodeName(path);
  struct stat link;
  // lstat decides whether anything is there, so a broken link still reads as an item.
  if (lstat(encoded.constData(), &link) != 0)
    return false;
  struct stat st;
  const bool target = stat(encoded.constData(), &st) == 0;
  item = TShellItem();
  // "/home/u/b.txt" gives "b.txt"; "/" is kept whole.
  item.Name = path == "/" ? path : path.mid(path.lastIndexOf('/') + 1);
  item.Path = path;
  item.Attributes = SFGAO_FILESYSTEM | SFGAO_CANRENAME;
  if (target && S_ISDIR(st.st_mode))
    item.Attributes |= SFGAO_FOLDER;
  if (S_ISLNK(link.st_mode))
    item.Attributes |= SFGAO_LINK;
  if (item.Name.startsWith('.'))
    item.Attributes |= SFGAO_HIDDEN;
  // For a broken link the link's own times are used.
  TakeTimesAndSize(target ? st : link, item);
  return true;
}

QString JoinPath(const QString& folder, const QString& name) {
  // "/" and "etc" give "/etc"; "/home" and "a" give "/home/a".
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

bool IsPathBelow(const QString& path, const QString& folder) {
  if (folder == "/")
    return path.startsWith('/');
  // The "/" right after the prefix is required, so "/home/ab" is not below "/home/a".
  return path == folder || (path.startsWith(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

QString CleanAbsolutePath(const QString& path) {
  if (!path.startsWith('/'))
    return {};
  // For example, "/a//b/../c/" becomes "/a/c".
  return QDir::cleanPath(path);
}

// For "/a/b/c" where only "/a" exists: "/a/b/c" is cut to "/a/b/", then chopped and cut to "/a/",
// which exists and is returned.
QString NearestExistingFolder(const QString& path) {
  if (!path.startsWith('/'))
    return {};
  QString result = path;
  while (!IsExistingFolder(result)) {
    if (result.endsWith('/'))
      result.chop(1);
    result.truncate(result.lastIndexOf('/') + 1);
    // Cutting "/" gives "/" again, so the loop stops there and the last check decides.
    if (result.size() <= 1)
      break;
  }
  return IsExistingFolder(result) ? result : QString();
}

bool IsUserVolume(const QString& rootPath) {
  for (const char* prefix : {"/media/", "/run/media/", "/mnt/"})
    if (rootPath.startsWith(QLatin1String(prefix)) && rootPath.size() > int(std::strlen(prefix)))
      return true;
  return rootPath == "/mnt";
}

std::vector<TMountedVolume> MountedVolumes() {
  std::vector<TMountedVolume> result;
  for (const QStorageInfo& storage : QStorageInfo::mountedVolumes())
    if (storage.isValid() && storage.isReady() && IsUserVolume(storage.rootPath()))
      result.push_back({storage.rootPath(), storage.name()});
  return result;
}

std::vector<TShellItem> ComputerPlaces(const QString& home, const std::vector<TMountedVolume>& volumes) {
  std::vector<TShellItem> places;
  const QString cleanHome = CleanAbsolutePath(home);
  // A home of "/" is skipped so the root folder is not listed twice.
  if (!cleanHome.isEmpty() && cleanHome != "/")
    places.push_back(PlaceItem(cleanHome, LangText("const_ShellHome", "Home")));
  places.push_back(PlaceItem("/", LangText("const_ShellFileSystem", "File System")));
  for (const TMountedVolume& volume : volumes) {
    const QString root = CleanAbsolutePath(volume.RootPath);
    // Volumes equal to home or the root folder are left out, keeping every key unique among the
    // places.
    if (root.isEmpty() || root == cleanHome || root == "/")
      continue;
    // An unlabeled "/media/u/USB" is captioned "USB".
    places.push_back(PlaceItem(root, volume.Label.isEmpty() ? root.mid(root.lastIndexOf('/') + 1) : volume.Label));
  }
  return places;
}

TShellItem ComputerItem() {
  TShellItem item;
  item.Caption = LangText("const_ShellComputer", "Computer");
  // With no path and no SFGAO_FILESYSTEM, the filter passes it untouched, and ListNode lists
  // ComputerPlaces for it.
  item.Attributes = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
  return item;
}

TShellItem FolderRootItem(const QString& path) {
  if (path == "/")
    return PlaceItem(path, LangText("const_ShellFileSystem", "File System"));
  // "/home/u" is captioned "u".
  return PlaceItem(path, path.mid(path.lastIndexOf('/') + 1));
}

QString SpecialFolderPath(TPidls folder) {
  QString path;
  switch (folder) {
  case PIDL_PERSONAL: path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); break;
  case PIDL_DESKTOPDIRECTORY: path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); break;
  case PIDL_FONTS: path = QStandardPaths::writableLocation(QStandardPaths::FontsLocation); break;
  default: break;
  }
  // Unmapped folders keep an empty path, and so does a location that does not exist on disk; an
  // empty result means the Computer.
  path = CleanAbsolutePath(path);
  return IsExistingFolder(path) ? path : QString();
}

bool IsProtectedPlace(const QString& path) {
  const QString clean = CleanAbsolutePath(path);
  // Empty or relative paths are also treated as protected.
  if (clean.isEmpty() || clean == "/" || clean == CleanAbsolutePath(QDir::homePath()))
    return true;
  const QStorageInfo storage(clean);
  // A mount point is a path that is its own storage's root.
  return storage.isValid() && CleanAbsolutePath(storage.rootPath()) == clean;
}

TRenameResult RenameShellItem(const QString& folder, const QString& oldName, const QString& newName,
                              QString* errorText) {
  // A NUL would cut the encoded name short.
  if (newName.isEmpty() || newName == "." || newName == ".." || newName.contains('/') || newName.contains(QChar(0)))
    return TRenameResult::InvalidName;
  const QByteArray from = QFile::encodeName(JoinPath(folder, oldName));
  const QByteArray to = QFile::encodeName(JoinPath(folder, newName));
  // RENAME_NOREPLACE makes the kernel fail with EEXIST instead of overwriting, in one step.
  if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
    return TRenameResult::Renamed;
  int error = errno;
  if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
    // File systems without the no-replace rename: look first; the window for a race is tiny.
    struct stat st;
    // lstat makes even a broken link at the target count as taken.
    if (lstat(to.constData(), &st) == 0)
      error = EEXIST;
    else if (rename(from.constData(), to.constData()) == 0)
      return TRenameResult::Renamed;
    else
      error = errno;
  }
  if (errorText)
    *errorText = QString::fromLocal8Bit(std::strerror(error));
  return error == EEXIST ? TRenameResult::AlreadyExists : TRenameResult::Failed;
}

QString DocumentToOpen(const QString& path) {
  struct stat st;
  // stat follows links, so a link to a regular file opens its target; folders, devices and missing
  // paths give an empty result.
  if (path.isEmpty() || stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
    return {};
  return path;
}
