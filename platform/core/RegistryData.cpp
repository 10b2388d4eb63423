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

// Backslashes and double quotes get a backslash before them, which ParseQuoted undoes: a"b\c
// becomes "a\"b\\c" with the outer quotes added.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  return out + '"';
}

// Each byte becomes two lower-case hex digits, comma-separated: bytes 0x0A and 0xFF give 0a,ff,
// and no bytes give an empty string.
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

// Only bytes below 0x20 count. UTF-8 sequences, whose bytes are all 0x80 and up, keep the quoted
// form, while a tab or line break forces hex(1).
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
    // The low byte goes first: "A\n" becomes 41,00,0a,00 before the two NUL bytes.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  bytes.append(2, '\0');
  return HexList(bytes);
}

// Drops bytes up to and including the space from both ends, so tabs and the CR of CRLF lines go
// too.
std::string_view TrimView(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
    text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
    text.remove_suffix(1);
  return text;
}

// An empty list is zero bytes. A trailing comma leaves an empty cell and fails. from_chars takes
// no 0x prefix or sign, so "0x1" stops early and fails, and so does a cell above ff.
bool ParseHexList(std::string_view list, std::string& bytes) {
  bytes.clear();
  if (list.empty())
    return true;
  for (size_t start = 0;;) {
    const size_t comma = list.find(',', start);
    const std::string_view cell = TrimView(list.substr(start, comma == std::string_view::npos ? list.npos : comma - start));
    unsigned value = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value, 16);
    if (error != std::errc() || end != cell.data() + cell.size() || cell.empty() || value > 0xFF)
      return false;
    bytes += static_cast<char>(value);
    if (comma == std::string_view::npos)
      return true;
    start = comma + 1;
  }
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
    // A backslash takes the next character as it stands; a backslash that is the last character is
    // kept itself.
    if (c == '\\' && pos + 1 < text.size())
      c = text[++pos];
    out += c;
  }
  // Reached only when no closing quote was found.
  return false;
}

bool ParseData(std::string_view data, TRegValue& value) {
  std::string bytes;
  if (!data.empty() && data.front() == '"') {
    size_t pos = 0;
    std::string text;
    // Anything after the closing quote makes the data invalid.
    if (!ParseQuoted(data, pos, text) || pos != data.size())
      return false;
    value = TRegValue::FromString(std::move(text));
    return true;
  }
  if (data.rfind("dword:", 0) == 0) {
    const std::string_view digits = data.substr(6);
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
    // Exactly eight hex digits are required. Parsing into uint32_t and casting keeps the bits, so
    // ffffffff becomes -1.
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
    // An odd byte count cannot form whole UTF-16 units.
    if (!ParseHexList(data.substr(7), bytes) || bytes.size() % 2 != 0)
      return false;
    WideString wide;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                    (static_cast<unsigned char>(bytes[i + 1]) << 8));
    // Only one trailing NUL unit is dropped, which is the terminator StringAsHex1 writes.
    if (!wide.empty() && wide.back() == 0)
      wide.pop_back();
    value = TRegValue::FromString(WideToUtf8(wide));
    return true;
  }
  return false;
}

} // namespace

// The name is looked up lower-cased, so "Width" and "WIDTH" find the same value.
const TRegValue* TRegKeyData::FindValue(std::string_view name) const {
  const auto it = Index.find(AsciiLower(name));
  return it == Index.end() ? nullptr : &Items[it->second].second;
}

void TRegKeyData::SetValue(std::string_view name, TRegValue value) {
  // try_emplace claims the next position only for a new name. An existing name keeps its place in
  // Items and the spelling first given; only its value is replaced.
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
  // Erasing shifts later items down by one, so every index above the removed position is lowered
  // to match. This is linear in the key's value count.
  Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(position));
  for (auto& [folded, at] : Index)
    if (at > position)
      --at;
  return true;
}

