// The file explorer's namespace: the file system, under a "Computer" that holds the home folder, the root
// folder and the mounted volumes. Listing, path rules and renaming, without any widget.
#pragma once

#include "shell/explorers/ShellTreeMasks.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// Item attributes, with the bit values the tree's add events hand on.
enum : uint32_t {
  SFGAO_CANRENAME = 0x10,
  SFGAO_LINK = 0x10000,
  SFGAO_HIDDEN = 0x80000,
  SFGAO_FILESYSANCESTOR = 0x10000000,
  SFGAO_FOLDER = 0x20000000,
  SFGAO_FILESYSTEM = 0x40000000,
};

// What a folder lists: a set of these bits.
enum TVisOption : unsigned { TF_FOLDERS = 1, TF_NONFOLDERS = 2, TF_HIDDEN = 4 };
using TVisOptions = unsigned;

// One item of the namespace. Name is the item's key within its parent: the file name, or the whole path for
// the Computer's places and for a tree's root. Path is empty only for the Computer.
struct TShellItem {
  QString Name;
  QString Path;
  QString Caption; // shown instead of Name when set
  uint32_t Attributes = 0;
  qint64 Size = 0;
  qint64 Modified = 0; // milliseconds since the epoch

  bool IsFolder() const { return Attributes & SFGAO_FOLDER; }
  bool IsFileSystem() const { return Attributes & SFGAO_FILESYSTEM; }
  bool IsFile() const { return IsFileSystem() && !IsFolder(); }
  const QString& DisplayName() const { return Caption.isEmpty() ? Name : Caption; }
};

using TOnDirAddEvent = std::function<void(const QString& Dirname, uint32_t Attributes, bool& Allow)>;
using TOnFileAddEvent = std::function<void(const QString& Filename, uint32_t Attributes, bool& Allow)>;

// Which listed items a folder shows: files must match a mask when masks are in use, then the add events
// may refuse folders and files alike.
struct TShellItemFilter {
  TVisOptions Options = TF_FOLDERS;
  const TFileMaskList* Masks = nullptr;
  bool FileMaskUse = false;
  TOnDirAddEvent OnDirAdd;
  TOnFileAddEvent OnFileAdd;

  bool Accepts(const TShellItem& item) const;
};

// The folder's items that the options list and the filter accepts, in the order the folder gives them.
// With All false the listing stops at the first accepted item, which is how a collapsed folder learns
// cheaply whether it gets an expand button. Folders are listed when the options say so or WithFolders is
// set. A folder that cannot be read lists nothing.
std::vector<TShellItem> ListFolder(const QString& folder, const TShellItemFilter& filter, bool all,
                                   bool withFolders = false);
// The item at Path, read from the disk; Name is the file name. False when nothing is there.
bool ReadShellItem(const QString& path, TShellItem& item);

// Folder and Name joined with one "/".
QString JoinPath(const QString& folder, const QString& name);
// True when Path is Folder or lies below it; both without a trailing "/" (except "/" itself).
bool IsPathBelow(const QString& path, const QString& folder);
// An absolute path cleaned of ".", ".." and doubled or trailing "/"; empty for a relative or empty one.
QString CleanAbsolutePath(const QString& path);

// The nearest existing folder at or above Path, with the trailing "/" that cutting leaves; an existing folder
// comes back as it was given. Empty for a relative path, or when nothing on the way exists.
QString NearestExistingFolder(const QString& path);

// A mounted volume as the system reports it.
struct TMountedVolume {
  QString RootPath;
  QString Label;
};
// The volumes a user mounts and expects to see: those below /media, /run/media and /mnt.
bool IsUserVolume(const QString& rootPath);
std::vector<TMountedVolume> MountedVolumes();
// The Computer's places in order: the home folder, the root folder, then each user volume.
std::vector<TShellItem> ComputerPlaces(const QString& home, const std::vector<TMountedVolume>& volumes);
// The Computer itself: a folder with no path, above every file-system item.
TShellItem ComputerItem();
// A tree root at an existing folder: keyed and captioned as a place.
TShellItem FolderRootItem(const QString& path);

// The special folders a tree may be rooted at. The desktop and the drives are the Computer; the few others
// that the desktop has are their folders; the rest have no counterpart and fall back to the Computer.
enum TPidls {
  PIDL_DESKTOP, PIDL_PROGRAMS, PIDL_CONTROLS, PIDL_PRINTERS, PIDL_PERSONAL, PIDL_FAVORITES, PIDL_STARTUP,
  PIDL_RECENT, PIDL_SENDTO, PIDL_BITBUCKET, PIDL_STARTMENU, PIDL_DESKTOPDIRECTORY, PIDL_DRIVES, PIDL_NETWORK,
  PIDL_NETHOOD, PIDL_FONTS, PIDL_TEMPLATES, PIDL_USERDEFINED
};
// The folder for a special folder; empty for the Computer (and for PIDL_USERDEFINED, which the tree holds).
QString SpecialFolderPath(TPidls folder);

// True for the root folder, the home folder and mount points: they are never renamed or trashed.
bool IsProtectedPlace(const QString& path);

enum class TRenameResult { Renamed, InvalidName, AlreadyExists, Failed };
// Renames Folder/OldName to Folder/NewName without ever replacing an existing item. A new name with "/",
// or "." or "..", is refused so that the rename cannot move the item elsewhere. ErrorText holds the
// system's reason on failure.
TRenameResult RenameShellItem(const QString& folder, const QString& oldName, const QString& newName,
                              QString* errorText = nullptr);

// What a double-click on the item opens as a document: an existing file (links followed); empty otherwise.
QString DocumentToOpen(const QString& path);
