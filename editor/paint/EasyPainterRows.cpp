// Painting one line: its rows, the runs of equal colour inside a row, what lies right of the text, and the
// marks drawn over a row. Only the columns that can be seen are styled and drawn, so the cost of a row follows
// the window's width (plus one walk over a line that keeps tab characters).
#include <algorithm>
#include <cstdint>

#include "editor/paint/EasyCharCells.h"
#include "editor/paint/EasyDrawing.h"
#include "editor/control/EasyEditor.h"
#include "editor/paint/EasyPainter.h"
#include "platform/qt/SystemColors.h"

namespace {

constexpr int kLinkStyle = 0x7FF7;
constexpr int kLinkStyleWithoutParser = 8;
constexpr int kMisspeltFirst = 0x7FFF;
constexpr int kMisspeltUnstyled = 0xFFFE;
// The colour of the editor's font; the editor's font description carries none.
constexpr TColor kFontColor = clWindowText;

enum TRunFlag : std::uint8_t {
  rfSelected = 1,
  rfSearchMatch = 2,
  rfFormatMark = 4,
  rfCollapsedMark = 8,
  rfBracket = 16, // a highlighted bracket, framed
};

struct TRunKey {
  int Style = EasyNoStyle;
  std::uint8_t Flags = 0;
  bool operator==(const TRunKey&) const = default;
};

bool InRange(int column, int first, int last) { return column >= first && column < last; }

// x of a column of a row whose columns Text measures (wide characters two cells), EasyBeyondView staying
// beyond Limit.
int ColumnX(std::u16string_view text, int left, int column, int startCol, int charWidth, int limit) {
  if (column == EasyBeyondView)
    return limit;
  const long long cells = column >= startCol ? CellsBetween(text, startCol, column) : column - startCol;
  const long long x = left + cells * charWidth;
  return static_cast<int>(std::clamp<long long>(x, -EasyBeyondView, limit));
}

// The column shown at a cell offset of a row; a wide character cut by the offset counts as shown.
int ColumnAtCell(std::u16string_view text, int startCol, int cell) {
  if (cell == EasyBeyondView)
    return EasyBeyondView;
  return ColumnAtX(text, startCol, cell, 1, false);
}

// The columns [First, First + Count) of a line that keeps tab characters, each mapped to the index of the
// character drawn there; columns past the text map to the text's length.
void MapColumns(std::u16string_view raw, const TTabStopList& tabs, int first, int count, std::vector<int>& out) {
  out.assign(static_cast<std::size_t>(count), static_cast<int>(raw.size()));
  const int last = first + count;
  int column = 0;
  for (std::size_t k = 0; k < raw.size() && column < last; ++k) {
    const int next = raw[k] == u'\t' ? tabs.GetTabPos(column) : column + 1;
    for (int c = std::max(column, first); c < std::min(next, last); ++c)
      out[static_cast<std::size_t>(c - first)] = static_cast<int>(k);
    column = next;
  }
}

// The [first, last) columns a selection covers on a line; false when it covers none. A block covers its
// right edge column unless reduced.
bool SelectionColumns(const TEasySelection& s, int line, int& first, int& last, bool reducedBlock = true) {
  if (s.Mode == smBlock) {
    if (line < std::min(s.Start.Y, s.End.Y) || line > std::max(s.Start.Y, s.End.Y))
      return false;
    first = std::min(s.Start.X, s.End.X);
    last = std::max(s.Start.X, s.End.X) + (reducedBlock ? 0 : 1);
    return first < last;
  }
  if (s.Mode != smStream || line < s.Start.Y || line > s.End.Y)
    return false;
  first = line == s.Start.Y ? s.Start.X : 0;
  last = line == s.End.Y ? s.End.X : EasyBeyondView;
  return first < last;
}

void Fill(Canvas& canvas, int left, int top, int right, int bottom, TColor color) {
  if (left >= right || top >= bottom)
    return;
  canvas.SetBrush(ColorToQColor(color));
  canvas.FillRect(RectFromEdges(left, top, right, bottom));
}

} // namespace

