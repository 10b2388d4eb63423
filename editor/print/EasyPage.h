// One page of a paged view: its paper, margins, header and footer, and where the layout put it (its pixel
// band and the lines and wrap rows it holds).
#pragma once

#include <cstdint>
#include <memory>

#include "editor/print/EasyHeader.h"
#include "platform/core/WideString.h"
#include "text/settings/EasyPersistent.h"
#include "text/base/EasyTypes.h"

class Canvas;
class TEasyPages;
class TEasyRegExpr;

enum TEasyPageSize : std::uint8_t {
  psLetter,
  psLegal,
  psExecutive,
  psA3,
  psA4,
  psA5,
  psEnvelope10,
  psEnvelopeDL,
  psEnvelopeC5,
  psEnvelopeMonarch,
  psOther
};

enum TEasyPageOrientation : std::uint8_t { pgPortrait, pgLandscape };

// Width and height of a paper size in millimetres (psOther: A4's).
struct TEasyPaperSize {
  int Width = 0;
  int Height = 0;
};
TEasyPaperSize PaperSize(TEasyPageSize size);

// Millimetres to pixels at a resolution, as MulDiv(mm x 10, pixels per inch, 254).
int MillimetresToPixels(int millimetres, int pixelsPerInch);

// The last line or wrap row of a page that ends with the text's last line; also "to the end".
inline constexpr int EasyPageEnd = 0x7FFFFFFF;

// Where the layout put a page: Top is pixels from the top of the whole layout; the page holds the rows from
// (FirstLine, FirstWrapRow) to (LastLine, LastWrapRow), LastWrapRow EasyPageEnd when its last line ends on it.
struct TEasyPageLayout {
  int Top = 0;
  int Height = 0;
  int FirstLine = 0;
  int FirstWrapRow = 0;
  int LastLine = EasyPageEnd;
  int LastWrapRow = EasyPageEnd;
  friend bool operator==(const TEasyPageLayout&, const TEasyPageLayout&) = default;
};

class TEasyPage : public TEasyPersistent {
public:
  // A page outside a collection only keeps its values.
  explicit TEasyPage(TEasyPages* collection = nullptr);
  TEasyPage(const TEasyPage&) = delete;
  TEasyPage& operator=(const TEasyPage&) = delete;
  ~TEasyPage() override;

  // Paper in millimetres; setting either makes PageSize psOther.
  int PageWidth() const { return FPageWidth; }
  void SetPageWidth(int value);
  int PageHeight() const { return FPageHeight; }
  void SetPageHeight(int value);
  // A new size takes its width and height from the paper table.
  TEasyPageSize PageSize() const { return FPageSize; }
  void SetPageSize(TEasyPageSize value);
  TEasyPageOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TEasyPageOrientation value);

  // Pixels between the paper's edges and the text; at least 0.
  int LeftIndent() const { return FLeftIndent; }
  void SetLeftIndent(int value);
  int TopIndent() const { return FTopIndent; }
  void SetTopIndent(int value);
  int RightIndent() const { return FRightIndent; }
  void SetRightIndent(int value);
  int BottomIndent() const { return FBottomIndent; }
  void SetBottomIndent(int value);
  // Space left of the paper, and above it (the gap between pages), in page layout; at least 0.
  int LeftGutterWidth() const { return FLeftGutterWidth; }
  void SetLeftGutterWidth(int value);
  int TopGutterHeight() const { return FTopGutterHeight; }
  void SetTopGutterHeight(int value);

  TEasyHeader& Header() { return FHeader; }
  const TEasyHeader& Header() const { return FHeader; }
  void SetHeader(const TEasyHeader& value) { FHeader.Assign(value); }
  TEasyHeader& Footer() { return FFooter; }
  const TEasyHeader& Footer() const { return FFooter; }
  void SetFooter(const TEasyHeader& value) { FFooter.Assign(value); }
  bool PaintHeader() const { return FPaintHeader; }
  void SetPaintHeader(bool value);
  bool PaintFooter() const { return FPaintFooter; }
  void SetPaintFooter(bool value);

  // The paper on the screen, exchanged in landscape.
  int PixelWidth() const;
  int PixelHeight() const;

  // Copies paper, orientation, indents, gutters, header and footer (not PaintHeader or PaintFooter) and
  // tells the collection once.
  void Assign(const TEasyPage& source);
  // Changes between the two are told to the collection once, at the end; they nest.
  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();

  TEasyPages* Collection() const { return FCollection; }
  // The page's place in its collection; 0 outside one.
  int Index() const { return FIndex; }
  const TEasyPageLayout& Layout() const { return FLayout; }

  // Text with the macros expanded for this page.
  WideString ExpandMacros(const WideString& text);
  // Draws the header and the footer that are switched on, between the paper's edges and its text rectangle.
  void PaintHeaderAndFooter(Canvas& canvas, const TRect& paper, const TRect& text);

  // The client y of the page's first line as last computed for a top line; false when none is kept for it.
  bool CachedFirstLineY(int topLine, int& y) const;
  void CacheFirstLineY(int topLine, int y);
  void DropCachedY() { FCachedTopLine = -1; }

  // PageWidth, PageHeight, PageSize, Orientation, the indents, the gutters, Header, Footer, PaintHeader,
  // PaintFooter. The paper is always stored, its size last, so it wins over the sizes read before it.
  void GetProperties(TEasyPropertyList& list) override;

private:
  friend class TEasyPages;

  void StoreInt(int& field, int value);
  // A value that decides the layout changed.
  void Changed();
  // Only the header or the footer changed.
  void Repaint();

  TEasyPages* FCollection;
  int FIndex = 0;
  int FPageWidth;
  int FPageHeight;
  TEasyPageSize FPageSize = psLetter;
  TEasyPageOrientation FOrientation = pgPortrait;
  int FLeftIndent = 24;
  int FTopIndent = 24;
  int FRightIndent = 24;
  int FBottomIndent = 24;
  int FLeftGutterWidth = 64;
  int FTopGutterHeight = 24;
  TEasyHeader FHeader;
  TEasyHeader FFooter;
  bool FPaintHeader = true;
  bool FPaintFooter = true;

  TEasyPageLayout FLayout;
  int FLockCount = 0;
  bool FChangedWhileLocked = false;
  bool FRepaintWhileLocked = false;
  int FCachedTopLine = -1;
  int FCachedY = 0;
  std::unique_ptr<TEasyRegExpr> FMacroMask;
};