void TRegKeyData::TakeValues(TRegKeyData&& other) {
  Items = std::move(other.Items);
  Index = std::move(other.Index);
  // Clearing leaves other empty whatever the moved-from containers hold.
  other.Items.clear();
  other.Index.clear();
}

// Only the ends are stripped; doubled separators inside the path stay and form empty segments.
std::string TRegistryData::CleanPath(std::string_view path) {
  while (!path.empty() && path.front() == '\\')
    path.remove_prefix(1);
  while (!path.empty() && path.back() == '\\')
    path.remove_suffix(1);
  return std::string(path);
}

namespace {

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// FNV-1a over the parent's number and the lower-cased name.
size_t ChildHash(uint32_t parent, std::string_view name) {
  uint64_t hash = 14695981039346656037ull;
  for (int i = 0; i < 4; ++i) {
    hash ^= (parent >> (8 * i)) & 0xFF;
    hash *= 1099511628211ull;
  }
  for (char c : name) {
    // Lower-casing here makes names that differ only in ASCII case land on the same probe chain,
    // as FindChild's case-insensitive compare needs.
    hash ^= static_cast<unsigned char>(LowerAscii(c));
    hash *= 1099511628211ull;
  }
  // Folding the high half in keeps its bits in play when size_t is 32 bits and when the slot mask
  // takes only low bits.
  return static_cast<size_t>(hash ^ (hash >> 32));
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const unsigned char x = static_cast<unsigned char>(LowerAscii(a[i]));
    const unsigned char y = static_cast<unsigned char>(LowerAscii(b[i]));
    if (x != y)
      return x < y;
  }
  // On a common prefix the shorter name sorts first: ab before abc.
  return a.size() < b.size();
}

// Calls segment(name) for each "\"-separated part of a clean, non-empty path; stops when it returns false.
template <class Segment>
void ForEachSegment(std::string_view path, Segment&& segment) {
  for (size_t start = 0;;) {
    const size_t slash = path.find('\\', start);
    if (!segment(path.substr(start, slash == std::string_view::npos ? path.npos : slash - start)) ||
        slash == std::string_view::npos)
      return;
    start = slash + 1;
  }
}

} // namespace

TRegistryData::TRegistryData() {
  // The root has no parent and an empty name (NameEnd 0). The slot count must stay a power of two
  // because slots are picked by masking with slotCount - 1.
  Nodes.push_back({NoNode, 0});
  Rehash(16);
}

void TRegistryData::Reserve(size_t keys, size_t nameBytes) {
  Nodes.reserve(Nodes.size() + keys);
  Names.reserve(Names.size() + nameBytes);
  size_t slotCount = Slots.size();
  // Doubling keeps the power of two and leaves the table at most half full once the new keys
  // arrive, so AddChild does not rehash on the way.
  while (slotCount < (Nodes.size() + keys) * 2)
    slotCount *= 2;
  if (slotCount != Slots.size())
    Rehash(slotCount);
}

void TRegistryData::Rehash(size_t slotCount) {
  Slots.assign(slotCount, NoNode);
  for (uint32_t node = 1; node < Nodes.size(); ++node) {
    // Uses linear probing from the hash slot; the half-full rule leaves a free slot to land in.
    size_t slot = ChildHash(Nodes[node].Parent, NameOf(node)) & (slotCount - 1);
    while (Slots[slot] != NoNode)
      slot = (slot + 1) & (slotCount - 1);
    Slots[slot] = node;
  }
}

uint32_t TRegistryData::FindChild(uint32_t parent, std::string_view name) const {
  // Probing stops at the first free slot, which means the child is absent. The loop ends because
  // AddChild keeps at least half the slots free.
  for (size_t slot = ChildHash(parent, name) & (Slots.size() - 1);; slot = (slot + 1) & (Slots.size() - 1)) {
    const uint32_t node = Slots[slot];
    if (node == NoNode || (Nodes[node].Parent == parent && SameTextAscii(NameOf(node), name)))
      return node;
  }
}

