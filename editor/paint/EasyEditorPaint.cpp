// The editor's paint: the strips left of and above the text, the gutter with its numbers and images, the
// text rows through the painter, and the right margin. Only the rows inside the update rectangle are
// visited, so a paint costs the same in a short file and a long one.
#include <QPainter>

#include <algorithm>
#include <string>

#include "editor/paint/EasyDrawing.h"
#include "editor/control/EasyEditor.h"
#include "editor/paint/EasyFormattingMarks.h"
#include "editor/gutter/EasyGutterImageColumn.h"
#include "editor/paint/EasyPainter.h"
#include "platform/qt/QPainterCanvas.h"
#include "platform/qt/SystemColors.h"

namespace {

QRect ToQRect(const TRect& r) { return RectFromEdges(r.Left, r.Top, r.Right, r.Bottom); }

// A rectangle with zero or negative width or height counts as empty.
bool IsEmptyRect(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// Leaves the brush set to Color afterwards. An empty rectangle returns before the brush changes.
void Fill(Canvas& canvas, const TRect& r, TColor color) {
  if (IsEmptyRect(r))
    return;
  canvas.SetBrush(ColorToQColor(color));
  canvas.FillRect(ToQRect(r));
}

// Where the parts left of the text lie, from the left offset on.
struct TGutterLayout {
  int Left = 0;
  int GutterWidth = 0;
  bool NumbersOnGutter = false;
  // The line-number cells' column; empty when no numbers are painted.
  int NumbersLeft = 0;
  int NumbersRight = 0;
  // The end of the number column (or of the gutter): the indent strip and button column follow.
  int StripLeft = 0;
  // The collapse buttons' column; empty while collapsing is off.
  int ButtonsLeft = 0;
  int ButtonsRight = 0;
  // Left plus the editor's TextLeft, so the span from StripLeft to here is the indent strip,
  // filled with the text colour.
  int TextLeft = 0;
};

// One paint pass. Run picks the plain or page-layout path, keeps the column layout in L and paints
// the gutter, strips and text on C. PaintText builds a new object for each paint, so no state
// carries over between update rectangles.
class TEditorPaint {
public:
  TEditorPaint(TCustomEasyEdit& editor, Canvas& canvas, const TRect& update)
      : E(editor), C(canvas), Update(update), Client(editor.ClientRect()) {
    // These flags decide whether number cells fill themselves and whether the gutter is painted
    // from a picture or from its brush.
    GutterSolid = E.Gutter().Brush().Style() == TBrushStyle::bsSolid;
    GutterPicture = E.Gutter().Background().CanPaint();
    Collapsing = E.EditSource().HasOption(srAllowHiddenLines);
    SetGutterLeft(E.LeftOffset());
  }

  // An owner-drawing handler may take the whole paint.
  // An owner-drawing handler may take the whole paint.
  void Run(Canvas& window, bool transparent);

private:
  // Callers pair a Before call with an After call. When the Before call's handler reports Handled,
  // the default drawing is skipped, and the After call is made only when the default was drawn.
  bool CustomDraw(Canvas& canvas, const TRect& r, int line, int chr, const WideString& s, TEasyDrawStates states) {
    bool handled = false;
    if (E.OnCustomDraw)
      E.OnCustomDraw(E, canvas, r, line, chr, s, states, handled);
    return handled;
  }
  // Lays the parts left of the text out from Left on.
  void SetGutterLeft(int left);
  void PaintOffsetStrips();
  // Page layout: every visible page with its paper, frame, gutter, header and footer, and text.
  void PaintPages(Canvas& window, bool transparent);
  void PaintGutterBackground(int top, int bottom);
  // Row: the view's row shown at the region's top.
  void PaintGutterContents(const TCustomPainterRecord& record, int row);
  void PaintNumberCell(int line, bool firstRow, int top, int height);
  void PaintGutterImages(int line, bool firstRow, bool continues, int top, int height);
  // The collapse lines and button of a row, in the button column or on the gutter.
  void PaintCollapse(int line, bool firstRow, int top, int height);
  // MarginX: where the margin lies, drawn when inside [MinX, MaxX); the line runs down to LineBottom.
  void PaintRegionText(TCustomPainterRecord& record, Canvas& window, bool transparent, int marginX, int minX,
                       int maxX, int lineBottom);
  // The page-break view: a dotted line where each visible page ends, unless the text ends there.
  void PaintPageBreaks();
  // The line at Row, whether Row is its first row and whether the line goes on below; rows past the text
  // count one line each.
  void RowLine(int row, int& line, bool& firstRow, bool& continues);

  TCustomEasyEdit& E;
  Canvas& C;
  TRect Update;
  TRect Client;
  TGutterLayout L;
  bool GutterSolid = true;
  bool GutterPicture = false;
  bool Collapsing = false;
  // Set by Run before any row is painted: formatting marks are on and an end-of-line mark is
  // configured.
  bool EolMarks = false;
  // Digits of the largest line number in view, set by Run; number cells are padded to this width.
  int NumberDigits = 1;
};

// Resets L first, so a page-layout pass that calls this once per page never keeps columns from the
// previous page.
void TEditorPaint::SetGutterLeft(int left) {
  const TEasyLineNumbers& numbers = E.LineNumbers();
  L = {};
  L.Left = left;
  L.GutterWidth = E.EffectiveGutterWidth();
  L.NumbersOnGutter = numbers.HasOption(lnPaintOnGutter);
  L.StripLeft = L.Left + L.GutterWidth;
  // Numbers on a painted gutter share it, minus its two-pixel edge. Numbers off the gutter get
  // their own column after it and push the strip right: Left 0, gutter 30 and number width 40 give
  // numbers from 30 to 70 and StripLeft 70. Numbers on an unpainted gutter get no column.
  if (numbers.Visible() && L.NumbersOnGutter && E.HasOption(eoPaintGutter)) {
    L.NumbersLeft = L.Left;
    // max keeps the column width from going negative when the gutter is narrower than its edge.
    L.NumbersRight = L.Left + std::max(L.GutterWidth - 2, 0);
  } else if (numbers.Visible() && !L.NumbersOnGutter) {
    L.NumbersLeft = L.StripLeft;
    L.NumbersRight = L.StripLeft + E.LineNumbersWidth();
    L.StripLeft = L.NumbersRight;
  }
  L.TextLeft = L.Left + E.TextLeft();
  // Buttons sit after the indent, up to the text, or in the first image-wide slot of a painted
  // gutter. Otherwise the column stays empty.
  if (Collapsing && (E.CollapseOptions() & coCollapseButtonOnGutter) == 0) {
    L.ButtonsLeft = L.StripLeft + E.Gutter().Indent();
    L.ButtonsRight = L.TextLeft;
  } else if (Collapsing && E.HasOption(eoPaintGutter)) {
    L.ButtonsLeft = L.Left;
    L.ButtonsRight = L.Left + E.Gutter().Images().Width();
  }
}

// With wrapping, a row is its line's first when the previous row maps to another line, and it
// continues when the next row maps to the same line. Rows past the wrap list, and unwrapped text,
// fall back to RowToLine.
void TEditorPaint::RowLine(int row, int& line, bool& firstRow, bool& continues) {
  TEasyWrapList& rows = E.WrapList();
  if ((E.WordWrap() || E.AlwaysWraps()) && row < rows.Count()) {
    line = rows.Row(row).Line;
    firstRow = row == 0 || rows.Row(row - 1).Line != line;
    continues = row + 1 < rows.Count() && rows.Row(row + 1).Line == line;
    return;
  }
  line = E.RowToLine(row);
  firstRow = true;
  continues = false;
}

// The left strip's colour goes by priority: vertical ruler, then page-layout border, then the
// painted gutter's brush colour, then the editor colour.
void TEditorPaint::PaintOffsetStrips() {
  const TEasyEditorRuler& ruler = E.Ruler();
  const bool pageLayout = E.PageType() == ptPageLayout;
  if (L.Left > 0) {
    TColor color = E.Color();
    if (ruler.HasOption(roVertRuler))
      color = clBtnFace;
    else if (pageLayout)
      color = E.BorderColor();
    else if (E.HasOption(eoPaintGutter))
      color = E.Gutter().Brush().Color();
    Fill(C, {0, Client.Top, L.Left, Client.Bottom}, color);
  }
  const int top = E.TopOffset();
  if (top > 0) {
    TColor color = ruler.HasOption(roHorzRuler) ? clBtnFace : pageLayout ? E.BorderColor() : E.Color();
    Fill(C, {0, 0, Client.Right, top}, color);
    // In plain view the gutter's brush continues up through the top strip, so the gutter looks
    // unbroken up to the top edge.
    if (!pageLayout && !ruler.HasOption(roHorzRuler) && E.HasOption(eoPaintGutter) && L.GutterWidth > 0) {
      E.Gutter().Brush().Select(C);
      C.FillRect(ToQRect({L.Left, 0, L.Left + L.GutterWidth, top}));
    }
  }
}

// There are three cases. When numbers are drawn on a solid gutter, their own cells fill the
// gutter, so only the edge is drawn here. A background picture is copied with no edge. Otherwise
// the brush fills up to the edge and the divider follows. The indent strip is filled in every
// case.
void TEditorPaint::PaintGutterBackground(int top, int bottom) {
  TEasyEditorGutter& gutter = E.Gutter();
  if (E.HasOption(eoPaintGutter) && L.GutterWidth > 0) {
    // The edge is the gutter's last two pixels.
    const int edge = L.Left + L.GutterWidth - 2;
    const TRect whole{L.Left, top, L.Left + L.GutterWidth, bottom};
    const auto drawEdge = [&] {
      const TRect line{edge, top, edge + 2, bottom};
      if (!CustomDraw(C, line, -1, -1, {}, csdBeforePaint | csdGutterLine)) {
        // The divider draws one pixel past its rectangle's bottom.
        DrawDivider(C, {edge, top, edge + 2, bottom - 1}, edge, gutter.Pen(), gutter.BackColor());
        CustomDraw(C, line, -1, -1, {}, csdAfterPaint | csdGutterLine);
      }
    };
    const bool numbersFill = L.NumbersRight > L.NumbersLeft && L.NumbersOnGutter && GutterSolid && !GutterPicture;
    if (numbersFill) {
      drawEdge();
    } else if (GutterPicture) {
      if (!CustomDraw(C, whole, -1, -1, {}, csdBeforePaint | csdGutter)) {
        const QRect target = ToQRect(whole);
        // The source rectangle is shifted by -Left, so the picture's left side lines up with the
        // gutter's left edge, also when a page moves the gutter.
        C.DrawImage(target, gutter.Background().Picture(), target.translated(-L.Left, 0));
        CustomDraw(C, whole, -1, -1, {}, csdAfterPaint | csdGutter);
      }
    } else if (!CustomDraw(C, whole, -1, -1, {}, csdBeforePaint | csdGutter)) {
      gutter.Brush().Select(C);
      C.FillRect(ToQRect({L.Left, top, edge, bottom}));
      CustomDraw(C, whole, -1, -1, {}, csdAfterPaint | csdGutter);
      drawEdge();
    }
  }
  Fill(C, {L.StripLeft, top, L.TextLeft, bottom}, E.EffectiveColor());
}

void TEditorPaint::PaintNumberCell(int line, bool firstRow, int top, int height) {
  const TEasyLineNumbers& numbers = E.LineNumbers();
  const int count = E.Lines().GetCount();
  const bool onGutter = L.NumbersOnGutter;
  // Numbers on a picture or patterned gutter are drawn transparently so the background shows
  // through. Otherwise the cell is first filled with the gutter or number colour.
  const bool transparent = onGutter && (GutterPicture || !GutterSolid);
  const TColor back = onGutter ? E.Gutter().Brush().Color() : numbers.BackColor();
  const TRect cell{L.NumbersLeft, top, L.NumbersRight, top + height};
  if (!transparent)
    Fill(C, cell, back);
  // Only a line's first row gets a number, and rows past the last line get one only with
  // lnPaintBeyondEof. The cell is filled for them either way.
  if (!firstRow || (line >= count && !numbers.HasOption(lnPaintBeyondEof)))
    return;
  std::string text = std::to_string(numbers.NumberOf(line));
  const size_t width = static_cast<size_t>(NumberDigits);
  // Pads with spaces to NumberDigits. With 3 digits, 7 becomes two spaces then 7 when
  // right-aligned, or 7 then two spaces otherwise.
  if (text.size() < width)
    text = numbers.Alignment() == lnRight ? std::string(width - text.size(), ' ') + text
                                          : text + std::string(width - text.size(), ' ');
  C.SetTextColor(ColorToQColor(numbers.Color()));
  C.SetBackgroundColor(ColorToQColor(back));
  C.SetBackgroundMode(transparent ? TBackgroundMode::Transparent : TBackgroundMode::Opaque);
  // On the gutter the number starts after the image column, so it does not overlap the images.
  const int imageColumn = onGutter ? GutterImageColumnWidth(E.Gutter()) : 0;
  C.TextOut(QPoint(cell.Left + imageColumn + numbers.LeftIndent(), top), QString::fromLatin1(text.c_str()));
}

void TEditorPaint::PaintGutterImages(int line, bool firstRow, bool continues, int top, int height) {
  if (!E.HasOption(eoPaintGutter) || line >= E.Lines().GetCount())
    return;
  const TEasyImageList& images = E.Gutter().Images();
  int x = L.Left;
  // A collapse button on the gutter takes the first place.
  if (L.ButtonsLeft == L.Left && L.ButtonsRight > L.Left && firstRow &&
      (E.Lines().IsLineExpanded(line) || E.Lines().IsLineCollapsed(line)))
    x += images.Width();
  // Images are centred vertically: a 16-pixel row and 12-pixel images give y = top + 2.
  const int y = top + (height - images.Height()) / 2;
  // Each drawn image moves x one image width right, so the line-style image, the bookmark and the
  // wrap image fill slots from left to right.
  const auto draw = [&](int index) {
    const TRect r{x, y, x + images.Width(), y + images.Height()};
    if (!CustomDraw(C, r, index, -1, {}, csdBeforePaint | csdGutterImage)) {
      images.Draw(C, x, y, index);
      CustomDraw(C, r, index, -1, {}, csdAfterPaint | csdGutterImage);
    }
    x += images.Width();
  };
  TCustomEasyEditSource& source = E.EditSource();
  if (firstRow) {
    const TEasyLineStyle* style = E.LineStyles().Find(source.GetLineStyle(line));
    if (style && style->ImageIndex() >= 0 && style->ImageIndex() < images.Count())
      draw(style->ImageIndex());
    const int bookmark = source.BookMarks().GetMarkAt(line);
    if (bookmark >= 0 && bookmark < images.Count())
      draw(bookmark);
  }
  const bool numberShown = firstRow && L.NumbersOnGutter && L.NumbersRight > L.NumbersLeft;
  // The image at index 10 marks the rows of a wrapped line that continue below. It is drawn when
  // the option is on and no number takes the row.
  if (E.HasOption(eoPaintWrapBookmark) && E.WordWrap() && continues && !numberShown && images.Count() > 10)
    draw(10);
}

// Works in two passes. The first maps each row, from the record's top, to its line and paints
// number cells under a clip limited to the number column. The second paints collapse marks and
// images with the collapse pen. The clip and the pen are each restored after their pass.
void TEditorPaint::PaintGutterContents(const TCustomPainterRecord& record, int row) {
  const bool numbers = L.NumbersRight > L.NumbersLeft;
  if (!numbers && !E.HasOption(eoPaintGutter) && L.ButtonsRight <= L.ButtonsLeft)
    return;
  const int lh = E.LineHeight();
  if (numbers) {
    C.Save();
    C.IntersectClipRect(ToQRect({L.NumbersLeft, record.Rect.Top, L.NumbersRight, record.BottomLimit}));
  }
  struct TRowLine {
    int Line = 0;
    bool First = true;
    bool Continues = false;
  };
  std::vector<TRowLine> rows;
  // Rows advance one line height at a time until BottomLimit, and Row counts up along with y.
  for (int y = record.Rect.Top; y < record.BottomLimit; y += lh, ++row) {
    TRowLine r;
    RowLine(row, r.Line, r.First, r.Continues);
    rows.push_back(r);
    if (numbers)
      PaintNumberCell(r.Line, r.First, y, lh);
  }
  if (numbers)
    C.Restore();
  int y = record.Rect.Top;
  const Canvas::State saved = C.CurrentState();
  // PaintCollapse draws with the current pen and frames its button in the pen's colour, so the pen
  // must be set before the loop.
  if (Collapsing)
    C.SetPen(ColorToQColor(E.Colors().CollapseLineColor()));
  for (const TRowLine& r : rows) {
    if (L.ButtonsRight > L.ButtonsLeft)
      PaintCollapse(r.Line, r.First, y, lh);
    PaintGutterImages(r.Line, r.First, r.Continues, y, lh);
    y += lh;
  }
  C.SetPen(saved.PenColor, saved.PenWidth, saved.PenStyle);
}

// With collapse lines on, rows inside a block get a vertical line, ending in a tick where the
// block ends. A block's head row gets an image, or a drawn box with lines joining it to the rows
// above and below.
void TEditorPaint::PaintCollapse(int line, bool firstRow, int top, int height) {
  const TEasyStrings& lines = E.Lines();
  if (line >= lines.GetCount())
    return;
  const bool paintLines = (E.CollapseOptions() & coPaintCollapseLines) != 0;
  const bool head = lines.IsLineExpanded(line) || lines.IsLineCollapsed(line);
  // The centre of the button column comes from the image width: width 11 gives ButtonsLeft + 5.
  const int mid = L.ButtonsLeft + (E.Gutter().Images().Width() - 1) / 2;
  const int bottom = top + height;
  const auto inBlock = [&](int index) { return index >= 0 && !lines.IsOutsideBlock(index); };
  const auto vertical = [&](int from, int to) {
    C.MoveTo(QPoint(mid, from));
    C.LineTo(QPoint(mid, to));
  };
  if (paintLines && !head && inBlock(line)) {
    const TRect r{L.ButtonsLeft, top, L.ButtonsRight, bottom};
    if (!CustomDraw(C, r, line, -1, {}, csdBeforePaint | csdCollapsedLine)) {
      vertical(top, bottom);
      const int next = line + 1;
      // The tick marks the block's last row: the next line is outside any block or less deeply
      // nested.
      if (!inBlock(next) || lines.GetLineLevel(next) < lines.GetLineLevel(line)) {
        C.MoveTo(QPoint(mid, bottom - 1));
        C.LineTo(QPoint(L.ButtonsRight, bottom - 1));
      }
      CustomDraw(C, r, line, -1, {}, csdAfterPaint | csdCollapsedLine);
    }
  }
  if (!head || !firstRow)
    return;
  const bool collapsed = lines.IsLineCollapsed(line);
  if ((E.CollapseOptions() & coUseEditorImages) != 0) {
    const TEasyImageList& images = E.Gutter().Images();
    // Images 12 and 13 of the gutter list replace the drawn box, for collapsed and expanded heads.
    // An index the list lacks draws nothing.
    const int index = collapsed ? 12 : 13;
    if (index < images.Count())
      images.Draw(C, L.ButtonsLeft, top + (height - images.Height()) / 2, index);
    return;
  }
  constexpr int size = 9;
  const int x = mid - size / 2;
  // In a 16-pixel row the 9-pixel box spans top + 3 to top + 12, with x = mid - 4.
  const int y = top + (height - size) / 2;
  const TRect box{x, y, x + size, y + size};
  if (!CustomDraw(C, box, line, -1, {}, csdBeforePaint | csdCollapsedButton)) {
    // FrameRect draws with the brush, so the brush takes the pen colour to match the lines.
    C.SetBrush(C.CurrentState().PenColor);
    C.FrameRect(ToQRect(box));
    C.MoveTo(QPoint(x + 2, y + size / 2));
    C.LineTo(QPoint(x + size - 2, y + size / 2));
    if (collapsed) {
      C.MoveTo(QPoint(mid, y + 2));
      C.LineTo(QPoint(mid, y + size - 2));
    }
    CustomDraw(C, box, line, -1, {}, csdAfterPaint | csdCollapsedButton);
  }
  if (paintLines && height > size) {
    const TRect r{L.ButtonsLeft, top, L.ButtonsRight, bottom};
    if (!CustomDraw(C, r, line, -1, {}, csdBeforePaint | csdCollapsedLine)) {
      // The line above is skipped when the box already touches the row's top.
      if (inBlock(line - 1) && y > top)
        vertical(top, y);
      if (!collapsed && inBlock(line + 1))
        vertical(y + size, bottom);
      CustomDraw(C, r, line, -1, {}, csdAfterPaint | csdCollapsedLine);
    }
  }
}

// Draws the margin and clips to the text rectangle. It then paints visible lines from the record's
// first line and wrap row until BottomLimit, adds the end-of-file mark, and fills what is left
// below.
void TEditorPaint::PaintRegionText(TCustomPainterRecord& record, Canvas& window, bool transparent, int marginX,
                                   int minX, int maxX, int lineBottom) {
  TCustomEasyPainter& painter = E.Painter();
  // The right margin, kept out of the rows drawn after it.
  C.Save();
  if (E.HasOption(eoPaintMargin)) {
    const int x = marginX;
    if (x >= minX && x < maxX) {
      E.Margin().Pen().Select(C);
      C.MoveTo(QPoint(x, record.Rect.Top));
      C.LineTo(QPoint(x, lineBottom));
      // The margin's one-pixel column is excluded, so rows painted later cannot cover it.
      C.ExcludeClipRect(QRect(x, record.Rect.Top, 1, lineBottom - record.Rect.Top));
    }
  }
  if (IsEmptyRect(record.TextRect)) {
    C.Restore();
    return;
  }
  C.IntersectClipRect(ToQRect(record.TextRect));
  const TEasyStrings& lines = E.Lines();
  const int count = lines.GetCount();
  const bool marks = E.HasOption(eoPaintFormattingMarks);
  const bool collapsing = E.EditSource().HasOption(srAllowHiddenLines);
  const bool collapsedText = collapsing && (E.CollapseOptions() & coPaintCollapsedButtons) != 0;
  TCustomEasyEditSource& source = E.EditSource();
  int y = record.Rect.Top;
  int line = record.FirstLine;
  int wrapRow = record.FirstWrapRow;
  // Rows start at OriginX, which in plain view lies LeftCol character widths left of the text.
  // LeftCol 3 with 8-pixel characters puts it 24 pixels left, where the clip hides it.
  const TRect rowRect{record.OriginX, 0, record.TextRect.Right, record.BottomLimit};
  // Only the first line starts at FirstWrapRow; each later line starts at row 0.
  for (; line < count && y < record.BottomLimit; ++line, wrapRow = 0) {
    if (!lines.IsLineVisible(line))
      continue;
    const bool collapsedHead = collapsedText && lines.IsLineCollapsed(line);
    int height = 0;
    // Without marks or a collapsed head, the line is painted from its text alone, with no separate
    // display string.
    if (!marks && !collapsedHead) {
      height = painter.PaintLine(record, line, wrapRow, false, {rowRect.Left, y, rowRect.Right, rowRect.Bottom},
                                 {}, lines.Get(line));
    } else {
      const bool keepsTabs = source.KeepsTabs();
      // The raw text keeps its tabs so tab marks can be shown. When the source does not keep tabs,
      // no tab mark is requested.
      const WideString raw = keepsTabs ? lines.GetRaw(line) : lines.Get(line);
      TEasyMarkedLine marked = MarkFormatting(raw, source.TabStops(), marks ? E.GetFormattingMark(line, fmSpace) : 0,
                                              marks && keepsTabs ? E.GetFormattingMark(line, fmTab) : 0);
      if (collapsedHead) {
        WideString text = lines.GetCollapsedText(line);
        // A collapsed head shows its collapsed text after the line, or three dots when it has
        // none. This text is only drawn and is not part of the line.
        AppendDrawnOnly(marked, text.empty() ? WideString(u"...") : text);
      }
      bool eol = false;
      if (marks && EolMarks) {
        const char16_t mark = E.GetFormattingMark(line, fmEol);
        // When this line's mark is 0, a space is appended instead.
        AppendDrawnOnly(marked, mark != 0 ? std::u16string_view(&mark, 1) : std::u16string_view(u" "));
        eol = true;
      }
      height = painter.PaintLine(record, line, wrapRow, eol, {rowRect.Left, y, rowRect.Right, rowRect.Bottom},
                                 marked.Display, marked.Text);
    }
    y += std::max(height, 0);
    // A row height of zero or less ends the loop, and y never moves back.
    if (height <= 0)
      break;
  }
  // The end-of-file mark is painted as line Count, only when every line fit and there is room left
  // below.
  if (line >= count && marks && y < record.BottomLimit) {
    const char16_t eof = E.GetFormattingMark(count, fmEof);
    if (eof != 0)
      y += painter.PaintLine(record, count, 0, false, {rowRect.Left, y, rowRect.Right, rowRect.Bottom},
                             WideString(1, eof), u" ");
  }
  const TRect rest{record.TextRect.Left, y, record.TextRect.Right, record.BottomLimit};
  if (!IsEmptyRect(rest)) {
    // A transparent paint copies the background picture onto the window for the leftover area.
    // Otherwise the area is filled with the editor colour.
    if (transparent && E.Background().CanPaint()) {
      window.DrawImage(ToQRect(rest), E.Background().Picture(), ToQRect(rest));
    } else {
      C.SetBrush(ColorToQColor(E.EffectiveColor()));
      C.FillRect(ToQRect(rest));
    }
  }
  C.Restore();
}

// Starts at the page holding the top row's line and walks forward, laying pages out as they are
// reached. It stops when a page ends the text or lies below the client area.
void TEditorPaint::PaintPageBreaks() {
  TEasyPages& pages = E.Pages();
  const int count = E.Lines().GetCount();
  if (count == 0)
    return;
  // A negative result from FindPage starts the walk at the first page.
  int index = std::max(pages.FindPage({0, E.RowToLine(E.TopLine())}), 0);
  const Canvas::State saved = C.CurrentState();
  while (index < pages.Count()) {
    if (index >= pages.ValidCount())
      pages.LayoutPage(index);
    const TEasyPageLayout& layout = pages.Page(index).Layout();
    // The text ends on this page when the page has no last line, its last line is past the end, or
    // it ends exactly at the last line's end.
    const bool endsText = layout.LastLine == EasyPageEnd || layout.LastLine > count - 1 ||
                          (layout.LastLine == count - 1 && layout.LastWrapRow == EasyPageEnd);
    const TRect r = pages.PageRect(index, true);
    if (endsText || r.Top >= Client.Bottom)
      break;
    // The dotted line sits on the page's last pixel row and is drawn only when that row is inside
    // the update rectangle.
    if (r.Bottom - 1 >= Update.Top && r.Bottom - 1 < Update.Bottom) {
      C.SetPen(Qt::black, 1, TPenStyle::psDot);
      C.MoveTo(QPoint(Client.Left, r.Bottom - 1));
      C.LineTo(QPoint(Client.Right, r.Bottom - 1));
    }
    // The next page is laid out (and added) on demand.
    const int next = layout.LastWrapRow == EasyPageEnd ? layout.LastLine + 1 : layout.LastLine;
    const int following = index + 1 < pages.Count() ? index + 1 : pages.FindPage({0, next});
    // A following index that is not past this one would loop forever, so the walk stops.
    if (following <= index || r.Bottom >= Client.Bottom)
      break;
    index = following;
  }
  C.SetPen(saved.PenColor, saved.PenWidth, saved.PenStyle);
}

// For each visible page this paints the gap and sides in the border colour, the black outline and
// shadow when shadows are on, and the paper margin. Header, footer, gutter and text are painted
// only for pages that meet the update rectangle. Each of those pages gets its own painter record,
// and the space below the last page is filled with the border colour.
void TEditorPaint::PaintPages(Canvas& window, bool transparent) {
  TEasyPages& pages = E.Pages();
  TCustomEasyPainter& painter = E.Painter();
  painter.ClearRecords();
  const int lh = E.LineHeight();
  const int count = E.Lines().GetCount();
  const TColor border = E.BorderColor();
  // A print copy paints one chosen page, without the view's gaps, frame and shadow.
  const bool single = E.View().SinglePage();
  const bool shadows = !E.View().NoPageShadows();
  // A single page starts at its chosen index. Otherwise the walk starts at the page under the top
  // line's pixel, or at the first page.
  int index = single ? E.View().SinglePageIndex() : std::max(pages.FindPageAtPixel({0, E.TopLine()}), 0);
  int bottom = Client.Top;
  while (index < pages.Count()) {
    if (index >= pages.ValidCount())
      pages.LayoutPage(index);
    TEasyPage& page = pages.Page(index);
    const TEasyPageLayout layout = page.Layout();
    const TRect paper = pages.PageRect(index, true);
    if (paper.Top >= Client.Bottom)
      break;
    const TRect text = pages.TextRect(index, true);
    // The gap above the page and the sides, then the frame and its shadow.
    const int gap = std::max(page.TopGutterHeight() - (index > 0 ? 2 : 0), 0);
    if (shadows) {
      // Outer spans the client's width from the gap down to two pixels below the paper. The gap,
      // the sides and those two rows are filled with the border colour before the outline and
      // shadow go on top.
      DrawFrame(C, {Client.Left, paper.Top - gap, Client.Right, paper.Bottom + 2}, paper, border);
      C.SetBrush(Qt::black);
      C.FrameRect(ToQRect({paper.Left - 1, paper.Top - 1, paper.Right + 1, paper.Bottom + 1}));
      // The shadow is one pixel wide, just outside the outline on the right and along the bottom.
      C.FillRect(ToQRect({paper.Right + 1, paper.Top, paper.Right + 2, paper.Bottom + 2}));
      C.FillRect(ToQRect({paper.Left, paper.Bottom + 1, paper.Right + 2, paper.Bottom + 2}));
    }
    DrawFrame(C, paper, text, E.EffectiveColor());
    bottom = paper.Bottom + 2;
    const TRect clip{std::max(Update.Left, paper.Left), std::max(Update.Top, paper.Top),
                     std::min(Update.Right, paper.Right), std::min(Update.Bottom, paper.Bottom)};
    if (!IsEmptyRect(clip)) {
      page.PaintHeaderAndFooter(C, paper, text);
      // The gutter lies in the page's left indent, just left of its text.
      SetGutterLeft(text.Left - E.TextLeft());
      C.Save();
      C.IntersectClipRect(ToQRect(paper));
      if (L.TextLeft > L.Left)
        PaintGutterBackground(std::max(clip.Top, text.Top), std::min(clip.Bottom, text.Bottom));
      TCustomPainterRecord& record = painter.AddRecord();
      const int firstRow = E.LineToRow(layout.FirstLine) + layout.FirstWrapRow;
      painter.InitRecord(record, text, clip, text.Left, firstRow);
      record.PageRect = paper;
      record.PageIndex = index;
      if (layout.LastLine != EasyPageEnd) {
        const int nextRow = layout.LastWrapRow == EasyPageEnd ? E.LineToRow(layout.LastLine + 1)
                                                               : E.LineToRow(layout.LastLine) + layout.LastWrapRow + 1;
        // Stops the record at the first row of the next page. With firstRow 100, nextRow 150 and
        // 16-pixel rows, the limit is 800 pixels below text.Top.
        record.BottomLimit = std::min(record.BottomLimit, text.Top + (nextRow - firstRow) * lh);
      }
      // Rows above the record's top are skipped: a record top 48 pixels below text.Top, with
      // 16-pixel rows, starts three rows later.
      PaintGutterContents(record, firstRow + (record.Rect.Top - text.Top) / lh);
      C.SetBrush(ColorToQColor(E.EffectiveColor()));
      PaintRegionText(record, window, transparent, text.Left + E.Margin().Position() * E.CharWidth(), text.Left,
                      text.Right, text.Bottom);
      C.Restore();
    }
    const bool endsText = layout.LastLine == EasyPageEnd || layout.LastLine > count - 1 ||
                          (layout.LastLine == count - 1 && layout.LastWrapRow == EasyPageEnd);
    // A single page returns here, so neither later pages nor the border fill below are painted.
    if (single)
      return;
    if (endsText)
      break;
    const int next = layout.LastWrapRow == EasyPageEnd ? layout.LastLine + 1 : layout.LastLine;
    const int following = index + 1 < pages.Count() ? index + 1 : pages.FindPage({0, next});
    if (following <= index)
      break;
    index = following;
  }
  Fill(C, {Client.Left, bottom, Client.Right, Client.Bottom}, border);
}

// A Before handler that reports Handled replaces the whole paint, including the After call.
void TEditorPaint::Run(Canvas& window, bool transparent) {
  C.SetBrush(ColorToQColor(E.EffectiveColor()));
  if (CustomDraw(C, Update, -1, -1, {}, csdBeforeEditorPaint))
    return;
  const TEasyLineNumbers& numbers = E.LineNumbers();
  const int count = E.Lines().GetCount();
  // The number width comes from the largest number among lines up to the last visible row, so all
  // cells in view line up.
  NumberDigits = DecimalDigits(numbers.LargestNumber(count, E.RowToLine(E.TopLine() + E.VisibleRows()), -1));
  EolMarks = E.HasOption(eoPaintFormattingMarks) && E.GetFormattingMark(count, fmEol) != 0;
  if (E.PageType() == ptPageLayout) {
    PaintOffsetStrips();
    C.Save();
    // The clip keeps pages out of the left and top offset strips painted just before.
    C.IntersectClipRect(ToQRect({E.LeftOffset(), E.TopOffset(), Client.Right, Client.Bottom}));
    PaintPages(window, transparent);
    C.Restore();
    CustomDraw(C, Update, -1, -1, {}, csdAfterEditorPaint);
    return;
  }
  TCustomEasyPainter& painter = E.Painter();
  painter.ClearRecords();
  TCustomPainterRecord& record = painter.AddRecord();
  const TRect area{L.TextLeft, E.TopOffset(), Client.Right, Client.Bottom};
  // The record's origin is shifted left by the horizontal scroll, so the text at column LeftCol
  // lands on TextLeft.
  painter.InitRecord(record, area, Update, L.TextLeft - E.LeftCol() * E.CharWidth(), E.TopLine());
  record.PageRect = area;

  PaintOffsetStrips();
  const bool offsets = E.LeftOffset() > 0 || E.TopOffset() > 0;
  // With offsets, the gutter is clipped so it cannot paint into the strips.
  if (offsets) {
    C.Save();
    C.IntersectClipRect(ToQRect({E.LeftOffset(), E.TopOffset(), Client.Right, Client.Bottom}));
  }
  if (L.TextLeft > L.Left)
    PaintGutterBackground(std::max(Update.Top, Client.Top), std::min(Update.Bottom, Client.Bottom));
  PaintGutterContents(record, E.TopLine() + (record.Rect.Top - E.TextTop()) / E.LineHeight());
  if (offsets)
    C.Restore();
  C.SetBrush(ColorToQColor(E.EffectiveColor()));
  // The margin position is also shifted by LeftCol, so it scrolls with the text. PaintRegionText
  // skips it once it falls outside [TextLeft, Client.Right).
  PaintRegionText(record, window, transparent, L.TextLeft + (E.Margin().Position() - E.LeftCol()) * E.CharWidth(),
                  L.TextLeft, Client.Right, Client.Bottom);
  if (E.PageType() == ptPageBreaks)
    PaintPageBreaks();
  CustomDraw(C, Update, -1, -1, {}, csdAfterEditorPaint);
}

} // namespace

// Target differs from window when Paint composes on its off-screen bitmap. The painter's canvas
// pointers are cleared afterwards, so it keeps none past this call.
void TCustomEasyEdit::PaintText(Canvas& target, Canvas& window, const TRect& updateRect) {
  TCustomEasyPainter& painter = Painter();
  const bool transparent = &target != &window;
  painter.SetCanvas(&target);
  painter.SetWindowCanvas(&window);
  painter.SetTransparent(transparent);
  // The gutter, strips and margin go straight to the window; only the rows are composed on the target.
  TEditorPaint(*this, window, updateRect).Run(window, transparent);
  painter.SetCanvas(nullptr);
  painter.SetWindowCanvas(nullptr);
  painter.SetTransparent(false);
}

// Without a background picture the text is painted straight onto the canvas. Otherwise it goes
// through an off-screen image the size of the client area, reallocated only when that size
// changes.
void TCustomEasyEdit::Paint(Canvas& canvas, const TRect& updateRect) {
  if (FView.PaintLocked())
    return;
  canvas.SetFont(FFont);
  if (!FBackground.CanPaint()) {
    PaintText(canvas, canvas, updateRect);
    return;
  }
  const TRect client = ClientRect();
  const QSize size(client.Right - client.Left, client.Bottom - client.Top);
  if (FOffscreenBitmap.size() != size)
    FOffscreenBitmap = QImage(size, QImage::Format_RGB32);
  QPainter bitmapPainter(&FOffscreenBitmap);
  QPainterCanvas bitmap(bitmapPainter);
  bitmap.SetFont(FFont);
  // The bitmap paints with a transparent background mode during the pass and goes back to opaque
  // after it.
  bitmap.SetBackgroundMode(TBackgroundMode::Transparent);
  PaintText(bitmap, canvas, updateRect);
  bitmap.SetBackgroundMode(TBackgroundMode::Opaque);
}

char16_t TCustomEasyEdit::GetFormattingMark(int line, TEasyFormattingMark mark) {
  // Defaults are indexed by the mark's enum value, so their order must follow that enum. A handler
  // may replace the character, and callers treat 0 as no mark.
  static constexpr char16_t defaults[] = {u'\u00B7', u'\u00BB', u'\u00B6', u'_'};
  char16_t result = defaults[mark];
  if (OnGetFormattingMark)
    OnGetFormattingMark(*this, line, mark, result);
  return result;
}
