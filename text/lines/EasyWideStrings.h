// An abstract list of wide-character lines with update brackets and the document's encoding bytes; it
// splits text into lines and joins lines into text for every concrete list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/core/WideString.h"
#include "text/encodings/EasyTextEncoding.h"

struct TEasyDecodedText;
struct TEasyUtf16Form;

enum TEasyLineBreak : std::uint8_t { lbCRLF = 0, lbCR = 1, lbLF = 2 };

// The characters of a line break style.
std::u16string_view LineBreakChars(TEasyLineBreak lineBreak);

// The style of the first line break in text; false when it has none.
bool FirstLineBreak(std::u16string_view text, TEasyLineBreak& lineBreak);

// Calls addLine(std::u16string_view) for every line of text. CR LF, CR and LF each end a line, so LF CR
// ends one line and starts an empty one; a final line break adds no empty line; NUL is an ordinary character.
template <class AddLine>
void SplitTextLines(std::u16string_view text, AddLine&& addLine) {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  while (p != end) {
    const char16_t* start = p;
    // Most characters are above CR, so one comparison rejects them.
    while (p != end && (*p > u'\r' || (*p != u'\r' && *p != u'\n')))
      ++p;
    addLine(std::u16string_view(start, static_cast<std::size_t>(p - start)));
    if (p != end && *p == u'\r')
      ++p;
    if (p != end && *p == u'\n')
      ++p;
  }
}

// What loading the file takes from the heap at its peak, for a THeapReserve; 0 when it cannot be measured.
std::size_t LoadHeapBytes(const std::string& fileName);

class TEasyWideStrings {
public:
  TEasyWideStrings() = default;
  TEasyWideStrings(const TEasyWideStrings&) = delete;
  TEasyWideStrings& operator=(const TEasyWideStrings&) = delete;
  virtual ~TEasyWideStrings() = default;

  // The line as views see it.
  virtual WideString Get(int index) const = 0;
  // The line as stored; this is what is saved. A copy: readers of many lines use GetRawView.
  virtual WideString GetRaw(int index) const = 0;
  // The line as stored, without a copy where the list holds it in UTF-16: a view of the stored text or of
  // scratch, valid until the list or scratch changes.
  virtual std::u16string_view GetRawView(int index, WideString& scratch) const {
    scratch = GetRaw(index);
    return scratch;
  }
  // The length of the line as stored.
  virtual int GetRawLength(int index) const { return static_cast<int>(GetRaw(index).size()); }
  // Appends the line as stored to text.
  virtual void AppendRaw(int index, WideString& text) const { text += GetRaw(index); }
  // The first line from the line from on (towards the end, or with backward towards the start, as far as the
  // list goes) whose stored text may hold text, compared with ASCII case folded under foldCase; GetCount(),
  // or -1 backward, when none may. A search passes over the others without reading them.
  virtual int NextLineMayHold(int from, bool /*backward*/, std::u16string_view /*text*/, bool /*foldCase*/) const {
    return from;
  }
  // Whether line index ends before the end of the text line it is cut from, as a selection's last row may:
  // the blanks before such a cut are characters a search reads, where at a line's end it drops them.
  virtual bool CutsLine(int /*index*/) const { return false; }
  // The line as views see it, without a copy where nothing changes it: a view of the stored text or of
  // scratch, valid until the list or scratch changes.
  virtual std::u16string_view GetView(int index, WideString& scratch) const {
    scratch = Get(index);
    return scratch;
  }
  virtual int GetCount() const = 0;
  virtual int GetCapacity() const { return GetCount(); }
  virtual void* GetObject(int /*index*/) const { return nullptr; }

  virtual void Put(int index, WideString s) = 0;
  virtual void PutObject(int /*index*/, void* /*object*/) {}
  virtual void SetCapacity(int /*capacity*/) {}

  // Returns the new line's index.
  virtual int Add(WideString s);
  int AddObject(WideString s, void* object);
  void InsertObject(int index, WideString s, void* object);
  virtual void Insert(int index, WideString s) = 0;
  virtual void Delete(int index) = 0;
  virtual void Exchange(int index1, int index2) = 0;
  virtual void Clear() = 0;
  // Moves line current to position target, with its text and object.
  void Move(int current, int target);

