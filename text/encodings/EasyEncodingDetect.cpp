// Byte tests that tell the encodings of a text file apart.
#include "text/encodings/EasyEncodingDetect.h"

#include <algorithm>

namespace {

constexpr std::size_t UnicodeSampleSize = 256;
constexpr std::size_t EucJpScanLimit = 32000;

// Shift-JIS trail bytes of the hiragana and punctuation rows.
inline bool IsSjisMarker(unsigned char c) { return c == 0x82 || c == 0x91 || c == 0x93 || c == 0x94; }
// EUC-JP lead bytes of the symbol, kana and Greek rows.
inline bool IsEucRowStart(unsigned char c) { return c >= 0xA1 && c <= 0xA8; }

} // namespace

TEasyUnicodeDetection IsTextUnicodeStream(std::string_view bytes) {
  if (bytes.size() >= 2) {
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    if (first == 0xFF && second == 0xFE)
      return {true, false, 2};
    if (first == 0xFE && second == 0xFF)
      return {true, true, 2};
  }
  if (bytes.size() < 2 || bytes.size() % 2 != 0)
    return {};
  const std::size_t sample = std::min(bytes.size(), UnicodeSampleSize);
  std::size_t evenZeros = 0; // the high byte of a big-endian character
  std::size_t oddZeros = 0;  // the high byte of a little-endian character
  for (std::size_t i = 0; i < sample; i += 2) {
    evenZeros += bytes[i] == '\0';
    oddZeros += bytes[i + 1] == '\0';
  }
  const std::size_t characters = sample / 2;
  // Latin text in UTF-16 has a NUL in most characters; at least a quarter leaves room for other scripts.
  // The other parity may hold a few U+xx00 characters but must be far rarer. A single NUL in a tiny
  // file is no evidence.
  const auto clear = [characters](std::size_t zeros, std::size_t otherZeros) {
    return zeros >= 2 && zeros * 4 >= characters && otherZeros * 8 <= zeros;
  };
  if (clear(oddZeros, evenZeros))
    return {true, false, 0};
  if (clear(evenZeros, oddZeros))
    return {true, true, 0};
  return {};
}

bool IsEucJpText(std::string_view s) {
  if (s.size() <= 2)
    return false;
  const std::size_t limit = std::min(s.size(), EucJpScanLimit);
  std::size_t sjis = 0;
  std::size_t euc = 0;
  for (std::size_t m = 1; m + 1 < limit; ++m) {
    const auto p = static_cast<unsigned char>(s[m - 1]);
    const auto c = static_cast<unsigned char>(s[m]);
    const auto q = static_cast<unsigned char>(s[m + 1]);
    if (IsSjisMarker(c) && p > 0x7F && !IsSjisMarker(p) && q > 0x7F && !IsSjisMarker(q))
      ++sjis;
    else if (IsEucRowStart(c) && p > 0x7F && !IsEucRowStart(p) && q > 0x7F && !IsSjisMarker(q))
      ++euc;
  }
  return sjis < euc;
}
