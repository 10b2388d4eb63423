// libFuzzer target: the document decoders and the code pages, with the round trips they promise.
#include "platform/core/CodePages.h"
#include "text/encodings/EasyEncodingDetect.h"
#include "text/encodings/EasyTextCodec.h"
#include "text/encodings/EasyUtf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iconv.h>
#include <string_view>

// glibc unloads a code page's converter when its last user closes it and loads it again for the next one;
// holding one of each open keeps every run from paying for that.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static iconv_t held[4];
  int count = 0;
  for (const char* codePage : {"CP932", "EUC-JP"}) {
    held[count++] = iconv_open("UTF-16LE", codePage);
    held[count++] = iconv_open(codePage, "UTF-16LE");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (bool japanese : {false, true}) {
    const TEasyDecodedText decoded = DecodeText(bytes, japanese);
    try {
      EncodeText(decoded.Text, decoded.Encoding);
    } catch (const EEasyEncodingError&) {
      // Replacement characters of a broken Shift-JIS or EUC-JP text may have no code.
    }
  }
  IsTextUnicodeStream(bytes);
  IsEucJpText(bytes);

  WideString wide;
  if (DecodeUtf8Strict(bytes, wide)) {
    AnsiString back;
    AppendUtf8Strict(wide, back);
    if (back != bytes)
      std::abort();
  }
  Utf16BytesToWide(bytes, false);
  Utf16BytesToWide(bytes, true);

  // Every byte of Windows-1252 comes back unchanged.
  if (WideToCodePage(CodePageToWide(bytes, CodePageAnsi), CodePageAnsi) != bytes)
    std::abort();
  for (int codePage : {CodePageShiftJis, CodePageEucJp}) {
    const WideString text = CodePageToWide(bytes, codePage);
    try {
      WideToCodePage(text, codePage);
    } catch (const ECodePageError&) {
    }
  }
  return 0;
}
