// Sets of 8-bit characters and the editor's fixed character classes; a wide character belongs to a set
// only when its code is at most 255.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// A 256-bit set in four 64-bit words, usable in constexpr so the fixed classes below are built at
// compile time.
class TEasyCharSet {
public:
  constexpr TEasyCharSet() = default;

  constexpr TEasyCharSet& Include(unsigned char c) {
    // The high two bits of c pick the word and the low six pick the bit. Example: 'A' (65) is bit
    // 1 of word 1.
    FBits[c >> 6] |= std::uint64_t{1} << (c & 63);
    return *this;
  }
  constexpr TEasyCharSet& Include(unsigned char first, unsigned char last) {
    // The counter is unsigned rather than unsigned char, so a range ending at 255 stops. If first
    // is greater than last, nothing is added.
    for (unsigned c = first; c <= last; ++c)
      Include(static_cast<unsigned char>(c));
    return *this;
  }
  constexpr TEasyCharSet& Include(std::string_view chars) {
    for (char c : chars)
      Include(static_cast<unsigned char>(c));
    return *this;
  }
  constexpr TEasyCharSet& Include(const TEasyCharSet& other) {
    for (int i = 0; i < 4; ++i)
      FBits[i] |= other.FBits[i];
    return *this;
  }

  constexpr bool Contains(unsigned char c) const { return (FBits[c >> 6] >> (c & 63)) & 1; }
  constexpr bool Contains(char c) const { return Contains(static_cast<unsigned char>(c)); }
  // A wide character above 255 is never a member, whatever the set holds.
  constexpr bool Contains(char16_t c) const { return c <= 255 && Contains(static_cast<unsigned char>(c)); }

  friend constexpr bool operator==(const TEasyCharSet&, const TEasyCharSet&) = default;

private:
  std::array<std::uint64_t, 4> FBits{};
};

inline constexpr TEasyCharSet WordChars = TEasyCharSet().Include('0', '9').Include('A', 'Z').Include('a', 'z').Include('_');
// Every control code from 1 to 31 plus the space; NUL is not a blank.
inline constexpr TEasyCharSet BlankChars = TEasyCharSet().Include(1, 32);
// The quote, apostrophe, backquote, tilde and underscore are not in this set.
inline constexpr TEasyCharSet PunctuationChars = TEasyCharSet().Include("!#$%&()*+,-./:;<=>?@[\\]^{|}\"");
inline constexpr TEasyCharSet UrlChars = TEasyCharSet().Include("-./:=?@~");

inline constexpr bool WideCharInSet(char16_t c, const TEasyCharSet& set) { return set.Contains(c); }
// The same test, named for word-delimiter sets.
inline constexpr bool IsDelimiterChar(char16_t c, const TEasyCharSet& set) { return set.Contains(c); }
