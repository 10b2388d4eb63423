// The editor's caret and scrolling: text positions to client pixels and back, keeping the caret in view,
// the scroll messages and what the scroll bars show. Outside page layout the view scrolls by rows and
// columns, in page layout by pixels.
#include <algorithm>
#include <string>

#include "editor/paint/EasyCharCells.h"
#include "editor/control/EasyEditor.h"
#include "editor/paint/EasyPainter.h"
#include "platform/core/MulDiv.h"

namespace {

// Lines below the top coloured when the view scrolls.
constexpr int ParseAhead = 256;

// Rounds a positive quotient up, so a pixel gap is always covered by whole columns: a gap of 10
// pixels with 8-pixel columns gives (10 + 7) / 8 = 2.
int CeilDiv(int value, int divisor) { return (value + divisor - 1) / divisor; }

}  // namespace

// Coordinates

TPoint TCustomEasyEdit::TextPosToClient(TPoint pos, TEasyWrapPart wrapPart) {
  // Outside page layout the origin row is TopLine(). In page layout it is the first row of the
  // page that holds pos, and the pixel is offset by that page's text rectangle.
  TCustomEasyPainter& painter = Painter();
  const bool preferEnd = wrapPart != 0;
  if (InPageLayout()) {
    TEasyPages& pages = Pages();
    // FindPage can return a negative index; it falls back to the first page. With wrapPart set,
    // the end of a wrapped row is preferred over the start of the next one.
    const int index = std::max(pages.FindPage(pos, preferEnd), 0);
    // Pages from ValidCount() on are not laid out yet, so the page is laid out before its text
    // rectangle and layout are read.
    if (index >= pages.ValidCount())
      pages.LayoutPage(index);
    const TRect text = pages.TextRect(index, true);
    const TEasyPageLayout& layout = pages.Page(index).Layout();
    const TPoint p = painter.TextToPixel(pos, LineToRow(layout.FirstLine) + layout.FirstWrapRow, preferEnd);
    // EasyBeyondView is passed through unshifted so callers can still test for it.
    return {p.X == EasyBeyondView ? p.X : text.Left + p.X, p.Y == EasyBeyondView ? p.Y : text.Top + p.Y};
  }
  const TPoint p = painter.TextToPixel(pos, TopLine(), preferEnd);
  // Horizontal scrolling is in columns here. For example, a pixel X of 80, TextLeft 40 and a left
  // column starting at pixel 24 give 80 + 40 - 24 = 96.
  return {p.X == EasyBeyondView ? p.X : p.X + TextLeft() - painter.ColumnToX(LeftCol()),
          p.Y == EasyBeyondView ? p.Y : p.Y + TextTop()};
}

TPoint TCustomEasyEdit::ClientToTextPos(TPoint point, bool beyondEol, TEasyWrapPart& wrapPart) {
  TCustomEasyPainter& painter = Painter();
  TPoint pixel{point.X, point.Y - TextTop()};
  int originRow = TopLine();
  if (InPageLayout()) {
    TEasyPages& pages = Pages();
    // In page layout TopLine() counts pixels, so adding it turns the client Y into a layout Y for
    // finding the page.
    const int index = std::max(pages.FindPageAtPixel({point.X, point.Y + TopLine()}), 0);
    if (index >= pages.ValidCount())
      pages.LayoutPage(index);
    const TRect text = pages.TextRect(index, true);
    // A click in a margin or a gap lands on the nearest text of that page. The std::max keeps the
    // clamp's upper bound at or above its lower bound when the rectangle is empty.
    const int x = std::clamp(point.X, text.Left, std::max(text.Right - 1, text.Left));
    const int y = std::clamp(point.Y, text.Top, std::max(text.Bottom - 1, text.Top));
    pixel = {x - text.Left, y - text.Top};
    const TEasyPageLayout& layout = pages.Page(index).Layout();
    originRow = LineToRow(layout.FirstLine) + layout.FirstWrapRow;
  } else {
    pixel.X += painter.ColumnToX(LeftCol()) - TextLeft();
  }
  TPoint pos = painter.PixelToText(pixel, originRow, 0, true);
  // Without beyondEol the column is cut to the line's display length, but only for a position on
  // an existing line.
  if (!beyondEol && pos.Y >= 0 && pos.Y < Lines().GetCount())
    pos.X = std::min(pos.X, EditSource().LineDisplayLength(pos.Y));
  wrapPart = 0;
  if ((FWordWrap || AlwaysWraps()) && FWrapList->Count() > 0) {
    // The row clicked decides: a position past its first column is the end of that row, not the start of
    // the next one.
    const int row = originRow + std::max(pixel.Y, 0) / LineHeight();
    // A row past the wrap list leaves wrapPart at 0.
    if (row < FWrapList->Count()) {
      const TEasyWrapRow& r = FWrapList->Row(row);
      wrapPart = r.Line == pos.Y && pos.X != r.StartCol ? 1 : 0;
    }
  }
  return pos;
}