struct TEasyPainter::TLinePaint {
  Canvas* Target = nullptr;
  TCustomPainterRecord* Record = nullptr;
  int Line = 0;
  const WideString* Text = nullptr;
  const WideString* Display = nullptr;
  int TextLength = 0;
  std::u16string_view Raw; // the line as stored, in RawScratch where it is not kept in UTF-16
  WideString RawScratch;
  std::span<const std::uint16_t> Styles;
  bool MapTabs = false;
  std::vector<int> CharAt; // for MapTabs: the character of each visible column of the current row
  int CharAtFirst = 0;
  // The cells from the start of the row being painted to column CellsColumn: runs are painted left to right,
  // so each run's x follows from the one before without walking the row again.
  int CellsRowStart = -1;
  int CellsColumn = 0;
  int Cells = 0;
  int MarkStart = -1;
  int MarkEnd = -1;
  bool HasFormatMarks = false;
  TColor LineColor = clNoColor;
  TColor LineBackColor = clNoColor;
  TColor EditorBack = clWindow;
  bool Focused = false;
  TEasySelectionColors SelColors{};
  bool HasSelection = false;
  int SelStart = 0;
  int SelEnd = 0;
  bool HasMatch = false;
  int MatchStart = 0;
  int MatchEnd = 0;
  bool Highlighted = false; // the caret's line, marked with the divider's brush and pen
  bool HasBracket = false;  // a highlighted bracket stands on the line
  bool GlyphsOnly = false;  // runs are drawn again without their cells, hooks and marks
};

struct TEasyPainter::TRowSpan {
  int StartCol = 0;
  int EndCol = EasyBeyondView;
  int Left = 0;
  int Top = 0;
  bool First = true;
  bool Last = true;
};

// Style colours

TEasyStyleColors TEasyPainter::GetStyleColors(int style) {
  TEasyStyleColors colors;
  const TColor editorBack = FOwner.EffectiveColor();
  const TCustomEasyParser* parser = UseParserStyles() ? FOwner.Parser() : nullptr;
  // Link characters marked with the fixed link style are drawn as links even when the scheme has no style
  // of its own for them.
  const bool link = style == kLinkStyle || (!parser && style == kLinkStyleWithoutParser && FLinksHighlighted);
  if (parser && !(link && style >= parser->StyleCount())) {
    colors.BackColor = parser->GetTokenBackColor(style);
    if (colors.BackColor == FOwner.Color() || colors.BackColor == clNoColor)
      colors.BackColor = editorBack;
    parser->GetTokenFont(style, colors.Color, colors.FontStyle);
    if (colors.Color == clNoColor)
      colors.Color = kFontColor;
  } else {
    colors.BackColor = editorBack;
    colors.Color = kFontColor;
    colors.FontStyle = FOwner.Font().Style;
    if (link) {
      colors.Color = FOwner.Colors().HyperStringColor();
      colors.FontStyle |= fsUnderline;
    }
  }
  if (FOwner.View().Monochrome()) {
    colors.Color = clBlack;
    colors.BackColor = clWhite;
  }
  return colors;
}

// Lines

int TEasyPainter::PaintLine(TCustomPainterRecord& record, int line, int firstWrapRow, bool eolMark,
                            const TRect& rect, const WideString& display, const WideString& text) {
  return PaintLineTexts(record, line, firstWrapRow, eolMark, rect, display, text, true);
}

int TEasyPainter::PaintLine(TCustomPainterRecord& record, int line, int firstWrapRow, const TRect& rect) {
  const WideString text = FOwner.Lines().Get(line);
  return PaintLineTexts(record, line, firstWrapRow, false, rect, text, text, false);
}

