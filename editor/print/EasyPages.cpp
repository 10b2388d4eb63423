// Pagination: laying pages out one after another, finding the page of a position, page rectangles, and
// keeping the number of pages in step with the text.
#include "editor/print/EasyPages.h"

#include <algorithm>
#include <functional>

#include "editor/control/EasyEditor.h"
#include "editor/paint/EasyPainter.h"

namespace {

// A place in the text as (line, wrap row of the line); EasyPageEnd as the row stands for the line's end.
struct TRowKey {
  // The defaulted comparison orders by Line first and then by Row, so {3, 5} < {4, 0}. A page's
  // start and end keys can therefore be compared directly with a probe's key.
  int Line = 0;
  int Row = 0;
  friend auto operator<=>(const TRowKey&, const TRowKey&) = default;
};

TRowKey StartOf(const TEasyPageLayout& layout) { return {layout.FirstLine, layout.FirstWrapRow}; }
TRowKey EndOf(const TEasyPageLayout& layout) { return {layout.LastLine, layout.LastWrapRow}; }

// Where the page after a page with this layout starts.
TRowKey StartAfter(const TEasyPageLayout& layout) {
  // A page ending at a line's end hands the next page row 0 of the following line, e.g. {7,
  // EasyPageEnd} gives {8, 0}. A page ending inside a line hands it the next row, e.g. {7, 2}
  // gives {7, 3}. A page ending at line EasyPageEnd stays at EasyPageEnd.
  if (layout.LastWrapRow == EasyPageEnd)
    return {layout.LastLine == EasyPageEnd ? EasyPageEnd : layout.LastLine + 1, 0};
  return {layout.LastLine, layout.LastWrapRow + 1};
}

// LayoutOne marks a page that holds no rows with an end before its start, e.g. start {5, 0} and
// end {4, EasyPageEnd}.
bool IsEmpty(const TEasyPageLayout& layout) { return EndOf(layout) < StartOf(layout); }

} // namespace

// What a search looks for: a text position or a pixel row, compared with a page's layout.
struct TEasyPages::TProbe {
  // Holds is true for the page that contains the target. EndsAtOrAfter is true for every page from
  // the target's page on, which lets SearchPages bisect.
  std::function<bool(const TEasyPageLayout&)> Holds;
  std::function<bool(const TEasyPageLayout&)> EndsAtOrAfter;
  // Set for the point (0, 0), which FindPage answers with -1 without searching.
  bool Origin = false;
  // Text positions only: the probe as a row key.
  bool IsText = false;
  TRowKey Key;
};

TEasyPages::TEasyPages(TCustomEasyEdit& owner) : FOwner(owner) {
  // The collection never drops below this one page: Clear, RemovePagesBeyondText and
  // DropPagesAfter each keep at least the first.
  FPages.push_back(std::make_unique<TEasyPage>(this));
}

TEasyPages::~TEasyPages() {
  // Pages never call back into a collection that is going away.
  for (auto& page : FPages)
    page->FCollection = nullptr;
}

bool TEasyPages::Paged() const { return FOwner.PageType() != ptNormal; }

bool TEasyPages::InPageLayout() const { return FOwner.PageType() == ptPageLayout; }

// The collection

TEasyPage& TEasyPages::Add() {
  // The pages before the new one are laid out first, so that laying it out cannot drop it again.
  if (Paged() && FValidCount < Count())
    LayoutPage(Count() - 1);
  auto page = std::make_unique<TEasyPage>();
  page->Assign(*FPages.front());
  page->FCollection = this;
  // Set before the push, so the index equals the page's position in FPages.
  page->FIndex = Count();
  FPages.push_back(std::move(page));
  const int index = Count() - 1;
  LayoutPage(index);
  if (Paged())
    FOwner.InvalidateAll();
  // The new page is last, and LayoutOne only drops pages after the one it lays out, so the new
  // page is still at the back.
  return *FPages.back();
}

