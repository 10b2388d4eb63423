// Byte tests that tell the encodings of a text file apart before it is decoded.
#pragma once

#include <cstddef>
#include <string_view>

struct TEasyUnicodeDetection {
  bool IsUnicode = false;
  bool BigEndian = false;
  // Bytes of the byte-order mark to skip: 2 when the text starts with one, else 0.
  std::size_t MarkLength = 0;
};

// UTF-16 by its byte-order mark (FF FE or FE FF), or without one only on clear evidence in the first
// 256 bytes: NUL bytes in one byte parity (at least two, and in a quarter of the characters) and hardly
// any in the other. Text without NUL bytes, and an odd number of bytes without a mark, is never UTF-16.
TEasyUnicodeDetection IsTextUnicodeStream(std::string_view bytes);

// The Japanese guess between EUC-JP (true) and Shift-JIS (false), from byte triples in the first 32000
// bytes: a middle byte that is a common Shift-JIS trail byte between two high bytes counts for Shift-JIS, a
// middle byte that starts EUC-JP's symbol and kana rows counts for EUC-JP. A tie is Shift-JIS.
bool IsEucJpText(std::string_view s);
