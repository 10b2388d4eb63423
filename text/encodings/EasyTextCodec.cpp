// Document bytes to text and back.
#include "text/encodings/EasyTextCodec.h"

#include "platform/core/CodePages.h"
#include "text/encodings/EasyEncodingDetect.h"
#include "text/encodings/EasyUtf.h"

#include <string>
#include <utility>

namespace {

constexpr char16_t ByteOrderMark = 0xFEFF;

// Where an offset of the text lies; CR LF, CR and LF each end a line, as the line store splits them.
void OffsetToLineColumn(std::u16string_view text, std::size_t offset, int& line, int& column) {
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

[[noreturn]] void RaiseUnencodable(std::u16string_view text, TEasyTextEncoding encoding, std::size_t offset) {
  int line = 0;
  int column = 0;
  OffsetToLineColumn(text, offset, line, column);
  throw EEasyEncodingError(encoding, line, column);
}

AnsiString EncodeCodePage(std::u16string_view text, TEasyTextEncoding encoding, int codePage) {
  try {
    return WideToCodePage(text, codePage);
  } catch (const ECodePageError& e) {
    RaiseUnencodable(text, encoding, e.Offset());
  }
}

// Whether saving the decoded text unedited would write exactly these bytes.
bool EncodesBack(const TEasyDecodedText& decoded, std::string_view bytes) {
  try {
    return EncodeText(decoded.Text, decoded.Encoding, decoded.Utf16) == bytes;
  } catch (const EEasyEncodingError&) {
    return false;
  }
}

// Windows-1252 maps every byte to a character of its own, so its reading always encodes back.
TEasyDecodedText ReadAsWindows1252(std::string_view bytes, bool fallback = true) {
  TEasyDecodedText result;
  result.Encoding = teAnsi;
  result.Text = CodePageToWide(bytes, CodePageAnsi);
  result.Fallback = fallback;
  return result;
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

EEasyEncodingError::EEasyEncodingError(TEasyTextEncoding encoding, int line, int column)
    : EEasyError("Line " + std::to_string(line + 1) + ", column " + std::to_string(column + 1) +
                 " holds a character that cannot be saved in the " + TextEncodingName(encoding) + " encoding"),
      FEncoding(encoding), FLine(line), FColumn(column) {}

TEasyDecodedText DecodeText(std::string_view bytes, bool japanese) {
  TEasyDecodedText result;
  const TEasyUnicodeDetection unicode = IsTextUnicodeStream(bytes);
  if (unicode.IsUnicode) {
    result.Encoding = teUtf16;
    result.Text = Utf16BytesToWide(bytes.substr(unicode.MarkLength), unicode.BigEndian);
    result.Utf16 = {unicode.BigEndian, unicode.MarkLength > 0};
    // An odd last byte has no character to keep it.
    if (EncodesBack(result, bytes))
      return result;
    return ReadAsWindows1252(bytes);
  }
  const std::size_t n = bytes.size();
  // Strict UTF-8 decoding is exact, so it always encodes back to the same bytes.
  const bool valid = DecodeUtf8Strict(bytes, result.Text);
  // Pure ASCII (an empty file too) reads the same in every encoding. It is taken as UTF-8, which the system
  // and PHP's pages use, so that characters typed into it later are saved that way as well.
  if (valid && result.Text.size() == n) {
    result.Encoding = teUtf8;
    result.Ascii = true;
    return result;
  }
  // Valid UTF-8 with a multi-byte sequence.
  if (valid && result.Text.size() >= n / 6) {
    if (result.Text.front() == ByteOrderMark) {
      result.Encoding = teUtf8Bom;
      result.Text.erase(0, 1);
    } else {
      result.Encoding = teUtf8;
    }
    return result;
  }
  const bool eucJpFirst = japanese && IsEucJpText(bytes);
  result.Encoding = !japanese ? teAnsi : eucJpFirst ? teEucJp : teShiftJis;
  if (!japanese)
    return ReadAsWindows1252(bytes, false);
  for (const TEasyTextEncoding encoding : {result.Encoding, eucJpFirst ? teShiftJis : teEucJp}) {
    result.Encoding = encoding;
    result.Text = CodePageToWide(bytes, encoding == teEucJp ? CodePageEucJp : CodePageShiftJis);
    if (EncodesBack(result, bytes))
      return result;
  }
  return ReadAsWindows1252(bytes);
}

AnsiString EncodeText(std::u16string_view text, TEasyTextEncoding encoding, TEasyUtf16Form utf16) {
  AnsiString bytes;
  switch (encoding) {
  case teAnsi:
    return EncodeCodePage(text, encoding, CodePageAnsi);
  case teShiftJis:
    return EncodeCodePage(text, encoding, CodePageShiftJis);
  case teEucJp:
    return EncodeCodePage(text, encoding, CodePageEucJp);
  case teUtf8Bom:
    bytes = "\xEF\xBB\xBF";
    [[fallthrough]];
  case teUtf8: {
    const std::size_t bad = AppendUtf8Strict(text, bytes);
    if (bad != std::u16string_view::npos)
      RaiseUnencodable(text, encoding, bad);
    return bytes;
  }
  case teUtf16:
  default:
    if (utf16.Mark)
      bytes = "\xFF\xFE";
    AppendUtf16Le(text, bytes); // the mark too turns round for big-endian
    if (utf16.BigEndian)
      for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
  }
}
