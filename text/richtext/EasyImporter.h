// What a reader of formatted text reports, and the state that every such reader keeps while it reads:
// the open groups, the current character and paragraph attributes, the default font and the table.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/GraphicsTypes.h"
#include "platform/core/WideString.h"
#include "text/richtext/EasyRichTable.h"
#include "text/richtext/EasyRichText.h"

class TCustomEasyImporter;

// A run (Text with Attributes), a paragraph break (CR LF with Paragraph), the first paragraph's attributes
// (empty Text with Paragraph), a table start (no text, the first row as Paragraph), a row end (CR LF with
// the row) or a picture (Object only). What is passed lives only for the call: the receiver copies it.
using TEasyImportTextEvent =
    std::function<void(TCustomEasyImporter& sender, const WideString& text, TCustomEasyEditorObject* object,
                       TCustomEasyParagraph* paragraph, TCustomEasyEditorAttributes* attributes)>;
using TEasyImportProgressEvent = std::function<void(TCustomEasyImporter& sender, int position, int maximum)>;

class TCustomEasyImporter {
public:
  virtual ~TCustomEasyImporter() = default;

  TEasyImportTextEvent OnText;
  TEasyImportProgressEvent OnProgress;

protected:
  void DoText(const WideString& text, TCustomEasyEditorObject* object, TCustomEasyParagraph* paragraph,
              TCustomEasyEditorAttributes* attributes) {
    if (OnText)
      OnText(*this, text, object, paragraph, attributes);
  }
  void DoProgress(int position, int maximum) {
    if (OnProgress)
      OnProgress(*this, position, maximum);
  }
};

// One open group: what it set, each field "not set" until a control word sets it.
struct TEasyRtfRecord {
  int Id = -1;
  TFontStyles StyleOn = 0;
  TFontStyles StyleOff = 0;
  TColor Color = clNoColor;
  int Size = -1;
  TColor Background = clNoColor;
  bool BackgroundSet = false;
  bool StyleSet = false;
  WideString FontName;
  std::uint8_t Charset = 0;
  bool ScriptSet = false;
  TEasyScriptPosition ScriptPosition = spNormal;
  WideString Hyperlink;
};

class TCustomEasyImporterEx : public TCustomEasyImporter {
public:
  // Without a font the default is "Times New Roman", 10 points.
  explicit TCustomEasyImporterEx(const TEasyTextFont* defaultFont = nullptr);

  const TEasyTextFont& DefaultFont() const { return FDefaultFont; }
  void SetDefaultFont(const TEasyTextFont& font) { FDefaultFont = font; }

protected:
  // Every open group, outermost first.
  std::vector<TEasyRtfRecord> FGroups;
  TCustomEasyEditorAttributes FAttributes;
  TCustomEasyParagraph FParagraph;
  TEasyTextFont FDefaultFont;
  TCustomEasyTable FTable;

  // Table state.
  bool FInTable = false;
  bool FLastBorderIsCell = false;
  int FCellDefinitions = 0;
  int FCellIndex = 0;
  int FLastCellRight = 0; // pixels
  TEasyTableFrames FRowFrame = 0;
  TEasyTableFrames FCellFrame = 0;
  TEasyTableFrames FLastRowSide = 0;
  TEasyTableFrames FLastCellSide = 0;
};