// Turns a client point into a caret position. beyondEol comes from the source's srBeyondEol
// option.
void TCustomEasyEdit::MoveCaretToPoint(int x, int y) {
  TEasyWrapPart part = 0;
  const TPoint pos = ClientToTextPos({x, y}, EditSource().HasOption(srBeyondEol), part);
  FView.SetCaretWrapPart(part);
  // The same position only needs the caret redrawn; the wrap part set above may still differ.
  if (pos == EditSource().Caret()) {
    UpdateCaret();
    return;
  }
  // Bracketed so the wrap part chosen for the point is kept through the caret move.
  FView.BeginKeep(TEasyEditViewState::kpCaretWrapPart);
  EditSource().SetCaretPoint(pos);
  FView.EndKeep(TEasyEditViewState::kpCaretWrapPart);
}

void TCustomEasyEdit::MoveCaretBy(int dx, int dy) {
  EndIncrementalSearch();
  TCustomEasyEditSource& source = EditSource();
  const bool wrapping = (FWordWrap || AlwaysWraps()) && FWrapList->Count() > 0;
  // Horizontal moves, and vertical ones with no wrapping, kept column or hidden lines, go straight
  // to the source. The rest work by rows and a remembered pixel X.
  if (dy == 0 || (!wrapping && !HasOption(eoKeepColumn) && !source.HasOption(srAllowHiddenLines))) {
    source.MoveCaret(dx, dy);
    return;
  }
  const TPoint caret = source.Caret();
  TCustomEasyPainter& painter = Painter();
  // The pixel X is remembered on the first vertical move only, so later moves through short lines
  // return to the same column.
  if (!FView.HasRememberedColumn())
    FView.SetRememberedX(painter.TextToPixel(caret, 0, FView.CaretWrapPart() != 0).X);
  int row = std::max(CaretRow() + dy, 0);
  // The caret stays on the text's rows unless it may go beyond the end in a plain view.
  if (!source.HasOption(srBeyondEof) || FPageType != ptNormal) {
    int rows = LineToRow(Lines().GetCount());
    if (!wrapping)
      rows = Lines().GetCount() - Lines().GetHiddenCount();
    // For example, 10 rows cap the row at 9. An empty text gives max(-1, 0) = 0.
    row = std::min(row, std::max(rows - 1, 0));
  }
  const int line = RowToLine(row);
  // The column is the one under the remembered pixel on the target row.
  const int column = painter.PixelToColumn(FView.RememberedX(), row, true);
  TEasyWrapPart part = 0;
  if (wrapping && row < FWrapList->Count()) {
    const TEasyWrapRow& r = FWrapList->Row(row);
    part = r.Line == line && column != r.StartCol ? 1 : 0;
  }
  FView.SetCaretWrapPart(part);
  // Both keeps are ended in reverse order around the caret move. This stops the wrap part and
  // remembered column set here from being lost.
  FView.BeginKeep(TEasyEditViewState::kpCaretWrapPart);
  FView.BeginKeep(TEasyEditViewState::kpRememberedColumn);
  source.SetCaretPos(column, line);
  FView.EndKeep(TEasyEditViewState::kpRememberedColumn);
  FView.EndKeep(TEasyEditViewState::kpCaretWrapPart);
}