uint32_t TRegistryData::AddChild(uint32_t parent, std::string_view name) {
  const uint32_t node = static_cast<uint32_t>(Nodes.size());
  // Names grows before the node is pushed, so NameEnd is the new end; NameOf takes the start from
  // the previous node's end.
  Names += name;
  Nodes.push_back({parent, static_cast<uint32_t>(Names.size())});
  // Rehash places every node, the new one included, so it returns without a second insert.
  if (Nodes.size() * 2 > Slots.size()) {
    Rehash(Slots.size() * 2);
    return node;
  }
  size_t slot = ChildHash(parent, name) & (Slots.size() - 1);
  while (Slots[slot] != NoNode)
    slot = (slot + 1) & (Slots.size() - 1);
  Slots[slot] = node;
  return node;
}

uint32_t TRegistryData::FindNode(std::string_view path) const {
  const std::string clean = CleanPath(path);
  // The empty path is a key only after CreateKey("") has set RootIsKey.
  if (clean.empty())
    return RootIsKey ? 0 : NoNode;
  uint32_t node = 0;
  ForEachSegment(clean, [&](std::string_view name) {
    node = FindChild(node, name);
    return node != NoNode;
  });
  return node;
}

uint32_t TRegistryData::CreateNode(std::string_view path) {
  const std::string clean = CleanPath(path);
  if (clean.empty()) {
    RootIsKey = true;
    return 0;
  }
  uint32_t node = 0;
  // Parents exist whenever a child does, so the walk creates whatever part of the path is missing.
  ForEachSegment(clean, [&](std::string_view name) {
    const uint32_t child = FindChild(node, name);
    node = child != NoNode ? child : AddChild(node, name);
    return true;
  });
  return node;
}

TRegKeyData& TRegistryData::ValuesOf(uint32_t node) {
  // operator[] adds a null entry for a node without values, which is then filled. So even a lookup
  // through the non-const FindKey gives the key an entry.
  std::unique_ptr<TRegKeyData>& values = KeyValues[node];
  if (!values)
    values = std::make_unique<TRegKeyData>();
  return *values;
}

std::string TRegistryData::PathOf(uint32_t node) const {
  std::vector<uint32_t> chain;
  // The walk stops at the root or at NoNode, so neither adds a name.
  for (; node != 0 && node != NoNode; node = Nodes[node].Parent)
    chain.push_back(node);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    // A separator goes before every name but the first: nodes A then B give A\B.
    if (!path.empty() || it != chain.rbegin())
      path += '\\';
    path += NameOf(*it);
  }
  return path;
}

const TRegKeyData* TRegistryData::FindKey(std::string_view path) const {
  static const TRegKeyData NoValues;
  const uint32_t node = FindNode(path);
  if (node == NoNode)
    return nullptr;
  const auto found = KeyValues.find(node);
  // A key with no values entry gets a shared empty one instead of null, so null means only that
  // the key is missing.
  return found == KeyValues.end() ? &NoValues : found->second.get();
}

TRegKeyData* TRegistryData::FindKey(std::string_view path) {
  const uint32_t node = FindNode(path);
  return node == NoNode ? nullptr : &ValuesOf(node);
}

TRegKeyData& TRegistryData::CreateKey(std::string_view path) {
  return ValuesOf(CreateNode(path));
}

void TRegistryData::RemoveNodes(const std::vector<bool>& removed) {
  // Kept nodes keep their relative order, and a parent precedes its children, so
  // renumbered[parent] is already set when a child is copied.
  std::vector<uint32_t> renumbered(Nodes.size(), NoNode);
  std::vector<TNode> nodes;
  std::string names;
  std::unordered_map<uint32_t, std::unique_ptr<TRegKeyData>> values;
  for (uint32_t node = 0; node < Nodes.size(); ++node) {
    if (removed[node])
      continue;
    const uint32_t number = static_cast<uint32_t>(nodes.size());
    renumbered[node] = number;
    names += NameOf(node);
    nodes.push_back({Nodes[node].Parent == NoNode ? NoNode : renumbered[Nodes[node].Parent],
                     static_cast<uint32_t>(names.size())});
    if (const auto found = KeyValues.find(node); found != KeyValues.end())
      values.emplace(number, std::move(found->second));
  }
  Nodes = std::move(nodes);
  Names = std::move(names);
  KeyValues = std::move(values);
  // The table is rebuilt from 16 slots, doubled until it is at most half full.
  size_t slotCount = 16;
  while (slotCount < Nodes.size() * 2)
    slotCount *= 2;
  Rehash(slotCount);
}