void TEasyPages::Clear() {
  while (Count() > 1)
    FPages.pop_back();
  // FValidCount 0 below makes the next paged use lay out again from page 0.
  FPages.front()->FLayout = {};
  FPages.front()->DropCachedY();
  FValidCount = 0;
  FLastFound = -1;
  ResetLayoutExtent();
}

void TEasyPages::RemovePagesBeyondText() {
  const int lastLine = FOwner.Lines().GetCount() - 1;
  int keep = Count();
  while (keep > 1 && FPages[static_cast<std::size_t>(keep - 1)]->FLayout.FirstLine > lastLine)
    --keep;
  if (keep < Count())
    DropPagesAfter(keep - 1);
}

// Layout

void TEasyPages::Invalidate(int index) {
  // Only lowers FValidCount, clamped to 0..Count(). With FValidCount 5, Invalidate(8) leaves 5 and
  // Invalidate(-3) gives 0.
  FValidCount = std::clamp(std::min(FValidCount, index), 0, Count());
  // A cached hit on an invalidated page would be checked against a stale layout in FindPage.
  if (FLastFound >= FValidCount)
    FLastFound = -1;
  ResetLayoutExtent();
}

void TEasyPages::LayoutPage(int index, bool full) {
  if (index < 0 || index >= Count())
    return;
  if (!Paged()) {
    FPages[static_cast<std::size_t>(index)]->FLayout = {};
    return;
  }
  // Count() is read again on each pass because LayoutOne can drop the pages after a page that
  // reaches the end of the text, possibly including Index itself.
  for (int i = FValidCount; i < index && index < Count(); ++i)
    LayoutOne(i, true);
  if (index < Count())
    LayoutOne(index, full);
}

void TEasyPages::LayoutOne(int index, bool full) {
  TEasyPage& page = *FPages[static_cast<std::size_t>(index)];
  TEasyPageLayout& layout = page.FLayout;
  const bool pageLayout = InPageLayout();

  int height = page.PixelHeight();
  if (!pageLayout)
    height -= page.TopIndent() + page.BottomIndent();
  // Tops are chained: page 0 starts at its gutter plus TopOffset in page layout, each later page
  // at the bottom of the one before plus a gutter. With gutter 10, offset 0 and heights 1000, that
  // gives tops 10 and 1020. This needs the previous page laid out, which LayoutPage ensures.
  layout.Height = std::max(height, 0);
  if (index == 0) {
    layout.Top = pageLayout ? page.TopGutterHeight() + FOwner.TopOffset() : 0;
  } else {
    const TEasyPageLayout& previous = FPages[static_cast<std::size_t>(index - 1)]->FLayout;
    layout.Top = previous.Top + previous.Height + (pageLayout ? page.TopGutterHeight() : 0);
  }

  if (full) {
    const TRowKey start = index == 0 ? TRowKey{} : StartAfter(FPages[static_cast<std::size_t>(index - 1)]->FLayout);
    layout.FirstLine = start.Line;
    layout.FirstWrapRow = start.Row;
    int lastWrapRow = EasyPageEnd;
    // The painter reports how many lines from the start fit in the text rectangle, and through
    // lastWrapRow the row the last one ends at. A start at EasyPageEnd means no text is left, so
    // the painter is not asked.
    const int count = start.Line == EasyPageEnd
                          ? 0
                          : FOwner.Painter().LinesInRect(TextRect(index, false), start.Line, start.Row, lastWrapRow);
    if (count > 0) {
      layout.LastLine = start.Line + count - 1;
      layout.LastWrapRow = lastWrapRow;
    } else if (start.Row > 0) {
      // Nothing fits: the page ends where the one before ended, so the next one starts at the same row.
      layout.LastLine = start.Line;
      layout.LastWrapRow = start.Row - 1;
    } else {
      // With start {12, 0} the end becomes {11, EasyPageEnd}. The page is empty, and the next page
      // starts at {12, 0} again.
      layout.LastLine = start.Line == EasyPageEnd ? EasyPageEnd : start.Line - 1;
      layout.LastWrapRow = EasyPageEnd;
    }
    // Page breaks follow the text: the page is as tall as the rows it holds.
    if (!pageLayout) {
      // Rows 40 to 89 make 50 rows, which at a line height of 16 gives 800 pixels. An empty page
      // gets height 0.
      const int rows = IsEmpty(layout) ? 0
                                       : RowOf(layout.LastLine, layout.LastWrapRow) -
                                             RowOf(layout.FirstLine, layout.FirstWrapRow) + 1;
      layout.Height = std::max(rows, 0) * FOwner.LineHeight();
    }
  }
  // The page's rows may have moved, so the client y cached for its first row is stale.
  page.DropCachedY();
  FValidCount = std::max(FValidCount, index + 1);
  // Once this page reaches the end of the last line, later pages hold nothing and are removed,
  // though not while an update is open.
  if (full && !Updating() && index + 1 < Count() && layout.LastWrapRow == EasyPageEnd &&
      layout.LastLine >= FOwner.Lines().GetCount() - 1)
    DropPagesAfter(index);
}

