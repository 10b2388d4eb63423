/*
 * Tests for TEasyPages, the collection of page layouts an editor keeps in its page layout and page
 * break views. PagedEditor attaches an editor with numbered lines to a recording window and
 * selects the page type. The tests then call FindPage or FindPageAtPixel, which lay pages out
 * lazily up to the line asked for. They check each page's layout and rectangles, which pages an
 * edit or a setting change discards, and the repaints the window recorded. Expected line numbers
 * come from PerPage at run time rather than from fixed values.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/control/EasyEditor.h"
#include "editor/print/EasyPages.h"
#include "tests/editor/RecordingEditWindow.h"

namespace {

void SetNumberedLines(TCustomEasyEditSource& source, int count) {
  TEasyStrings lines;
  for (int i = 0; i < count; ++i)
    lines.Add(u"line " + Utf8ToWide(std::to_string(i)));
  source.SetLines(lines);
}

// An editor with numbered lines in a 400 x 300 window, showing pages.
struct PagedEditor {
  // The text is set before the window and page type so the first layout sees it; Reset then drops
  // the repaints caused by setup, so each test sees only its own.
  explicit PagedEditor(int lines, TEasyPageType type = ptPageLayout) {
    SetNumberedLines(editor.EditSource(), lines);
    editor.SetWindow(&window);
    editor.SetPageType(type);
    window.Reset();
  }
  // The window member is destroyed before the editor, so the editor must let go of it first.
  ~PagedEditor() { editor.SetWindow(nullptr); }
  TEasyPages& Pages() { return editor.Pages(); }
  const TEasyPageLayout& Layout(int page) { return Pages().Page(page).Layout(); }
  // Lines on a full page of the default paper: its height less the two indents of 24.
  int PerPage() { return (Pages().Page(0).PixelHeight() - 48) / editor.LineHeight(); }

  TEasyEdit editor;
  RecordingEditWindow window;
};

TEST(EasyPages, PageLayoutStacksPapersWithGapsAndGivesEachAPageOfLines) {
  PagedEditor p(1000);
  const int per = p.PerPage();
  ASSERT_GT(per, 10);
  const int paper = p.Pages().Page(0).PixelHeight();
  // Finding a line lays out and adds pages as far as that line, no further.
  EXPECT_EQ(p.Pages().FindPage({0, 3 * per + 1}), 3);
  EXPECT_EQ(p.Pages().Count(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Each paper sits 24 pixels below the previous one, and the first 24 below the top, so page i
    // starts at 24 + i * (paper + 24).
    EXPECT_EQ(p.Layout(i).Top, 24 + i * (paper + 24));
    EXPECT_EQ(p.Layout(i).Height, paper);
    EXPECT_EQ(p.Layout(i).FirstLine, i * per);
    EXPECT_EQ(p.Layout(i).LastLine, (i + 1) * per - 1);
    // EasyPageEnd as the last wrap row marks a page that ends with the whole of its last line.
    EXPECT_EQ(p.Layout(i).LastWrapRow, EasyPageEnd);
  }
  // The last line of the text fills in the rest; a position beyond it belongs to the last page.
  const int last = (1000 - 1) / per;
  EXPECT_EQ(p.Pages().FindPage({0, 999}), last);
  EXPECT_EQ(p.Pages().FindPage({5, 5000}), last);
  EXPECT_EQ(p.Pages().Count(), last + 1);
  EXPECT_EQ(p.Layout(last).LastLine, 999);
  EXPECT_EQ(p.Pages().LayoutHeight(), p.Layout(last).Top + paper + 24);
  // The layout is one paper wide plus the default 64 pixel left gutter on both sides.
  EXPECT_EQ(p.Pages().LayoutWidth(), p.Pages().Page(0).PixelWidth() + 2 * 64);

  struct Case {
    const char* Picture;
    TPoint Pos;
    int Page;
  };
  const Case lines[] = {
      {"first line of page 2", {0, 2 * per}, 2},
      {"last line of page 1", {9, 2 * per - 1}, 1},
      {"column beyond the line", {500, per}, 1},
      {"negative column", {-4, per + 2}, 1},
      {"origin: the first page, by -1", {0, 0}, -1},
  };
  // The origin itself answers -1 rather than 0, and the column of a position never changes its
  // page.
  for (const Case& c : lines)
    EXPECT_EQ(p.Pages().FindPage(c.Pos), c.Page) << c.Picture;

  const Case pixels[] = {
      {"in the gap above page 0", {10, 5}, 0},
      {"top pixel of page 1", {0, 24 + paper + 24}, 1},
      {"gap above page 2", {0, 24 + 2 * paper + 30}, 2},
      {"inside page 2", {0, 24 + 2 * (paper + 24) + 100}, 2},
  };
  for (const Case& c : pixels)
    EXPECT_EQ(p.Pages().FindPageAtPixel(c.Pos), c.Page) << c.Picture;
}

TEST(EasyPages, PageAndTextRectanglesFollowGuttersIndentsAndScrolling) {
  PagedEditor p(200);
  TEasyPage& page = p.Pages().Page(0);
  p.editor.Ruler().SetLeftIndent(5);
  p.editor.Ruler().SetTopIndent(7);
  page.SetLeftIndent(30);
  page.SetRightIndent(10);
  // The ruler's top indent of 7 moves the first paper down from 24 to 31.
  ASSERT_EQ(p.Layout(0).Top, 24 + 7);

  const TRect paper = p.Pages().PageRect(0, false);
  // The paper starts after the 64 pixel gutter and the ruler's left indent of 5, at x 69.
  EXPECT_EQ(paper, (TRect{64 + 5, 31, 64 + 5 + page.PixelWidth(), 31 + page.PixelHeight()}));
  // The text area is the paper less the page's own indents: 30 left, 10 right, and the default 24
  // top and bottom.
  EXPECT_EQ(p.Pages().TextRect(0, false),
            (TRect{paper.Left + 30, paper.Top + 24, paper.Right - 10, paper.Bottom - 24}));

  // In page layout the view scrolls by pixels.
  p.editor.SetTopLine(100);
  p.editor.SetLeftCol(40);
  const TRect client = p.Pages().PageRect(0, true);
  // TopLine 100 and LeftCol 40 move the rectangle by 100 and 40 pixels, not by lines and columns.
  EXPECT_EQ(client, (TRect{paper.Left - 40, paper.Top - 100, paper.Right - 40, paper.Bottom - 100}));
}

TEST(EasyPages, PageBreakViewMakesPagesAsTallAsTheirRows) {
  PagedEditor shortText(3, ptPageBreaks);
  EXPECT_EQ(shortText.Pages().FindPage({0, 2}), 0);
  // Without paper there is no gap at the top, and a page holding all of a three-line text is just
  // three rows tall.
  EXPECT_EQ(shortText.Layout(0).Top, 0);
  EXPECT_EQ(shortText.Layout(0).Height, 3 * shortText.editor.LineHeight());

  PagedEditor p(500, ptPageBreaks);
  const int lh = p.editor.LineHeight();
  // Without paper the text rectangle is the page less its indents.
  const int per = p.PerPage();
  // Line per is the first line of page 1, so page 1 starts where page 0's per rows end.
  EXPECT_EQ(p.Pages().FindPage({0, per}), 1);
  EXPECT_EQ(p.Layout(0).Height, per * lh);
  EXPECT_EQ(p.Layout(1).Top, per * lh);
  EXPECT_EQ(p.Layout(1).FirstLine, per);
  // The band spans the client width from the client y of the page's first row.
  p.editor.SetTopLine(per - 2);
  // With line per - 2 at the top, page 1's first row is two rows down, at 2 * lh.
  EXPECT_EQ(p.Pages().PageRect(1, true), (TRect{0, 2 * lh, 400, 2 * lh + per * lh}));
  EXPECT_EQ(p.Pages().TextRect(1, true).Left, p.editor.TextLeft());
}

TEST(EasyPages, AWrappedLineContinuesOnTheNextPageFromTheRowAfterTheBreak) {
  PagedEditor p(3);
  TEasyPage& page = p.Pages().Page(0);
  const int lh = p.editor.LineHeight();
  // Room for exactly three rows.
  page.SetTopIndent(0);
  // This bottom indent leaves exactly 3 * lh pixels between the indents.
  page.SetBottomIndent(page.PixelHeight() - 3 * lh);
  p.editor.SetWordWrap(true);
  TEasyWrapList& rows = p.editor.WrapList();
  rows.Clear();
  rows.AddRow(0, 0, WrapMaxCol);
  for (int start = 0; start < 50; start += 10)
    rows.AddRow(1, start, start == 40 ? WrapMaxCol : start + 10);
  rows.AddRow(2, 0, WrapMaxCol);
  // The rows were changed without the pages being told, so the layout from page 0 on is discarded
  // here.
  p.Pages().Invalidate(0);

  EXPECT_EQ(p.Pages().FindPage({0, 2}), 2);
  const TEasyPageLayout expected[] = {
      {.Top = 24, .Height = page.PixelHeight(), .FirstLine = 0, .FirstWrapRow = 0, .LastLine = 1, .LastWrapRow = 1},
      {.FirstLine = 1, .FirstWrapRow = 2, .LastLine = 1, .LastWrapRow = EasyPageEnd},
      {.FirstLine = 2, .FirstWrapRow = 0, .LastLine = 2, .LastWrapRow = EasyPageEnd},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p.Layout(i).FirstLine, expected[i].FirstLine);
    EXPECT_EQ(p.Layout(i).FirstWrapRow, expected[i].FirstWrapRow);
    EXPECT_EQ(p.Layout(i).LastLine, expected[i].LastLine);
    EXPECT_EQ(p.Layout(i).LastWrapRow, expected[i].LastWrapRow);
  }
  // Columns of line 1: row 1 (10..19) is on page 0, row 2 (20..29) on page 1.
  EXPECT_EQ(p.Pages().FindPage({15, 1}), 0);
  EXPECT_EQ(p.Pages().FindPage({25, 1}), 1);
  EXPECT_EQ(p.Pages().FindPage({45, 1}), 1);
}

TEST(EasyPages, AnEditLaysOutOnlyFromTheChangedPageOn) {
  PagedEditor p(100000);
  const int per = p.PerPage();
  const int pages = (100000 + per - 1) / per;
  // Finding the last line lays out all ceil(100000 / per) pages.
  ASSERT_EQ(p.Pages().FindPage({0, 99999}), pages - 1);
  ASSERT_EQ(p.Pages().ValidCount(), pages);

  // Typing inside a line leaves the pagination alone.
  p.editor.SetCaretPos({0, 99990});
  p.editor.EditSource().InsertText(u"x");
  EXPECT_EQ(p.Pages().ValidCount(), pages);

  // A new line near the end: the pages above it stay laid out, the ones after wait until used.
  const int page = 99000 / per;
  p.editor.EditSource().InsertLine(99000, u"new");
  EXPECT_EQ(p.Pages().ValidCount(), page + 1);
  EXPECT_EQ(p.Layout(page).FirstLine, page * per);
  // The text now has 100001 lines, so finding the new last line gives ceil(100001 / per) pages.
  EXPECT_EQ(p.Pages().FindPage({0, 100000}), (100001 + per - 1) / per - 1);
}

TEST(EasyPages, DeletingMostOfTheTextRemovesTheSurplusPages) {
  PagedEditor p(1000);
  // All pages are laid out first, so there are surplus pages to remove.
  p.Pages().FindPage({0, 999});
  ASSERT_GT(p.Pages().Count(), 5);
  p.window.Reset();
  // Per + 3 lines fill one page and put three lines on a second.
  SetNumberedLines(p.editor.EditSource(), p.PerPage() + 3);
  EXPECT_EQ(p.Pages().Count(), 2);
  // Dropping the pages must repaint the window.
  EXPECT_FALSE(p.window.Invalidated.empty());
  EXPECT_EQ(p.Pages().FindPage({0, p.PerPage() + 2}), 1);
  EXPECT_EQ(p.Layout(1).LastLine, p.PerPage() + 2);
}

TEST(EasyPages, APageChangeLaysThatPageOutAgainAndAddedPagesTakeTheFirstPagesSettings) {
  PagedEditor p(1000);
  const int per = p.PerPage();
  p.Pages().FindPage({0, 5 * per});
  p.window.Reset();
  // Page 0 alone gets ten rows more top indent.
  p.Pages().Page(0).SetTopIndent(24 + 10 * p.editor.LineHeight());
  EXPECT_EQ(p.Pages().ValidCount(), 1);
  // Page 0 now holds ten lines fewer, so its last line is per - 11, and the pages after it are
  // discarded.
  EXPECT_EQ(p.Layout(0).LastLine, per - 10 - 1);
  EXPECT_GT(p.window.ScrollUpdates, 0);
  EXPECT_FALSE(p.window.Invalidated.empty());
  // Existing pages keep their own settings; a page added later copies the first.
  EXPECT_EQ(p.Pages().Page(1).TopIndent(), 24);
  p.Pages().FindPage({0, 999});
  // A page added later, such as the last one here, takes page 0's raised indent.
  EXPECT_EQ(p.Pages().Page(p.Pages().Count() - 1).TopIndent(), 24 + 10 * p.editor.LineHeight());

  // Header and footer changes only repaint the page.
  p.window.Reset();
  p.Pages().Page(0).SetPaintFooter(false);
  p.Pages().Page(0).Header().SetLeftText(u"x");
  EXPECT_EQ(p.window.ScrollUpdates, 0);
  // One repaint for each of the two changes and no scroll update.
  ASSERT_EQ(p.window.Invalidated.size(), 2u);
  // The repaint starts at the page's left edge in client coordinates.
  EXPECT_EQ(p.window.Invalidated[0].Left, p.Pages().PageRect(0, true).Left);
}

TEST(EasyPages, LargerPapersDropThePagesLeftOverOnceTheTextsEndIsLaidOut) {
  PagedEditor p(1000);
  p.Pages().FindPage({0, 999});
  const int before = p.Pages().Count();
  // BeginUpdate and EndUpdate gather the size changes of all pages into one.
  p.Pages().BeginUpdate();
  for (int i = 0; i < p.Pages().Count(); ++i)
    p.Pages().Page(i).SetPageSize(psA3);
  p.Pages().EndUpdate();
  // Every page is discarded but kept in the collection until the layout reaches the end of the
  // text again.
  EXPECT_EQ(p.Pages().ValidCount(), 0);
  EXPECT_EQ(p.Pages().Count(), before);
  // Lines per A3 page, computed the way PerPage does for the default paper.
  const int per = (p.Pages().Page(0).PixelHeight() - 48) / p.editor.LineHeight();
  const int after = (1000 + per - 1) / per;
  ASSERT_LT(after, before);
  EXPECT_EQ(p.Pages().FindPage({0, 999}), after - 1);
  EXPECT_EQ(p.Pages().Count(), after);
  EXPECT_EQ(p.Pages().LayoutHeight(), p.Layout(after - 1).Top + p.Layout(after - 1).Height + 24);
}

TEST(EasyPages, AssigningAPageTellsTheCollectionOnce) {
  PagedEditor p(100);
  TEasyPage other;
  other.SetPageSize(psA5);
  other.SetOrientation(pgLandscape);
  other.SetLeftIndent(1);
  other.SetTopIndent(2);
  other.SetPaintHeader(false);
  p.window.Reset();
  // SetDefaultPage assigns other to page 0; several properties change, yet the collection reacts
  // once.
  p.editor.SetDefaultPage(other);
  EXPECT_EQ(p.window.ScrollUpdates, 1);
  EXPECT_EQ(p.Pages().Page(0).PageSize(), psA5);
  // Assign leaves the paint flags alone, so PaintHeader stays true although other has it off.
  EXPECT_TRUE(p.Pages().Page(0).PaintHeader());
  p.window.Reset();
  p.editor.SetDefaultPage(other);
  // Assigning the same settings again changes nothing, so there is no update.
  EXPECT_EQ(p.window.ScrollUpdates, 0);
}

TEST(EasyPages, PagesWithoutRoomForARowStayFinite) {
  PagedEditor p(10);
  // A top indent of 5000 leaves no room for any row on the paper.
  p.Pages().Page(0).SetTopIndent(5000);
  EXPECT_EQ(p.Pages().FindPage({0, 9}), 0);
  // Asking twice checks that the layout neither loops nor keeps adding pages.
  EXPECT_EQ(p.Pages().FindPage({0, 9}), 0);
  EXPECT_EQ(p.Pages().Count(), 1);
}

TEST(EasyPages, TheNormalViewHasOnePageAndFindsNone) {
  PagedEditor p(1000);
  p.Pages().FindPage({0, 999});
  ASSERT_GT(p.Pages().Count(), 1);
  p.editor.SetPageType(ptNormal);
  EXPECT_EQ(p.Pages().Count(), 1);
  EXPECT_EQ(p.Pages().FindPage({0, 500}), -1);
  EXPECT_EQ(p.Layout(0), TEasyPageLayout{});
  // In the normal view the gutter height is 301 for the 300 pixel window; in page layout it is the
  // paper's pixel height.
  EXPECT_EQ(p.editor.GutterHeight(), 301);
  p.editor.SetPageType(ptPageLayout);
  EXPECT_EQ(p.editor.GutterHeight(), p.Pages().Page(0).PixelHeight());
  // Switching back lays the pages out again from the text.
  EXPECT_EQ(p.Pages().FindPage({0, 500}), 500 / p.PerPage());
}

TEST(EasyPages, FooterMacrosCountThePagesOfTheCollection) {
  PagedEditor p(1000);
  p.Pages().FindPage({0, 3 * p.PerPage()});
  ASSERT_EQ(p.Pages().Count(), 4);
  TEasyPage& second = p.Pages().Page(1);
  // Page index 1 expands \[page] to 2, and \[pages] to the collection's count of 4.
  EXPECT_EQ(second.ExpandMacros(second.Footer().CenterText()), u"page 2 of 4");
}

} // namespace
