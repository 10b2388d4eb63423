// Profile (INI) files read and written with Windows profile rules.
#include "platform/core/ProfileFile.h"

#include "platform/core/FileUtils.h"
#include "platform/core/SafeFile.h"
#include "platform/core/StrUtils.h"

#include <charconv>
#include <iterator>

namespace {

constexpr size_t npos = std::string::npos;

// The trimmed name of a "[name]" line, or false when the line is no section header.
bool SectionName(const std::string& line, std::string& name) {
  // The name is what lies between '[' and the first ']', trimmed, and any text after the ']' is
  // ignored: "  [ Main ] ;x" gives "Main", "[]" gives an empty name, and a lone "[" is no header.
  const std::string trimmed = Trim(line);
  if (trimmed.size() < 2 || trimmed.front() != '[')
    return false;
  const size_t close = trimmed.find(']');
  if (close == npos)
    return false;
  name = Trim(std::string_view(trimmed).substr(1, close - 1));
  return true;
}

// A line whose trimmed text starts with ';' is a comment, and a line without '=' is skipped. The
// key ends at the first '=', so "a = b=c" gives key "a" and value "b=c".
bool KeyOf(const std::string& line, std::string& key, std::string& value) {
  const std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';')
    return false;
  const size_t equal = trimmed.find('=');
  if (equal == npos)
    return false;
  key = Trim(std::string_view(trimmed).substr(0, equal));
  value = Trim(std::string_view(trimmed).substr(equal + 1));
  return true;
}

// One pair is removed only when both ends hold the same quote: "\"x\"" becomes x, "'x\"" stays as
// it is, and a lone quote character stays too.
std::string Unquote(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

} // namespace

// Empty content leaves Lines empty. A final empty piece, as after a trailing newline, is dropped
// so that Save does not add a blank line, and a '\r' is cut from each line so files with CRLF line
// ends read the same as files with LF.
TProfileFile::TProfileFile(std::string fileName) : Path(std::move(fileName)) {
  const std::string content = ReadFileToString(Path);
  if (content.empty())
    return;
  Lines = SplitToStringList(content, "\n");
  if (!Lines.empty() && Lines.back().empty())
    Lines.pop_back();
  for (std::string& line : Lines)
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
}

// One pass over Lines. Each section spans from its header up to the next header line (excluded).
// Key lines before the first header belong to no section and are not indexed.
void TProfileFile::IndexLines() const {
  FSections.clear();
  TSectionIndex* current = nullptr;
  std::string name, key, value;
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (SectionName(Lines[i], name)) {
      // The previous section ends at this header, even when this header is a later duplicate whose
      // own keys go unindexed.
      if (current)
        current->End = i;
      // Only the first section of a name counts; the keys of a later one are not looked up.
      const auto [entry, added] = FSections.try_emplace(AsciiLower(name), TSectionIndex{i, Lines.size(), {}});
      current = added ? &entry->second : nullptr;
    } else if (current && KeyOf(Lines[i], key, value)) {
      current->Keys.try_emplace(AsciiLower(key), i);
    }
  }
  if (current)
    current->End = Lines.size();
  FIndexed = true;
}

// The index is rebuilt only after LinesMoved cleared FIndexed. The name is trimmed and lowered
// first, so " MAIN " finds "[main]".
const TProfileFile::TSectionIndex* TProfileFile::IndexedSection(const std::string& section) const {
  if (!FIndexed)
    IndexLines();
  const auto found = FSections.find(AsciiLower(Trim(section)));
  return found == FSections.end() ? nullptr : &found->second;
}

size_t TProfileFile::FindKey(const std::string& section, const std::string& ident) const {
  const TSectionIndex* indexed = IndexedSection(section);
  if (!indexed)
    return npos;
  const auto found = indexed->Keys.find(AsciiLower(Trim(ident)));
  return found == indexed->Keys.end() ? npos : found->second;
}

std::string TProfileFile::ReadString(const std::string& section, const std::string& ident,
                                     const std::string& defaultValue) const {
  // The index holds only line numbers, so the value is parsed again from the line.
  const size_t line = FindKey(section, ident);
  if (line == npos)
    return defaultValue;
  std::string key, value;
  KeyOf(Lines[line], key, value);
  return Unquote(value);
}

// Example: "-$1F" sets negative, then base 16 with digits "1F", which gives 31 and so -31. "0x"
// alone has only two characters, so it is parsed as decimal and gets the default.
int TProfileFile::ReadInteger(const std::string& section, const std::string& ident, int defaultValue) const {
  std::string text = ReadString(section, ident, "");
  int base = 10;
  bool negative = false;
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '-') {
    negative = true;
    digits.remove_prefix(1);
  }
  if (!digits.empty() && digits.front() == '$') {
    base = 16;
    digits.remove_prefix(1);
  } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  long long value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // An empty value, trailing text such as "12ab", or a leading '+' all give the default.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    return defaultValue;
  value = negative ? -value : value;
  if (base == 10 && (value < INT32_MIN || value > INT32_MAX))
    return defaultValue;
  return static_cast<int>(value);
}

