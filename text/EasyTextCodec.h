// Document bytes to text and back: the encoding detection of a loaded file and the writing of a saved one.
#pragma once

#include <string_view>

#include "platform/core/WideString.h"
#include "text/EasyError.h"
#include "text/EasyTextEncoding.h"

struct TEasyDecodedText {
  TEasyTextEncoding Encoding = teAnsi;
  // The whole text with its line breaks and any NUL characters, without a byte-order mark.
  WideString Text;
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
// valid UTF-8 with at least one multi-byte sequence (a leading U+FEFF makes it teUtf8Bom and is dropped);
// else Windows-1252, or, for the Japanese edition, Shift-JIS or EUC-JP as IsEucJpText decides.
TEasyDecodedText DecodeText(std::string_view bytes, bool japanese);

// The bytes of text in the encoding; teUtf8Bom starts with EF BB BF, teUtf16 (and any unknown value) with
// FF FE. Raises EEasyEncodingError for the first character the encoding cannot hold.
AnsiString EncodeText(std::u16string_view text, TEasyTextEncoding encoding);
