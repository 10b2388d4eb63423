// The text types shared by every layer: wide (UTF-16) text for documents, 8-bit strings for bytes and paths.
#pragma once

#include <string>
#include <string_view>

using WideChar = char16_t;
using WideString = std::u16string;
// Bytes as read from or written to a file, in whatever encoding the file has.
using AnsiString = std::string;

// UTF-8 <-> UTF-16 conversions for paths, messages and settings. Invalid UTF-8 bytes become U+FFFD;
// unpaired surrogates become U+FFFD in UTF-8. Document bytes go through the encoding layer instead.
WideString Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::u16string_view wide);
