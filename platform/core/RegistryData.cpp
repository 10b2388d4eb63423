// The registry's keys and typed values in memory, and their text export form.
#include "platform/core/RegistryData.h"

#include "platform/core/StrUtils.h"
#include "platform/core/WideString.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

constexpr std::string_view Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view RootPrefix = "HKEY_CURRENT_USER\\";

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  return out + '"';
}

std::string HexList(std::string_view bytes) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0)
      out += ',';
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

bool HasControlChar(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20)
      return true;
  return false;
}

// Strings with line breaks or other control characters are written as the registry writes such strings:
// hex(1), UTF-16LE with the closing NUL.
std::string StringAsHex1(std::string_view text) {
  std::string bytes;
  for (char16_t unit : Utf8ToWide(text)) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  bytes.append(2, '\0');
  return HexList(bytes);
}

bool ParseHexList(std::string_view list, std::string& bytes) {
  bytes.clear();
  for (const std::string& item : SplitToStringList(list, ",")) {
    const std::string cell = Trim(item);
    if (cell.empty() && list.empty())
      break;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value, 16);
    if (error != std::errc() || end != cell.data() + cell.size() || cell.empty() || value > 0xFF)
      return false;
    bytes += static_cast<char>(value);
  }
  return true;
}

// Reads a quoted string starting at text[pos] == '"'; pos ends after the closing quote.
bool ParseQuoted(std::string_view text, size_t& pos, std::string& out) {
  out.clear();
  for (++pos; pos < text.size(); ++pos) {
    char c = text[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c == '\\' && pos + 1 < text.size())
      c = text[++pos];
    out += c;
  }
  return false;
}

bool ParseData(std::string_view data, TRegValue& value) {
  std::string bytes;
  if (!data.empty() && data.front() == '"') {
    size_t pos = 0;
    std::string text;
    if (!ParseQuoted(data, pos, text) || pos != data.size())
      return false;
    value = TRegValue::FromString(std::move(text));
    return true;
  }
  if (data.rfind("dword:", 0) == 0) {
    const std::string_view digits = data.substr(6);
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.size() != 8)
      return false;
    value = TRegValue::FromInteger(static_cast<int32_t>(number));
    return true;
  }
  if (data.rfind("hex:", 0) == 0) {
    if (!ParseHexList(data.substr(4), bytes))
      return false;
    value = TRegValue::FromBytes(std::move(bytes));
    return true;
  }
  if (data.rfind("hex(1):", 0) == 0) {
    if (!ParseHexList(data.substr(7), bytes) || bytes.size() % 2 != 0)
      return false;
    WideString wide;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                    (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (!wide.empty() && wide.back() == 0)
      wide.pop_back();
    value = TRegValue::FromString(WideToUtf8(wide));
    return true;
  }
  return false;
}

} // namespace

const TRegValue* TRegKeyData::FindValue(std::string_view name) const {
  const auto it = Index.find(AsciiLower(name));
  return it == Index.end() ? nullptr : &Items[it->second].second;
}

void TRegKeyData::SetValue(std::string_view name, TRegValue value) {
  const auto [it, added] = Index.try_emplace(AsciiLower(name), Items.size());
  if (added)
    Items.emplace_back(std::string(name), std::move(value));
  else
    Items[it->second].second = std::move(value);
}

bool TRegKeyData::DeleteValue(std::string_view name) {
  const auto it = Index.find(AsciiLower(name));
  if (it == Index.end())
    return false;
  const size_t position = it->second;
  Index.erase(it);
  Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(position));
  for (auto& [folded, at] : Index)
    if (at > position)
      --at;
  return true;
}

void TRegKeyData::TakeValues(TRegKeyData&& other) {
  Items = std::move(other.Items);
  Index = std::move(other.Index);
  other.Items.clear();
  other.Index.clear();
}

std::string TRegistryData::CleanPath(std::string_view path) {
  while (!path.empty() && path.front() == '\\')
    path.remove_prefix(1);
  while (!path.empty() && path.back() == '\\')
    path.remove_suffix(1);
  return std::string(path);
}

const TRegKeyData* TRegistryData::FindKey(std::string_view path) const {
  const auto it = Keys.find(AsciiLower(CleanPath(path)));
  return it == Keys.end() ? nullptr : &it->second;
}

TRegKeyData* TRegistryData::FindKey(std::string_view path) {
  const auto it = Keys.find(AsciiLower(CleanPath(path)));
  return it == Keys.end() ? nullptr : &it->second;
}

TRegKeyData& TRegistryData::CreateKey(std::string_view path) {
  const std::string clean = CleanPath(path);
  const std::string folded = AsciiLower(clean);
  const auto [it, added] = Keys.try_emplace(folded, TRegKeyData(clean));
  if (!added)
    return it->second;
  // Parents exist whenever a child does, so the walk up ends at the first parent already there.
  for (size_t slash = folded.rfind('\\'); slash != std::string::npos && slash > 0;
       slash = folded.rfind('\\', slash - 1))
    if (!Keys.try_emplace(folded.substr(0, slash), TRegKeyData(clean.substr(0, slash))).second)
      break;
  return it->second;
}

