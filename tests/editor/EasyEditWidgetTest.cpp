#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include "editor/control/EasyEditWidget.h"
#include "platform/qt/SystemColors.h"
#include "tests/editor/FocusedWindow.h"

namespace {

TEST(EasyEditWidget, ShowsTheEditorsBackgroundAndFollowsItsScrollState) {
  TEasyEditWidget widget;
  TCustomEasyEdit& e = widget.Editor();
  EXPECT_TRUE(e.HandleAllocated());
  widget.resize(300, 200);
  EXPECT_EQ(e.ClientRect().Right, widget.viewport()->width());

  TEasyStrings lines;
  for (int i = 0; i < 500; ++i)
    lines.Add(u"line");
  e.SetLines(lines);
  e.SetScrollBars(ssBoth);
  EXPECT_EQ(widget.verticalScrollBar()->maximum(), 499);
  EXPECT_EQ(widget.horizontalScrollBar()->maximum(), 255 - e.VisibleCols());

  e.EditSource().SetCaretPos(0, 300);
  EXPECT_EQ(widget.verticalScrollBar()->value(), e.TopLine());
  widget.verticalScrollBar()->setValue(10);
  EXPECT_EQ(e.TopLine(), 10);

  e.SetColor(clYellow);
  const QImage shot = widget.viewport()->grab().toImage();
  // Right of the short lines, where only the background shows.
  EXPECT_EQ(shot.pixelColor(e.TextLeft() + 150, 5), ColorToQColor(clYellow));
}

TEST(EasyEditWidget, FocusMakesItsEditorTheActiveViewOfASharedSource) {
  TEasyEditSource source;
  TEasyEditWidget first;
  TEasyEditWidget second;
  first.Editor().SetEditSource(&source);
  second.Editor().SetEditSource(&source);
  EXPECT_EQ(source.ActiveView(), &first.Editor());
  first.show();
  if (!ShowFocused(second))
    GTEST_SKIP() << "the platform gives no focus";
  EXPECT_EQ(source.ActiveView(), &second.Editor());
}

} // namespace
