/*
 * Checks how TEasyEdit converts between text positions and client pixels, where and when it paints
 * the caret, and how scroll codes, caret moves and scroll bar ranges follow the text. Most tests
 * build a CaretEditor, whose editor is attached to a RecordingEditWindow for its whole life, and
 * reset its text with FillLines. Expected pixels and rows are derived from the editor's own
 * CharWidth, LineHeight, VisibleRows and VisibleCols, so they hold for any font. The last test
 * uses a real shown widget and skips itself where the platform gives it no focus.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <string>
#include <vector>

#include "editor/control/EasyEditWidget.h"
#include "editor/control/EasyEditor.h"
#include "tests/editor/RecordingEditWindow.h"

namespace {

void FillLines(TCustomEasyEdit& editor, int count, int longLine = -1, int longLength = 0) {
  TEasyStrings lines;
  for (int i = 0; i < count; ++i)
    lines.Add(i == longLine ? WideString(static_cast<std::size_t>(longLength), u'x')
                            : u"line " + Utf8ToWide(std::to_string(i)));
  editor.EditSource().SetLines(lines);
}

// An editor of 100 short lines in a 400 x 300 window.
struct CaretEditor {
  // The text is loaded before the window is attached.
  explicit CaretEditor(int lines = 100) {
    FillLines(editor, lines);
    editor.SetWindow(&window);
  }
  // Members are destroyed in reverse order, so window goes before editor; detaching first keeps
  // the editor from holding a pointer to a destroyed window.
  ~CaretEditor() { editor.SetWindow(nullptr); }

  TEasyEdit editor;
  RecordingEditWindow window;
};

TEST(EasyEditorCaret, TextPositionsAndClientPointsConvertBothWays) {
  CaretEditor f;
  TEasyEdit& e = f.editor;
  const int cw = e.CharWidth();
  const int lh = e.LineHeight();
  e.SetTopLine(2);
  e.SetLeftCol(1);
  // With TopLine 2 and LeftCol 1, text position {3, 5} lies 3 - 1 = 2 columns and 5 - 2 = 3 rows
  // from the text area's corner.
  const TPoint p = e.TextPosToClient({3, 5}, 0);
  EXPECT_EQ(p.X, e.TextLeft() + 2 * cw);
  EXPECT_EQ(p.Y, e.TextTop() + 3 * lh);

  // part starts at 1 so that the check below shows the call writes 0 for an unwrapped line.
  TEasyWrapPart part = 1;
  EXPECT_EQ(e.ClientToTextPos({p.X + 1, p.Y + 1}, true, part), (TPoint{3, 5}));
  EXPECT_EQ(part, 0);
  // Past the line's end the column stops at it unless positions beyond it are allowed.
  const TPoint far{e.TextLeft() + 40 * cw, p.Y};
  EXPECT_EQ(e.ClientToTextPos(far, true, part).X, 41);
  EXPECT_EQ(e.ClientToTextPos(far, false, part).X, 6);

  e.MoveCaretToPoint(p.X + 1, p.Y + 1);
  EXPECT_EQ(e.CaretPos(), (TPoint{3, 5}));
}

TEST(EasyEditorCaret, TheCaretIsPaintedOnlyWhileFocusedAndNotHidden) {
  CaretEditor f;
  TEasyEdit& e = f.editor;
  e.SetCaretPos({2, 1});
  const TRect r = e.CaretRect();
  EXPECT_EQ(r.Left, e.TextLeft() + 2 * e.CharWidth());
  EXPECT_EQ(r.Bottom - r.Top, e.LineHeight());
  // A caret rect with Right 0 is the sign used below for a caret that is not painted.
  EXPECT_EQ(r.Right - r.Left, 2);

  f.window.Focus = false;
  EXPECT_EQ(e.CaretRect().Right, 0);
  f.window.Focus = true;
  e.SetHideCaret(true);
  EXPECT_EQ(e.CaretRect().Right, 0);
  e.SetHideCaret(false);
  // Scrolled out above the text area the caret is out of sight.
  e.SetTopLine(5);
  EXPECT_EQ(e.CaretRect().Right, 0);
}

TEST(EasyEditorCaret, ScrollCodesMoveTheTopLineWithinTheText) {
  struct Case {
    int code;
    int position;
    bool hideScrollBars;
    int expected;
  };
  // Only used to read VisibleRows; each case gets a fresh editor so no case starts from another's
  // scroll position.
  CaretEditor probe;
  const int rows = probe.editor.VisibleRows();
  const std::vector<Case> cases = {
      {EasyScrollLineUp, 0, false, 9},
      {EasyScrollLineDown, 0, false, 11},
      {EasyScrollPageUp, 0, false, std::max(10 - rows, 0)},
      {EasyScrollPageDown, 0, false, 10 + rows},
      {EasyScrollThumbPosition, 42, false, 42},
      {EasyScrollThumbTrack, 42, false, 10},
      {EasyScrollTop, 0, false, 0},
      // The last line may scroll up to the top, or with HideScrollBars stops at the bottom.
      {EasyScrollBottom, 0, false, 99},
      {EasyScrollBottom, 0, true, 100 - rows},
      {EasyScrollThumbPosition, 99, true, 100 - rows},
  };
  for (const Case& c : cases) {
    CaretEditor f;
    TEasyEdit& e = f.editor;
    e.SetHideScrollBars(c.hideScrollBars);
    e.SetTopLine(10);
    // Every case starts from TopLine 10, so one line up gives 9 and a page down gives 10 + rows.
    // Without eoThumbTracking, ThumbTrack leaves the top line at 10 and only ThumbPosition moves
    // it.
    e.VertScroll(c.code, c.position);
    EXPECT_EQ(e.TopLine(), c.expected) << "code " << c.code << " hide " << c.hideScrollBars;
  }
  CaretEditor f;
  f.editor.SetOptions(f.editor.Options() | eoThumbTracking);
  f.editor.VertScroll(EasyScrollThumbTrack, 42);
  EXPECT_EQ(f.editor.TopLine(), 42);
}

TEST(EasyEditorCaret, ScrollMessagesAreAnnouncedAndIgnoredWhileTheBarsAreSet) {
  CaretEditor f;
  TEasyEdit& e = f.editor;
  std::vector<int> before;
  std::vector<int> after;
  // Vertical codes are stored as they are and horizontal ones negated, so one list shows both the
  // code and the bar.
  e.OnBeforeScroll = [&](TCustomEasyEdit&, bool vertical, int code, int) {
    before.push_back(vertical ? code : -code);
  };
  e.OnScroll = [&](TCustomEasyEdit&, bool vertical, int code) { after.push_back(vertical ? code : -code); };
  e.VertScroll(EasyScrollLineDown, 0);
  e.VertScroll(EasyScrollEnd, 0);
  e.HorzScroll(EasyScrollPageDown, 0);
  // The EasyScrollEnd call adds no entry to either list: only line down (1) and the horizontal
  // page down (-3) are recorded.
  EXPECT_EQ(before, (std::vector<int>{1, -3}));
  EXPECT_EQ(after, (std::vector<int>{1, -3}));
  // One horizontal page from column 0 moves LeftCol by exactly the visible column count.
  EXPECT_EQ(e.LeftCol(), e.VisibleCols());
}

TEST(EasyEditorCaret, MakingTheCaretVisibleScrollsByWholeRowsAndColumns) {
  CaretEditor f;
  TEasyEdit& e = f.editor;
  FillLines(e, 100, 50, 300);
  const int rows = e.VisibleRows();
  e.SetCaretPos({0, 60});
  EXPECT_EQ(e.TopLine(), 60 - rows + 1);
  e.SetCaretPos({0, 3});
  EXPECT_EQ(e.TopLine(), 3);

  e.SetLeftCol(20);
  e.SetCaretPos({5, 50});
  EXPECT_EQ(e.LeftCol(), 5);
  e.SetCaretPos({250, 50});
  const int right = e.TextPosToClient({250, 50}, 0).X;
  EXPECT_LE(right, e.ClientRect().Right - 2);
  // The caret's x lies within the last character cell before a 2-pixel margin at the client's
  // right edge.
  EXPECT_GT(right, e.ClientRect().Right - 2 - e.CharWidth());

  e.SetCaretPos({0, 90});
  e.SetTopLine(0);
  e.CenterCaretLine(false);
  EXPECT_EQ(e.TopLine(), 90 - (rows - 1) / 2);
}

TEST(EasyEditorCaret, ScrollBarsShowTheViewAgainstTheText) {
  CaretEditor f;
  TEasyEdit& e = f.editor;
  FillLines(e, 100, 7, 120);
  const int rows = e.VisibleRows();
  const int cols = e.VisibleCols();
  EXPECT_EQ(e.VertScrollInfo().Max, 99);
  EXPECT_EQ(e.VertScrollInfo().Page, rows);
  EXPECT_EQ(e.HorzScrollInfo().Max, 255 - cols);
  e.SetHideScrollBars(true);
  EXPECT_EQ(e.VertScrollInfo().Max, 100 - rows);
  // With HideScrollBars the ranges end where the last line and the 120-character line just fill
  // the view.
  EXPECT_EQ(e.HorzScrollInfo().Max, 120 - cols);
  // The longest line is measured again after an edit makes another line longer.
  e.EditSource().SetCaretPos(0, 9);
  e.EditSource().InsertText(WideString(200, u'y'));
  EXPECT_EQ(e.LongestLineLength(), 206);
  e.SetLeftCol(1000);
  // LeftCol is clamped so the longest line's end sits at the right edge.
  EXPECT_EQ(e.LeftCol(), 206 - cols);
}

TEST(EasyEditorCaret, VerticalMovesKeepThePixelColumnAcrossShortLines) {
  CaretEditor f;
  TEasyEdit& e = f.editor;
  TEasyStrings lines;
  lines.Add(WideString(40, u'a'));
  lines.Add(u"short");
  lines.Add(WideString(40, u'b'));
  e.EditSource().SetLines(lines);
  e.SetSourceOptions(e.SourceOptions() & ~srBeyondEol);
  e.SetOptions(e.Options() | eoKeepColumn);
  e.SetCaretPos({20, 0});
  e.MoveCaretBy(0, 1);
  // srBeyondEol is off, so the 5-character line holds the caret at its end while eoKeepColumn
  // remembers column 20 for the next line.
  EXPECT_EQ(e.CaretPos(), (TPoint{5, 1}));
  e.MoveCaretBy(0, 1);
  EXPECT_EQ(e.CaretPos(), (TPoint{20, 2}));
  // A horizontal move in between starts the next vertical move from the new column.
  e.MoveCaretBy(0, -1);
  e.MoveCaretBy(-2, 0);
  e.MoveCaretBy(0, 1);
  // The caret goes up to (5, 1) and left to column 3, and the down move keeps that 3 instead of
  // the remembered 20.
  EXPECT_EQ(e.CaretPos(), (TPoint{3, 2}));
  // Past the last line the caret stays on it.
  e.MoveCaretBy(0, 5);
  EXPECT_EQ(e.CaretPos().Y, 2);
}

TEST(EasyEditorCaret, VerticalMovesUnderWordWrapGoByRows) {
  CaretEditor f;
  TEasyEdit& e = f.editor;
  TEasyStrings lines;
  lines.Add(WideString(100, u'a'));
  lines.Add(u"end");
  e.EditSource().SetLines(lines);
  e.SetWordWrap(true);
  // The second wrap row's start column is the length of the first row.
  const int rowLength = e.WrapList().Row(1).StartCol;
  ASSERT_GT(rowLength, 3);
  e.SetCaretPos({2, 0});
  e.MoveCaretBy(0, 1);
  EXPECT_EQ(e.CaretPos(), (TPoint{rowLength + 2, 0}));
  EXPECT_EQ(e.CaretRow(), 1);
}

TEST(EasyEditorCaret, TheScrollHintNamesTheLineUnderTheThumb) {
  CaretEditor f;
  TEasyEdit& e = f.editor;
  EXPECT_EQ(e.ScrollHintText(41), u"\\rtf\\b Line : \\b0 42 ");
  // With thumb tracking the text has moved already: the top line counts.
  e.SetOptions(e.Options() | eoThumbTracking);
  e.SetTopLine(9);
  EXPECT_EQ(e.ScrollHintText(41), u"\\rtf\\b Line : \\b0 10 ");
  e.SetPageType(ptPageBreaks);
  EXPECT_EQ(e.ScrollHintText(0).substr(0, 20), u"\\rtf\\b Page : \\b0 1,");
  e.OnScrollHint = [](TCustomEasyEdit&, int line, int, WideString& s) { s = Utf8ToWide(std::to_string(line)); };
  // The handler writes the line it is given, which equals the top line's 1-based number.
  EXPECT_EQ(e.ScrollHintText(0), Utf8ToWide(std::to_string(e.RowToLine(e.TopLine()) + 1)));
}

TEST(EasyEditWidgetCaret, TheCaretBlinksAndTheBarsScrollTheEditor) {
  TEasyEditWidget widget;
  TCustomEasyEdit& e = widget.Editor();
  widget.resize(300, 200);
  FillLines(e, 200);
  e.SetScrollBars(ssBoth);
  widget.show();
  widget.setFocus();
  widget.activateWindow();
  QApplication::processEvents();
  // Blinking and painting need real keyboard focus, so without it the test is skipped instead of
  // failed.
  if (!widget.hasFocus())
    GTEST_SKIP() << "no focus on this platform";
  e.SetCaretPos({1, 0});
  EXPECT_TRUE(widget.CaretBlinkOn());
  EXPECT_EQ(widget.PaintedCaretRect().Left, e.TextLeft() + e.CharWidth());

  widget.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(e.TopLine(), e.VisibleRows());
  EXPECT_EQ(widget.verticalScrollBar()->value(), e.TopLine());
  EXPECT_EQ(widget.PaintedCaretRect().Right, 0);

  e.SetTopLine(0);
  e.SetHideCaret(true);
  // Hiding the caret stops the blink; showing it again restarts it.
  EXPECT_FALSE(widget.CaretBlinkOn());
  e.SetHideCaret(false);
  EXPECT_TRUE(widget.CaretBlinkOn());
}

}  // namespace
