// The per-user settings store that stands in for the registry.
#include "platform/core/SettingsStore.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/PlatformError.h"
#include "platform/core/SafeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Holds the store's lock file; the lock lives beside the store because the store itself is replaced by rename.
class TFileLock {
public:
  // Opens the lock file, creating it if needed, and blocks until it holds the exclusive flock. An
  // interrupted wait (EINTR) is retried. Any other failure closes the descriptor before throwing,
  // because a constructor that throws never runs the destructor.
  explicit TFileLock(const std::string& fileName) {
    Fd = open(fileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (Fd < 0)
      throw EPlatformError("cannot open " + fileName);
    while (flock(Fd, LOCK_EX) != 0)
      if (errno != EINTR) {
        close(Fd);
        throw EPlatformError("cannot lock " + fileName);
      }
  }
  ~TFileLock() {
    flock(Fd, LOCK_UN);
    close(Fd);
  }
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

private:
  int Fd = -1;
};

} // namespace

TSettingsStore::TSettingsStore(std::string fileName) : Path(std::move(fileName)) {}

TSettingsStore& TSettingsStore::Default() {
  // A function-local static is built once, on the first call. Every later call returns the same
  // object, so the whole process shares one Mutex, Snapshot and Pending list.
  static TSettingsStore store(GetConfigDir() + "registry.reg");
  return store;
}

// The inode changes when another writer renames a new file over the store, and size plus
// nanosecond mtime catch edits made in place. A missing file yields the default stamp, so repeated
// reads of a file that is still missing do not parse it again.
TSettingsStore::TStamp TSettingsStore::CurrentStamp() const {
  struct stat st {};
  if (stat(Path.c_str(), &st) != 0)
    return {};
  return {static_cast<unsigned long long>(st.st_ino), static_cast<unsigned long long>(st.st_size),
          static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ull +
              static_cast<unsigned long long>(st.st_mtim.tv_nsec)};
}

// The caller must hold Mutex. After a re-parse, the Pending changes of an open batch are replayed
// onto the new snapshot, so reads inside the batch still see this process's uncommitted changes on
// top of what another process wrote.
void TSettingsStore::RefreshIfChanged() {
  const TStamp stamp = CurrentStamp();
  if (SnapshotStamp && *SnapshotStamp == stamp)
    return;
  Snapshot = TRegistryData::Parse(ReadFileToString(Path));
  SnapshotStamp = stamp;
  for (const TChange& change : Pending)
    change(Snapshot);
}

bool TSettingsStore::KeyExists(const std::string& key) {
  std::lock_guard lock(Mutex);
  RefreshIfChanged();
  return Snapshot.FindKey(key) != nullptr;
}

bool TSettingsStore::ValueExists(const std::string& key, const std::string& name) {
  return ReadValue(key, name).has_value();
}

std::optional<TRegValue> TSettingsStore::ReadValue(const std::string& key, const std::string& name) {
  std::lock_guard lock(Mutex);
  RefreshIfChanged();
  const TRegKeyData* data = Snapshot.FindKey(key);
  const TRegValue* value = data ? data->FindValue(name) : nullptr;
  return value ? std::optional<TRegValue>(*value) : std::nullopt;
}

std::vector<std::string> TSettingsStore::GetValueNames(const std::string& key) {
  std::lock_guard lock(Mutex);
  RefreshIfChanged();
  std::vector<std::string> names;
  if (const TRegKeyData* data = Snapshot.FindKey(key))
    for (const auto& [name, value] : data->Values())
      names.push_back(name);
  return names;
}

std::vector<std::string> TSettingsStore::GetKeyNames(const std::string& key) {
  std::lock_guard lock(Mutex);
  RefreshIfChanged();
  return Snapshot.SubKeyNames(key);
}

void TSettingsStore::CreateKey(const std::string& key) {
  Change(key, [key](TRegistryData& data) { data.CreateKey(key); });
}