// With thumb tracking the view has already moved, so TopLine() is used; otherwise the thumb
// position is used. The returned text carries the 1-based line, and outside the normal page type
// also the page.
WideString TCustomEasyEdit::ScrollHintText(int position) {
  int line = 0;
  int page = 0;
  if (InPageLayout()) {
    // The text at the window's top left with the top pixel row at the thumb.
    const int saved = TopLine();
    // Page layout has no row to line mapping. The top is set to the thumb pixel for a moment, the
    // line at client (0,0) is read, and the saved top is restored.
    FView.SetTopLine(HasOption(eoThumbTracking) ? saved : position);
    TEasyWrapPart part = 0;
    line = ClientToTextPos({0, 0}, false, part).Y;
    FView.SetTopLine(saved);
  } else {
    line = RowToLine(HasOption(eoThumbTracking) ? TopLine() : position);
  }
  line = std::clamp(line, 0, std::max(Lines().GetCount() - 1, 0));
  if (FPageType != ptNormal)
    page = std::max(Pages().FindPage({0, line}), 0);
  const WideString number = Utf8ToWide(std::to_string(line + 1));
  WideString text = FPageType == ptNormal ? u"\\rtf\\b Line : \\b0 " + number + u" "
                                          : u"\\rtf\\b Page : \\b0 " + Utf8ToWide(std::to_string(page + 1)) +
                                                u", \\b Line : \\b0 " + number + u" ";
  // The handler gets the 1-based line and page numbers along with the hint text.
  if (OnScrollHint)
    OnScrollHint(*this, line + 1, page + 1, text);
  return text;
}

int TCustomEasyEdit::CaretRow() {
  return RowOfPos(EditSource().Caret(), FView.CaretWrapPart());
}

// Uses the wrap list when word wrap is on and it has rows. If FindRow finds nothing (below 0), the
// position's line is mapped to its row.
int TCustomEasyEdit::RowOfPos(TPoint pos, TEasyWrapPart wrapPart) {
  if ((FWordWrap || AlwaysWraps()) && FWrapList->Count() > 0) {
    const int row = FWrapList->FindRow(pos, wrapPart != 0);
    if (row >= 0)
      return row;
  }
  return LineToRow(pos.Y);
}

// In page layout the whole caret height must fit between pixel 0 and the client bottom. Otherwise
// the row must be one of the visible rows, taken as at least one.
bool TCustomEasyEdit::InView(TPoint pos, TEasyWrapPart wrapPart) {
  if (InPageLayout()) {
    const int y = TextPosToClient(pos, wrapPart).Y;
    return y >= 0 && y <= ClientRect().Bottom - Painter().CaretSize().Y;
  }
  const int row = RowOfPos(pos, wrapPart);
  return row >= TopLine() && row <= TopLine() + std::max(VisibleRows(), 1) - 1;
}

bool TCustomEasyEdit::CaretInView() {
  return InView(EditSource().Caret(), FView.CaretWrapPart());
}

bool TCustomEasyEdit::PosInView(TPoint pos) {
  return InView(pos, 0);
}

TRect TCustomEasyEdit::CaretRect() {
  // An empty rectangle means no caret is shown.
  if (!FWindow || FHideCaret || !Focused() || !Enabled())
    return {};
  const TPoint p = TextPosToClient(EditSource().Caret(), FView.CaretWrapPart());
  if (p.X == EasyBeyondView || p.Y == EasyBeyondView)
    return {};
  // Above the text area or left of it the caret is out of sight.
  if (p.Y < TextTop() || p.X < (InPageLayout() ? 0 : TextLeft()))
    return {};
  const TPoint size = Painter().CaretSize();
  return {p.X, p.Y, p.X + size.X, p.Y + size.Y};
}

// Changes the view only by the amount the caret lies outside it. Rows and columns are used outside
// page layout, pixels in it; a 2-pixel band is kept free at the right edge.
void TCustomEasyEdit::MakeCaretVisible() {
  const TPoint caret = EditSource().Caret();
  const TRect client = ClientRect();
  int top = TopLine();
  int left = LeftCol();
  if (InPageLayout()) {
    const TPoint p = TextPosToClient(caret, FView.CaretWrapPart());
    const int caretHeight = Painter().CaretSize().Y;
    if (p.Y != EasyBeyondView) {
      // For example, a caret at Y -15 with TextTop 0 moves the top up by 15 pixels.
      if (p.Y < TextTop())
        top -= TextTop() - p.Y;
      else if (p.Y > client.Bottom - caretHeight)
        top += p.Y - (client.Bottom - caretHeight);
    }
    if (p.X != EasyBeyondView) {
      if (p.X < 0)
        left += p.X;
      else if (p.X > client.Right - 2)
        left += p.X - (client.Right - 2);
    }
    ApplyTopLeft(top, left);
    return;
  }
  const int rows = std::max(VisibleRows(), 1);
  const int row = CaretRow();
  // For example, with 20 visible rows, top 100 and the caret on row 125, top becomes 125 - 20 + 1
  // = 106.
  if (row >= top) {
    if (row > top + rows - 1)
      top = row - rows + 1;
  } else {
    top = row;
  }
  const int x = TextPosToClient(caret, FView.CaretWrapPart()).X;
  if (x != EasyBeyondView) {
    const int cw = CharWidth();
    const int textLeft = TextLeft();
    const int right = client.Right - 2;
    // For example, a caret 10 pixels left of the text area with 8-pixel columns scrolls 2 columns
    // left.
    if (x < textLeft)
      left -= CeilDiv(textLeft - x, cw);
    else if (x > right)
      left += CeilDiv(x - right, cw);
  }
  ApplyTopLeft(top, left);
}

