// Reading and writing settings with defaults over the settings store.
#include "platform/core/Registry.h"

#include "platform/core/PlatformError.h"
#include "platform/core/SettingsStore.h"

#include <optional>

namespace {

// Any root other than the current user's reads as absent, and so does a stored value of another
// type. For example, a string "1" asked for as an integer yields nullopt, so the caller's default
// wins.
std::optional<TRegValue> Read(TRegRoot root, const std::string& key, const std::string& name, TRegValueType type) {
  if (root != HKEY_CURRENT_USER)
    return std::nullopt;
  std::optional<TRegValue> value = TSettingsStore::Default().ReadValue(key, name);
  if (!value || value->Type != type)
    return std::nullopt;
  return value;
}

// Other roots fail with EPlatformError before the store is touched, so nothing is written for
// them.
void Write(TRegRoot root, const std::string& key, const std::string& name, TRegValue value) {
  if (root != HKEY_CURRENT_USER)
    throw EPlatformError("Unable to open the " + key + " key");
  TSettingsStore::Default().WriteValue(key, name, std::move(value));
}

} // namespace

// The value is stored as an integer, and any non-zero number, such as 2 or -1, reads as true.
bool RegReadBool(TRegRoot root, const std::string& key, const std::string& name, bool defaultValue) {
  const auto value = Read(root, key, name, TRegValueType::Integer);
  return value ? value->Number != 0 : defaultValue;
}

int RegReadInteger(TRegRoot root, const std::string& key, const std::string& name, int defaultValue) {
  const auto value = Read(root, key, name, TRegValueType::Integer);
  return value ? value->Number : defaultValue;
}

std::string RegReadString(TRegRoot root, const std::string& key, const std::string& name,
                          const std::string& defaultValue) {
  const auto value = Read(root, key, name, TRegValueType::String);
  return value ? value->Text : defaultValue;
}

std::string RegReadBytes(TRegRoot root, const std::string& key, const std::string& name,
                         const std::string& defaultValue) {
  const auto value = Read(root, key, name, TRegValueType::Binary);
  return value ? value->Bytes : defaultValue;
}

// The flag is written as integer 1 or 0, so both RegReadBool and RegReadInteger read it back.
void RegWriteBool(TRegRoot root, const std::string& key, const std::string& name, bool value) {
  Write(root, key, name, TRegValue::FromInteger(value ? 1 : 0));
}

void RegWriteInteger(TRegRoot root, const std::string& key, const std::string& name, int value) {
  Write(root, key, name, TRegValue::FromInteger(value));
}

void RegWriteString(TRegRoot root, const std::string& key, const std::string& name, const std::string& value) {
  Write(root, key, name, TRegValue::FromString(value));
}

void RegWriteBytes(TRegRoot root, const std::string& key, const std::string& name, const std::string& bytes) {
  Write(root, key, name, TRegValue::FromBytes(bytes));
}
