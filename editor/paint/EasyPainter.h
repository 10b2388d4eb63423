// The text painter of an editor: the character grid's metrics, the conversions between text positions and
// pixels, and the drawing of one line's rows as runs of equal colour and font style. It draws on whatever
// canvas the editor hands it (window, off-screen picture, printer page).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "editor/control/EasyEditorTypes.h"
#include "platform/core/GraphicsTypes.h"
#include "platform/core/WideString.h"
#include "text/base/EasyTypes.h"

class Canvas;
class TCustomEasyEdit;

// A pixel or column "beyond the view": conversions keep it as it is.
inline constexpr int EasyBeyondView = 0x7FFFFFFF;

// One painted region: the whole text area, or one page of a paged view.
struct TCustomPainterRecord {
  virtual ~TCustomPainterRecord() = default;

  // The region snapped to the character grid; rows are painted from its top.
  TRect Rect;
  // What drawing is clipped to: the region's text area within the update rectangle.
  TRect TextRect;
  TRect PageRect;
  // The line at the region's top and its wrap row (0: the line's first row).
  int FirstLine = 0;
  int FirstWrapRow = 0;
  // Columns of a row that can be seen; LastCol may be EasyBeyondView.
  int FirstCol = 0;
  int LastCol = 0;
  int PageIndex = 0;
  // x of column 0 of every row.
  int OriginX = 0;
  // Rows starting at or below this y are not painted.
  int BottomLimit = 0;
};

struct TSimplePainterRecord : TCustomPainterRecord {};

// The colours and font style a style number is drawn with.
struct TEasyStyleColors {
  TColor Color = clNoColor;
  TColor BackColor = clNoColor;
  TFontStyles FontStyle = 0;
};

// Character width of the grid from a font's average width: in the Japanese edition a cell is wide enough
// for half a double-width character, so that one fits two cells.
int GridCharWidth(int averageWidth, int distributionCode);

// The base painter: every operation virtual, most of them empty, so an editor may supply another painter.
class TCustomEasyPainter {
public:
  explicit TCustomEasyPainter(TCustomEasyEdit& owner) : FOwner(owner) {}
  TCustomEasyPainter(const TCustomEasyPainter&) = delete;
  TCustomEasyPainter& operator=(const TCustomEasyPainter&) = delete;
  virtual ~TCustomEasyPainter() = default;

  TCustomEasyEdit& Owner() const { return FOwner; }

  // Set by the editor before each paint. The window canvas receives the finished rows of a transparent paint
  // and the bookmark marks; null means the canvas itself.
  Canvas* GetCanvas() const { return FCanvas; }
  void SetCanvas(Canvas* value) { FCanvas = value; }
  Canvas* WindowCanvas() const { return FWindowCanvas ? FWindowCanvas : FCanvas; }
  void SetWindowCanvas(Canvas* value) { FWindowCanvas = value; }
  // Set while a background picture lies under the text (the canvas is then the off-screen bitmap).
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value) { FTransparent = value; }
  bool UseParserStyles() const { return FUseParserStyles; }
  void SetUseParserStyles(bool value) { FUseParserStyles = value; }

  // The region records of the current paint, owned.
  const std::vector<std::unique_ptr<TCustomPainterRecord>>& Records() const { return FRecords; }
  void ClearRecords() { FRecords.clear(); }
  // A new record of the painter's record class, added to the list.
  TCustomPainterRecord& AddRecord();

  virtual void NeedAdvances(int /*count*/) {}
  virtual void FreeAdvances() {}
  virtual TEasyStyleColors GetStyleColors(int /*style*/) { return {}; }
  virtual std::unique_ptr<TCustomPainterRecord> CreateRecord() const {
    return std::make_unique<TCustomPainterRecord>();
  }
  // Lines from (Line, WrapRow) on that fit into Rect; LastWrapRow receives the wrap row at which the last
  // one ends, EasyBeyondView when it ends with its line.
  virtual int LinesInRect(const TRect& /*rect*/, int /*line*/, int /*wrapRow*/, int& lastWrapRow) {
    lastWrapRow = EasyBeyondView;
    return 0;
  }
  // Whole columns (X) and rows (Y) in a rectangle; -1 for an empty extent.
  virtual TPoint GridSize(const TRect& /*rect*/) { return {-1, -1}; }
  virtual void SetWrapWidth(int /*width*/) {}
  // Prepares a region: Rect is the region's text area, Clip the update rectangle, OriginX the x of column 0
  // and OriginRow the row (visible line, or wrap row under word wrap) shown at Rect's top.
  virtual void InitRecord(TCustomPainterRecord& /*record*/, const TRect& /*rect*/, const TRect& /*clip*/,
                          int /*originX*/, int /*originRow*/) {}
  // Paints a line's rows from FirstWrapRow down, Rect.Left being the x of the row's first column and
  // Rect.Top the first row's top. Text is the line as measured and styled (tabs expanded, padded with one
  // space per mark shown after it), Display what is drawn (empty: Text); EolMark: Text ends with the
  // end-of-line mark's space. Answers the height painted.
  virtual int PaintLine(TCustomPainterRecord& /*record*/, int /*line*/, int /*firstWrapRow*/, bool /*eolMark*/,
                        const TRect& /*rect*/, const WideString& /*display*/, const WideString& /*text*/) {
    return 0;
  }
  virtual int LineHeight() { return 1; }
  virtual int CharWidth() { return 1; }
  virtual int Ascent() { return 1; }
  virtual int ColumnToX(int column) { return column; }
  // Width (X) and height (Y) of the caret.
  virtual TPoint CaretSize() { return {2, 1}; }
  // The font or the scheme changed: metrics are measured again on next use.
  virtual void Refresh() {}
  // Characters that fit into the wrap width.
  virtual int WrapColumns() { return 1; }
  // Pixel offset of a text position from the origin row's top-left; EasyBeyondView stays.
  virtual TPoint TextToPixel(TPoint pos, int /*originRow*/, bool /*preferEnd*/) { return pos; }
  // Text position under a pixel offset from the origin row; a row that would end below Limit (when above 0)
  // counts as the one before.
  virtual TPoint PixelToText(TPoint pixel, int /*originRow*/, int /*limit*/, bool /*round*/) { return pixel; }
  // The text column under pixel X on a row (Row counted as in OriginRow).
  virtual int PixelToColumn(int x, int /*row*/, bool /*round*/) { return x; }
  virtual int TextWidth(std::u16string_view text) { return static_cast<int>(text.size()); }
  virtual int RowHeight(int /*line*/) { return LineHeight(); }