int TEasyPainter::PaintLineTexts(TCustomPainterRecord& record, int line, int firstWrapRow, bool eolMark,
                                 const TRect& rect, const WideString& display, const WideString& text,
                                 bool withMarks) {
  if (!GetCanvas())
    return 0;
  TLinePaint paint;
  paint.Record = &record;
  PrepareLine(paint, line, eolMark, display, text, withMarks);
  Canvas& canvas = *paint.Target;
  const Canvas::State saved = canvas.CurrentState();
  const int rows = LineRowCount(line);
  int height = 0;
  for (int wrapRow = firstWrapRow; wrapRow < rows; ++wrapRow) {
    TRowSpan row;
    row.Left = rect.Left;
    row.Top = rect.Top + height;
    row.First = wrapRow == 0;
    row.Last = wrapRow == rows - 1;
    if (row.Top >= record.BottomLimit || !WrapRowColumns(line, wrapRow, row.StartCol, row.EndCol))
      break;
    height += PaintRow(record, paint, row);
  }
  canvas.SetFont(saved.Font);
  canvas.SetTextColor(saved.TextColor);
  canvas.SetBackgroundColor(saved.BackgroundColor);
  canvas.SetBackgroundMode(saved.BackgroundMode);
  canvas.SetBrush(saved.BrushColor, saved.BrushStyle);
  canvas.SetPen(saved.PenColor, saved.PenWidth, saved.PenStyle);
  return height;
}

void TEasyPainter::PrepareLine(TLinePaint& paint, int line, bool eolMark, const WideString& display,
                               const WideString& text, bool withMarks) {
  TCustomEasyEditSource& source = FOwner.EditSource();
  source.ParseToLine(line);
  const TEasyStrings& lines = source.Lines();
  paint.Target = GetCanvas();
  paint.Line = line;
  paint.Text = &text;
  paint.Display = display.empty() ? &text : &display;
  paint.TextLength = static_cast<int>(paint.Display->size());
  paint.Raw = lines.GetRawView(line, paint.RawScratch);
  paint.Styles = lines.GetLineStyles(line);
  paint.MapTabs = source.KeepsTabs() && paint.Raw.find(u'\t') != std::u16string_view::npos;
  paint.HasFormatMarks = withMarks && paint.Display != paint.Text;
  if (const int markLength = withMarks ? source.CollapsedMarkLength(line) : 0; markLength > 0) {
    paint.MarkEnd = static_cast<int>(text.size()) - (eolMark ? 1 : 0);
    paint.MarkStart = std::max(paint.MarkEnd - markLength, 0);
  }

  // Line colours: a line style, else the read-only colour.
  const TEasyLineStyle* lineStyle = FOwner.LineStyles().Find(source.GetLineStyle(line));
  if (lineStyle) {
    if (!lineStyle->IgnoreColors()) {
      paint.LineBackColor = lineStyle->BackColor();
      if (FOwner.HasOption(eoInvertLineStyle))
        paint.LineColor = lineStyle->Color();
    }
  } else if (lines.IsLineReadOnly(line) && FOwner.HasOption(eoUseReadOnlyColor)) {
    paint.LineBackColor = FOwner.Colors().ReadOnlyColor();
  }

  paint.EditorBack = FOwner.EffectiveColor();
  paint.Focused = FOwner.Focused();
  const TEasyEditorColors& colors = FOwner.Colors();
  const TEasySelectionColors active = colors.SelectionColors(true);
  const TEasySelectionColors inactive = colors.SelectionColors(false);
  const bool differ = inactive.Color != active.Color || inactive.BackColor != active.BackColor;
  paint.SelColors = !paint.Focused && differ ? inactive : active;
  const TEasyEditViewState& view = FOwner.View();
  if (view.HasSelection() && (paint.Focused || !FOwner.HideSelection()))
    paint.HasSelection = SelectionColumns(view.Selection(), line, paint.SelStart, paint.SelEnd,
                                          FOwner.HasOption(eoReduceBlockSel));
  if (FOwner.HasOption(eoEnableSearchHighlight))
    paint.HasMatch = SelectionColumns(view.SearchMatch(), line, paint.MatchStart, paint.MatchEnd);
  paint.HasBracket = FOwner.HighlightedOpenBracket().Y == line || FOwner.HighlightedCloseBracket().Y == line;
  const TEasyLineDivider& divider = FOwner.LineDivider();
  paint.Highlighted = divider.HasOption(ldHighlightCurrentLine) && source.Caret().Y == line &&
                      (paint.Focused || divider.HasOption(ldAlwaysHighlight));
}