bool TRegistryData::DeleteKey(std::string_view path) {
  const std::string folded = AsciiLower(CleanPath(path));
  if (folded.empty())
    return false;
  const std::string childPrefix = folded + "\\";
  bool deleted = Keys.erase(folded) > 0;
  for (auto it = Keys.lower_bound(childPrefix); it != Keys.end() && it->first.rfind(childPrefix, 0) == 0;) {
    it = Keys.erase(it);
    deleted = true;
  }
  return deleted;
}

bool TRegistryData::MoveKey(std::string_view oldPath, std::string_view newPath) {
  const std::string oldClean = CleanPath(oldPath);
  const std::string newClean = CleanPath(newPath);
  const std::string oldFolded = AsciiLower(oldClean);
  if (!FindKey(oldClean) || FindKey(newClean) || oldFolded.empty() ||
      AsciiLower(newClean).rfind(oldFolded + "\\", 0) == 0)
    return false;
  std::vector<TRegKeyData> moved;
  const std::string childPrefix = oldFolded + "\\";
  for (const auto& [folded, key] : Keys)
    if (folded == oldFolded || folded.rfind(childPrefix, 0) == 0)
      moved.push_back(key);
  DeleteKey(oldClean);
  for (TRegKeyData& key : moved) {
    CreateKey(newClean + key.Path.substr(oldClean.size())).TakeValues(std::move(key));
  }
  return true;
}

std::vector<std::string> TRegistryData::SubKeyNames(std::string_view path) const {
  const std::string clean = CleanPath(path);
  const std::string prefix = clean.empty() ? std::string() : AsciiLower(clean) + "\\";
  std::vector<std::string> names;
  for (auto it = Keys.lower_bound(prefix); it != Keys.end() && it->first.rfind(prefix, 0) == 0; ++it)
    if (it->first.find('\\', prefix.size()) == std::string::npos)
      names.push_back(it->second.Path.substr(prefix.size()));
  return names;
}

std::string TRegistryData::Serialize() const {
  std::string out(Header);
  out += "\n";
  for (const auto& [folded, key] : Keys) {
    out += "\n[";
    out += RootPrefix;
    out += key.Path;
    out += "]\n";
    for (const auto& [name, value] : key.Values()) {
      out += name.empty() ? std::string("@") : Quote(name);
      out += '=';
      switch (value.Type) {
      case TRegValueType::String:
        out += HasControlChar(value.Text) ? "hex(1):" + StringAsHex1(value.Text) : Quote(value.Text);
        break;
      case TRegValueType::Integer: {
        char digits[16];
        std::snprintf(digits, sizeof digits, "dword:%08x", static_cast<uint32_t>(value.Number));
        out += digits;
        break;
      }
      case TRegValueType::Binary:
        out += "hex:" + HexList(value.Bytes);
        break;
      }
      out += '\n';
    }
  }
  return out;
}

TRegistryData TRegistryData::Parse(std::string_view text, std::vector<std::string>* errors) {
  TRegistryData data;
  auto complain = [&](size_t lineNo, const std::string& what) {
    if (errors)
      errors->push_back("line " + std::to_string(lineNo) + ": " + what);
  };
  std::vector<std::string> lines = SplitToStringList(text, "\n");
  TRegKeyData* current = nullptr;
  bool headerSeen = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t lineNo = i + 1;
    std::string line = Trim(lines[i]);
    // Long hex lists may be wrapped with a trailing backslash.
    while (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos && i + 1 < lines.size()) {
      line.pop_back();
      line += Trim(lines[++i]);
    }
    if (line.empty() || line.front() == ';')
      continue;
    if (!headerSeen) {
      headerSeen = line == Header;
      if (!headerSeen) {
        complain(lineNo, "missing header");
        headerSeen = true;
      } else {
        continue;
      }
    }
    if (line.front() == '[') {
      if (line.back() != ']') {
        complain(lineNo, "unclosed key");
        current = nullptr;
        continue;
      }
      std::string path = line.substr(1, line.size() - 2);
      if (path.size() < RootPrefix.size() || !SameTextAscii(path.substr(0, RootPrefix.size()), RootPrefix)) {
        complain(lineNo, "key outside HKEY_CURRENT_USER");
        current = nullptr;
        continue;
      }
      const std::string key = CleanPath(std::string_view(path).substr(RootPrefix.size()));
      if (key.size() > MaxRegKeyPathLength ||
          static_cast<size_t>(std::count(key.begin(), key.end(), '\\')) >= MaxRegKeyDepth) {
        complain(lineNo, "key too long or too deep");
        current = nullptr;
        continue;
      }
      current = &data.CreateKey(key);
      continue;
    }
    if (!current) {
      complain(lineNo, "value outside a key");
      continue;
    }
    std::string name;
    size_t pos = 0;
    if (line.front() == '@') {
      pos = 1;
    } else if (line.front() != '"' || !ParseQuoted(line, pos, name)) {
      complain(lineNo, "bad value name");
      continue;
    }
    if (name.size() > MaxRegValueNameLength) {
      complain(lineNo, "value name too long");
      continue;
    }
    TRegValue value;
    if (pos >= line.size() || line[pos] != '=' || !ParseData(std::string_view(line).substr(pos + 1), value)) {
      complain(lineNo, "bad value");
      continue;
    }
    current->SetValue(name, std::move(value));
  }
  if (!headerSeen && errors && !text.empty())
    complain(1, "missing header");
  return data;
}
