// Document bytes to text and back.
#include "text/EasyTextCodec.h"

#include "platform/core/CodePages.h"
#include "text/EasyEncodingDetect.h"
#include "text/EasyUtf.h"

#include <string>

namespace {

constexpr char16_t ByteOrderMark = 0xFEFF;

// Where an offset of the text lies; CR LF, CR and LF each end a line, as the line store splits them.
void OffsetToLineColumn(std::u16string_view text, std::size_t offset, int& line, int& column) {
  // Example: for "ab\r\ncd" and offset 5 (the 'd'), the CR LF pair at 2 and 3 is one break, so
  // line is 1, lineStart is 4 and column is 1. A CR just before offset is counted alone, because
  // its LF lies past the offset.
  line = 0;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == u'\r' && i + 1 < offset && text[i + 1] == u'\n')
      ++i;
    if (text[i] == u'\r' || text[i] == u'\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  column = static_cast<int>(offset - lineStart);
}

// Turns the offset of the first unstorable character into 0-based line and column for the error.
[[noreturn]] void RaiseUnencodable(std::u16string_view text, TEasyTextEncoding encoding, std::size_t offset) {
  int line = 0;
  int column = 0;
  OffsetToLineColumn(text, offset, line, column);
  throw EEasyEncodingError(encoding, line, column);
}

// Re-raises the code-page failure as EEasyEncodingError, with the position counted in lines and
// columns.
AnsiString EncodeCodePage(std::u16string_view text, TEasyTextEncoding encoding, int codePage) {
  try {
    return WideToCodePage(text, codePage);
  } catch (const ECodePageError& e) {
    RaiseUnencodable(text, encoding, e.Offset());
  }
}

} // namespace

const char* TextEncodingName(TEasyTextEncoding encoding) {
  switch (encoding) {
  case teAnsi:
    return "ANSI";
  case teUtf8:
    return "UTF-8";
  case teUtf8Bom:
    return "UTF-8 with BOM";
  case teShiftJis:
    return "Shift-JIS";
  case teEucJp:
    return "EUC-JP";
  case teUtf16:
  default:
    return "Unicode";
  }
}

// Line and column are stored from 0, and the message adds 1 to each.
EEasyEncodingError::EEasyEncodingError(TEasyTextEncoding encoding, int line, int column)
    : EEasyError("Line " + std::to_string(line + 1) + ", column " + std::to_string(column + 1) +
                 " holds a character that cannot be saved in the " + TextEncodingName(encoding) + " encoding"),
      FEncoding(encoding), FLine(line), FColumn(column) {}

TEasyDecodedText DecodeText(std::string_view bytes, bool japanese) {
  TEasyDecodedText result;
  // UTF-16 is tested first, and the mark, if any, is skipped by MarkLength.
  const TEasyUnicodeDetection unicode = IsTextUnicodeStream(bytes);
  if (unicode.IsUnicode) {
    result.Encoding = teUtf16;
    result.Text = Utf16BytesToWide(bytes.substr(unicode.MarkLength), unicode.BigEndian);
    return result;
  }
  const std::size_t n = bytes.size();
  // On failure result.Text holds a partial decode. It is used only when valid is true, and it is
  // overwritten at the end otherwise.
  const bool valid = DecodeUtf8Strict(bytes, result.Text);
  // Valid UTF-8 with a multi-byte sequence; pure ASCII stays with the 8-bit code page.
  if (valid && !result.Text.empty() && result.Text.size() >= n / 6 && result.Text.size() < n) {
    // An EF BB BF mark decodes to U+FEFF as the first unit and is removed from the text.
    if (result.Text.front() == ByteOrderMark) {
      result.Encoding = teUtf8Bom;
      result.Text.erase(0, 1);
    } else {
      result.Encoding = teUtf8;
    }
    return result;
  }
  const bool eucJp = japanese && IsEucJpText(bytes);
  result.Encoding = !japanese ? teAnsi : eucJp ? teEucJp : teShiftJis;
  // Pure ASCII reads the same in all three code pages, and is already decoded.
  if (valid && result.Text.size() == n)
    return result;
  result.Text = CodePageToWide(bytes, result.Encoding == teAnsi       ? CodePageAnsi
                                      : result.Encoding == teEucJp ? CodePageEucJp
                                                                     : CodePageShiftJis);
  return result;
}

AnsiString EncodeText(std::u16string_view text, TEasyTextEncoding encoding) {
  AnsiString bytes;
  switch (encoding) {
  case teAnsi:
    return EncodeCodePage(text, encoding, CodePageAnsi);
  case teShiftJis:
    return EncodeCodePage(text, encoding, CodePageShiftJis);
  case teEucJp:
    return EncodeCodePage(text, encoding, CodePageEucJp);
  case teUtf8Bom:
    // The mark is written first, and the teUtf8 case then appends the text after it.
    bytes = "\xEF\xBB\xBF";
    [[fallthrough]];
  case teUtf8: {
    // The index of the first lone surrogate, or npos when the whole text was encoded.
    const std::size_t bad = AppendUtf8Strict(text, bytes);
    if (bad != std::u16string_view::npos)
      RaiseUnencodable(text, encoding, bad);
    return bytes;
  }
  case teUtf16:
  default:
    // FF FE marks little-endian UTF-16. AppendUtf16Le stores any unit as it is, so this branch
    // never raises.
    bytes = "\xFF\xFE";
    AppendUtf16Le(text, bytes);
    return bytes;
  }
}
