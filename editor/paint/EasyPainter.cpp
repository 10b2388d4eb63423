// The painter's grid: metrics measured once per font or scheme, region records, and the conversions between
// text positions and pixels. A column is one cell of the grid, a wide character's column two (EasyCharCells),
// so a conversion counts the wide characters before the column, plus, under word wrap, one look-up in the
// wrap list.
#include "editor/paint/EasyPainter.h"

#include <algorithm>

#include "editor/paint/EasyCharCells.h"
#include "editor/control/EasyEditor.h"
#include "platform/core/Distribution.h"
#include "platform/qt/EasyFontManager.h"

namespace {

// Advance slots allocated at construction and again after each Refresh.
constexpr int kInitialAdvances = 512;

// Floor division, so that pixels left of an origin map to negative columns and rows.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

int GridCharWidth(int averageWidth, int distributionCode) {
  // Example: an average width of 8 gives 8 / 2 * 3 + 1 = 13 pixels per cell; any other
  // distribution keeps the average.
  if (distributionCode == DistributionJpn)
    return averageWidth / 2 * 3 + 1;
  return averageWidth;
}

TCustomPainterRecord& TCustomEasyPainter::AddRecord() {
  // CreateRecord is virtual, so the record has the painter's own record type; the list owns it,
  // and the returned reference stays valid until ClearRecords.
  FRecords.push_back(CreateRecord());
  return *FRecords.back();
}

// NeedAdvances reaches CharWidth and so measures the metrics, so the owner's font must be readable
// when the painter is built.
TEasyPainter::TEasyPainter(TCustomEasyEdit& owner) : TCustomEasyPainter(owner) { NeedAdvances(kInitialAdvances); }

// Metrics

void TEasyPainter::EnsureMetrics() {
  // A line height of 0 marks the metrics as unmeasured; Refresh resets it to force a new measure.
  if (FLineHeight > 0)
    return;
  const FontDescription& font = FOwner.Font();
  TEasyFontManager& fonts = EasyFontManager();
  const TEasyFontMetrics& metrics = fonts.GetFontMetrics(font);
  int height = metrics.Height;
  // A bold or italic variant used by the scheme can be taller than the plain font; every row must hold it.
  if (UseParserStyles())
    if (const TCustomEasyParser* parser = FOwner.Parser()) {
      // One slot per combination of the four style bits, so each distinct style is measured once;
      // the plain font's own style counts as already measured.
      bool seen[16] = {};
      seen[font.Style & 15] = true;
      for (int i = 0; i < parser->StyleCount(); ++i) {
        TColor color = clNoColor;
        TFontStyles style = 0;
        parser->GetTokenFont(i, color, style);
        if (seen[style & 15])
          continue;
        seen[style & 15] = true;
        FontDescription styled = font;
        styled.Style = style;
        height = std::max(height, fonts.GetFontMetrics(styled).Height);
      }
    }
  // Each metric is at least 1, so the divisions by CharWidth and LineHeight elsewhere never divide
  // by zero.
  FLineHeight = std::max(height, 1);
  FCharWidth = std::max(GridCharWidth(metrics.AveCharWidth, DistributionCode()), 1);
  FAscent = std::max(metrics.Ascent, 1);
}

int TEasyPainter::LineHeight() {
  EnsureMetrics();
  return FLineHeight;
}

int TEasyPainter::CharWidth() {
  EnsureMetrics();
  return FCharWidth;
}

int TEasyPainter::Ascent() {
  EnsureMetrics();
  return FAscent;
}

void TEasyPainter::Refresh() {
  FLineHeight = FCharWidth = FAscent = 0;
  FAdvances.clear();
  NeedAdvances(kInitialAdvances);
  // The wrap column count depends on CharWidth, so a wrap width already set is applied again with
  // the new metrics.
  if (FWrapWidth > 0)
    SetWrapWidth(FWrapWidth);
}

void TEasyPainter::NeedAdvances(int count) {
  if (count <= static_cast<int>(FAdvances.size()))
    return;
  // Every slot holds the grid width; growing refills the whole vector rather than appending.
  FAdvances.assign(static_cast<std::size_t>(count), CharWidth());
}

int TEasyPainter::ColumnToX(int column) {
  // EasyBeyondView passes through without being multiplied, so it keeps its meaning and cannot
  // overflow.
  return column == EasyBeyondView ? EasyBeyondView : column * CharWidth();
}

int TEasyPainter::TextWidth(std::u16string_view text) {
  // Counted in cells, so a wide character counts twice.
  return CellsBetween(text, 0, static_cast<int>(text.size())) * CharWidth();
}

std::u16string_view TEasyPainter::ColumnText(int line, WideString& expanded) const {
  const std::u16string_view raw = FOwner.Lines().GetRawView(line, expanded);
  // Only when the source keeps tabs and the line holds one is the line fetched again through Get
  // into Expanded; the returned view then lives only as long as the caller's string.
  if (!FOwner.EditSource().KeepsTabs() || raw.find(u'\t') == std::u16string_view::npos)
    return raw;
  expanded = FOwner.Lines().Get(line);
  return expanded;
}

TPoint TEasyPainter::CaretSize() {
  // Overwrite mode with eoOverwriteCaret gives a block one cell wide; otherwise a bar 2 pixels
  // wide.
  const bool block = TCustomEasyEdit::OverwriteFlag() && FOwner.HasOption(eoOverwriteCaret);
  return {block ? CharWidth() : 2, LineHeight()};
}

TPoint TEasyPainter::GridSize(const TRect& rect) {
  const int width = rect.Right - rect.Left;
  const int height = rect.Bottom - rect.Top;
  // Example: 100 x 40 with 8 x 16 cells gives 12 columns and 2 rows; a zero or negative extent
  // gives -1.
  return {width > 0 ? width / CharWidth() : -1, height > 0 ? height / LineHeight() : -1};
}

void TEasyPainter::SetWrapWidth(int width) {
  FWrapWidth = width;
  // Never below one column, even for a width narrower than a cell.
  FWrapColumns = std::max(width / CharWidth(), 1);
}

// Rows

bool TEasyPainter::Wrapping() const {
  // An empty wrap list means rows and lines coincide, even with wrapping switched on.
  return (FOwner.WordWrap() || FOwner.AlwaysWraps()) && FOwner.WrapList().Count() > 0;
}

bool TEasyPainter::WrapRowColumns(int line, int wrapRow, int& startCol, int& endCol) {
  startCol = 0;
  endCol = EasyBeyondView;
  if (!Wrapping())
    return wrapRow == 0;
  TEasyWrapList& rows = FOwner.WrapList();
  const int first = rows.FindRow({0, line}, false);
  if (first < 0)
    return wrapRow == 0; // not wrapped yet: one row
  // The code takes a line's wrap rows to be consecutive entries, so wrap row n sits n entries
  // after the first; an entry of another line means the line has fewer rows.
  const int index = first + wrapRow;
  if (index >= rows.Count() || rows.Row(index).Line != line)
    return false;
  startCol = rows.Row(index).StartCol;
  endCol = rows.Row(index).EndCol;
  return true;
}

int TEasyPainter::LineRowCount(int line) {
  if (!Wrapping())
    return 1;
  TEasyWrapList& rows = FOwner.WrapList();
  const int first = rows.FindRow({0, line}, false);
  if (first < 0)
    return 1;
  int last = first;
  // Walks forward while the entries still belong to the line.
  while (last + 1 < rows.Count() && rows.Row(last + 1).Line == line)
    ++last;
  return last - first + 1;
}

int TEasyPainter::RowOf(int line, int wrapRow) { return FOwner.LineToRow(line) + (Wrapping() ? wrapRow : 0); }

void TEasyPainter::LineAtRow(int row, int& line, int& wrapRow) {
  line = FOwner.RowToLine(std::max(row, 0));
  // The row's offset from the line's first row is its wrap row; a negative row is clamped to 0
  // first.
  wrapRow = Wrapping() ? std::max(row - FOwner.LineToRow(line), 0) : 0;
}

int TEasyPainter::LinesInRect(const TRect& rect, int line, int wrapRow, int& lastWrapRow) {
  lastWrapRow = EasyBeyondView;
  int rows = GridSize(rect).Y;
  const TEasyStrings& lines = FOwner.Lines();
  const int count = lines.GetCount();
  int last = line - 1;
  // Hidden lines take no rows; each following line starts at wrap row 0. Example: 5 rows, a first
  // line with 3 rows left and a next line of 4: 2 rows remain, the next needs 4, so it ends at
  // wrap row 1 and 2 lines are counted.
  for (int l = line; rows > 0 && l < count; ++l, wrapRow = 0) {
    if (!lines.IsLineVisible(l))
      continue;
    last = l;
    const int left = LineRowCount(l) - wrapRow;
    if (left > rows) {
      lastWrapRow = wrapRow + rows - 1;
      break;
    }
    rows -= left;
  }
  // Counts from the start line through the last visible one reached, hidden lines between
  // included; 0 when nothing fits.
  return std::max(last - line + 1, 0);
}

// Regions

void TEasyPainter::InitRecord(TCustomPainterRecord& record, const TRect& rect, const TRect& clip, int originX,
                              int originRow) {
  const int cw = CharWidth();
  const int lh = LineHeight();
  // The part of the region inside the update rectangle.
  const TRect area{std::max(rect.Left, clip.Left), std::max(rect.Top, clip.Top), std::min(rect.Right, clip.Right),
                   std::min(rect.Bottom, clip.Bottom)};
  record.TextRect = area;
  record.OriginX = originX;
  // First whole cell at or right of the clip, floored so a clip left of the origin gives a
  // negative column, then clamped to 0. Example: origin 40, clip left 45, cell 8: FloorDiv(5, 8) =
  // 0, so Rect starts at x 40.
  const int firstCol = std::max(FloorDiv(area.Left - originX, cw), 0);
  // Whole rows hidden above the clip; Rect starts at the top of the next one, so drawing begins on
  // a row boundary.
  const int rowsAbove = std::max((area.Top - rect.Top) / lh, 0);
  record.Rect = {originX + firstCol * cw, rect.Top + rowsAbove * lh, rect.Right, area.Bottom};
  record.BottomLimit = area.Bottom;
  const bool collapsing = FOwner.EditSource().HasOption(srAllowHiddenLines);
  // With hidden lines allowed and collapsed buttons painted, every column is kept in range.
  if (collapsing && (FOwner.CollapseOptions() & coPaintCollapsedButtons) != 0) {
    record.FirstCol = 0;
    record.LastCol = EasyBeyondView;
  } else {
    record.FirstCol = firstCol;
    // One past the cell under the right edge, so a partly visible cell is still painted.
    record.LastCol = std::max(FloorDiv(area.Right - originX, cw), 0) + 1;
  }
  LineAtRow(originRow + rowsAbove, record.FirstLine, record.FirstWrapRow);
  TCustomEasyEditSource& source = FOwner.EditSource();
  // These states are read here, once per region.
  FLiveSpell = source.IsLiveSpellActive();
  FLinksHighlighted = source.IsUrlHighlightActive();
}

// Conversions

TPoint TEasyPainter::TextToPixel(TPoint pos, int originRow, bool preferEnd) {
  int startCol = 0;
  int row = 0;
  // Under word wrap the wrap list's index is itself the row, and columns count from that row's
  // start column.
  const int index = Wrapping() ? FOwner.WrapList().FindRow(pos, preferEnd) : -1;
  if (index >= 0) {
    startCol = FOwner.WrapList().Row(index).StartCol;
    row = index;
  } else {
    row = FOwner.LineToRow(pos.Y);
  }
  int x = EasyBeyondView;
  if (pos.X != EasyBeyondView) {
    WideString expanded;
    const int cells =
        pos.X >= startCol ? CellsBetween(ColumnText(pos.Y, expanded), startCol, pos.X) : pos.X - startCol;
    x = ColumnToX(cells);
  }
  // Y is relative to the origin row's top, so rows above it come out negative.
  return {x, (row - originRow) * LineHeight()};
}

TPoint TEasyPainter::PixelToText(TPoint pixel, int originRow, int limit, bool round) {
  const int lh = LineHeight();
  int row = std::max(FloorDiv(pixel.Y, lh), 0);
  // Example: line height 16, limit 40, y 35: row 2 would end at 48, past 40, so row 1 is taken.
  // Row 0 is never stepped back.
  if (limit > 0 && row > 0 && (row + 1) * lh > limit)
    --row;
  int line = 0;
  int wrapRow = 0;
  LineAtRow(originRow + row, line, wrapRow);
  return {PixelToColumn(pixel.X, originRow + row, round), line};
}

int TEasyPainter::PixelToColumn(int x, int row, bool round) {
  int line = 0;
  int wrapRow = 0;
  LineAtRow(row, line, wrapRow);
  int startCol = 0;
  int endCol = EasyBeyondView;
  const bool hasRow = WrapRowColumns(line, wrapRow, startCol, endCol);
  // A row the line lacks is measured from column 0.
  if (!hasRow)
    startCol = 0;
  WideString expanded;
  const int column = ColumnAtX(ColumnText(line, expanded), startCol, x, CharWidth(), round);
  // A column past a row that continues on the next row stays at the row's end.
  if (hasRow && endCol != EasyBeyondView)
    return std::min(column, endCol);
  return column;
}
