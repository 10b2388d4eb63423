// Windows-1252 through a table of our own; code page 932 and EUC-JP through glibc iconv, in memory.
#include "platform/core/CodePages.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cerrno>
#include <iconv.h>
#include <string>

namespace {

// Bytes 0x80..0x9F; the rest of Windows-1252 equals its Unicode code point.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// An entry of the reverse lookup table: a UTF-16 unit and the single byte 0x80..0x9F that
// Windows1252High maps to it.
struct TReverseEntry {
  char16_t Wide;
  unsigned char Byte;
};

// Pairs each high byte with its unit and sorts the pairs by unit, so that WideToWindows1252 can
// binary-search them. This runs at compile time, since the sort is constexpr.
constexpr std::array<TReverseEntry, 32> MakeWindows1252Reverse() {
  std::array<TReverseEntry, 32> table{};
  for (unsigned i = 0; i < 32; ++i)
    table[i] = {Windows1252High[i], static_cast<unsigned char>(0x80 + i)};
  std::sort(table.begin(), table.end(), [](const TReverseEntry& a, const TReverseEntry& b) { return a.Wide < b.Wide; });
  return table;
}

constexpr std::array<TReverseEntry, 32> Windows1252Reverse = MakeWindows1252Reverse();

// The output has exactly one UTF-16 unit per byte. Only bytes 0x80..0x9F, where (c & 0xE0) ==
// 0x80, go through the table. For example, 0x85 reads Windows1252High[5], and every other byte is
// copied as its own value.
WideString Windows1252ToWide(std::string_view bytes) {
  WideString out(bytes.size(), u'\0');
  char16_t* dest = out.data();
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    *dest++ = (c & 0xE0) == 0x80 ? Windows1252High[c - 0x80] : c;
  }
  return out;
}

// Each unit becomes exactly one byte, so the size of out is final from the start. Units below 0x80
// and 0xA0..0xFF are copied directly, and the rest are searched in the reverse table.
AnsiString WideToWindows1252(std::u16string_view wide) {
  AnsiString out(wide.size(), '\0');
  char* dest = out.data();
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const char16_t c = wide[i];
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      *dest++ = static_cast<char>(c);
      continue;
    }
    const auto found = std::lower_bound(Windows1252Reverse.begin(), Windows1252Reverse.end(), c,
                                        [](const TReverseEntry& e, char16_t w) { return e.Wide < w; });
    // A unit missing from the table stops the conversion with its index i, and nothing partial is
    // returned.
    if (found == Windows1252Reverse.end() || found->Wide != c)
      throw ECodePageError(CodePageAnsi, i);
    *dest++ = static_cast<char>(found->Byte);
  }
  return out;
}

// The wide side uses the machine's own byte order, so the bytes of a char16_t buffer are exactly
// what iconv reads and writes.
constexpr const char* WideName = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// Only the two iconv code pages are named here. CodePageAnsi never reaches this function, and any
// other number throws.
const char* IconvName(int codePage) {
  switch (codePage) {
  case CodePageShiftJis:
    return "CP932";
  case CodePageEucJp:
    return "EUC-JP";
  default:
    throw EPlatformError("Unsupported code page " + std::to_string(codePage));
  }
}

// Owns one iconv handle, which is closed in the destructor. Copying is deleted so the handle is
// never closed twice.
class TIconv {
public:
  TIconv(const char* to, const char* from) : FHandle(iconv_open(to, from)) {
    if (FHandle == reinterpret_cast<iconv_t>(-1))
      throw EPlatformError(std::string("No converter from ") + from + " to " + to);
  }
  ~TIconv() { iconv_close(FHandle); }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;

  // Converts as much as fits or is valid; false with errno set when it stopped early.
  bool Convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
    // iconv takes a non-const char**. The pointer it advances is copied back to in, so the caller
    // sees how far conversion got.
    char* source = const_cast<char*>(in);
    const std::size_t result = iconv(FHandle, &source, &inLeft, &out, &outLeft);
    in = source;
    return result != static_cast<std::size_t>(-1);
  }
  // After a byte or character is skipped by hand, this returns the converter to its initial state
  // before conversion resumes.
  void Reset() { iconv(FHandle, nullptr, nullptr, nullptr, nullptr); }

private:
  iconv_t FHandle;
};

// Single bytes that Windows reads in code page 932 although glibc has no mapping for them.
char16_t Cp932ExtraByte(unsigned char c) {
  switch (c) {
  case 0x80:
    return 0x0080;
  case 0xA0:
    return 0xF8F0;
  case 0xFD:
    return 0xF8F1;
  case 0xFE:
    return 0xF8F2;
  case 0xFF:
    return 0xF8F3;
  default:
    return 0;
  }
}