void TCustomEasyEdit::CenterCaretLine(bool onlyIfHidden) {
  // Visibility is measured before MakeCaretVisible, which may scroll. With onlyIfHidden, a caret
  // that was already visible is not centred.
  const bool wasVisible = CaretInView();
  MakeCaretVisible();
  if (onlyIfHidden && wasVisible)
    return;
  if (InPageLayout()) {
    const int y = TextPosToClient(EditSource().Caret(), FView.CaretWrapPart()).Y;
    if (y != EasyBeyondView)
      SetTopLine(TopLine() + y - (ClientRect().Bottom - Painter().CaretSize().Y) / 2);
    return;
  }
  // For example, caret row 50 with 21 visible rows gives top 50 - 10 = 40.
  SetTopLine(std::max(CaretRow() - (std::max(VisibleRows(), 1) - 1) / 2, 0));
}

void TCustomEasyEdit::UpdateCaret() {
  // The window asks for the caret's rectangle again; without focus or with HideCaret it is empty.
  if (FWindow)
    FWindow->CaretChanged();
}

// Scrolling

int TCustomEasyEdit::MaxTopLine() {
  // One past the last line: every row of the text, hidden lines left out.
  int rows = LineToRow(Lines().GetCount());
  // Without wrap rows, the rows are the lines that are not hidden.
  if (!(FWordWrap || AlwaysWraps()) || FWrapList->Count() == 0)
    rows = Lines().GetCount() - Lines().GetHiddenCount();
  // A painted end-of-file mark takes a row of its own.
  if (HasOption(eoPaintFormattingMarks) && GetFormattingMark(std::max(Lines().GetCount() - 1, 0), fmEof) != 0)
    ++rows;
  return std::max(rows - 1, 0);
}

void TCustomEasyEdit::SetTopLine(int value) { ApplyTopLeft(value, LeftCol()); }

void TCustomEasyEdit::SetLeftCol(int value) { ApplyTopLeft(TopLine(), value); }

int TCustomEasyEdit::ClampTop(int top) {
  // A top below 0 is never kept.
  top = std::max(top, 0);
  // The last row stays at the bottom of the window.
  if (FHideScrollBars && !InPageLayout())
    top = std::min(top, std::max(MaxTopLine() - VisibleRows() + 1, 0));
  return top;
}

int TCustomEasyEdit::ClampLeft(int left) {
  left = std::max(left, 0);
  // The longest line ends at the right edge.
  if (FHideScrollBars && !InPageLayout() && !(FWordWrap || AlwaysWraps()))
    left = std::min(left, std::max(LongestLineLength() - VisibleCols(), 0));
  return left;
}

void TCustomEasyEdit::ApplyTopLeft(int top, int left) {
  top = ClampTop(top);
  left = ClampLeft(left);
  // Clamping happens before this test, so a request that clamps back to the current view does
  // nothing.
  if (top == TopLine() && left == LeftCol())
    return;
  const bool topChanged = top != TopLine();
  FView.SetTopLine(top);
  FView.SetLeftCol(left);
  // Rows scrolled into view are coloured before they are painted.
  if (topChanged && !InPageLayout()) {
    TCustomEasyEditSource& source = EditSource();
    // An empty text gives a target of -1, which the test below skips. Parsing runs only past what
    // is already parsed, and only when there is a parser or live spelling.
    const int target = std::min(RowToLine(top) + ParseAhead, Lines().GetCount() - 1);
    if (target >= 0 && target >= source.ParsedUpTo() && (source.Parser() || source.IsLiveSpellActive()))
      source.ParseToLine(target);
  }
  // Scroll bars, caret and repaint follow every change of top or left.
  UpdateScrollBars();
  UpdateCaret();
  InvalidateAll();
}

