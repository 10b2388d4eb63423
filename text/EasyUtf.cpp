// Strict UTF-8 and UTF-16 conversions for document bytes; linear, with a fast path for ASCII runs.
#include "text/EasyUtf.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Continuation bytes have the form 10xxxxxx.
inline bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

// Fails on a stray continuation byte, on C0, C1 or F5 to FF as a lead byte, and on truncated,
// overlong, surrogate or above-U+10FFFF sequences. On failure out keeps its full byte-count
// length.
bool DecodeUtf8Strict(std::string_view bytes, WideString& out) {
  // One byte gives one unit, two or three bytes give one unit and four bytes give two, so the unit
  // count never exceeds the byte count.
  out.resize(bytes.size()); // never more units than bytes
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = in + bytes.size();
  char16_t* dest = out.data();
  while (in < end) {
    // Eight ASCII bytes at a time: the common case of source code.
    while (end - in >= 8) {
      std::uint64_t word;
      std::memcpy(&word, in, 8);
      // A set high bit in any of the eight bytes sends the loop to the byte-by-byte path.
      if (word & 0x8080808080808080ULL)
        break;
      for (int i = 0; i < 8; ++i)
        dest[i] = in[i];
      in += 8;
      dest += 8;
    }
    if (in == end)
      break;
    const unsigned char lead = *in;
    if (lead < 0x80) {
      *dest++ = lead;
      ++in;
      continue;
    }
    const std::ptrdiff_t left = end - in;
    // C0 and C1 would only encode values below 0x80, so they are rejected. Example: C3 A9 gives
    // (0x03 << 6) | 0x29 = 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF) {
      if (left < 2 || !IsContinuation(in[1]))
        return false;
      *dest++ = static_cast<char16_t>((lead & 0x1F) << 6 | (in[1] & 0x3F));
      in += 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      if (left < 3 || !IsContinuation(in[1]) || !IsContinuation(in[2]))
        return false;
      // After E0, a second byte below A0 gives a value below 0x800, and after ED, a second byte
      // above 9F gives D800 to DFFF.
      if ((lead == 0xE0 && in[1] < 0xA0) || (lead == 0xED && in[1] > 0x9F))
        return false; // overlong, or a surrogate
      *dest++ = static_cast<char16_t>((lead & 0x0F) << 12 | (in[1] & 0x3F) << 6 | (in[2] & 0x3F));
      in += 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      if (left < 4 || !IsContinuation(in[1]) || !IsContinuation(in[2]) || !IsContinuation(in[3]))
        return false;
      // After F0, a second byte below 90 gives a value below 0x10000, and after F4, a second byte
      // above 8F exceeds U+10FFFF.
      if ((lead == 0xF0 && in[1] < 0x90) || (lead == 0xF4 && in[1] > 0x8F))
        return false; // overlong, or above U+10FFFF
      // Example: F0 9F 98 80 gives 0x1F600, and subtracting 0x10000 leaves 0xF600. The high unit
      // is D800 + 0x3D = D83D and the low unit is DC00 + 0x200 = DE00.
      const char32_t cp = static_cast<char32_t>((lead & 0x07) << 18 | (in[1] & 0x3F) << 12 | (in[2] & 0x3F) << 6 |
                                                (in[3] & 0x3F)) - 0x10000;
      *dest++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *dest++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      in += 4;
    } else {
      return false;
    }
  }
  out.resize(static_cast<std::size_t>(dest - out.data()));
  return true;
}

// Returns the index of the first lone surrogate, with out trimmed to the bytes encoded before it;
// otherwise returns npos.
std::size_t AppendUtf8Strict(std::u16string_view wide, AnsiString& out) {
  const std::size_t start = out.size();
  // A BMP unit needs at most three bytes and a pair needs four for two units, so three per unit
  // always suffices.
  out.resize(start + wide.size() * 3); // a pair takes four bytes for two units
  char* dest = out.data() + start;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const char32_t c = wide[i];
    if (c < 0x80) {
      *dest++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *dest++ = static_cast<char>(0xC0 | c >> 6);
      *dest++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0xD800 || c > 0xDFFF) {
      *dest++ = static_cast<char>(0xE0 | c >> 12);
      *dest++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
      *dest++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // A low surrogate first, or a high surrogate at the end or followed by a non-low unit,
      // cannot be encoded.
      if (c > 0xDBFF || i + 1 >= wide.size() || wide[i + 1] < 0xDC00 || wide[i + 1] > 0xDFFF) {
        out.resize(static_cast<std::size_t>(dest - out.data()));
        return i;
      }
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98 80.
      const char32_t cp = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
      *dest++ = static_cast<char>(0xF0 | cp >> 18);
      *dest++ = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      *dest++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      *dest++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  out.resize(static_cast<std::size_t>(dest - out.data()));
  return std::u16string_view::npos;
}

WideString Utf16BytesToWide(std::string_view bytes, bool bigEndian) {
  // An odd trailing byte is dropped.
  WideString out(bytes.size() / 2, u'\0');
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  // Bytes are swapped only when the file's byte order differs from the machine's.
  if (bigEndian != (std::endian::native == std::endian::big))
    for (char16_t& c : out)
      c = static_cast<char16_t>(c << 8 | c >> 8);
  return out;
}

void AppendUtf16Le(std::u16string_view wide, AnsiString& out) {
  const std::size_t start = out.size();
  out.resize(start + wide.size() * 2);
  std::memcpy(out.data() + start, wide.data(), wide.size() * 2);
  // The output is always little-endian, so big-endian machines swap each byte pair.
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = start; i < out.size(); i += 2)
      std::swap(out[i], out[i + 1]);
  }
}
