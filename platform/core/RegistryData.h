// The registry's keys and typed values in memory, and their text export form ("[key]", "name"=value lines).
#pragma once

#include <cstdint>
#include <memory>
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

// The values of one key in the order they were added, found by name through an index so that a key with many
// values loads in linear time.
class TRegKeyData {
public:
  using TNamedValue = std::pair<std::string, TRegValue>;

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
//
// The keys form a tree in which each key keeps only its own name, in one shared buffer, and finds its children
// through one hash table of (parent, name); so a file of many deep keys costs memory in proportion to its size,
// not to the sum of its paths' lengths.
class TRegistryData {
public:
  TRegistryData();

  const TRegKeyData* FindKey(std::string_view path) const;
  TRegKeyData* FindKey(std::string_view path);
  TRegKeyData& CreateKey(std::string_view path);
  bool DeleteKey(std::string_view path);
  // Copies the key with its values and sub-keys to the new path and deletes the old one. Does nothing and
  // returns false when the old key is missing or the new one exists already.
  bool MoveKey(std::string_view oldPath, std::string_view newPath);
  // The names of the direct sub-keys, as written, ordered by their lower-cased names.
  std::vector<std::string> SubKeyNames(std::string_view path) const;

  // Parents before their sub-keys, sub-keys ordered by their lower-cased names.
  std::string Serialize() const;
  // Reads the export form; lines it cannot understand are skipped and described in errors when given.
  static TRegistryData Parse(std::string_view text, std::vector<std::string>* errors = nullptr);

  // Without leading and trailing "\".
  static std::string CleanPath(std::string_view path);

private:
  static constexpr uint32_t NoNode = 0xFFFFFFFFu;
  struct TNode {
    uint32_t Parent;  // NoNode for the root, whose path is empty
    uint32_t NameEnd; // in Names; the name starts where the previous node's ends
  };

  std::string_view NameOf(uint32_t node) const {
    const uint32_t start = node == 0 ? 0 : Nodes[node - 1].NameEnd;
    return {Names.data() + start, Nodes[node].NameEnd - start};
  }
  uint32_t FindChild(uint32_t parent, std::string_view name) const;
  uint32_t AddChild(uint32_t parent, std::string_view name);
  // NoNode when the key is missing.
  uint32_t FindNode(std::string_view path) const;
  uint32_t CreateNode(std::string_view path);
  TRegKeyData& ValuesOf(uint32_t node);
  std::string PathOf(uint32_t node) const;
  // The children of node n are children[first[n]] .. children[first[n + 1] - 1], ordered by lower-cased name.
  void ChildLists(std::vector<uint32_t>& first, std::vector<uint32_t>& children) const;
  // Drops the marked nodes (each with all its descendants marked too) and renumbers the rest.
  void RemoveNodes(const std::vector<bool>& removed);
  // Room for this many more keys and name bytes without growing on the way.
  void Reserve(size_t keys, size_t nameBytes);
  void Rehash(size_t slotCount);

  // Nodes[0] is the root; a parent always comes before its children.
  std::vector<TNode> Nodes;
  std::string Names;
  bool RootIsKey = false; // the key with the empty path was created
  // Only keys that were given values, or looked up to be given some, have an entry.
  std::unordered_map<uint32_t, std::unique_ptr<TRegKeyData>> KeyValues;
  // Open addressing over node numbers (NoNode marks a free slot), at most half full.
  std::vector<uint32_t> Slots;
};
