// Loading and saving a wide-string list with its encoding: the list's side of the text codec.
#include "text/lines/EasyWideStrings.h"

#include "platform/core/Distribution.h"
#include "platform/core/HeapReserve.h"
#include "text/encodings/EasyTextCodec.h"
#include "text/encodings/EasyTextFile.h"

#include <filesystem>
#include <istream>
#include <iterator>
#include <ostream>
#include <system_error>

namespace {

bool JapaneseEdition() { return DistributionCode() == DistributionJpn; }

// What a load takes from the heap at its peak for each byte of the file: the bytes (1), their UTF-16 text (2),
// and the lines with their records while that text is still held (2 to 3: 8 bits a character, a 24-byte
// record and an 8-byte index place per line).
constexpr std::size_t kHeapBytesPerFileByte = 6;

} // namespace

// The text is decoded before this, so a file that cannot be read or decoded leaves lines and encodings
// as they were. Once the lines change, the encoding follows them even when the change fails half-way.
void TEasyWideStrings::LoadDecoded(const TEasyDecodedText& decoded) {
  struct TFinally {
    TEasyWideStrings& Lines;
    const TEasyDecodedText& Decoded;
    ~TFinally() {
      Lines.EndUpdate();
      Lines.SetEncoding(Decoded.Encoding);
      Lines.SetLoadedEncoding(Decoded.Encoding);
      Lines.SetLoadedAsFallback(Decoded.Fallback);
      Lines.FLoadedAscii = Decoded.Ascii;
      Lines.FLoadedBigEndian = Decoded.Utf16.BigEndian;
      Lines.FLoadedWithoutMark = !Decoded.Utf16.Mark;
      const std::u16string_view text = Decoded.Text;
      Lines.FFinalLineBreak = text.empty() || text.back() == u'\n' || text.back() == u'\r';
    }
  };
  BeginUpdate();
  TFinally done{*this, decoded};
  SetTextStr(decoded.Text);
  TEasyLineBreak lineBreak;
  if (FirstLineBreak(decoded.Text, lineBreak))
    LoadedLineBreak(lineBreak);
}

void TEasyWideStrings::LoadFromBytes(std::string_view bytes) {
  LoadDecoded(DecodeText(bytes, JapaneseEdition()));
}

void TEasyWideStrings::LoadFromStream(std::istream& stream) {
  const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  if (stream.bad())
    throw EEasyFileError("Cannot read the stream");
  LoadFromBytes(bytes);
}

std::size_t LoadHeapBytes(const std::string& fileName) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(fileName, error);
  return error ? 0 : static_cast<std::size_t>(size) * kHeapBytesPerFileByte;
}

void TEasyWideStrings::LoadFromFile(const std::string& fileName) {
  const THeapReserve room(LoadHeapBytes(fileName));
  LoadDecoded(LoadTextFile(fileName, JapaneseEdition()));
}

TEasyUtf16Form TEasyWideStrings::SaveUtf16Form() const {
  if (Encoding() != teUtf16 || LoadedEncoding() != teUtf16)
    return {};
  return {FLoadedBigEndian, !FLoadedWithoutMark};
}

WideString TEasyWideStrings::SaveText() const {
  const std::u16string_view lineBreak = SaveLineBreak();
  WideString text = GetRawTextStr(lineBreak);
  if (!FFinalLineBreak && !text.empty())
    text.resize(text.size() - lineBreak.size());
  return text;
}

AnsiString TEasyWideStrings::SaveToBytes() const {
  return EncodeText(SaveText(), Encoding(), SaveUtf16Form());
}

void TEasyWideStrings::SaveToStream(std::ostream& stream) const {
  const AnsiString bytes = SaveToBytes();
  if (!stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    throw EEasyFileError("Cannot write the stream");
}

void TEasyWideStrings::SaveToFile(const std::string& fileName) const {
  SaveTextFile(fileName, SaveText(), Encoding(), SaveUtf16Form());
}