// Rows

int TEasyPainter::PaintRow(TCustomPainterRecord& record, TLinePaint& paint, const TRowSpan& row) {
  const int lh = LineHeight();
  if (row.Top >= record.BottomLimit)
    return 0;
  Canvas& canvas = *paint.Target;
  const QRect area = RectFromEdges(record.Rect.Left, row.Top, record.Rect.Right, row.Top + lh);
  if (Transparent() && !FOwner.Background().Picture().isNull())
    canvas.DrawImage(area, FOwner.Background().Picture(), area);

  bool transparent = Transparent();
  if (paint.Highlighted) {
    const TEasyBrush& brush = FOwner.LineDivider().Brush();
    brush.Select(canvas);
    canvas.FillRect(area);
    transparent = transparent || brush.Style() != TBrushStyle::bsClear;
  }

  const int rowTextEnd = std::min(row.EndCol, std::max(paint.TextLength, row.StartCol));
  // The record's visible columns are cells of the grid; the row's wide characters make them fewer columns.
  const int first = ColumnAtCell(*paint.Text, row.StartCol, record.FirstCol);
  // Up to the character in the last cell that can be seen, which may be a wide one starting there.
  const int lastVisible = record.LastCol == EasyBeyondView
                              ? EasyBeyondView
                              : ColumnAtCell(*paint.Text, row.StartCol, std::max(record.LastCol - 1, 0)) + 1;
  const int last = std::min(rowTextEnd, lastVisible);
  if (first < last)
    PaintRuns(paint, row, first, last, transparent);
  FillAfterText(paint, row, rowTextEnd, transparent);
  DrawRowLines(paint, row, paint.Highlighted, first, last);

  if (Transparent() && WindowCanvas() != &canvas)
    WindowCanvas()->DrawImage(area, FOwner.OffscreenBitmap(), area);
  if (FOwner.DrawLineBookmarks())
    DrawBookmarks(paint, row);
  return lh;
}

void TEasyPainter::PaintRuns(TLinePaint& paint, const TRowSpan& row, int firstCol, int lastCol, bool transparent) {
  if (paint.MapTabs) {
    paint.CharAtFirst = firstCol;
    MapColumns(paint.Raw, FOwner.EditSource().TabStops(), firstCol, lastCol - firstCol, paint.CharAt);
  }
  const auto keyAt = [&](int column) {
    TRunKey key;
    const int index = paint.MapTabs ? paint.CharAt[static_cast<std::size_t>(column - paint.CharAtFirst)] : column;
    if (index < static_cast<int>(paint.Styles.size()))
      key.Style = paint.Styles[static_cast<std::size_t>(index)];
    if (FOwner.OnGetDrawStyle)
      FOwner.OnGetDrawStyle(FOwner, paint.Line, column, key.Style);
    if (paint.HasSelection && InRange(column, paint.SelStart, paint.SelEnd))
      key.Flags |= rfSelected;
    if (paint.HasMatch && InRange(column, paint.MatchStart, paint.MatchEnd))
      key.Flags |= rfSearchMatch;
    if (paint.HasBracket && FOwner.IsHighlightedBracket(index + 1, paint.Line))
      key.Flags |= rfBracket;
    if (InRange(column, paint.MarkStart, paint.MarkEnd))
      key.Flags |= rfCollapsedMark;
    else if (paint.HasFormatMarks && column < static_cast<int>(paint.Text->size()) &&
             (*paint.Display)[static_cast<std::size_t>(column)] != (*paint.Text)[static_cast<std::size_t>(column)])
      key.Flags |= rfFormatMark;
    return key;
  };
  int start = firstCol;
  TRunKey runKey = keyAt(firstCol);
  for (int column = firstCol + 1; column < lastCol; ++column) {
    const TRunKey key = keyAt(column);
    bool split = !(key == runKey);
    if (!split && FOwner.OnSplitDraw)
      FOwner.OnSplitDraw(FOwner, paint.Line, column, split);
    if (!split)
      continue;
    PaintRun(paint, row, start, column, runKey.Style, runKey.Flags, transparent);
    start = column;
    runKey = key;
  }
  PaintRun(paint, row, start, lastCol, runKey.Style, runKey.Flags, transparent);
}

