// Small string helpers shared by every layer.
#include "platform/core/StrUtils.h"

#include <array>
#include <charconv>

namespace {

// Every byte up to 0x20 counts as blank, which covers control characters and space. Bytes of 0x80
// and above never do.
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Number of bytes in the UTF-8 sequence that starts with this byte (1 for anything malformed).
size_t Utf8SequenceLength(std::string_view text, size_t pos) {
  const unsigned char lead = static_cast<unsigned char>(text[pos]);
  // The lead byte chooses the length, and every following byte must be a 10xxxxxx continuation.
  // For example, C3 A9 gives 2. A stray continuation byte, or a sequence cut off at the end of the
  // text, gives 1, so callers step one byte and never read past the end.
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  for (size_t k = 1; k < length; ++k)
    if (pos + k >= text.size() || (static_cast<unsigned char>(text[pos + k]) & 0xC0) != 0x80)
      return 1;
  return length;
}

} // namespace

// An input that is entirely blank gives an empty string.
std::string Trim(std::string_view text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && IsBlank(text[first]))
    ++first;
  while (last > first && IsBlank(text[last - 1]))
    --last;
  return std::string(text.substr(first, last - first));
}

// The path is trimmed first. An empty or all-blank path stays empty instead of becoming "/".
std::string IncludeTrailingDelimiter(std::string_view path) {
  std::string result = Trim(path);
  if (!result.empty() && result.back() != '/')
    result += '/';
  return result;
}

std::string NormalizeFolderPath(std::string_view path) {
  return IncludeTrailingDelimiter(path);
}

std::string ReplaceChar(std::string_view text, char oldChar, char newChar) {
  std::string result(text);
  for (char& c : result)
    if (c == oldChar)
      c = newChar;
  return result;
}

// Matches are replaced left to right and never overlap. The search resumes in the original text,
// so inserted text is never rescanned. For example, "aaa" with "aa" replaced by "b" gives "ba".
std::string StringReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText) {
  if (oldText.empty())
    return std::string(text);
  std::string result;
  size_t start = 0;
  for (size_t found; (found = text.find(oldText, start)) != std::string_view::npos; start = found + oldText.size()) {
    result.append(text.substr(start, found - start));
    result.append(newText);
  }
  result.append(text.substr(start));
  return result;
}

// With n delimiters the list has n+1 items, and adjacent delimiters give empty items. Empty text
// gives one empty item.
std::vector<std::string> SplitToStringList(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> list;
  if (delimiter.empty()) {
    list.emplace_back(text);
    return list;
  }
  size_t start = 0;
  for (size_t found; (found = text.find(delimiter, start)) != std::string_view::npos; start = found + delimiter.size())
    list.emplace_back(text.substr(start, found - start));
  list.emplace_back(text.substr(start));
  return list;
}

std::string JoinStrings(const std::vector<std::string>& list, std::string_view separator) {
  std::string result;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0)
      result.append(separator);
    result.append(list[i]);
  }
  return result;
}

// Splitting on oldText and joining with newText gives the same result as StringReplaceAll,
// including leaving the text unchanged when oldText is empty.
std::string ReplaceSubstrings(std::string_view text, std::string_view oldText, std::string_view newText) {
  return JoinStrings(SplitToStringList(text, oldText), newText);
}

// A run of delimiters shrinks to one, so "a,,,b" with "," becomes "a,b". Single delimiters and all
// other text are kept as they are.
std::string CollapseDelimiters(std::string_view text, std::string_view delimiter) {
  if (delimiter.empty())
    return std::string(text);
  std::string result;
  size_t pos = 0;
  while (pos < text.size()) {
    if (text.substr(pos, delimiter.size()) == delimiter) {
      result.append(delimiter);
      pos += delimiter.size();
      while (text.substr(pos, delimiter.size()) == delimiter)
        pos += delimiter.size();
    } else {
      result += text[pos++];
    }
  }
  return result;
}

std::string DigitsOnly(std::string_view text) {
  std::string result;
  for (char c : text)
    if (IsDigit(c))
      result += c;
  return result;
}

std::string AlphaNumOnly(std::string_view text) {
  std::string result;
  for (char c : text)
    if (IsDigit(c) || IsAsciiLetter(c))
      result += c;
  return result;
}

