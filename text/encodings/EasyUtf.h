// The Unicode forms of document bytes: strict UTF-8 and UTF-16 in either byte order.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/core/WideString.h"

// Decodes the whole buffer into out, characters beyond U+FFFF as surrogate pairs. False, with out
// unspecified, at the first malformed sequence: a stray continuation byte, a truncated or overlong
// sequence, an encoded surrogate or a value above U+10FFFF.
bool DecodeUtf8Strict(std::string_view bytes, WideString& out);

// Appends the UTF-8 form of wide; surrogate pairs become four-byte sequences. Returns the index of the
// first unpaired surrogate, which UTF-8 cannot hold, or npos when everything was written.
std::size_t AppendUtf8Strict(std::u16string_view wide, AnsiString& out);

// Two bytes per character; an odd last byte is dropped.
WideString Utf16BytesToWide(std::string_view bytes, bool bigEndian);
void AppendUtf16Le(std::u16string_view wide, AnsiString& out);
