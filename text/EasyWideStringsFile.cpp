// Loading and saving a wide-string list with its encoding: the list's side of the text codec.
#include "text/EasyWideStrings.h"

#include "platform/core/Distribution.h"
#include "text/EasyTextCodec.h"
#include "text/EasyTextFile.h"

#include <istream>
#include <iterator>
#include <ostream>

namespace {

bool JapaneseEdition() { return DistributionCode() == DistributionJpn; }

// The text is decoded before this, so a file that cannot be read or decoded leaves lines and encodings
// as they were. Once the lines change, the encoding follows them even when the change fails half-way.
void ReplaceLines(TEasyWideStrings& lines, const TEasyDecodedText& decoded) {
  struct TFinally {
    TEasyWideStrings& Lines;
    TEasyTextEncoding Encoding;
    ~TFinally() {
      Lines.EndUpdate();
      Lines.SetEncoding(Encoding);
      Lines.SetLoadedEncoding(Encoding);
    }
  };
  lines.BeginUpdate();
  TFinally done{lines, decoded.Encoding};
  lines.SetTextStr(decoded.Text);
  TEasyLineBreak lineBreak;
  if (FirstLineBreak(decoded.Text, lineBreak))
    lines.LoadedLineBreak(lineBreak);
}

} // namespace

void TEasyWideStrings::LoadFromBytes(std::string_view bytes) {
  ReplaceLines(*this, DecodeText(bytes, JapaneseEdition()));
}

void TEasyWideStrings::LoadFromStream(std::istream& stream) {
  const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  if (stream.bad())
    throw EEasyFileError("Cannot read the stream");
  LoadFromBytes(bytes);
}

void TEasyWideStrings::LoadFromFile(const std::string& fileName) {
  ReplaceLines(*this, LoadTextFile(fileName, JapaneseEdition()));
}

AnsiString TEasyWideStrings::SaveToBytes() const {
  return EncodeText(GetRawTextStr(SaveLineBreak()), Encoding());
}

void TEasyWideStrings::SaveToStream(std::ostream& stream) const {
  const AnsiString bytes = SaveToBytes();
  if (!stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    throw EEasyFileError("Cannot write the stream");
}

void TEasyWideStrings::SaveToFile(const std::string& fileName) const {
  SaveTextFile(fileName, GetRawTextStr(SaveLineBreak()), Encoding());
}