void TCustomEasyEdit::VertScroll(int code, int position) {
  // Scroll messages raised while UpdateScrollBars talks to the window are dropped, so they cannot
  // re-enter it.
  if (FUpdatingScrollBars)
    return;
  if (code == EasyScrollEnd) {
    if (FWordWrap) {
      UpdateScrollBars();
      InvalidateAll();
    }
    return;
  }
  if (OnBeforeScroll)
    OnBeforeScroll(*this, true, code, position);
  const bool paged = InPageLayout();
  const int clientHeight = ClientRect().Bottom - ClientRect().Top;
  // In page layout the units are pixels: a line height, and a page the client height. Outside it
  // the units are rows.
  const int line = paged ? LineHeight() : 1;
  const int page = paged ? clientHeight : std::max(VisibleRows(), 1);
  const int maxTop = paged ? std::max(Pages().LayoutHeight() - clientHeight, 0) : MaxTopLine();
  const int top = TopLine();
  int target = top;
  switch (code) {
  case EasyScrollLineUp: target = std::max(top - line, 0); break;
  // max(maxTop, top) keeps a view already past maxTop from jumping back up. For example, top 95,
  // maxTop 99 and a page of 20 give 99.
  case EasyScrollLineDown: target = std::min(top + line, std::max(maxTop, top)); break;
  case EasyScrollPageUp: target = std::max(top - page, 0); break;
  case EasyScrollPageDown: target = std::min(top + page, std::max(maxTop, top)); break;
  case EasyScrollThumbPosition: target = position; break;
  case EasyScrollThumbTrack:
    // Without eoThumbTracking, dragging does not move the view; the final thumb position does.
    if (HasOption(eoThumbTracking))
      target = position;
    break;
  case EasyScrollTop: target = 0; break;
  case EasyScrollBottom: target = maxTop; break;
  default: break;
  }
  SetTopLine(target);
  if (OnScroll)
    OnScroll(*this, true, code);
}

void TCustomEasyEdit::HorzScroll(int code, int position) {
  if (FUpdatingScrollBars)
    return;
  if (OnBeforeScroll)
    OnBeforeScroll(*this, false, code, position);
  const bool paged = InPageLayout();
  const int clientWidth = ClientRect().Right - ClientRect().Left;
  const int left = LeftCol();
  int target = left;
  if (paged) {
    const int cw = CharWidth();
    const int maxLeft = std::max(Pages().LayoutWidth() - clientWidth, 0);
    switch (code) {
    case EasyScrollLineUp: target = std::max(left - cw, 0); break;
    case EasyScrollLineDown: target = std::min(left + cw, std::max(maxLeft, left)); break;
    case EasyScrollPageUp: target = std::max(left - clientWidth, 0); break;
    case EasyScrollPageDown: target = std::min(left + clientWidth, std::max(maxLeft, left)); break;
    case EasyScrollBottom: target = maxLeft; break;
    default: break;
    }
  } else {
    const int cols = std::max(VisibleCols(), 1);
    switch (code) {
    case EasyScrollLineUp: target = std::max(left - 1, 0); break;
    // Column moves right are not bounded here; ClampLeft limits them only when scroll bars are
    // hidden.
    case EasyScrollLineDown: target = left + 1; break;
    case EasyScrollPageUp: target = std::max(left - cols, 0); break;
    case EasyScrollPageDown: target = left + cols; break;
    // The last scroll position is FMaxScrollPos less one window of columns.
    case EasyScrollBottom: target = std::max(FMaxScrollPos - VisibleCols(), 0); break;
    default: break;
    }
  }
  // Thumb and top codes are handled the same way in both layouts.
  if (code == EasyScrollThumbPosition || (code == EasyScrollThumbTrack && HasOption(eoThumbTracking)))
    target = position;
  else if (code == EasyScrollTop)
    target = 0;
  SetLeftCol(target);
  if (OnScroll)
    OnScroll(*this, false, code);
}