// A string of zeros only, such as "000", gives an empty string, not "0".
std::string StripLeadingZeros(std::string_view text) {
  const size_t first = text.find_first_not_of('0');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string RemoveSpecialChars(std::string_view text) {
  constexpr std::string_view special = "\"$'(),./:;<>?\\{}";
  std::string result;
  for (char c : text)
    if (special.find(c) == std::string_view::npos)
      result += c;
  return result;
}

// ASCII letters are lowercased and digits kept. Every other character becomes one space, and a
// multi-byte UTF-8 character is skipped whole, so "é" yields a single space.
std::string NormalizeToWords(std::string_view text) {
  std::string result;
  for (size_t pos = 0; pos < text.size();) {
    const char c = text[pos];
    if (IsDigit(c) || (c >= 'a' && c <= 'z')) {
      result += c;
      ++pos;
    } else if (c >= 'A' && c <= 'Z') {
      result += static_cast<char>(c - 'A' + 'a');
      ++pos;
    } else {
      result += ' ';
      pos += Utf8SequenceLength(text, pos);
    }
  }
  return result;
}

// Text from an unclosed '<' to the end is dropped, so "a<b" gives "a".
std::string StripHtmlTags(std::string_view text) {
  std::string result;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t open = text.find('<', pos);
    if (open == std::string_view::npos) {
      result.append(text.substr(pos));
      break;
    }
    result.append(text.substr(pos, open - pos));
    const size_t close = text.find('>', open);
    if (close == std::string_view::npos)
      break;
    pos = close + 1;
  }
  return result;
}

int ExtractLineNumber(std::string_view text) {
  const std::vector<std::string> words =
      SplitToStringList(CollapseDelimiters(NormalizeToWords(StripHtmlTags(text)), " "), " ");
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] != "line")
      continue;
    const std::string& next = words[i + 1];
    int value = 0;
    const auto [end, error] = std::from_chars(next.data(), next.data() + next.size(), value);
    if (error == std::errc() && end == next.data() + next.size() && value > 0)
      return value;
  }
  return -1;
}

// Only ASCII letters, digits, '-', '.' and '_' pass through. Every other byte is encoded on its
// own, so "a b/é" gives "a%20b%2F%C3%A9" when spacesAsPlus is false. The reserve covers the worst
// case of three bytes out for each byte in.
std::string UrlEncode(std::string_view text, bool spacesAsPlus) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string result;
  result.reserve(text.size() * 3);
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (IsAsciiLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '_') {
      result += c;
    } else if (c == ' ') {
      result += spacesAsPlus ? "+" : "%20";
    } else {
      result += '%';
      result += hex[byte >> 4];
      result += hex[byte & 15];
    }
  }
  return result;
}

// Quotes and blanks are stripped together from both ends, so ` "x" ` gives "x". Quotes inside the
// text are kept.
std::string StripQuotesAndBlanks(std::string_view text) {
  size_t first = 0;
  size_t last = text.size();
  auto strippable = [](char c) { return IsBlank(c) || c == '"'; };
  while (first < last && strippable(text[first]))
    ++first;
  while (last > first && strippable(text[last - 1]))
    --last;
  return std::string(text.substr(first, last - first));
}

bool HasBlank(std::string_view text) {
  for (char c : text)
    if (IsBlank(c))
      return true;
  return false;
}

// An argument that is empty after stripping becomes a pair of quotes. One that still contains a
// blank is wrapped in quotes. Anything else is returned stripped.
std::string QuoteIfNeeded(std::string_view argument) {
  const std::string stripped = StripQuotesAndBlanks(argument);
  if (stripped.empty())
    return "\"\"";
  if (HasBlank(stripped))
    return '"' + stripped + '"';
  return stripped;
}

// A path ending in '/' has an empty last part, so the trimmed whole path is returned instead.
std::string ExtractFileNameOrSelf(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = Trim(slash == std::string_view::npos ? path : path.substr(slash + 1));
  return name.empty() ? Trim(path) : name;
}

std::string AsciiLower(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return result;
}

// Only A–Z fold to lowercase. Every other byte, including non-ASCII, must match exactly.
bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y)
      return false;
  }
  return true;
}

bool IsAlphaNumericChar(unsigned char c) {
  // The table is built once, on the first call. The line t[i + 32] marks the lowercase letter that
  // matches each uppercase one.
  static const std::array<bool, 256> table = [] {
    std::array<bool, 256> t{};
    for (int i = '0'; i <= '9'; ++i) t[i] = true;
    for (int i = 'A'; i <= 'Z'; ++i) t[i] = t[i + 32] = true;
    // Windows-1252 letters: f-hook, S/s, OE/oe, Z/z caron, Y diaeresis, ordinals, micro, the Latin-1 letters.
    for (int i : {0x83, 0x8A, 0x8C, 0x8E, 0x9A, 0x9C, 0x9E, 0x9F, 0xAA, 0xB5, 0xBA}) t[i] = true;
    // This line assigns rather than ORs, which is safe because no earlier entry falls in
    // 0xC0–0xFF. It marks the whole range except the two excluded bytes.
    for (int i = 0xC0; i <= 0xFF; ++i) t[i] = i != 0xD7 && i != 0xF7;
    return t;
  }();
  return table[c];
}

// Returns -1 for any character that is not a hex digit.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}