void TEasyPainter::PaintRun(TLinePaint& paint, const TRowSpan& row, int start, int end, int style, unsigned flags,
                            bool transparent) {
  Canvas& canvas = *paint.Target;
  const bool misspelt = style >= kMisspeltFirst && style <= kMisspeltUnstyled;
  if (misspelt)
    style = style == kMisspeltUnstyled ? EasyNoStyle : style - kMisspeltFirst;
  TEasyStyleColors colors = GetStyleColors(style);
  const bool lineColored = paint.LineColor != clNoColor || paint.LineBackColor != clNoColor;
  if ((flags & rfFormatMark) && !lineColored)
    colors.Color = FOwner.Colors().FmtMarkColor();
  TColor color = colors.Color;
  TColor back = colors.BackColor;
  if (flags & rfSearchMatch) {
    color = FOwner.Colors().SearchMatchColor();
    back = FOwner.Colors().SearchMatchBackColor();
  } else if (flags & rfSelected) {
    if (paint.LineColor != clNoColor && paint.LineBackColor != clNoColor) {
      back = paint.LineColor;
    } else {
      if (!FOwner.HasOption(eoColorSelection))
        color = paint.SelColors.Color;
      back = paint.SelColors.BackColor;
    }
  } else {
    if (paint.LineBackColor != clNoColor)
      back = paint.LineBackColor;
    if (paint.LineColor != clNoColor)
      color = paint.LineColor;
  }

  const int cw = CharWidth();
  const int lh = LineHeight();
  const std::u16string_view measured = *paint.Text;
  if (paint.CellsRowStart != row.StartCol || start < paint.CellsColumn) {
    paint.CellsRowStart = row.StartCol;
    paint.CellsColumn = row.StartCol;
    paint.Cells = 0;
  }
  paint.Cells += CellsBetween(measured, paint.CellsColumn, start);
  paint.CellsColumn = start;
  const int x = row.Left + paint.Cells * cw;
  const int count = end - start;
  const int cells = CellsBetween(measured, start, end);
  const TRect rect{x, row.Top, x + cells * cw, row.Top + lh};
  const WideString& display = *paint.Display;
  const std::size_t from = std::min(static_cast<std::size_t>(start), display.size());
  const WideString runText = display.substr(from, static_cast<std::size_t>(count));
  TEasyDrawStates states = csdText;
  if (flags & rfSelected)
    states |= csdSelection;
  if (flags & rfSearchMatch)
    states |= csdSearchMark;
  bool handled = false;
  if (FOwner.OnCustomDraw && !paint.GlyphsOnly)
    FOwner.OnCustomDraw(FOwner, canvas, rect, paint.Line, start, runText, states | csdBeforePaint, handled);
  if (!handled) {
    if (canvas.CurrentState().Font.Style != colors.FontStyle || canvas.CurrentState().Font.Name != FOwner.Font().Name ||
        canvas.CurrentState().Font.PixelSize != FOwner.Font().PixelSize) {
      FontDescription font = FOwner.Font();
      font.Style = colors.FontStyle;
      canvas.SetFont(font);
    }
    canvas.SetTextColor(ColorToQColor(color));
    canvas.SetBackgroundColor(ColorToQColor(back));
    NeedAdvances(count);
    std::span<const int> advances = Advances().first(static_cast<std::size_t>(count));
    std::vector<int> wideAdvances;
    if (cells != count) {
      // Each character steps by its own cells, so that a wide one is drawn over two.
      wideAdvances.reserve(static_cast<std::size_t>(count));
      for (int column = start; column < end; ++column)
        wideAdvances.push_back(CellsBetween(measured, column, column + 1) * cw);
      advances = wideAdvances;
    }
    const bool opaque = !paint.GlyphsOnly && (!transparent || back != paint.EditorBack);
    canvas.TextOutCells(RectFromEdges(rect.Left, rect.Top, rect.Right, rect.Bottom), QPoint(x, row.Top),
                        QString::fromStdU16String(runText), advances, opaque);
  }
  if (paint.GlyphsOnly)
    return;
  bool after = false;
  if (FOwner.OnCustomDraw)
    FOwner.OnCustomDraw(FOwner, canvas, rect, paint.Line, start, runText, states | csdAfterPaint, after);

  if (flags & rfCollapsedMark) {
    canvas.SetBrush(ColorToQColor(FOwner.Colors().CollapseLineColor()));
    canvas.FrameRect(RectFromEdges(rect.Left, rect.Top, rect.Right, rect.Bottom));
  }
  if (flags & rfBracket) {
    canvas.SetBrush(ColorToQColor(color));
    canvas.FrameRect(RectFromEdges(rect.Left, rect.Top, rect.Right, rect.Bottom));
  }
  if (misspelt && FLiveSpell)
    DrawWaveLine(canvas, {rect.Left, rect.Top, rect.Right, std::min(rect.Bottom, rect.Top + Ascent() + 4)},
                 FOwner.Colors().LiveSpellColor());
}