protected:
  TCustomEasyEdit& FOwner;

private:
  Canvas* FCanvas = nullptr;
  Canvas* FWindowCanvas = nullptr;
  bool FTransparent = false;
  bool FUseParserStyles = true;
  std::vector<std::unique_ptr<TCustomPainterRecord>> FRecords;
};

// The working painter: a fixed grid of one cell per UTF-16 unit (two for a wide character) and one line height
// per row.
class TEasyPainter : public TCustomEasyPainter {
public:
  explicit TEasyPainter(TCustomEasyEdit& owner);

  void NeedAdvances(int count) override;
  void FreeAdvances() override { FAdvances.clear(); FAdvances.shrink_to_fit(); }
  std::span<const int> Advances() const { return FAdvances; }
  TEasyStyleColors GetStyleColors(int style) override;
  std::unique_ptr<TCustomPainterRecord> CreateRecord() const override {
    return std::make_unique<TSimplePainterRecord>();
  }
  int LinesInRect(const TRect& rect, int line, int wrapRow, int& lastWrapRow) override;
  TPoint GridSize(const TRect& rect) override;
  void SetWrapWidth(int width) override;
  int WrapWidth() const { return FWrapWidth; }
  void InitRecord(TCustomPainterRecord& record, const TRect& rect, const TRect& clip, int originX,
                  int originRow) override;
  int PaintLine(TCustomPainterRecord& record, int line, int firstWrapRow, bool eolMark, const TRect& rect,
                const WideString& display, const WideString& text) override;
  // The line as the source shows it (tabs expanded), without marks.
  int PaintLine(TCustomPainterRecord& record, int line, int firstWrapRow, const TRect& rect);
  int LineHeight() override;
  int CharWidth() override;
  int Ascent() override;
  int ColumnToX(int column) override;
  TPoint CaretSize() override;
  void Refresh() override;
  int WrapColumns() override { return FWrapColumns; }
  TPoint TextToPixel(TPoint pos, int originRow, bool preferEnd) override;
  TPoint PixelToText(TPoint pixel, int originRow, int limit, bool round) override;
  int PixelToColumn(int x, int row, bool round) override;
  int TextWidth(std::u16string_view text) override;

  // The number of rows of a line: its wrap rows under word wrap, else 1.
  int LineRowCount(int line);
  // The row of a line's wrap row, and the line and wrap row at a row.
  int RowOf(int line, int wrapRow);
  void LineAtRow(int row, int& line, int& wrapRow);

private:
  struct TLinePaint;
  struct TRowSpan;

  void EnsureMetrics();
  bool Wrapping() const;
  // The line as columns count it: kept tabs expanded (into Expanded, which the view then refers to).
  std::u16string_view ColumnText(int line, WideString& expanded) const;
  // Start and end column of a line's wrap row; false when the line has no such row.
  bool WrapRowColumns(int line, int wrapRow, int& startCol, int& endCol);
  // WithMarks: the texts may carry formatting marks and the collapsed-block mark.
  int PaintLineTexts(TCustomPainterRecord& record, int line, int firstWrapRow, bool eolMark, const TRect& rect,
                     const WideString& display, const WideString& text, bool withMarks);
  void PrepareLine(TLinePaint& paint, int line, bool eolMark, const WideString& display, const WideString& text,
                   bool withMarks);
  int PaintRow(TCustomPainterRecord& record, TLinePaint& paint, const TRowSpan& row);
  void PaintRuns(TLinePaint& paint, const TRowSpan& row, int firstCol, int lastCol, bool transparent);
  // Flags: which of selection, search match, formatting mark and collapsed-block mark the run is.
  void PaintRun(TLinePaint& paint, const TRowSpan& row, int start, int end, int style, unsigned flags,
                bool transparent);
  void FillAfterText(TLinePaint& paint, const TRowSpan& row, int textEndCol, bool transparent);
  void DrawRowLines(TLinePaint& paint, const TRowSpan& row, bool highlighted, int firstCol, int lastCol);
  void DrawBookmarks(TLinePaint& paint, const TRowSpan& row);

  int FLineHeight = 0;
  int FCharWidth = 0;
  int FAscent = 0;
  std::vector<int> FAdvances;
  int FWrapWidth = 0;
  int FWrapColumns = 1;
  // Copied from the source at the start of every line.
  bool FLiveSpell = false;
  bool FLinksHighlighted = false;
};