  // Copies every line (as views see it) and its object to the end, inside one update.
  void AddStrings(const TEasyWideStrings& source);
  // Replaces the lines by a copy of source's.
  void Assign(const TEasyWideStrings& source);

  // Every line followed by CR LF; empty for no lines.
  WideString GetTextStr() const;
  WideString GetRawTextStr() const;
  // The stored lines, each followed by lineBreak (the last one too): the text a file is written from.
  WideString GetRawTextStr(std::u16string_view lineBreak) const;
  // Replaces all lines by the lines of text (SplitTextLines), inside one update.
  virtual void SetTextStr(std::u16string_view text);

  // First line equal to s, exact and case-sensitive; -1 when none.
  int IndexOf(std::u16string_view s) const;
  // Same count and the same lines as views see them.
  bool Equals(const TEasyWideStrings& other) const;

  // The outermost BeginUpdate and its EndUpdate call SetUpdateState; brackets nest.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // Written by loading and by the user's encoding choice; used by saving. A list never loaded is UTF-8.
  TEasyTextEncoding Encoding() const { return FEncoding; }
  void SetEncoding(TEasyTextEncoding value) { FEncoding = value; }
  // The encoding the text was last loaded in.
  TEasyTextEncoding LoadedEncoding() const { return FLoadedEncoding; }
  void SetLoadedEncoding(TEasyTextEncoding value) { FLoadedEncoding = value; }
  // The last load found no encoding that reads the bytes back unchanged and took Windows-1252.
  bool LoadedAsFallback() const { return FLoadedAsFallback; }
  void SetLoadedAsFallback(bool value) { FLoadedAsFallback = value; }
  // The last load's bytes were all ASCII, or the list was never loaded: any encoding holds what was loaded.
  bool LoadedAscii() const { return FLoadedAscii; }

  // Told the first line break of a loaded text, so a list that keeps a line-break style writes the file
  // back the way it came.
  virtual void LoadedLineBreak(TEasyLineBreak /*lineBreak*/) {}

  // Replaces all lines by the decoded text, whose encoding Encoding and LoadedEncoding then hold.
  void LoadDecoded(const TEasyDecodedText& decoded);
  // Replaces all lines by the text of the bytes in the encoding detected for them (Shift-JIS and EUC-JP
  // only in the Japanese edition), which Encoding and LoadedEncoding then hold.
  void LoadFromBytes(std::string_view bytes);
  // The same for the stream's bytes from its position to its end.
  void LoadFromStream(std::istream& stream);
  // Raises EEasyFileError, with the lines and encodings unchanged, when the file cannot be read.
  void LoadFromFile(const std::string& fileName);
  // Whether the last load ended with a line break (true for a list never loaded); saving then writes one
  // after the last line, and leaves it out for a file that had none.
  bool FinalLineBreak() const { return FFinalLineBreak; }
  // Every stored line followed by SaveLineBreak(), the last one only as FinalLineBreak says, in Encoding.
  // Raises EEasyEncodingError, naming the first character the encoding cannot hold, before anything is
  // written.
  AnsiString SaveToBytes() const;
  void SaveToStream(std::ostream& stream) const;
  // Replaces the file atomically; on any failure it stays as it was and EEasyFileError says why.
  void SaveToFile(const std::string& fileName) const;

protected:
  virtual void SetUpdateState(bool /*updating*/) {}
  // Every stored line followed by lineBreak, appended to text: what GetRawTextStr gives.
  virtual void AppendRawLines(WideString& text, std::u16string_view lineBreak) const;
  // Written after every line, the last one included unless the loaded file ended without one.
  virtual std::u16string_view SaveLineBreak() const { return u"\r\n"; }

private:
  WideString JoinLines(std::u16string_view lineBreak, bool raw) const;
  TEasyUtf16Form SaveUtf16Form() const;
  WideString SaveText() const;

  int FUpdateCount = 0;
  TEasyTextEncoding FEncoding = teUtf8;
  TEasyTextEncoding FLoadedEncoding = teUtf8;
  bool FLoadedAsFallback = false;
  bool FLoadedAscii = true;
  bool FLoadedBigEndian = false; // the byte order and mark of a UTF-16 file, written back while it stays UTF-16
  bool FLoadedWithoutMark = false;
  bool FFinalLineBreak = true;
};