// The part of a row right of its text: the selection beyond the end of the line, the line style's colour, or
// the background.
void TEasyPainter::FillAfterText(TLinePaint& paint, const TRowSpan& row, int textEndCol, bool transparent) {
  Canvas& canvas = *paint.Target;
  const TCustomPainterRecord& record = *paint.Record;
  const int cw = CharWidth();
  const int top = row.Top;
  const int bottom = row.Top + LineHeight();
  const int right = record.Rect.Right;
  const std::u16string_view measured = *paint.Text;
  const int left = std::max(ColumnX(measured, row.Left, textEndCol, row.StartCol, cw, right), record.Rect.Left);
  if (left >= right)
    return;
  const bool selected = paint.HasSelection && FOwner.HasOption(eoSelectBeyondEol) && paint.SelEnd > textEndCol &&
                        (row.Last || paint.SelStart < row.EndCol);
  TEasyDrawStates states = csdAfterText;
  if (selected)
    states |= csdSelection;
  bool handled = false;
  const TRect rect{left, top, right, bottom};
  if (FOwner.OnCustomDraw)
    FOwner.OnCustomDraw(FOwner, canvas, rect, paint.Line, textEndCol, {}, states | csdBeforePaint, handled);
  if (!handled) {
    const auto fill = [&](int from, int to, TColor color) {
      if (!(transparent && color == paint.EditorBack))
        Fill(canvas, from, top, to, bottom, color);
    };
    const bool lineStyleBeyondEol = FOwner.HasOption(eoLineStyleBeyondEol);
    if (selected) {
      const int selLeft = std::max(left, ColumnX(measured, row.Left, paint.SelStart, row.StartCol, cw, right));
      const int selRight = std::min(right, ColumnX(measured, row.Left, paint.SelEnd, row.StartCol, cw, right));
      TColor selBack = paint.SelColors.BackColor;
      TColor other = paint.EditorBack;
      if (lineStyleBeyondEol && paint.LineColor != clNoColor) {
        selBack = paint.LineColor;
        if (paint.LineBackColor != clNoColor)
          other = paint.LineBackColor;
      }
      fill(left, selLeft, other);
      fill(selLeft, selRight, selBack);
      fill(std::max(selLeft, selRight), right, other);
    } else {
      fill(left, right,
           lineStyleBeyondEol && paint.LineBackColor != clNoColor ? paint.LineBackColor : paint.EditorBack);
    }
  }
  bool after = false;
  if (FOwner.OnCustomDraw)
    FOwner.OnCustomDraw(FOwner, canvas, rect, paint.Line, textEndCol, {}, states | csdAfterPaint, after);
}