// The exact inverse of Cp932ExtraByte, returning -1 where that function returns 0.
int Cp932ExtraChar(char16_t c) {
  switch (c) {
  case 0x0080:
    return 0x80;
  case 0xF8F0:
    return 0xA0;
  case 0xF8F1:
    return 0xFD;
  case 0xF8F2:
    return 0xFE;
  case 0xF8F3:
    return 0xFF;
  default:
    return -1;
  }
}

constexpr char16_t Replacement = 0xFFFD;

// iconv converts up to the first bad sequence. That byte is then written as one unit (its extra
// mapping in code page 932, otherwise U+FFFD), exactly one byte is skipped, and conversion
// resumes.
WideString IconvToWide(std::string_view bytes, int codePage) {
  TIconv converter(WideName, IconvName(codePage));
  // Neither code page needs more than one UTF-16 unit per byte.
  WideString out(bytes.size(), u'\0');
  const char* in = bytes.data();
  std::size_t inLeft = bytes.size();
  char* dest = reinterpret_cast<char*>(out.data());
  std::size_t outLeft = out.size() * sizeof(char16_t);
  while (inLeft > 0) {
    if (converter.Convert(in, inLeft, dest, outLeft))
      break;
    // EILSEQ is an invalid sequence and EINVAL an incomplete one at the end of the input; both are
    // treated as one bad byte. Any other error ends the conversion with an exception.
    if (errno != EILSEQ && errno != EINVAL)
      throw EPlatformError("Code page conversion failed");
    const auto bad = static_cast<unsigned char>(*in);
    const char16_t extra = codePage == CodePageShiftJis ? Cp932ExtraByte(bad) : 0;
    const char16_t c = extra ? extra : Replacement;
    std::memcpy(dest, &c, sizeof c);
    dest += sizeof c;
    outLeft -= sizeof c;
    ++in;
    --inLeft;
    converter.Reset();
  }
  // outLeft counts the unused bytes of out. For example, 4 input bytes giving 2 units leave 4
  // bytes, that is 2 units, to drop.
  out.resize(out.size() - outLeft / sizeof(char16_t));
  return out;
}

// Encodes all of wide, writes the extra code page 932 bytes by hand, and then checks the result by
// reading it back.
AnsiString IconvFromWide(std::u16string_view wide, int codePage) {
  TIconv converter(IconvName(codePage), WideName);
  // EUC-JP writes JIS X 0212 characters in three bytes; no character takes more.
  AnsiString out(wide.size() * 3, '\0');
  const char* start = reinterpret_cast<const char*>(wide.data());
  const char* in = start;
  std::size_t inLeft = wide.size() * sizeof(char16_t);
  char* dest = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    if (converter.Convert(in, inLeft, dest, outLeft))
      break;
    // The byte distance iconv consumed, divided by 2, is the index of the UTF-16 unit it stopped
    // at.
    const std::size_t offset = static_cast<std::size_t>(in - start) / sizeof(char16_t);
    if (errno != EILSEQ && errno != EINVAL)
      throw EPlatformError("Code page conversion failed");
    // For code page 932, a unit in the extra table is written as its single byte. Any other
    // unconvertible unit throws with its index.
    const int extra = codePage == CodePageShiftJis ? Cp932ExtraChar(wide[offset]) : -1;
    if (extra < 0)
      throw ECodePageError(codePage, offset);
    *dest++ = static_cast<char>(extra);
    --outLeft;
    in += sizeof(char16_t);
    inLeft -= sizeof(char16_t);
    converter.Reset();
  }
  out.resize(out.size() - outLeft);
  // glibc writes a few characters with the code of a look-alike (U+00A5 as 0x5C in code page 932); such a
  // code reads back as the other character, so it counts as no code at all.
  const WideString back = IconvToWide(out, codePage);
  // The first unit where the two differ is reported. If back only runs longer, the offset equals
  // wide.size().
  const auto [mine, theirs] = std::mismatch(wide.begin(), wide.end(), back.begin(), back.end());
  if (mine != wide.end() || theirs != back.end())
    throw ECodePageError(codePage, static_cast<std::size_t>(mine - wide.begin()));
  return out;
}

} // namespace

ECodePageError::ECodePageError(int codePage, std::size_t offset)
    : EPlatformError("Character " + std::to_string(offset) + " has no code in code page " +
                     std::to_string(codePage)),
      FCodePage(codePage), FOffset(offset) {}

// Windows-1252 uses the built-in table, so it needs no iconv converter. Every other code page goes
// through iconv, and an unknown number raises EPlatformError.
WideString CodePageToWide(std::string_view bytes, int codePage) {
  if (codePage == CodePageAnsi)
    return Windows1252ToWide(bytes);
  return IconvToWide(bytes, codePage);
}

// Dispatches the same way as CodePageToWide, so each code page converts through the same route in
// both directions.
AnsiString WideToCodePage(std::u16string_view wide, int codePage) {
  if (codePage == CodePageAnsi)
    return WideToWindows1252(wide);
  return IconvFromWide(wide, codePage);
}
