// Small routines shared by the whole editor family.
#include "text/base/EasyUtils.h"

#include "platform/core/StrUtils.h"

#include <algorithm>

#include "text/base/EasyError.h"

namespace {

template <class Char>
int PosFromImpl(std::basic_string_view<Char> sub, std::basic_string_view<Char> s, int from) {
  if (sub.empty() || s.empty() || sub.size() > s.size())
    return 0;
  // A from below 1 is treated as 1; start is the 0-based offset, e.g. sub "bc", s "abcabc", from 3
  // gives start 2, find hits 4, result 5.
  const std::size_t start = from < 1 ? 0 : static_cast<std::size_t>(from - 1);
  // The subtraction cannot wrap because the first check ensures sub is no longer than s; a start
  // after the last place sub fits returns 0.
  if (start > s.size() - sub.size())
    return 0;
  const std::size_t at = s.find(sub, start);
  return at == std::basic_string_view<Char>::npos ? 0 : static_cast<int>(at + 1);
}

template <class Char>
int RPosFromImpl(std::basic_string_view<Char> sub, std::basic_string_view<Char> s, int from) {
  if (sub.empty() || s.empty() || sub.size() > s.size() || from < 1)
    return 0;
  // The start is clamped to the last place sub can begin, so a from past the end searches the
  // whole string; sub "bc", s "abcabc", from 3 gives start 2, rfind hits 1, result 2.
  const std::size_t start = std::min(static_cast<std::size_t>(from - 1), s.size() - sub.size());
  const std::size_t at = s.rfind(sub, start);
  return at == std::basic_string_view<Char>::npos ? 0 : static_cast<int>(at + 1);
}

template <class Char>
std::basic_string<Char> RemoveTrailingLineBreakImpl(std::basic_string_view<Char> s) {
  // At most two characters go, which removes one CRLF or LF but leaves a third trailing break in
  // place.
  for (int i = 0; i < 2 && !s.empty() && (s.back() == Char('\r') || s.back() == Char('\n')); ++i)
    s.remove_suffix(1);
  return std::basic_string<Char>(s);
}

template <class Char>
bool IsQuote(Char c) {
  return c == Char('\'') || c == Char('"');
}

template <class Char>
std::basic_string<Char> UnquoteStringImpl(std::basic_string_view<Char> s) {
  // The two quotes need not be the same kind, and a string of one quote character stays as it is.
  if (s.size() >= 2 && IsQuote(s.front()) && IsQuote(s.back()))
    s = s.substr(1, s.size() - 2);
  return std::basic_string<Char>(s);
}

template <class Char>
std::basic_string<Char> QuoteStringImpl(std::basic_string_view<Char> s) {
  // Either end already being a quote is enough to leave s as it is, so quoting twice adds no
  // second pair.
  if (s.empty() || IsQuote(s.front()) || IsQuote(s.back()))
    return std::basic_string<Char>(s);
  std::basic_string<Char> quoted;
  quoted.reserve(s.size() + 2);
  quoted += Char('"');
  quoted += s;
  quoted += Char('"');
  return quoted;
}

} // namespace

int PosFrom(std::string_view sub, std::string_view s, int from) { return PosFromImpl(sub, s, from); }
int PosFrom(std::u16string_view sub, std::u16string_view s, int from) { return PosFromImpl(sub, s, from); }
int RPosFrom(std::string_view sub, std::string_view s, int from) { return RPosFromImpl(sub, s, from); }
int RPosFrom(std::u16string_view sub, std::u16string_view s, int from) { return RPosFromImpl(sub, s, from); }

void FillWideChars(WideChar value, WideChar* chars, std::ptrdiff_t count) {
  // A zero or negative count writes nothing.
  if (count > 0)
    std::fill_n(chars, count, value);
}

void SwapByteOrder(WideChar* chars, std::size_t length) {
  // The shift runs in int and the cast keeps the low 16 bits, so 0x1234 becomes 0x3412; a NUL is
  // tested before swapping and ends the loop.
  for (std::size_t i = 0; i < length && chars[i] != 0; ++i)
    chars[i] = static_cast<WideChar>((chars[i] << 8) | (chars[i] >> 8));
}

std::string RemoveTrailingLineBreak(std::string_view s) { return RemoveTrailingLineBreakImpl(s); }
WideString RemoveTrailingLineBreak(std::u16string_view s) { return RemoveTrailingLineBreakImpl(s); }

void PadWithSpaces(WideString& s, int length) {
  // A longer string is not shortened.
  if (length > 0 && s.size() < static_cast<std::size_t>(length))
    s.append(static_cast<std::size_t>(length) - s.size(), u' ');
}

int GetIndentPos(std::u16string_view s) {
  // For "  x" the first non-space is at offset 2, giving 3; an empty line gives 1.
  const std::size_t at = s.find_first_not_of(u' ');
  return at == std::u16string_view::npos ? static_cast<int>(s.size()) + 1 : static_cast<int>(at) + 1;
}

std::string RemoveCharsInSet(std::string_view s, const TEasyCharSet& set) {
  std::string kept;
  kept.reserve(s.size());
  for (char c : s)
    if (!set.Contains(c))
      kept += c;
  return kept;
}

WideString TrimWordForSpelling(std::u16string_view s) {
  // The test c <= u' ' also trims control characters and tabs along with the space.
  const auto isTrimmed = [](char16_t c) { return c <= u' ' || c == u'\'' || PunctuationChars.Contains(c); };
  while (!s.empty() && isTrimmed(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && isTrimmed(s.back()))
    s.remove_suffix(1);
  return WideString(s);
}

WideString TrimRightW(std::u16string_view s) {
  // A trailing character 1 ends the loop, so it and everything before it are kept.
  while (!s.empty() && s.back() <= u' ' && s.back() != 1)
    s.remove_suffix(1);
  return WideString(s);
}

std::string UnquoteString(std::string_view s) { return UnquoteStringImpl(s); }
WideString UnquoteString(std::u16string_view s) { return UnquoteStringImpl(s); }
std::string QuoteString(std::string_view s) { return QuoteStringImpl(s); }
WideString QuoteString(std::u16string_view s) { return QuoteStringImpl(s); }

std::string StrToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const unsigned char b = static_cast<unsigned char>(c);
    // The high half of the byte comes first, so 0xA5 gives "A5".
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

std::string HexToStr(std::string_view hex) {
  if (hex.size() % 2 != 0)
    throw EEasyError("Invalid hexadecimal data: odd number of digits");
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigitValue(hex[i]);
    const int low = HexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0)
      throw EEasyError("Invalid hexadecimal data at position " + std::to_string(i + (high < 0 ? 1 : 2)));
    // For "4A" this gives 4 * 16 + 10 = 74.
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}
