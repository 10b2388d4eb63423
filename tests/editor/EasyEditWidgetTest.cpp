/*
 * Tests TEasyEditWidget as the Qt window of an editor. The editor's client rectangle and top line
 * stay in step with the viewport and with the scroll bars in both directions, and the viewport
 * paints the editor's background. Typing does not lay the scroll area out again, and focus picks
 * the active view among editors that share one source.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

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
  // 500 lines give a vertical maximum of 499, the index of the last line as top line.
  EXPECT_EQ(widget.verticalScrollBar()->maximum(), 499);
  EXPECT_EQ(widget.horizontalScrollBar()->maximum(), 255 - e.VisibleCols());

  e.EditSource().SetCaretPos(0, 300);
  EXPECT_EQ(widget.verticalScrollBar()->value(), e.TopLine());
  // Moving the scroll bar scrolls the editor, the reverse of the caret-driven scroll above.
  widget.verticalScrollBar()->setValue(10);
  EXPECT_EQ(e.TopLine(), 10);

  e.SetColor(clYellow);
  const QImage shot = widget.viewport()->grab().toImage();
  // Right of the short lines, where only the background shows.
  EXPECT_EQ(shot.pixelColor(e.TextLeft() + 150, 5), ColorToQColor(clYellow));
}

// Every keystroke hands the scroll state to the window; unchanged, it must not lay the scroll area out again,
// which raises its parts and so repaints the whole window around it.
TEST(EasyEditWidget, TypingLeavesTheScrollAreaAsItIs) {
  // Counts z-order, move and resize events reaching any part it watches, and returns false so the
  // parts still receive them.
  struct TLayoutWatch : QObject {
    int Changes = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      const QEvent::Type type = event->type();
      if (type == QEvent::ZOrderChange || type == QEvent::Move || type == QEvent::Resize)
        ++Changes;
      return false;
    }
  };
  TEasyEditWidget widget;
  TCustomEasyEdit& e = widget.Editor();
  e.EditSource().SetOptions(e.SourceOptions() | srUseTab);
  e.Lines().SetTextStr(u"<?php\n\tif ($a) {\n\t\techo 'x';\n\t}\n?>\n");
  e.SetScrollBars(ssBoth);
  widget.resize(400, 300);
  widget.show();
  QApplication::processEvents();
  for (const char* tabStops : {"4", "8"}) {
    SCOPED_TRACE(tabStops);
    e.EditSource().SetTabStops(tabStops);
    e.EditSource().SetCaretPos(e.EditSource().LineDisplayLength(2), 2);
    TLayoutWatch watch;
    // The filter is installed only now, so the setup's own layout is not counted.
    for (QWidget* part : widget.findChildren<QWidget*>())
      part->installEventFilter(&watch);
    QTest::keyClicks(&widget, " // note");
    QTest::keyClick(&widget, Qt::Key_Backspace);
    QApplication::processEvents();
    EXPECT_EQ(watch.Changes, 0);
    EXPECT_EQ(e.Lines().GetRaw(2), u"\t\techo 'x'; // not");
    // Puts the line back, so the next tab stop setting starts from the same text.
    e.Lines().Put(2, u"\t\techo 'x';");
  }
}

TEST(EasyEditWidget, FocusMakesItsEditorTheActiveViewOfASharedSource) {
  TEasyEditSource source;
  TEasyEditWidget first;
  TEasyEditWidget second;
  first.Editor().SetEditSource(&source);
  second.Editor().SetEditSource(&source);
  EXPECT_EQ(source.ActiveView(), &first.Editor());
  first.show();
  // Skips rather than fails where the platform will not give the second window focus.
  if (!ShowFocused(second))
    GTEST_SKIP() << "the platform gives no focus";
  EXPECT_EQ(source.ActiveView(), &second.Editor());
}

} // namespace
