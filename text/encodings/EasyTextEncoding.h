// The encodings a document can be stored in, as the line store records them.
#pragma once

#include <cstdint>

enum TEasyTextEncoding : std::uint8_t {
  teAnsi = 0,     // Windows-1252, no mark
  teUtf8 = 1,     // UTF-8, no mark
  teUtf8Bom = 2,  // EF BB BF, then UTF-8
  teUtf16 = 3,    // FF FE, then UTF-16 little-endian
  teShiftJis = 4, // code page 932
  teEucJp = 5,
};

// The name shown to the user, as in "UTF-8" or "Shift-JIS".
const char* TextEncodingName(TEasyTextEncoding encoding);
