// The per-user settings store that stands in for the registry: one file in the registry's text export form,
// shared safely by every running copy of the program.
#pragma once

#include "platform/core/RegistryData.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Reads see the file's current content (it is re-read when another process replaced it). Every change is
// merged into the file under a lock: the file is re-read, this process's changes are applied on top and the
// result is written atomically, so two copies of the program writing different values both keep theirs and
// a writer killed half-way never leaves a broken file. Between BeginBatch and EndBatch changes are gathered
// and written once. A failed write raises EPlatformError "Unable to open the %s key".
class TSettingsStore {
public:
  explicit TSettingsStore(std::string fileName);

  // The program's store: GetConfigDir() + "registry.reg".
  static TSettingsStore& Default();

  const std::string& FileName() const { return Path; }

  bool KeyExists(const std::string& key);
  bool ValueExists(const std::string& key, const std::string& name);
  std::optional<TRegValue> ReadValue(const std::string& key, const std::string& name);
  std::vector<std::string> GetValueNames(const std::string& key);
  std::vector<std::string> GetKeyNames(const std::string& key);

  void CreateKey(const std::string& key);
  void WriteValue(const std::string& key, const std::string& name, TRegValue value);
  void DeleteValue(const std::string& key, const std::string& name);
  void DeleteKey(const std::string& key);
  // Moves the key with its values and sub-keys; false (and nothing changed) when the old key is missing or
  // the new one exists.
  bool MoveKey(const std::string& oldKey, const std::string& newKey);

  void BeginBatch();
  void EndBatch();

private:
  using TChange = std::function<void(TRegistryData&)>;
  struct TStamp {
    unsigned long long Inode = 0, Size = 0, ModifiedNs = 0;
    bool operator==(const TStamp&) const = default;
  };

  void Change(const std::string& key, TChange change);
  void Commit();
  void RefreshIfChanged();
  TStamp CurrentStamp() const;

  std::string Path;
  std::recursive_mutex Mutex;
  TRegistryData Snapshot;
  std::optional<TStamp> SnapshotStamp;
  std::vector<TChange> Pending;
  std::string PendingKey; // named in the error when the pending changes cannot be written
  int BatchDepth = 0;
};

// Gathers the writes of its lifetime into one. Commit() reports a failed write; the destructor commits what
// was not committed yet and swallows the error.
class TSettingsBatch {
public:
  explicit TSettingsBatch(TSettingsStore& store = TSettingsStore::Default());
  ~TSettingsBatch();
  TSettingsBatch(const TSettingsBatch&) = delete;
  TSettingsBatch& operator=(const TSettingsBatch&) = delete;
  void Commit();

private:
  TSettingsStore& Store;
  bool Open = true;
};