void TSettingsStore::WriteValue(const std::string& key, const std::string& name, TRegValue value) {
  Change(key, [key, name, value](TRegistryData& data) { data.CreateKey(key).SetValue(name, value); });
}

void TSettingsStore::DeleteValue(const std::string& key, const std::string& name) {
  Change(key, [key, name](TRegistryData& data) {
    if (TRegKeyData* found = data.FindKey(key))
      found->DeleteValue(name);
  });
}

void TSettingsStore::DeleteKey(const std::string& key) {
  Change(key, [key](TRegistryData& data) { data.DeleteKey(key); });
}

// Both checks run against the snapshot under the recursive mutex, which lets Change lock it again.
// Commit then replays data.MoveKey on the freshly read file, whose keys may differ from what was
// checked here.
bool TSettingsStore::MoveKey(const std::string& oldKey, const std::string& newKey) {
  std::lock_guard lock(Mutex);
  RefreshIfChanged();
  if (!Snapshot.FindKey(oldKey) || Snapshot.FindKey(newKey))
    return false;
  Change(oldKey, [oldKey, newKey](TRegistryData& data) { data.MoveKey(oldKey, newKey); });
  return true;
}

// The change goes into Snapshot at once so that reads see it. It is also kept in Pending so that
// Commit can replay it on the file's newest content. PendingKey keeps the first key of a batch for
// the error message.
void TSettingsStore::Change(const std::string& key, TChange change) {
  std::lock_guard lock(Mutex);
  RefreshIfChanged();
  change(Snapshot);
  Pending.push_back(std::move(change));
  if (PendingKey.empty())
    PendingKey = TRegistryData::CleanPath(key);
  if (BatchDepth == 0)
    Commit();
}

void TSettingsStore::BeginBatch() {
  std::lock_guard lock(Mutex);
  ++BatchDepth;
}

// An EndBatch with no open batch is ignored. Only the outermost EndBatch commits, and the depth is
// already decremented when that commit throws.
void TSettingsStore::EndBatch() {
  std::lock_guard lock(Mutex);
  if (BatchDepth > 0 && --BatchDepth == 0 && !Pending.empty())
    Commit();
}

// The key is copied because PendingKey is cleared before the throw. The order matters: make the
// folder, take the lock, re-read the file rather than trusting Snapshot, replay, write, stamp.
// This keeps another process's committed values.
void TSettingsStore::Commit() {
  const std::string key = PendingKey;
  try {
    const std::filesystem::path folder = std::filesystem::path(Path).parent_path();
    if (!folder.empty())
      std::filesystem::create_directories(folder);
    // The lock sits on a separate file because the rename gives the store a new inode, and a lock
    // on the old inode would exclude nobody.
    TFileLock fileLock(Path + ".lock");
    TRegistryData merged = TRegistryData::Parse(ReadFileToString(Path));
    for (const TChange& change : Pending)
      change(merged);
    WriteFileAtomically(Path, merged.Serialize());
    Snapshot = std::move(merged);
    // The stamp is taken while fileLock is still held, so it describes this write and not a later
    // writer's.
    SnapshotStamp = CurrentStamp();
    Pending.clear();
    PendingKey.clear();
  } catch (const std::exception&) {
    Pending.clear();
    PendingKey.clear();
    // Clearing the stamp forces the next read to re-parse the file. That drops the failed changes
    // that are still sitting in Snapshot.
    SnapshotStamp.reset();
    throw EPlatformError("Unable to open the " + key + " key");
  }
}

TSettingsBatch::TSettingsBatch(TSettingsStore& store) : Store(store) {
  Store.BeginBatch();
}

TSettingsBatch::~TSettingsBatch() {
  try {
    Commit();
  } catch (const std::exception&) {
  }
}

// The Open flag makes a second Commit, or the destructor after an explicit Commit, do nothing, so
// EndBatch pairs with exactly one BeginBatch.
void TSettingsBatch::Commit() {
  if (!Open)
    return;
  Open = false;
  Store.EndBatch();
}
