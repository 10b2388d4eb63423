// Strict UTF-8 and UTF-16 conversions for document bytes; linear, with a fast path for ASCII runs.
#include "text/encodings/EasyUtf.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Widens an ASCII prefix of [in, end) into dest; returns how many bytes it took. Sixteen at a time where
// the processor has the vector instructions every x86-64 has.
std::size_t WidenAscii(const unsigned char* in, const unsigned char* end, char16_t* dest) {
  const unsigned char* const start = in;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  while (end - in >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    if (_mm_movemask_epi8(bytes) != 0)
      break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 8), _mm_unpackhi_epi8(bytes, zero));
    in += 16;
    dest += 16;
  }
#endif
  while (end - in >= 8) {
    std::uint64_t word;
    std::memcpy(&word, in, 8);
    if (word & 0x8080808080808080ULL)
      break;
    for (int i = 0; i < 8; ++i)
      dest[i] = in[i];
    in += 8;
    dest += 8;
  }
  while (in < end && *in < 0x80)
    *dest++ = *in++;
  return static_cast<std::size_t>(in - start);
}

// Decodes one sequence that starts with a byte above 0x7F; returns its length in bytes (0: malformed) and
// writes one or two units to dest, counting them in units.
int DecodeSequence(const unsigned char* in, std::ptrdiff_t left, char16_t* dest, int& units) {
  const unsigned char lead = *in;
  if (lead >= 0xC2 && lead <= 0xDF) {
    if (left < 2 || !IsContinuation(in[1]))
      return 0;
    dest[0] = static_cast<char16_t>((lead & 0x1F) << 6 | (in[1] & 0x3F));
    units = 1;
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 3 || !IsContinuation(in[1]) || !IsContinuation(in[2]))
      return 0;
    if ((lead == 0xE0 && in[1] < 0xA0) || (lead == 0xED && in[1] > 0x9F))
      return 0; // overlong, or a surrogate
    dest[0] = static_cast<char16_t>((lead & 0x0F) << 12 | (in[1] & 0x3F) << 6 | (in[2] & 0x3F));
    units = 1;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4 || !IsContinuation(in[1]) || !IsContinuation(in[2]) || !IsContinuation(in[3]))
      return 0;
    if ((lead == 0xF0 && in[1] < 0x90) || (lead == 0xF4 && in[1] > 0x8F))
      return 0; // overlong, or above U+10FFFF
    const char32_t cp = static_cast<char32_t>((lead & 0x07) << 18 | (in[1] & 0x3F) << 12 | (in[2] & 0x3F) << 6 |
                                              (in[3] & 0x3F)) - 0x10000;
    dest[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
    dest[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    units = 2;
    return 4;
  }
  return 0;
}

} // namespace

// Decodes through a small buffer that stays in the cache and appends it, so the result is written once
// instead of being zero-filled first.
bool DecodeUtf8Strict(std::string_view bytes, WideString& out) {
  constexpr std::size_t kChunk = 8192;
  char16_t chunk[kChunk + 2];
  out.clear();
  out.reserve(bytes.size()); // never more units than bytes
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = in + bytes.size();
  while (in < end) {
    std::size_t filled = 0;
    while (filled < kChunk && in < end) {
      const unsigned char* const stop = in + std::min<std::size_t>(static_cast<std::size_t>(end - in), kChunk - filled);
      const std::size_t ascii = WidenAscii(in, stop, chunk + filled);
      in += ascii;
      filled += ascii;
      if (in == stop)
        continue;
      int units = 0;
      const int length = DecodeSequence(in, end - in, chunk + filled, units);
      if (length == 0)
        return false;
      in += length;
      filled += static_cast<std::size_t>(units);
    }
    out.append(chunk, filled);
  }
  return true;
}

std::size_t AppendUtf8Strict(std::u16string_view wide, AnsiString& out) {
  const std::size_t start = out.size();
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
      if (c > 0xDBFF || i + 1 >= wide.size() || wide[i + 1] < 0xDC00 || wide[i + 1] > 0xDFFF) {
        out.resize(static_cast<std::size_t>(dest - out.data()));
        return i;
      }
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
  WideString out(bytes.size() / 2, u'\0');
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  if (bigEndian != (std::endian::native == std::endian::big))
    for (char16_t& c : out)
      c = static_cast<char16_t>(c << 8 | c >> 8);
  return out;
}

void AppendUtf16Le(std::u16string_view wide, AnsiString& out) {
  const std::size_t start = out.size();
  out.resize(start + wide.size() * 2);
  std::memcpy(out.data() + start, wide.data(), wide.size() * 2);
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = start; i < out.size(); i += 2)
      std::swap(out[i], out[i + 1]);
  }
}
