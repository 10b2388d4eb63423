// Short formatted texts of the pop-up help (completion items, hint lines) turned into chains of measured
// runs, and drawn from those chains without measuring again.
#pragma once

#include <QRect>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/core/GraphicsTypes.h"
#include "platform/core/WideString.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/FontDescription.h"
#include "text/richtext/EasyRtfImporter.h"

// One measured run, or the head of a chain: the head carries the line's totals (summed width, largest
// height), the item's Data, and no text.
struct TEasyRtfInfo {
  int Width = 0;
  int Height = 0;
  TColor Color = clNoColor;
  TFontStyles Style = 0;
  WideString Text;
  int Data = 0;
  TEasyRtfInfo* Next = nullptr;
};

// A font of a run: runs with the same name, size, style and colour share one.
struct TEasyRtfFont {
  FontDescription Description;
  TColor Color = clNoColor;
};

class TEasyRtfFontManager {
public:
  const TEasyRtfFont& GetFont(const WideString& name, int pixelSize, TFontStyles style, TColor color);
  int Count() const { return static_cast<int>(FFonts.size()); }

private:
  std::map<std::tuple<WideString, int, TFontStyles, TColor>, TEasyRtfFont> FFonts;
};

class TEasyRtfPainter {
public:
  TEasyRtfPainter();
  TEasyRtfPainter(const TEasyRtfPainter&) = delete;
  TEasyRtfPainter& operator=(const TEasyRtfPainter&) = delete;

  // Reads Text (RTF or plain; a "|" is always a run of its own) into a new chain, kept until Clear. What
  // the reader cannot make sense of ends the chain there.
  TEasyRtfInfo* ParseText(const WideString& text);
  // Draws the chain top-aligned from Rect's left edge in the canvas's font face and size, each run in its
  // own style and (unless Selected) colour. With images the row keeps a cell of Rect's height for the image
  // between two 2-pixel strips; Fill fills the row first.
  void PaintLine(Canvas& canvas, QRect rect, bool hasImages, bool selected, bool fill, const TEasyRtfInfo* head) const;
  // Frees every chain; fonts stay.
  void Clear();
  void SetDefaultFont(const FontDescription& font);
  const TEasyRtfFontManager& FontManager() const { return FFonts; }

private:
  void AddRun(const WideString& text, const TCustomEasyEditorAttributes& attributes);

  std::vector<std::unique_ptr<TEasyRtfInfo>> FRecords; // every head and run, so chains free without recursion
  std::vector<TEasyRtfInfo*> FHeads;
  TEasyRtfImporter FImporter;
  TEasyRtfFontManager FFonts;
  FontDescription FDefaultFont;
  int FDefaultPoints = 0;
  TEasyRtfInfo* FHead = nullptr;
  TEasyRtfInfo* FLast = nullptr;
};

// Lines up the second column of list items: measures every item's columns (a "|" run ends a column; with
// images the last column also holds the image cell), widens each item's first "|" run so that the text
// after it starts at the widest first column, and returns the preferred width (all columns, at most 300).
int LayoutRtfColumns(const std::vector<TEasyRtfInfo*>& heads, bool hasImages);
