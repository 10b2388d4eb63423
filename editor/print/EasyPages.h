// The pages of an editor and the pagination that assigns lines to them. Layout is lazy: a change marks the
// pages from the changed one on as no longer valid, and they are laid out again one by one only as far as
// someone asks (painting the visible pages, finding the page of a position), so an edit never re-measures
// the text above it or far below the window.
#pragma once

#include <memory>
#include <vector>

#include "editor/print/EasyPage.h"
#include "text/base/EasyTypes.h"

class TCustomEasyEdit;

class TEasyPages {
public:
  // Starts with one page, the editor's DefaultPage.
  explicit TEasyPages(TCustomEasyEdit& owner);
  TEasyPages(const TEasyPages&) = delete;
  TEasyPages& operator=(const TEasyPages&) = delete;
  ~TEasyPages();

  TCustomEasyEdit& Owner() const { return FOwner; }
  int Count() const { return static_cast<int>(FPages.size()); }
  TEasyPage& Page(int index) { return *FPages.at(static_cast<std::size_t>(index)); }
  const TEasyPage& Page(int index) const { return *FPages.at(static_cast<std::size_t>(index)); }
  TEasyPage& DefaultPage() { return *FPages.front(); }
  const TEasyPage& DefaultPage() const { return *FPages.front(); }

  // A page with the first page's settings, added at the end and laid out; a paged view is repainted.
  TEasyPage& Add();
  // Keeps only the first page, its layout cleared: the view is no longer paged.
  void Clear();
  // Drops the pages from the end that start beyond the last line of the text, each repainted away.
  void RemovePagesBeyondText();

  // Pages before this index are laid out; the ones from it on are laid out again before use.
  int ValidCount() const { return FValidCount; }
  // The page a search found last (a cache), -1 when none.
  int LastFound() const { return FLastFound; }
  // Lays out page Index, and first every page before it that is not valid. A full layout also assigns the
  // page its lines; otherwise only its place and height are computed. Outside a paged view the page is
  // cleared (top and height 0, from line 0 to the end).
  void LayoutPage(int index, bool full = true);
  // Pages from Index on must be laid out again before use.
  void Invalidate(int index);
  // A value of page Index that decides the layout changed: that page is laid out again (the ones after it
  // on use), the layout extent and the scroll bars follow, the editor repaints. Only Invalidate while an
  // update is open.
  void PageChanged(int index);
  // Repaints a page where it is shown (page layout only: headers and footers).
  void RepaintPage(int index);

  // The index of the page that holds a text position (under word wrap PreferEnd picks the row that ends at
  // a row boundary) or a point in layout pixels, laying out and adding pages as needed. -1 outside a paged
  // view, and for the origin (0, 0), which callers take as the first page. A position beyond the text
  // belongs to the last page.
  int FindPage(TPoint pos, bool preferEnd = false);
  int FindPageAtPixel(TPoint pixel);

  // The paper of a page in layout pixels, or in client pixels (scrolled); in the page-break view the band
  // across the client width from the page's first row.
  TRect PageRect(int index, bool client);
  // The part of a page's rectangle that holds text: less the indents in page layout, the text column of the
  // client area in the other views.
  TRect TextRect(int index, bool client);

  // While an update is open nothing is laid out again on a change; closing the last one brings the layout
  // extent and the scroll bars up to date in page layout.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }

  // Total pixel height and width of the layout, computed on first use after a reset: the bottom of the last
  // page (plus its top gutter in page layout), -1 without pages; the widest page with its left gutter
  // twice in page layout, MaxScrollPos in the other views.
  int LayoutHeight();
  int LayoutWidth();
  void ResetLayoutExtent() { FLayoutHeight = FLayoutWidth = 0; }

private:
  struct TProbe;

  bool Paged() const;
  bool InPageLayout() const;
  void LayoutOne(int index, bool full);
  int FindPage(const TProbe& probe);
  int SearchPages(const TProbe& probe, int first, int last) const;
  // The row of a line's wrap row in the view; EasyPageEnd stands for the line's last row.
  int RowOf(int line, int wrapRow);
  int ClientYOfFirstLine(int index);
  // Removes the pages after Index, each repainted away.
  void DropPagesAfter(int index);
  // After pages were added or removed outside an update.
  void ExtentChanged();

  TCustomEasyEdit& FOwner;
  std::vector<std::unique_ptr<TEasyPage>> FPages;
  int FUpdateCount = 0;
  int FLastFound = -1;
  int FValidCount = 0;
  int FLayoutHeight = 0;
  int FLayoutWidth = 0;
};