bool TRegistryData::DeleteKey(std::string_view path) {
  // The root itself cannot be deleted.
  if (CleanPath(path).empty())
    return false;
  const uint32_t target = FindNode(path);
  if (target == NoNode)
    return false;
  std::vector<bool> removed(Nodes.size(), false);
  removed[target] = true;
  // Parents come before children, so one forward pass from target marks every descendant; nodes
  // before target cannot be descendants.
  for (uint32_t node = target + 1; node < Nodes.size(); ++node)
    removed[node] = removed[Nodes[node].Parent];
  RemoveNodes(removed);
  return true;
}

bool TRegistryData::MoveKey(std::string_view oldPath, std::string_view newPath) {
  const std::string oldClean = CleanPath(oldPath);
  const std::string newClean = CleanPath(newPath);
  const std::string oldFolded = AsciiLower(oldClean);
  const uint32_t source = FindNode(oldClean);
  // Refuses the root as source, an existing destination, and a destination inside the source,
  // compared lower-cased. For example, A to a\B is refused because a key cannot hold itself.
  if (source == NoNode || FindNode(newClean) != NoNode || oldFolded.empty() ||
      AsciiLower(newClean).rfind(oldFolded + "\\", 0) == 0)
    return false;
  // The key and its sub-keys, parents first, with their paths below the key and their values.
  std::vector<bool> inside(Nodes.size(), false);
  inside[source] = true;
  std::vector<std::pair<std::string, std::unique_ptr<TRegKeyData>>> moved;
  // Paths below the key are kept as text because DeleteKey renumbers the nodes. A sub-key B of key
  // A gives \B, and the key itself gives an empty string.
  const size_t sourcePathLength = PathOf(source).size();
  for (uint32_t node = source; node < Nodes.size(); ++node) {
    if (node != source)
      inside[node] = inside[Nodes[node].Parent];
    if (!inside[node])
      continue;
    std::unique_ptr<TRegKeyData> values;
    // Values are taken out now because RemoveNodes drops the entries of removed nodes.
    if (const auto found = KeyValues.find(node); found != KeyValues.end())
      values = std::move(found->second);
    moved.emplace_back(PathOf(node).substr(sourcePathLength), std::move(values));
  }
  DeleteKey(oldClean);
  // The list is parents first, so each CreateKey finds its parent already made. Each moved key
  // gets a values entry, empty if it had none.
  for (auto& [below, values] : moved) {
    TRegKeyData& key = CreateKey(newClean + below);
    if (values)
      key.TakeValues(std::move(*values));
  }
  return true;
}

// Works as a counting sort. The count per parent goes in first[parent + 1], the running sum turns
// the counts into start positions, and next fills each range. For example, nodes 1 and 3 under the
// root and node 2 under node 1 give first = 0,2,3,3,3.
void TRegistryData::ChildLists(std::vector<uint32_t>& first, std::vector<uint32_t>& children) const {
  first.assign(Nodes.size() + 1, 0);
  for (uint32_t node = 1; node < Nodes.size(); ++node)
    ++first[Nodes[node].Parent + 1];
  for (size_t i = 1; i < first.size(); ++i)
    first[i] += first[i - 1];
  // Every node except the root is some node's child.
  children.assign(Nodes.size() - 1, 0);
  std::vector<uint32_t> next(first.begin(), first.end() - 1);
  for (uint32_t node = 1; node < Nodes.size(); ++node)
    children[next[Nodes[node].Parent]++] = node;
  for (size_t parent = 0; parent < Nodes.size(); ++parent)
    std::sort(children.begin() + first[parent], children.begin() + first[parent + 1],
              [this](uint32_t a, uint32_t b) { return LessIgnoringCase(NameOf(a), NameOf(b)); });
}