void TEasyPages::DropPagesAfter(int index) {
  while (Count() > index + 1) {
    // Repainted before the pop, because PageRect only answers for an index below Count().
    RepaintPage(Count() - 1);
    FPages.pop_back();
  }
  FValidCount = std::min(FValidCount, Count());
  if (FLastFound >= Count())
    FLastFound = -1;
  ExtentChanged();
}

int TEasyPages::RowOf(int line, int wrapRow) {
  if (wrapRow == EasyPageEnd)
    return FOwner.LineToRow(line + 1) - 1;
  const bool wrapping = FOwner.WordWrap() || FOwner.AlwaysWraps();
  return FOwner.LineToRow(line) + (wrapping ? wrapRow : 0);
}

void TEasyPages::PageChanged(int index) {
  if (index < 0 || index >= Count())
    return;
  FPages[static_cast<std::size_t>(index)]->DropCachedY();
  Invalidate(index);
  if (Updating() || !Paged())
    return;
  LayoutPage(index);
  FOwner.UpdateScrollBars();
  FOwner.InvalidateAll();
}

void TEasyPages::RepaintPage(int index) {
  // The page's rectangle is clipped to the client area, and nothing is invalidated when the two do
  // not overlap.
  if (!InPageLayout() || index < 0 || index >= Count() || !FOwner.Window())
    return;
  const TRect client = FOwner.ClientRect();
  TRect r = PageRect(index, true);
  r = {std::max(r.Left, client.Left), std::max(r.Top, client.Top), std::min(r.Right, client.Right),
       std::min(r.Bottom, client.Bottom)};
  if (r.Right > r.Left && r.Bottom > r.Top)
    FOwner.Window()->InvalidateRect(r);
}

void TEasyPages::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, and only the closing of the outermost
  // update goes on.
  if (FUpdateCount == 0 || --FUpdateCount > 0)
    return;
  if (InPageLayout() && !FOwner.Destroying() && FOwner.EditSource().UpdateCount() == 0) {
    ResetLayoutExtent();
    FOwner.UpdateScrollBars();
  }
}

void TEasyPages::ExtentChanged() {
  ResetLayoutExtent();
  if (!Updating())
    FOwner.UpdateScrollBars();
}

int TEasyPages::LayoutHeight() {
  // A cached 0 counts as not computed, so a layout height of 0 is computed again on every call.
  if (FLayoutHeight != 0)
    return FLayoutHeight;
  if (FPages.empty())
    return -1;
  const int last = Count() - 1;
  if (last >= FValidCount && FPages.back()->FLayout.Height == 0)
    LayoutPage(last);
  const TEasyPage& page = *FPages.back();
  // In page layout, a last page with top 2050, height 1000 and gutter 10 gives 3060.
  FLayoutHeight = page.FLayout.Top + page.FLayout.Height + (InPageLayout() ? page.TopGutterHeight() : 0);
  return FLayoutHeight;
}

