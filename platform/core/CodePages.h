// Conversions between wide text and the 8-bit code pages a document may be stored in.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/core/PlatformError.h"
#include "platform/core/WideString.h"

// The code pages the editor reads and writes. Windows-1252 stands in for the system's ANSI code page.
enum TCodePage : int {
  CodePageAnsi = 1252,
  CodePageShiftJis = 932,
  CodePageEucJp = 20932,
};

// Raised when the wide text holds a character the code page has no code for; nothing was converted.
class ECodePageError : public EPlatformError {
public:
  ECodePageError(int codePage, std::size_t offset);
  int CodePage() const { return FCodePage; }
  // Index of the first character (UTF-16 unit) that cannot be written.
  std::size_t Offset() const { return FOffset; }

private:
  int FCodePage;
  std::size_t FOffset;
};

// Every byte sequence converts, NUL bytes included. Windows-1252 maps all 256 bytes (its five unassigned
// ones to U+0081, U+008D, U+008F, U+0090, U+009D) so any bytes come back unchanged; in code page 932 and
// EUC-JP a byte that starts no valid sequence becomes U+FFFD.
WideString CodePageToWide(std::string_view bytes, int codePage);

// The exact inverse: raises ECodePageError for the first character that has no code, or whose code would
// read back as another character, so nothing is replaced behind the user's back.
AnsiString WideToCodePage(std::u16string_view wide, int codePage);
