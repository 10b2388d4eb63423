// Profile (INI) files such as Distrib.ini and Projects.ini, read and written with Windows profile rules.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Section and key names compare case-insensitively; the first matching section and the first matching key
// in it count; values are trimmed and lose one pair of surrounding quotes. Writes go to the file at once
// (safely replaced) and keep every other line, comments included. A missing file reads as empty.
// Lookups go through an index of the sections and keys, made on first use and again after lines are inserted
// or removed, so reading every key of a section of thousands costs one pass over the file.
class TProfileFile {
public:
  explicit TProfileFile(std::string fileName);

  const std::string& FileName() const { return Path; }

  std::string ReadString(const std::string& section, const std::string& ident, const std::string& defaultValue) const;
  // Decimal, or hexadecimal with "$" or "0x"; the default when the value is no number.
  int ReadInteger(const std::string& section, const std::string& ident, int defaultValue) const;
  bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const;
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& ident) const;
  std::vector<std::string> ReadSections() const;
  // The key names of the section, in file order.
  std::vector<std::string> ReadSection(const std::string& section) const;

  // Raise EPlatformError when the file cannot be written.
  void WriteString(const std::string& section, const std::string& ident, const std::string& value);
  // Several keys of one section in one write of the file, in order.
  void WriteStrings(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values);
  void WriteInteger(const std::string& section, const std::string& ident, int value);
  void WriteBool(const std::string& section, const std::string& ident, bool value);
  void DeleteKey(const std::string& section, const std::string& ident);
  void EraseSection(const std::string& section);

private:
  // Index of the key's line in the first section of that name, or npos.
  size_t FindKey(const std::string& section, const std::string& ident) const;
  // Writes the values whose keys exist in place; appends the others in order, each section's at once, so
  // that many new keys shift the lines once.
  void SetStrings(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values);
  void Save() const;

  struct TSectionIndex {
    size_t Header;
    size_t End;
    // Lower-case key name to its first line.
    std::unordered_map<std::string, size_t> Keys;
  };
  const TSectionIndex* IndexedSection(const std::string& section) const;
  void IndexLines() const;
  void LinesMoved() { FIndexed = false; }

  std::string Path;
  std::vector<std::string> Lines;
  mutable bool FIndexed = false;
  // Lower-case section name to the first section of that name.
  mutable std::unordered_map<std::string, TSectionIndex> FSections;
};