int TEasyPages::LayoutWidth() {
  if (!InPageLayout())
    return FOwner.MaxScrollPos();
  if (FLayoutWidth != 0)
    return FLayoutWidth;
  for (const auto& page : FPages)
    FLayoutWidth = std::max(FLayoutWidth, page->PixelWidth() + 2 * page->LeftGutterWidth());
  return FLayoutWidth;
}

// Rectangles

int TEasyPages::ClientYOfFirstLine(int index) {
  TEasyPage& page = *FPages[static_cast<std::size_t>(index)];
  const int top = FOwner.TopLine();
  int y = 0;
  // The cache is keyed by TopLine, so scrolling makes it compute again.
  if (page.CachedFirstLineY(top, y))
    return y;
  const TEasyPageLayout& layout = page.FLayout;
  // TextTop 5, first row 40, TopLine 30 and line height 16 give 5 + 10 × 16 = 165.
  y = FOwner.TextTop() + (RowOf(layout.FirstLine, layout.FirstWrapRow) - top) * FOwner.LineHeight();
  page.CacheFirstLineY(top, y);
  return y;
}

TRect TEasyPages::PageRect(int index, bool client) {
  const TRect area = FOwner.ClientRect();
  // An invalid index, or a view that is not paged, gets the whole client area.
  if (index < 0 || index >= Count() || !Paged())
    return area;
  const TEasyPage& page = *FPages[static_cast<std::size_t>(index)];
  const TEasyPageLayout& layout = page.FLayout;
  if (InPageLayout()) {
    const int x = page.LeftGutterWidth() + FOwner.LeftOffset() - (client ? FOwner.LeftCol() : 0);
    const int y = layout.Top - (client ? FOwner.TopLine() : 0);
    return {x, y, x + page.PixelWidth(), y + layout.Height};
  }
  const int y = client ? ClientYOfFirstLine(index) : layout.Top;
  return {area.Left, y, area.Right, y + layout.Height};
}

TRect TEasyPages::TextRect(int index, bool client) {
  const TRect r = PageRect(index, client);
  if (index < 0 || index >= Count() || !Paged())
    return {std::min(FOwner.TextLeft(), r.Right), r.Top, r.Right, r.Bottom};
  if (!InPageLayout())
    return {std::min(FOwner.TextLeft(), r.Right), r.Top, r.Right, r.Bottom};
  const TEasyPage& page = *FPages[static_cast<std::size_t>(index)];
  const int left = r.Left + page.LeftIndent();
  const int top = r.Top + page.TopIndent();
  // The max calls keep the rectangle from inverting. A page 100 wide with left and right indents
  // of 60 gets left 60 and right max(40, 60) = 60, a zero width.
  return {left, top, std::max(r.Right - page.RightIndent(), left), std::max(r.Bottom - page.BottomIndent(), top)};
}

// Finding pages

int TEasyPages::FindPage(TPoint pos, bool preferEnd) {
  if (!Paged())
    return -1;
  // Negative coordinates are clamped to 0.
  pos.X = std::max(pos.X, 0);
  pos.Y = std::max(pos.Y, 0);
  TProbe probe;
  probe.Origin = pos.X == 0 && pos.Y == 0;
  probe.IsText = true;
  int row = 0;
  // The wrap row is the position's row index minus the index of the line's first row, e.g. 22 - 20
  // = 2. Without wrapping it stays 0.
  if ((FOwner.WordWrap() || FOwner.AlwaysWraps()) && FOwner.WrapList().Count() > 0) {
    TEasyWrapList& rows = FOwner.WrapList();
    const int at = rows.FindRow(pos, preferEnd);
    const int first = rows.FindRow({0, pos.Y}, false);
    if (at >= 0 && first >= 0)
      row = at - first;
  }
  probe.Key = {pos.Y, row};
  const TRowKey key = probe.Key;
  probe.Holds = [key](const TEasyPageLayout& l) { return StartOf(l) <= key && key <= EndOf(l); };
  probe.EndsAtOrAfter = [key](const TEasyPageLayout& l) { return key <= EndOf(l); };
  return FindPage(probe);
}

