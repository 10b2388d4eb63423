// Document bytes to text and back: the encoding detection of a loaded file and the writing of a saved one.
#pragma once

#include <string_view>

#include "platform/core/WideString.h"
#include "text/base/EasyError.h"
#include "text/encodings/EasyTextEncoding.h"

// How a UTF-16 file lays out its bytes, so that it is written back the way it came.
struct TEasyUtf16Form {
  bool BigEndian = false;
  bool Mark = true; // starts with a byte-order mark
  friend bool operator==(const TEasyUtf16Form&, const TEasyUtf16Form&) = default;
};

struct TEasyDecodedText {
  TEasyTextEncoding Encoding = teAnsi;
  // The whole text with its line breaks and any NUL characters, without a byte-order mark.
  WideString Text;
  // No detected encoding read the bytes back unchanged, so they were read as Windows-1252 (teAnsi), which
  // keeps every byte; the user should be told.
  bool Fallback = false;
  // Every byte was below 0x80 (or there were none), so the text reads the same in every encoding.
  bool Ascii = false;
  // For teUtf16: the byte order and mark the file had.
  TEasyUtf16Form Utf16;
};

// Raised before anything is written when the text holds a character the chosen encoding cannot store.
class EEasyEncodingError : public EEasyError {
public:
  EEasyEncodingError(TEasyTextEncoding encoding, int line, int column);
  TEasyTextEncoding Encoding() const { return FEncoding; }
  // The character's position, both from 0; the message counts from 1.
  int Line() const { return FLine; }
  int Column() const { return FColumn; }

private:
  TEasyTextEncoding FEncoding;
  int FLine;
  int FColumn;
};

// Detects the encoding and decodes, in this order: UTF-16 (mark or NUL evidence); UTF-8 when the bytes are
// valid UTF-8, pure ASCII and empty files included (a leading U+FEFF makes it teUtf8Bom and is dropped);
// else Windows-1252, or, for the Japanese edition, Shift-JIS or EUC-JP, the one IsEucJpText favours first.
// An encoding is taken only when its reading of the whole file encodes back to the same bytes, so saving
// an unedited file never changes it; when none does, the text is Windows-1252 and Fallback is set.
TEasyDecodedText DecodeText(std::string_view bytes, bool japanese);

// The bytes of text in the encoding; teUtf8Bom starts with EF BB BF, teUtf16 (and any unknown value) is laid
// out as utf16 says, by default FF FE and little-endian. Raises EEasyEncodingError for the first character
// the encoding cannot hold.
AnsiString EncodeText(std::u16string_view text, TEasyTextEncoding encoding, TEasyUtf16Form utf16 = {});
