// The page the text benchmarks repeat into large documents: a PHP template as a web project has them, with
// markup, a script block, doc comments, a function, a class, strings, numbers and a few accented letters.
// The page closes its script and PHP blocks, so every repetition starts in the state the first one did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/WideString.h"

class TEasyStrings;

// The page, one entry a line, without line breaks.
std::span<const WideString> SamplePage();

// Lines of the page that benchmarks type into or paint on their own.
inline constexpr int kSampleForeachLine = 24; // `foreach` of the function; the next doc comment closes 12 lines on
inline constexpr int kSampleEchoLine = 26;    // echoes a table row: PHP, long, mostly strings
inline constexpr int kSampleEchoStringColumn = 16; // inside the echo line's first string

// The first line at or after `line` of repeated pages that is the page's line `pageLine`.
int SampleDocumentLine(int line, int pageLine);

struct TSampleLines {
  std::vector<WideString> Lines;
  std::int64_t Utf8Bytes = 0; // as the file on disc, one byte a line break
};

// Whole pages' lines until they hold at least utf8Bytes.
TSampleLines SampleLines(std::size_t utf8Bytes);

// Lines joined and ended by lineBreak until the text holds at least `chars` characters.
WideString SampleText(std::size_t chars, std::u16string_view lineBreak = u"\r\n");

// The same as UTF-8, until at least `bytes` bytes.
std::string SampleUtf8(std::size_t bytes, std::string_view lineBreak = "\n");

// Appends `count` lines of repeated pages in one update.
void FillSampleLines(TEasyStrings& lines, int count);