// The current line's frame and the dividers between lines or rows. The glyphs of columns firstCol ..
// lastCol are drawn again over each line, so that a line across the row's edge pixels (where an underscore
// or a bracket reaches) covers no text.
void TEasyPainter::DrawRowLines(TLinePaint& paint, const TRowSpan& row, bool highlighted, int firstCol, int lastCol) {
  const TEasyLineDivider& divider = FOwner.LineDivider();
  const bool topLine = (highlighted && row.First) || (divider.HasOption(ldSeparateLines) && row.First) ||
                       divider.HasOption(ldSeparateWrapLines);
  const bool bottomLine = highlighted && row.Last;
  if (!topLine && !bottomLine)
    return;
  Canvas& canvas = *paint.Target;
  const TEasyPen& pen = divider.Pen();
  pen.Select(canvas);
  const int left = paint.Record->Rect.Left;
  const int right = paint.Record->Rect.Right;
  const auto drawLine = [&](int y) {
    canvas.MoveTo(QPoint(left, y));
    canvas.LineTo(QPoint(right, y));
    if (firstCol >= lastCol || pen.Style() == TPenStyle::psClear)
      return;
    // The pixel rows a pen of this width covers around y, within the row.
    const int width = std::max(pen.Width(), 1);
    const int top = std::max(y - width / 2, row.Top);
    const int bottom = std::min(y + width / 2 + 1, row.Top + LineHeight());
    canvas.Save();
    canvas.IntersectClipRect(RectFromEdges(left, top, right, bottom));
    paint.GlyphsOnly = true;
    PaintRuns(paint, row, firstCol, lastCol, true);
    paint.GlyphsOnly = false;
    canvas.Restore();
    pen.Select(canvas);
  };
  if (topLine)
    drawLine(row.Top + (pen.Width() > 1 ? 1 : 0));
  if (bottomLine)
    drawLine(row.Top + LineHeight() - 1);
}

// A small red triangle under the column of every bookmark on the row, drawn on the window.
void TEasyPainter::DrawBookmarks(TLinePaint& paint, const TRowSpan& row) {
  const TEasyBookMarkList& marks = FOwner.EditSource().BookMarks();
  int index = 0;
  if (!marks.FindKey(paint.Line, index))
    return;
  Canvas& canvas = *WindowCanvas();
  const int h = LineHeight();
  const int bottom = row.Top + h - 1;
  const QColor red = ColorToQColor(clRed);
  bool any = false;
  for (; index < marks.Count() && marks.Mark(index).Y == paint.Line; ++index) {
    const int column = marks.Mark(index).X;
    if (column < row.StartCol || (!row.Last && column >= row.EndCol))
      continue;
    if (!any) {
      canvas.SetPen(red);
      canvas.SetBrush(red);
      any = true;
    }
    const int x = ColumnX(*paint.Text, row.Left, column, row.StartCol, CharWidth(), EasyBeyondView);
    canvas.Polygon(QPolygon({QPoint(x - h / 4, bottom), QPoint(x + h / 4, bottom), QPoint(x, bottom - h / 4)}));
  }
}