int TEasyPages::FindPageAtPixel(TPoint pixel) {
  if (!Paged())
    return -1;
  pixel.X = std::max(pixel.X, 0);
  pixel.Y = std::max(pixel.Y, 0);
  TProbe probe;
  probe.Origin = pixel.X == 0 && pixel.Y == 0;
  const int y = pixel.Y;
  // The range is half-open, so a pixel at Top + Height belongs to the next page. A pixel in the
  // gutter between two pages is held by neither, and EndsAtOrAfter leads the search to the lower
  // page.
  probe.Holds = [y](const TEasyPageLayout& l) { return y >= l.Top && y < l.Top + l.Height; };
  probe.EndsAtOrAfter = [y](const TEasyPageLayout& l) { return l.Top + l.Height > y; };
  return FindPage(probe);
}

int TEasyPages::SearchPages(const TProbe& probe, int first, int last) const {
  while (first < last) {
    const int mid = first + (last - first) / 2;
    if (probe.EndsAtOrAfter(FPages[static_cast<std::size_t>(mid)]->FLayout))
      last = mid;
    else
      first = mid + 1;
  }
  return first;
}

int TEasyPages::FindPage(const TProbe& probe) {
  const auto layoutOf = [this](int i) -> const TEasyPageLayout& { return FPages[static_cast<std::size_t>(i)]->FLayout; };
  const auto found = [this](int i) {
    FLastFound = i;
    return i;
  };

  // While the wrap engine re-wraps, a position from the first page not yet laid out on belongs to it.
  if (probe.IsText && FOwner.Reformatting() && FValidCount < Count()) {
    const TRowKey start = FValidCount == 0 ? TRowKey{} : StartAfter(layoutOf(FValidCount - 1));
    if (start <= probe.Key)
      return FValidCount;
  }
  if (probe.Origin) {
    // Page 0 is still laid out, so callers that take -1 as the first page find it ready.
    if (FValidCount == 0)
      LayoutPage(0);
    return -1;
  }

  // The last hit and its two neighbours are tried before any search. The hit must lie below the
  // last valid page.
  if (FLastFound >= 0 && FLastFound < FValidCount - 1) {
    for (const int i : {FLastFound, FLastFound - 1, FLastFound + 1})
      if (i >= 0 && i < FValidCount && probe.Holds(layoutOf(i)))
        return found(i);
  }
  FLastFound = -1;

  if (Count() > FValidCount) {
    // If the last valid page already reaches the probe, a search among the valid pages is enough.
    // Otherwise, the invalid pages are laid out one at a time until one reaches it.
    if (FValidCount > 0 && probe.EndsAtOrAfter(layoutOf(FValidCount - 1)))
      return found(SearchPages(probe, 0, FValidCount - 1));
    // Count() is re-read because laying out may drop trailing pages.
    for (int i = FValidCount; i < Count(); ++i) {
      LayoutPage(i);
      if (probe.EndsAtOrAfter(layoutOf(i)))
        return found(i);
    }
    // Laid out again, pages left over from a longer text now start beyond it.
    RemovePagesBeyondText();
  } else if (probe.EndsAtOrAfter(layoutOf(Count() - 1))) {
    return found(SearchPages(probe, 0, Count() - 1));
  }

  // Beyond the last page: add pages until one reaches the position or the text ends.
  const int lastLine = FOwner.Lines().GetCount() - 1;
  bool added = false;
  for (;;) {
    const TEasyPageLayout& last = layoutOf(Count() - 1);
    // Adding stops once the last page ends at the end of the last line.
    if (last.LastLine >= lastLine && last.LastWrapRow == EasyPageEnd)
      break;
    Add();
    if (IsEmpty(layoutOf(Count() - 1))) {
      // Nothing more fits on a page (hidden lines, no room): keeping it would add another on every search.
      FPages.pop_back();
      FValidCount = std::min(FValidCount, Count());
      break;
    }
    added = true;
    if (probe.EndsAtOrAfter(layoutOf(Count() - 1)))
      break;
  }
  if (added)
    ExtentChanged();
  // A position beyond the text, or beyond what pages can hold, gets the last page.
  return found(Count() - 1);
}