std::vector<std::string> TRegistryData::SubKeyNames(std::string_view path) const {
  // Unlike FindNode, the empty path means the root's children even when the root is not a key; a
  // missing key gives no names.
  const uint32_t parent = CleanPath(path).empty() ? 0 : FindNode(path);
  std::vector<uint32_t> found;
  for (uint32_t node = 1; parent != NoNode && node < Nodes.size(); ++node)
    if (Nodes[node].Parent == parent)
      found.push_back(node);
  std::sort(found.begin(), found.end(), [this](uint32_t a, uint32_t b) { return LessIgnoringCase(NameOf(a), NameOf(b)); });
  std::vector<std::string> names;
  names.reserve(found.size());
  for (uint32_t node : found)
    names.emplace_back(NameOf(node));
  return names;
}

std::string TRegistryData::Serialize() const {
  std::string out(Header);
  out += "\n";
  std::vector<uint32_t> first;
  std::vector<uint32_t> children;
  ChildLists(first, children);
  struct TVisit {
    uint32_t Node;
    uint32_t NextChild; // position in children
    size_t PathLength;  // of path before the node's name was added
  };
  std::string path;
  // Walks with an explicit stack rather than recursion. Each entry remembers which child comes
  // next and how long path was before the node's name.
  std::vector<TVisit> stack{{0, first[0], 0}};
  const auto writeKey = [&](uint32_t node) {
    // Every key gets its header line, with or without values, so keys without values survive a
    // Serialize and Parse round trip.
    out += "\n[";
    out += RootPrefix;
    out += path;
    out += "]\n";
    const auto found = KeyValues.find(node);
    if (found == KeyValues.end())
      return;
    for (const auto& [name, value] : found->second->Values()) {
      // The empty name is the default value, written as @ just as Parse reads it.
      out += name.empty() ? std::string("@") : Quote(name);
      out += '=';
      switch (value.Type) {
      case TRegValueType::String:
        out += HasControlChar(value.Text) ? "hex(1):" + StringAsHex1(value.Text) : Quote(value.Text);
        break;
      case TRegValueType::Integer: {
        char digits[16];
        // The number's bits are written as eight hex digits: -1 gives dword:ffffffff. digits holds
        // those 14 characters plus the NUL.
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
  };
  if (RootIsKey)
    writeKey(0);
  while (!stack.empty()) {
    TVisit& visit = stack.back();
    // When all of a node's children are done, path is cut back to what it was before the node and
    // the walk returns to the parent.
    if (visit.NextChild == first[visit.Node + 1]) {
      path.resize(visit.PathLength);
      stack.pop_back();
      continue;
    }
    const uint32_t child = children[visit.NextChild++];
    const size_t before = path.size();
    // Children of the root start the path without a separator.
    if (visit.Node != 0)
      path += '\\';
    path += NameOf(child);
    writeKey(child);
    stack.push_back({child, first[child], before});
  }
  return out;
}

TRegistryData TRegistryData::Parse(std::string_view text, std::vector<std::string>* errors) {
  TRegistryData data;
  auto complain = [&](size_t lineNo, const std::string& what) {
    if (errors)
      errors->push_back("line " + std::to_string(lineNo) + ": " + what);
  };
  size_t pos = 0;
  size_t lineNo = 0;
  // The next line without its LF; false past the end. A text of n LFs has n + 1 lines, the last maybe empty.
  const auto nextLine = [&](std::string_view& line) {
    if (pos > text.size())
      return false;
    const size_t lf = text.find('\n', pos);
    const size_t end = lf == std::string_view::npos ? text.size() : lf;
    line = text.substr(pos, end - pos);
    // Setting pos one past the end after the last line makes the next call return false, while a
    // text ending in LF still yields a final empty line.
    pos = lf == std::string_view::npos ? text.size() + 1 : lf + 1;
    ++lineNo;
    return true;
  };
  // The keys' names come from the key lines, so these bound what the keys need; reserved at once, nothing
  // grows (and is copied) on the way.
  size_t segments = 0;
  size_t keyBytes = 0;
  // A first pass over key lines only. The backslash count per line, capped at MaxRegKeyDepth,
  // bounds the segments that line creates, and the line length bounds its name bytes.
  for (size_t at = 0; at < text.size();) {
    const size_t lf = std::min(text.find('\n', at), text.size());
    const std::string_view line = TrimView(text.substr(at, lf - at));
    if (!line.empty() && line.front() == '[') {
      segments += std::min(static_cast<size_t>(std::count(line.begin(), line.end(), '\\')), MaxRegKeyDepth);
      keyBytes += line.size();
    }
    at = lf + 1;
  }
  data.Reserve(segments, keyBytes);
  TRegKeyData* current = nullptr;
  bool headerSeen = false;
  std::string_view raw;
  while (nextLine(raw)) {
    const size_t keyLineNo = lineNo;
    std::string line(TrimView(raw));
    // Long hex lists may be wrapped with a trailing backslash.
    while (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos && pos <= text.size()) {
      std::string_view continuation;
      if (!nextLine(continuation))
        break;
      line.pop_back();
      line += TrimView(continuation);
    }
    if (line.empty() || line.front() == ';')
      continue;
    // The first line that is neither empty nor a comment must be the header. Otherwise it is
    // reported and then read as ordinary content, so a file without a header still loads.
    if (!headerSeen) {
      headerSeen = line == Header;
      if (!headerSeen) {
        complain(keyLineNo, "missing header");
        headerSeen = true;
      } else {
        continue;
      }
    }
    if (line.front() == '[') {
      if (line.back() != ']') {
        complain(keyLineNo, "unclosed key");
        current = nullptr;
        continue;
      }
      const std::string_view path = std::string_view(line).substr(1, line.size() - 2);
      if (path.size() < RootPrefix.size() || !SameTextAscii(path.substr(0, RootPrefix.size()), RootPrefix)) {
        complain(keyLineNo, "key outside HKEY_CURRENT_USER");
        // After a refused key line, current is null, so its values are reported as outside a key
        // rather than added to the previous key.
        current = nullptr;
        continue;
      }
      const std::string key = CleanPath(path.substr(RootPrefix.size()));
      // Depth counts separators: 64 or more backslashes, that is over 64 segments, is refused.
      if (key.size() > MaxRegKeyPathLength ||
          static_cast<size_t>(std::count(key.begin(), key.end(), '\\')) >= MaxRegKeyDepth) {
        complain(keyLineNo, "key too long or too deep");
        current = nullptr;
        continue;
      }
      current = &data.CreateKey(key);
      continue;
    }
    if (!current) {
      complain(keyLineNo, "value outside a key");
      continue;
    }
    std::string name;
    size_t at = 0;
    // @ stands for the default value, which has the empty name.
    if (line.front() == '@') {
      at = 1;
    } else if (line.front() != '"' || !ParseQuoted(line, at, name)) {
      complain(keyLineNo, "bad value name");
      continue;
    }
    if (name.size() > MaxRegValueNameLength) {
      complain(keyLineNo, "value name too long");
      continue;
    }
    TRegValue value;
    // The = must follow the name at once; spaces around it make the line a bad value.
    if (at >= line.size() || line[at] != '=' || !ParseData(std::string_view(line).substr(at + 1), value)) {
      complain(keyLineNo, "bad value");
      continue;
    }
    // A repeated name in the same key replaces the earlier value and keeps its position.
    current->SetValue(name, std::move(value));
  }
  // Reached only when every line was empty or a comment.
  if (!headerSeen && errors && !text.empty())
    complain(1, "missing header");
  return data;
}
