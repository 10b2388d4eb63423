/*
 * Tests the pure layout functions behind the document tab control with plain numbers and no
 * widget: how tabs share the row, when own drawing applies, hit-testing and slot geometry, the
 * rectangles of a tab's face, paint order, which sheet becomes active after a close, and the close
 * button's picture.
 */
#include <gtest/gtest.h>

#include "shell/documents/DocumentTabControl.h"
#include "shell/documents/DocumentTabLayout.h"

TEST(KwPgCtrlLayout, TabsShareTheRowUpToTheirInitialWidth) {
  // Close button Left 1006 leaves a 1000-pixel row.
  struct Case { const char* picture; int closeLeft, pages, initial, current, width; };
  const Case cases[] = {
      {"3 of 250 in 1000 keep 250", 1006, 3, 250, 128, 250},
      {"4 of 250 fill 1000 exactly", 1006, 4, 250, 128, 250},
      {"5 share 1000 equally", 1006, 5, 250, 250, 200},
      {"7 share 1000, remainder left over", 1006, 7, 250, 250, 142},
      {"no page keeps the current width", 1006, 0, 250, 77, 77},
      {"a row narrower than one pixel a tab", 8, 3, 250, 250, 1},
      {"close button left of the margin", 2, 1, 250, 250, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TabWidthFor(c.closeLeft, c.pages, c.initial, c.current), c.width) << c.picture;
}

TEST(KwPgCtrlLayout, OwnDrawingOnlyForOneRowOfTabsAtTheTop) {
  using enum TTabStyle;
  using enum TTabPosition;
  struct Case { int pages; bool multiLine; TTabStyle style; TTabPosition position; bool own; };
  // Own drawing needs at least one page, a single line, tab style and the top position; changing
  // any one of these turns it off.
  const Case cases[] = {
      {1, false, tsTabs, tpTop, true},     {0, false, tsTabs, tpTop, false},
      {2, true, tsTabs, tpTop, false},     {2, false, tsButtons, tpTop, false},
      {2, false, tsFlatButtons, tpTop, false}, {2, false, tsTabs, tpBottom, false},
      {2, false, tsTabs, tpLeft, false},   {2, false, tsTabs, tpRight, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OwnDrawingApplies(c.pages, c.multiLine, c.style, c.position), c.own)
        << c.pages << " pages, multi-line " << c.multiLine << " style " << int(c.style) << " position "
        << int(c.position);
}

TEST(KwPgCtrlLayout, HitTestingFollowsTheSlots) {
  struct Case { QPoint point; int tab; };
  // Three tabs of 100 in a row 24 high.
  const Case cases[] = {
      {{0, 0}, 0},    {{99, 23}, 0},  {{100, 0}, 1},  {{299, 10}, 2}, {{300, 10}, -1},
      {{-1, 10}, -1}, {{50, -1}, -1}, {{50, 24}, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TabAtPoint(c.point, 3, 100, 24), c.tab) << c.point.x() << "," << c.point.y();
  EXPECT_EQ(TabAtPoint({0, 0}, 3, 0, 24), -1) << "no width, no tab";
  EXPECT_EQ(TabSlot(2, 100, 24), QRect(200, 0, 100, 24));
}

TEST(KwPgCtrlLayout, ActiveTabRisesOverItsNeighboursInBold) {
  // An inactive tab drops 2 pixels to (100,2,100,22), its picture sits 6 in at (106,6), and its
  // text runs from 106+16+7=129 to 199−2=197.
  const QRect slot(100, 0, 100, 24);
  const TTabFace inactive = TabFace(slot, false, QSize(16, 16));
  EXPECT_EQ(inactive.TabRect, QRect(100, 2, 100, 22));
  EXPECT_FALSE(inactive.Bold);
  EXPECT_EQ(inactive.ImageRect, QRect(106, 6, 16, 16)) << "6 from the left, centred plus one";
  EXPECT_EQ(inactive.TextRect.left(), 106 + 16 + 7);
  EXPECT_EQ(inactive.TextRect.right(), 199 - 2);

  const TTabFace active = TabFace(slot, true, QSize(16, 16));
  // Without a picture the text starts at 105 and is 100+3−10 = 93 wide.
  EXPECT_EQ(active.TabRect, QRect(98, 0, 104, 25)) << "2 wider each side, up 2, bottom down 1";
  EXPECT_TRUE(active.Bold);
  EXPECT_EQ(active.ImageRect, QRect(104, 5, 16, 16));
  EXPECT_EQ(active.TextRect.top(), inactive.TextRect.top() - 2);

  const TTabFace plain = TabFace(slot, false, QSize());
  EXPECT_TRUE(plain.ImageRect.isEmpty());
  EXPECT_EQ(plain.TextRect, QRect(105, 3, 100 + 3 - 10, 22));
}

TEST(KwPgCtrlLayout, ActiveTabIsPaintedLast) {
  // The active index moves to the end; with the last tab or -1 active the natural order stays.
  EXPECT_EQ(TabPaintOrder(4, 1), (std::vector<int>{0, 2, 3, 1}));
  EXPECT_EQ(TabPaintOrder(3, 2), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(TabPaintOrder(2, -1), (std::vector<int>{0, 1}));
}

TEST(KwPgCtrlLayout, ActiveSheetAfterAClose) {
  struct Case { const char* picture; int closed, active, count, after; };
  // Closing the active tab keeps its index unless it was the last, which moves left; closing a tab
  // before the active one shifts it down by one; closing the only tab gives -1.
  const Case cases[] = {
      {"[a] b c d: close a -> b (now 0)", 0, 0, 4, 0},
      {"a [b] c d: close b -> c (now 1)", 1, 1, 4, 1},
      {"a b c [d]: close d -> c", 3, 3, 4, 2},
      {"a b [c] d: close a -> c moves to 1", 0, 2, 4, 1},
      {"a [b] c d: close d -> b stays", 3, 1, 4, 1},
      {"[a]: close a -> none", 0, 0, 1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ActiveIndexAfterClose(c.closed, c.active, c.count), c.after) << c.picture;
}

TEST(KwPgCtrlLayout, CloseButtonPictures) {
  using enum TCloseButtonPicture;
  struct Case { bool enabled, hover, pressed; TCloseButtonPicture picture; };
  // When disabled, the picture is None; pressed without hover stays Normal, and only hover with
  // press gives Down.
  const Case cases[] = {
      {true, false, false, Normal}, {true, false, true, Normal}, {true, true, false, Over},
      {true, true, true, Down},     {false, true, true, None},   {false, false, false, None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CloseButtonPictureFor(c.enabled, c.hover, c.pressed), c.picture)
        << "enabled " << c.enabled << " hover " << c.hover << " pressed " << c.pressed;
}