TCustomEasyEdit::TEasyScrollInfo TCustomEasyEdit::VertScrollInfo() {
  TEasyScrollInfo info;
  info.Pos = TopLine();
  if (InPageLayout()) {
    const TRect client = ClientRect();
    info.Page = client.Bottom - client.Top;
    int height = Pages().LayoutHeight();
    // While pages are laid out only down to the view, the height is estimated from the last one.
    TEasyPages& pages = Pages();
    const int lastLine = Lines().GetCount() - 1;
    if (pages.ValidCount() > 0) {
      const int last = pages.ValidCount() - 1;
      const TEasyPageLayout& layout = pages.Page(last).Layout();
      if (layout.LastLine != EasyPageEnd && layout.LastLine > 0 && layout.LastLine < lastLine)
        height = std::max(height, MulDiv(pages.PageRect(last, false).Bottom, lastLine, layout.LastLine));
    }
    info.Max = std::max(height - info.Page, 0);
    return info;
  }
  info.Page = std::max(VisibleRows(), 1);
  // Without HideScrollBars the last line may scroll up to the top.
  info.Max = FHideScrollBars ? std::max(MaxTopLine() - info.Page + 1, 0) : MaxTopLine();
  return info;
}

TCustomEasyEdit::TEasyScrollInfo TCustomEasyEdit::HorzScrollInfo() {
  TEasyScrollInfo info;
  info.Pos = LeftCol();
  const TRect client = ClientRect();
  if (InPageLayout()) {
    info.Page = client.Right - client.Left;
    info.Max = std::max(Pages().LayoutWidth() - info.Page, 0);
    return info;
  }
  info.Page = std::max(VisibleCols(), 1);
  int total = FMaxScrollPos;
  if (FHideScrollBars) {
    if (FWordWrap || AlwaysWraps()) {
      // Rows fit the window unless they break at a margin wider than it.
      const bool atMargin = HasOption(eoBreakWordsAtMargin) &&
                            FMargin.Position() * CharWidth() > client.Right - client.Left - TextLeft();
      // With wrapping and hidden scroll bars there is no horizontal range, unless words break at a
      // margin that is wider than the window.
      total = atMargin ? FMargin.Position() : 0;
    } else {
      total = LongestLineLength();
    }
  }
  info.Max = std::max(total - info.Page, 0);
  return info;
}

void TCustomEasyEdit::UpdateScrollBars() {
  if (!FWindow)
    return;
  // The flag makes VertScroll and HorzScroll ignore messages raised during the update.
  FUpdatingScrollBars = true;
  FWindow->ScrollStateChanged();
  FUpdatingScrollBars = false;
  // The caret is not updated while reformatting.
  if (!FReformatting)
    UpdateCaret();
}

int TCustomEasyEdit::LongestLineLength() {
  TEasyLineRange& changes = FView.LongestLineChanges();
  const TCustomEasyEditSource& source = EditSource();
  const int count = Lines().GetCount();
  // In cells of the grid: a wide character takes two (tabs are never wide).
  WideString scratch; // all lines may be measured: one string serves them
  // Cells are the end column plus the extra cells of wide characters. For example, if 3 characters
  // end at column 3 and span 4 cells, the result is 3 + 4 - 3 = 4.
  const auto lineCells = [&source, &scratch](int line) {
    const std::u16string_view raw = source.Lines().GetRawView(line, scratch);
    const int size = static_cast<int>(raw.size());
    return source.CharIndexToColumn(raw, size) + CellsBetween(raw, 0, size) - size;
  };
  // A cached line index past the end, such as after a delete, forces all lines to be measured.
  if (FLongestLine >= count)
    FLongestLine = -1;
  if (!changes.Empty() || FLongestLine < 0) {
    const bool single =
        FLongestLine >= 0 && changes.First == changes.Last && changes.First >= 0 && changes.First < count;
    const int length = single ? lineCells(changes.First) : 0;
    // Typing on one line measures that line only; all lines are measured again only when the longest shrank.
    if (single && (changes.First != FLongestLine || length >= FLongestLineLength)) {
      if (length >= FLongestLineLength) {
        FLongestLine = changes.First;
        FLongestLineLength = length;
      }
    } else {
      FLongestLine = -1;
      FLongestLineLength = 0;
      for (int i = 0; i < count; ++i) {
        const int lineLength = lineCells(i);
        // With >=, the last of several equally long lines is kept.
        if (lineLength >= FLongestLineLength) {
          FLongestLine = i;
          FLongestLineLength = lineLength;
        }
      }
    }
    // The change range is cleared, so the next call with no changes returns the cached length.
    changes.Reset();
  }
  return FLongestLineLength;
}
