// The registry's keys and typed values in memory, and their text export form ("[key]", "name"=value lines).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

enum class TRegValueType { String, Integer, Binary };

struct TRegValue {
  TRegValueType Type = TRegValueType::String;
  std::string Text;  // UTF-8, for String
  int32_t Number = 0;
  std::string Bytes; // for Binary

  static TRegValue FromString(std::string text) { return {TRegValueType::String, std::move(text), 0, {}}; }
  static TRegValue FromInteger(int32_t number) { return {TRegValueType::Integer, {}, number, {}}; }
  static TRegValue FromBytes(std::string bytes) { return {TRegValueType::Binary, {}, 0, std::move(bytes)}; }
  bool operator==(const TRegValue&) const = default;
};

// One key: its path as first written and its values in the order they were added, found by name through an
// index so that a key with many values loads in linear time.
class TRegKeyData {
public:
  using TNamedValue = std::pair<std::string, TRegValue>;

  TRegKeyData() = default;
  explicit TRegKeyData(std::string path) : Path(std::move(path)) {}

  std::string Path;

  const std::vector<TNamedValue>& Values() const { return Items; }
  const TRegValue* FindValue(std::string_view name) const;
  void SetValue(std::string_view name, TRegValue value);
  bool DeleteValue(std::string_view name);
  // Replaces all values by those of the other key.
  void TakeValues(TRegKeyData&& other);

private:
  std::vector<TNamedValue> Items;
  std::unordered_map<std::string, size_t> Index; // lower-cased name -> position in Items
};

// Nothing this program writes comes near these; a file beyond them is damaged or made to hurt, and what lies
// beyond is skipped as unreadable so that loading stays fast and small.
inline constexpr size_t MaxRegKeyDepth = 64;
inline constexpr size_t MaxRegKeyPathLength = 1024;
inline constexpr size_t MaxRegValueNameLength = 16383;

// Key paths ("Software\Brelix\DIR Azarod") and value names compare case-insensitively and keep their case.
// Parents exist whenever a child does, as in the registry.
class TRegistryData {
public:
  const TRegKeyData* FindKey(std::string_view path) const;
  TRegKeyData* FindKey(std::string_view path);
  TRegKeyData& CreateKey(std::string_view path);
  bool DeleteKey(std::string_view path);
  // Copies the key with its values and sub-keys to the new path and deletes the old one. Does nothing and
  // returns false when the old key is missing or the new one exists already.
  bool MoveKey(std::string_view oldPath, std::string_view newPath);
  // The names of the direct sub-keys, as written.
  std::vector<std::string> SubKeyNames(std::string_view path) const;

  std::string Serialize() const;
  // Reads the export form; lines it cannot understand are skipped and described in errors when given.
  static TRegistryData Parse(std::string_view text, std::vector<std::string>* errors = nullptr);

  // Without leading and trailing "\".
  static std::string CleanPath(std::string_view path);

private:
  std::map<std::string, TRegKeyData> Keys; // by lower-cased path, so sub-keys follow their parent
};