// Any nonzero number is true, and text such as "true" that is no number gives the default.
bool TProfileFile::ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

bool TProfileFile::SectionExists(const std::string& section) const {
  return IndexedSection(section) != nullptr;
}

bool TProfileFile::ValueExists(const std::string& section, const std::string& ident) const {
  return FindKey(section, ident) != npos;
}

// Lines are scanned directly, so a section name that appears twice is listed twice.
std::vector<std::string> TProfileFile::ReadSections() const {
  std::vector<std::string> names;
  std::string name;
  for (const std::string& line : Lines)
    if (SectionName(line, name))
      names.push_back(name);
  return names;
}

// Keys keep their case as written. Comment lines are skipped, and a key repeated in the section is
// listed once for each line.
std::vector<std::string> TProfileFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  const TSectionIndex* indexed = IndexedSection(section);
  if (!indexed)
    return keys;
  std::string key, value;
  for (size_t i = indexed->Header + 1; i < indexed->End; ++i)
    if (KeyOf(Lines[i], key, value))
      keys.push_back(key);
  return keys;
}

void TProfileFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  SetStrings(section, {{ident, value}});
  Save();
}

void TProfileFile::WriteStrings(const std::string& section,
                                const std::vector<std::pair<std::string, std::string>>& values) {
  if (values.empty())
    return;
  SetStrings(section, values);
  Save();
}

// An existing key is rewritten in place, which leaves the line count and the index valid. A key
// given twice among the new ones keeps the place of its first entry and the last value: {a=1, b=2,
// a=3} adds "a=3" and then "b=2". Values are written as given, without quotes.
void TProfileFile::SetStrings(const std::string& section,
                              const std::vector<std::pair<std::string, std::string>>& values) {
  const TSectionIndex* indexed = IndexedSection(section);
  std::vector<std::string> added;
  std::unordered_map<std::string, size_t> addedKeys;
  for (const auto& [ident, value] : values) {
    const std::string key = Trim(ident);
    std::string line = key + "=" + value;
    const std::string lower = AsciiLower(key);
    if (indexed) {
      if (const auto existing = indexed->Keys.find(lower); existing != indexed->Keys.end()) {
        Lines[existing->second] = std::move(line);
        continue;
      }
    }
    if (const auto [entry, isNew] = addedKeys.try_emplace(lower, added.size()); isNew)
      added.push_back(std::move(line));
    else
      added[entry->second] = std::move(line);
  }
  // Nothing was inserted, so the index and its line numbers still hold.
  if (added.empty())
    return;
  size_t insertAt = Lines.size();
  if (!indexed) {
    // A blank line separates the new section from non-blank text before it.
    if (!Lines.empty() && !Trim(Lines.back()).empty())
      Lines.emplace_back();
    std::string header(1, '[');
    header += Trim(section);
    header += ']';
    Lines.push_back(std::move(header));
    insertAt = Lines.size();
  } else {
    // After the section's last non-blank line, so blank separators stay between sections.
    insertAt = indexed->End;
    while (insertAt > indexed->Header + 1 && Trim(Lines[insertAt - 1]).empty())
      --insertAt;
  }
  Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::make_move_iterator(added.begin()),
               std::make_move_iterator(added.end()));
  // Lines after insertAt have moved, so the index, and the indexed pointer into it, are stale
  // until they are rebuilt.
  LinesMoved();
}

void TProfileFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, std::to_string(value));
}

void TProfileFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

// Only the first matching line is removed, so a duplicate key further down the section becomes the
// one found next.
void TProfileFile::DeleteKey(const std::string& section, const std::string& ident) {
  const size_t line = FindKey(section, ident);
  if (line == npos)
    return;
  Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(line));
  LinesMoved();
  Save();
}

// The section's trailing blank lines and comments go with it, up to the next header. A later
// section of the same name then becomes the first.
void TProfileFile::EraseSection(const std::string& section) {
  const TSectionIndex* indexed = IndexedSection(section);
  if (!indexed)
    return;
  Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(indexed->Header),
              Lines.begin() + static_cast<std::ptrdiff_t>(indexed->End));
  LinesMoved();
  Save();
}

void TProfileFile::Save() const {
  size_t length = 0;
  for (const std::string& line : Lines)
    length += line.size() + 2;
  std::string content;
  content.reserve(length);
  for (const std::string& line : Lines) {
    content += line;
    content += "\r\n";
  }
  WriteFileAtomically(Path, content);
}
