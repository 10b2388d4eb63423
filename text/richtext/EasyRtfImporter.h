// The RTF reader: a practical subset of RTF (groups, font and colour tables, character and paragraph
// formatting, simple tables, hyperlink fields, Unicode and hexadecimal characters, pictures) reported as
// runs, paragraph breaks, table rows and pictures. Everything else is skipped, never rejected.
//
// The texts come from data files and are treated as outside input: numbers are range checked, tables and
// nesting are bounded, and no input makes the reader read out of range or run longer than linearly.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WideString.h"
#include "text/richtext/EasyImporter.h"
#include "text/richtext/EasyRtfParser.h"

enum class TEasyRtfPictureKind { Bitmap, DeviceIndependentBitmap, EnhancedMetafile, WindowsMetafile };

// Builds a graphic from a picture's bytes; nullptr when the data is not a picture of that kind. The
// platform supplies it; without one, pictures are skipped.
using TEasyRtfPictureLoader =
    std::function<std::unique_ptr<TEasyGraphic>(TEasyRtfPictureKind kind, const std::string& data, int mappingMode)>;

// More open groups than this are read, but their settings fall to the innermost kept group.
inline constexpr int MaxRtfGroupDepth = 256;
// Font numbers at or above this are appended instead of being stored at their number.
inline constexpr int MaxRtfFonts = 1024;
// Font sizes in points are cut to this.
inline constexpr int MaxRtfFontSize = 1638;

class TEasyRtfImporter : public TCustomEasyImporterEx {
public:
  explicit TEasyRtfImporter(const TEasyTextFont* defaultFont = nullptr);
  ~TEasyRtfImporter() override;

  // True when the text starts with "{\rtf".
  static bool CanImport(std::u16string_view text);
  // Reads the whole text and reports it through OnText. A picture whose data the loader refuses raises
  // EEasyError "Bitmap image is not valid" or "Metafile is not valid"; what was reported before stands.
  void Import(std::u16string_view text);

  TEasyRtfPictureLoader OnLoadPicture;

  // The tables as read by the last import: font names with their charsets, colours.
  struct TFontEntry {
    WideString Name;
    std::uint8_t Charset = 0;
  };
  const std::vector<TFontEntry>& Fonts() const { return FFonts; }
  const std::vector<TColor>& Colors() const { return FColors; }

private:
  struct TToken {
    int Kind = -1;
    WideString Text;
  };

  // The next token, the one handed back first; Kind -1 at the end.
  TToken NextToken();
  TToken PeekToken();
  void HandBack(TToken token);
  // Calls onToken(token, depth) for every control word and text of the rest of the current group, depth
  // counting the groups nested inside it; the group's closing brace is handed back for the caller.
  template <class OnToken>
  void ForEachTokenOfGroup(OnToken&& onToken);

  void HandleControlWord(const WideString& word, int previousKind);
  void ApplyWord(int word, int parameter, bool hasParameter, int previousKind);
  void AddText(const WideString& text);
  void BuildAttributes();
  void FlushParagraph();
  void SkipGroup();
  void ReadField();
  void ReadFontTable();
  void ReadColorTable();
  void ReadHexChars(const WideString& first);
  void ReadUnicodeChar(int code);
  void ReadPicture();
  void NoteFieldInstruction(int lastWordKind, const WideString& text);

  TEasyRtfRecord* Top();
  TCustomEasyTableRow* CurrentRow();
  TCustomEasyTableDataCell* CurrentCellDefinition();
  void SetFrameSide(TEasyTableFrames side, bool cell);
  TColor ColorEntry(int index, TColor fallback) const;

  TEasyRtfParser FParser;
  std::vector<WideString> FLines;
  std::vector<TFontEntry> FFonts;
  std::vector<TColor> FColors;
  WideString FFieldHyperlink;
  WideString FFieldPictureName;
  std::vector<TToken> FHeldTokens;
  int FLastLine = -1;
  int FExtraDepth = 0; // groups open beyond MaxRtfGroupDepth
  bool FSkipText = false;
  bool FParagraphPending = false;
  bool FAtStart = true;
  bool FStartParagraphChanged = false;
};
