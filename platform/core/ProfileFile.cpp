// Profile (INI) files read and written with Windows profile rules.
#include "platform/core/ProfileFile.h"

#include "platform/core/FileUtils.h"
#include "platform/core/SafeFile.h"
#include "platform/core/StrUtils.h"

#include <charconv>

namespace {

constexpr size_t npos = std::string::npos;

// The trimmed name of a "[name]" line, or false when the line is no section header.
bool SectionName(const std::string& line, std::string& name) {
  const std::string trimmed = Trim(line);
  if (trimmed.size() < 2 || trimmed.front() != '[')
    return false;
  const size_t close = trimmed.find(']');
  if (close == npos)
    return false;
  name = Trim(std::string_view(trimmed).substr(1, close - 1));
  return true;
}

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

std::string Unquote(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

} // namespace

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

size_t TProfileFile::FindSection(const std::string& section) const {
  std::string name;
  for (size_t i = 0; i < Lines.size(); ++i)
    if (SectionName(Lines[i], name) && SameTextAscii(name, Trim(section)))
      return i;
  return npos;
}

size_t TProfileFile::SectionEnd(size_t header) const {
  std::string name;
  size_t end = header + 1;
  while (end < Lines.size() && !SectionName(Lines[end], name))
    ++end;
  return end;
}

size_t TProfileFile::FindKey(size_t header, const std::string& ident) const {
  std::string key, value;
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i)
    if (KeyOf(Lines[i], key, value) && SameTextAscii(key, Trim(ident)))
      return i;
  return npos;
}

std::string TProfileFile::ReadString(const std::string& section, const std::string& ident,
                                     const std::string& defaultValue) const {
  const size_t header = FindSection(section);
  const size_t line = header == npos ? npos : FindKey(header, ident);
  if (line == npos)
    return defaultValue;
  std::string key, value;
  KeyOf(Lines[line], key, value);
  return Unquote(value);
}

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
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    return defaultValue;
  value = negative ? -value : value;
  if (base == 10 && (value < INT32_MIN || value > INT32_MAX))
    return defaultValue;
  return static_cast<int>(value);
}

bool TProfileFile::ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

bool TProfileFile::SectionExists(const std::string& section) const {
  return FindSection(section) != npos;
}

bool TProfileFile::ValueExists(const std::string& section, const std::string& ident) const {
  const size_t header = FindSection(section);
  return header != npos && FindKey(header, ident) != npos;
}

std::vector<std::string> TProfileFile::ReadSections() const {
  std::vector<std::string> names;
  std::string name;
  for (const std::string& line : Lines)
    if (SectionName(line, name))
      names.push_back(name);
  return names;
}

std::vector<std::string> TProfileFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  const size_t header = FindSection(section);
  if (header == npos)
    return keys;
  std::string key, value;
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i)
    if (KeyOf(Lines[i], key, value))
      keys.push_back(key);
  return keys;
}

void TProfileFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  SetString(section, ident, value);
  Save();
}

void TProfileFile::WriteStrings(const std::string& section,
                                const std::vector<std::pair<std::string, std::string>>& values) {
  if (values.empty())
    return;
  for (const auto& [ident, value] : values)
    SetString(section, ident, value);
  Save();
}

void TProfileFile::SetString(const std::string& section, const std::string& ident, const std::string& value) {
  const std::string line = Trim(ident) + "=" + value;
  size_t header = FindSection(section);
  if (header == npos) {
    if (!Lines.empty() && !Trim(Lines.back()).empty())
      Lines.emplace_back();
    Lines.push_back("[" + Trim(section) + "]");
    Lines.push_back(line);
  } else if (const size_t existing = FindKey(header, ident); existing != npos) {
    Lines[existing] = line;
  } else {
    // After the section's last non-blank line, so blank separators stay between sections.
    size_t insertAt = SectionEnd(header);
    while (insertAt > header + 1 && Trim(Lines[insertAt - 1]).empty())
      --insertAt;
    Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
  }
}

void TProfileFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, std::to_string(value));
}

void TProfileFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

void TProfileFile::DeleteKey(const std::string& section, const std::string& ident) {
  const size_t header = FindSection(section);
  const size_t line = header == npos ? npos : FindKey(header, ident);
  if (line == npos)
    return;
  Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(line));
  Save();
}

void TProfileFile::EraseSection(const std::string& section) {
  const size_t header = FindSection(section);
  if (header == npos)
    return;
  Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(header),
              Lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
  Save();
}

void TProfileFile::Save() const {
  std::string content;
  for (const std::string& line : Lines)
    content += line + "\r\n";
  WriteFileAtomically(Path, content);
}
