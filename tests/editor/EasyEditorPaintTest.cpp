#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "editor/control/EasyEditWidget.h"
#include "editor/control/EasyEditor.h"
#include "editor/paint/EasyFormattingMarks.h"
#include "editor/paint/EasyPainter.h"
#include "platform/qt/RecordingCanvas.h"
#include "platform/qt/SystemColors.h"
#include "tests/editor/RecordingEditWindow.h"
#include "tests/support/CostGrowth.h"
#include "text/syntax/EasyEditorParser.h"
#include "text/lines/EasyWrapList.h"

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

namespace {

// The text drawn by the painter's rows and the numbers written into the gutter, with their places.
class PaintCanvas : public RecordingCanvas {
public:
  void TextOutCells(const QRect& clip, QPoint origin, const QString& text, std::span<const int> advances,
                    bool opaque) override {
    RecordingCanvas::TextOutCells(clip, origin, text, advances, opaque);
    Cells.push_back(text.toStdString() + "@" + std::to_string(origin.x()) + "," + std::to_string(origin.y()));
  }
  void TextOut(QPoint topLeft, const QString& text) override {
    RecordingCanvas::TextOut(topLeft, text);
    Numbers.push_back(text.trimmed().toStdString() + "@" + std::to_string(topLeft.x()) + "," +
                      std::to_string(topLeft.y()));
  }
  // Fills as "#rrggbb x,y wxh".
  std::vector<std::string> Fills() const {
    std::vector<std::string> out;
    std::string brush;
    for (const std::string& call : Calls()) {
      if (call.starts_with("SetBrush("))
        brush = call.substr(9, 7);
      else if (call.starts_with("FillRect("))
        out.push_back(brush + " " + call.substr(9, call.size() - 10));
    }
    return out;
  }
  bool Drew(const std::string& prefix) const {
    return std::any_of(Calls().begin(), Calls().end(), [&](const std::string& c) { return c.starts_with(prefix); });
  }
  // The texts drawn on the row at Y, joined (marks are runs of their own colour).
  std::string RowText(int y) const {
    std::string joined;
    const std::string at = "," + std::to_string(y);
    for (const std::string& cell : Cells)
      if (cell.ends_with(at))
        joined += cell.substr(0, cell.rfind('@'));
    return joined;
  }
  std::vector<std::string> Cells;
  std::vector<std::string> Numbers;
};

std::string Hex(TColor color) { return ColorToQColor(color).name().toStdString(); }

// Classic colours; the editor sits in a focused 400 x 300 window with a 32-pixel gutter.
class EasyEditorPaintTest : public testing::Test {
protected:
  void SetUp() override {
    SetSystemColorSource(TSystemColorSource::ClassicTable);
    editor.SetWindow(&window);
    cw = editor.CharWidth();
    lh = editor.LineHeight();
  }
  void TearDown() override {
    editor.SetWindow(nullptr);
    SetSystemColorSource(TSystemColorSource::ApplicationPalette);
  }
  void SetText(int count, const std::u16string& prefix = u"line ") {
    TEasyStrings lines;
    for (int i = 0; i < count; ++i)
      lines.Add(prefix + Utf8ToWide(std::to_string(i)));
    editor.EditSource().SetLines(lines);
  }
  void Paint(TRect update = {0, 0, 400, 300}) {
    canvas = PaintCanvas();
    editor.Paint(canvas, update);
  }

  TEasyEdit editor;
  RecordingEditWindow window;
  PaintCanvas canvas;
  int cw = 0;
  int lh = 0;
};

TEST_F(EasyEditorPaintTest, GutterNumbersAndRowsLieSideBySide) {
  SetText(3);
  editor.LineNumbers().SetVisible(true);
  editor.LineNumbers().SetStartFrom(1);
  Paint();
  const int numbersLeft = 32;
  const int textLeft = editor.TextLeft();
  EXPECT_EQ(textLeft, numbersLeft + editor.LineNumbersWidth());
  const std::vector<std::string> fills = canvas.Fills();
  // The gutter without its two-pixel edge, in the gutter brush; then the edge as two lines.
  EXPECT_THAT(fills, Contains(Hex(editor.Gutter().Brush().Color()) + " 0,0 30x300"));
  EXPECT_THAT(canvas.Calls(), Contains("MoveTo(30,0)"));
  EXPECT_THAT(canvas.Calls(), Contains("MoveTo(31,0)"));
  // Numbers from StartFrom on the lines' rows, none past the text; every row's cell filled.
  EXPECT_EQ(canvas.Numbers, (std::vector<std::string>{"1@32,0", "2@32," + std::to_string(lh),
                                                       "3@32," + std::to_string(2 * lh)}));
  EXPECT_THAT(fills, Contains(Hex(editor.LineNumbers().BackColor()) + " " + std::to_string(numbersLeft) + "," +
                                  std::to_string(3 * lh) + " " + std::to_string(editor.LineNumbersWidth()) + "x" +
                                  std::to_string(lh)));
  EXPECT_EQ(canvas.Cells, (std::vector<std::string>{"line 0@" + std::to_string(textLeft) + ",0",
                                                    "line 1@" + std::to_string(textLeft) + "," + std::to_string(lh),
                                                    "line 2@" + std::to_string(textLeft) + "," +
                                                        std::to_string(2 * lh)}));
  // Below the last row the text background.
  EXPECT_THAT(fills, Contains(Hex(editor.EffectiveColor()) + " " + std::to_string(textLeft) + "," +
                                  std::to_string(3 * lh) + " " + std::to_string(400 - textLeft) + "x" +
                                  std::to_string(300 - 3 * lh)));
}

// The column holds the digits of the largest number shown, whenever the text grows or shrinks past a power of ten.
TEST_F(EasyEditorPaintTest, TheNumberColumnFollowsTheLineCount) {
  editor.LineNumbers().SetVisible(true);
  editor.LineNumbers().SetStartFrom(1);
  const auto width = [&](int digits) { return editor.LineNumbers().ColumnWidth(cw, digits == 1 ? 9 : 99); };
  SetText(9);
  EXPECT_EQ(editor.LineNumbersWidth(), width(1));
  SetText(12);
  EXPECT_EQ(editor.LineNumbersWidth(), width(2));
  EXPECT_EQ(editor.TextLeft(), 32 + width(2));
  Paint();
  EXPECT_THAT(canvas.Numbers, Contains("12@32," + std::to_string(11 * lh)));
  EXPECT_THAT(canvas.Cells, Contains("line 0@" + std::to_string(32 + width(2)) + ",0"));

  // Typing the tenth line widens it; removing it narrows it again.
  SetText(9);
  editor.EditSource().SetCaretPos(0, 8);
  editor.EditSource().SplitLine();
  EXPECT_EQ(editor.LineNumbersWidth(), width(2));
  editor.EditSource().JoinLines();
  EXPECT_EQ(editor.LineNumbersWidth(), width(1));
}

// "// 日本語": each of the three characters is drawn over two cells, and the caret, the mouse, the selection
// and the wrapped rows agree with that.
TEST_F(EasyEditorPaintTest, WideCharactersTakeTwoCellsEverywhere) {
  TEasyStrings lines;
  lines.Add(u"// \u65E5\u672C\u8A9E x");
  lines.Add(u"\u65E5\u672C\u8A9E\u65E5\u672C\u8A9E");
  editor.EditSource().SetLines(lines);
  Paint();
  const int left = editor.TextLeft();
  const std::string advances = std::to_string(cw) + "," + std::to_string(cw) + "," + std::to_string(cw) + "," +
                               std::to_string(2 * cw) + "," + std::to_string(2 * cw) + "," +
                               std::to_string(2 * cw) + "," + std::to_string(cw) + "," + std::to_string(cw) + "]";
  EXPECT_THAT(canvas.Calls(), Contains(HasSubstr(advances)));

  const auto x = [&](int column) { return editor.TextPosToClient({column, 0}, 0).X; };
  EXPECT_EQ(x(3), left + 3 * cw);
  EXPECT_EQ(x(4), left + 5 * cw);
  EXPECT_EQ(x(6), left + 9 * cw);
  EXPECT_EQ(x(8), left + 11 * cw) << "the end of the line";
  EXPECT_EQ(x(10), left + 13 * cw) << "beyond the end one cell a column";
  TEasyWrapPart part = 0;
  EXPECT_EQ(editor.ClientToTextPos({left + 5 * cw + cw / 2, 1}, true, part).X, 4) << "the left half of the second";
  EXPECT_EQ(editor.ClientToTextPos({left + 6 * cw + cw / 2 + 1, 1}, true, part).X, 5) << "its right half";
  EXPECT_EQ(editor.ClientToTextPos({left + 12 * cw, 1}, true, part).X, 9);

  // The selection of the second and third character covers their four cells.
  editor.View().SetSelection({{4, 0}, {6, 0}, smStream});
  Paint();
  const TColor selected = editor.Colors().SelectionColors(true).BackColor;
  EXPECT_THAT(canvas.Calls(), Contains(HasSubstr(std::to_string(left + 5 * cw) + ",0 " + std::to_string(4 * cw) +
                                                 "x" + std::to_string(lh))))
      << Hex(selected);

  // Rows hold as many characters as their cells allow.
  editor.Margin().SetPosition(5);
  editor.SetOptions(editor.Options() | eoBreakWordsAtMargin);
  editor.SetWordWrap(true);
  std::vector<std::pair<int, int>> rows;
  for (int i = 0; i < editor.WrapList().Count(); ++i)
    if (editor.WrapList().Row(i).Line == 1)
      rows.emplace_back(editor.WrapList().Row(i).StartCol, editor.WrapList().Row(i).EndCol);
  EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{0, 2}, {2, 4}, {4, WrapMaxCol}})) << "two wide characters a row";
}

TEST_F(EasyEditorPaintTest, NumbersOnTheGutterWidenItAndFillTheirOwnCells) {
  SetText(3);
  editor.LineNumbers().SetVisible(true);
  editor.LineNumbers().SetOptions(LineNumbersOptionBit(lnPaintOnGutter) | LineNumbersOptionBit(lnPaintBeyondEof));
  editor.LineNumbers().SetIndent(40);
  Paint();
  const int gutter = editor.EffectiveGutterWidth();
  EXPECT_GT(gutter, 32);
  EXPECT_EQ(editor.TextLeft(), gutter);
  // No fill of the whole gutter: the number cells cover it, and count on past the text.
  EXPECT_THAT(canvas.Fills(), Not(Contains(HasSubstr(" 0,0 " + std::to_string(gutter - 2) + "x300"))));
  EXPECT_THAT(canvas.Fills(), Contains(Hex(editor.Gutter().Brush().Color()) + " 0,0 " + std::to_string(gutter - 2) +
                                       "x" + std::to_string(lh)));
  EXPECT_THAT(canvas.Numbers, Contains("0@12,0"));
  EXPECT_THAT(canvas.Numbers, Contains("5@12," + std::to_string(5 * lh)));
}

// A bookmark's image takes the gutter's left edge; numbers on the gutter, left- or right-aligned, start
// right of it, so neither covers the other.
TEST_F(EasyEditorPaintTest, BookmarkImagesAndNumbersOnTheGutterDoNotCoverEachOther) {
  SetText(120);
  editor.LineNumbers().SetVisible(true);
  editor.LineNumbers().SetOptions(LineNumbersOptionBit(lnPaintOnGutter));
  editor.EditSource().SetBookmark(3, {0, 1});
  const int image = editor.Gutter().Images().Width();
  for (const TEasyLineNumbersAlign alignment : {lnLeft, lnRight}) {
    SCOPED_TRACE(alignment == lnLeft ? "left-aligned" : "right-aligned");
    editor.LineNumbers().SetAlignment(alignment);
    Paint();
    const int row = (lh - editor.Gutter().Images().Height()) / 2 + lh;
    EXPECT_THAT(canvas.Calls(), Contains(HasSubstr("DrawMaskedImage(0," + std::to_string(row) + " ")));
    const std::string second = canvas.Numbers.at(1);
    const int x = std::stoi(second.substr(second.find('@') + 1));
    EXPECT_GE(x, image) << second;
    EXPECT_GE(editor.EffectiveGutterWidth(), image + 3 * cw) << "room for both";
  }
}

// Only the rows of the update rectangle are drawn, and nothing else walks the document: a paint in the middle of
// four times the lines costs the same.
TEST_F(EasyEditorPaintTest, APaintVisitsOnlyTheRowsOfTheUpdateRectangle) {
  editor.LineNumbers().SetVisible(true);
  double seconds[2] = {0, 0};
  for (const int count : {25'000, 100'000}) {
    SCOPED_TRACE(count);
    SetText(count);
    const int top = count / 2;
    editor.SetTopLine(top);
    seconds[count == 100'000] = testsupport::LeastCpuSeconds([&] {
      for (int i = 0; i < 1000; ++i)
        Paint({0, 2 * lh, 400, 4 * lh});
    });
    const int textLeft = editor.TextLeft();
    EXPECT_EQ(canvas.Cells, (std::vector<std::string>{"line " + std::to_string(top + 2) + "@" +
                                                          std::to_string(textLeft) + "," + std::to_string(2 * lh),
                                                      "line " + std::to_string(top + 3) + "@" +
                                                          std::to_string(textLeft) + "," + std::to_string(3 * lh)}));
    EXPECT_EQ(canvas.Numbers.size(), 2u);
    EXPECT_THAT(canvas.Numbers.front(), HasSubstr(std::to_string(top + 2) + "@"));
  }
  EXPECT_TRUE(testsupport::DoesNotGrow(seconds[0], seconds[1]));
}

TEST_F(EasyEditorPaintTest, TheMarginLineIsDrawnWhileItLiesRightOfTheTextStart) {
  SetText(2);
  editor.SetOptions(editor.Options() | eoPaintMargin);
  editor.Margin().SetPosition(10);
  Paint();
  const int x = editor.TextLeft() + 10 * cw;
  EXPECT_THAT(canvas.Calls(), Contains("MoveTo(" + std::to_string(x) + ",0)"));
  EXPECT_THAT(canvas.Calls(), Contains("ExcludeClipRect(" + std::to_string(x) + ",0 1x300)"));

  editor.SetLeftCol(11);
  Paint();
  EXPECT_THAT(canvas.Calls(), Not(Contains(HasSubstr("ExcludeClipRect"))));
}

TEST_F(EasyEditorPaintTest, OwnerDrawingCanTakeTheWholePaintOrTheGutter) {
  SetText(2);
  std::vector<TEasyDrawStates> seen;
  editor.OnCustomDraw = [&](TCustomEasyEdit&, Canvas&, const TRect&, int, int, const WideString&,
                            TEasyDrawStates states, bool& handled) {
    seen.push_back(states);
    handled = states == csdBeforeEditorPaint;
  };
  Paint();
  EXPECT_EQ(seen, (std::vector<TEasyDrawStates>{csdBeforeEditorPaint}));
  EXPECT_FALSE(canvas.Drew("FillRect"));
  EXPECT_TRUE(canvas.Cells.empty());

  seen.clear();
  editor.OnCustomDraw = [&](TCustomEasyEdit&, Canvas&, const TRect&, int, int, const WideString&,
                            TEasyDrawStates states, bool& handled) {
    seen.push_back(states);
    handled = states == (csdBeforePaint | csdGutter);
  };
  Paint();
  EXPECT_THAT(canvas.Fills(), Not(Contains(HasSubstr(" 0,0 30x300"))));
  EXPECT_THAT(seen, Not(Contains(csdAfterPaint | csdGutter)));
  EXPECT_THAT(seen, Not(Contains(csdBeforePaint | csdGutterLine)));
  EXPECT_EQ(seen.back(), csdAfterEditorPaint);
  EXPECT_EQ(canvas.Cells.size(), 2u);
}

TEST_F(EasyEditorPaintTest, CollapsibleBlocksShowAButtonAndLinesInTheirColumn) {
  SetText(4);
  editor.SetSourceOptions(editor.SourceOptions() | srAllowHiddenLines);
  TEasyStrings& lines = editor.Lines();
  lines.SetLineExpanded(0, true);
  lines.SetLineInBlock(1, false);
  lines.SetLineInBlock(2, false);
  const int column = 32 + editor.Gutter().Indent();
  EXPECT_EQ(editor.TextLeft(), column + editor.Gutter().Images().Width() + editor.Gutter().ButtonsIndent());
  Paint();
  const int mid = column + (editor.Gutter().Images().Width() - 1) / 2;
  const int top = (lh - 9) / 2;
  const auto at = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
  // The square with a minus, its line down to the block, the block's line and its closing tick.
  EXPECT_THAT(canvas.Calls(), Contains("FrameRect(" + at(mid - 4, top) + " 9x9)"));
  EXPECT_THAT(canvas.Calls(), Contains("MoveTo(" + at(mid - 4 + 2, top + 4) + ")"));
  EXPECT_THAT(canvas.Calls(), Contains("MoveTo(" + at(mid, top + 9) + ")"));
  EXPECT_THAT(canvas.Calls(), Contains("MoveTo(" + at(mid, lh) + ")"));
  EXPECT_THAT(canvas.Calls(), Contains("LineTo(" + at(editor.TextLeft(), 3 * lh - 1) + ")"));
  EXPECT_THAT(canvas.Calls(), Not(Contains("MoveTo(" + at(mid, top + 2) + ")")));

  lines.SetLineCollapsed(0, true);
  Paint();
  // A plus, the head shows that text is hidden, and the next row is the line after the block.
  EXPECT_THAT(canvas.Calls(), Contains("MoveTo(" + at(mid, top + 2) + ")"));
  EXPECT_EQ(canvas.RowText(0), "line 0...");
  EXPECT_EQ(canvas.RowText(lh), "line 3");
}

TEST_F(EasyEditorPaintTest, ThePageBreakViewDrawsADottedLineWhereAPageEnds) {
  SetText(500);
  editor.SetPageType(ptPageBreaks);
  const int per = editor.Pages().Page(0).Layout().Height / lh;
  ASSERT_GT(per, 2);
  editor.SetTopLine(per - 2);
  Paint();
  const int y = 2 * lh - 1;
  EXPECT_THAT(canvas.Calls(), Contains("SetPen(#000000 1 dot)"));
  EXPECT_THAT(canvas.Calls(), Contains("MoveTo(0," + std::to_string(y) + ")"));
  EXPECT_THAT(canvas.Calls(), Contains("LineTo(400," + std::to_string(y) + ")"));

  // No break after the page the text ends on.
  SetText(3);
  editor.SetTopLine(0);
  Paint();
  EXPECT_THAT(canvas.Calls(), Not(Contains("SetPen(#000000 1 dot)")));
}

TEST_F(EasyEditorPaintTest, PageLayoutFramesEachPageAndPaintsItsTextInside) {
  SetText(5);
  editor.LineNumbers().SetVisible(true);
  editor.SetPageType(ptPageLayout);
  const TRect paper = editor.Pages().PageRect(0, true);
  const TRect text = editor.Pages().TextRect(0, true);
  Paint();
  const auto at = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
  EXPECT_THAT(canvas.Calls(), Contains("FrameRect(" + at(paper.Left - 1, paper.Top - 1) + " " +
                                       std::to_string(paper.Right - paper.Left + 2) + "x" +
                                       std::to_string(paper.Bottom - paper.Top + 2) + ")"));
  EXPECT_EQ(canvas.RowText(text.Top), "line 0");
  EXPECT_THAT(canvas.Cells.front(), HasSubstr("@" + at(text.Left, text.Top)));
  // The gutter sits just left of the page's text, its numbers on the text's rows.
  EXPECT_THAT(canvas.Numbers, Contains("0@" + at(text.Left - editor.TextLeft() + 32, text.Top)));
  const std::string column = "@" + std::to_string(text.Left - editor.TextLeft() + 32) + ",";
  EXPECT_EQ(std::count_if(canvas.Numbers.begin(), canvas.Numbers.end(),
                          [&](const std::string& n) { return n.find(column) != std::string::npos; }),
            5);
  // Header and footer come from the page.
  EXPECT_THAT(canvas.Numbers, Contains(HasSubstr("page 1 of 1@")));
}

TEST_F(EasyEditorPaintTest, UnderABackgroundPictureRowsAreComposedOffscreenAndCopiedIn) {
  SetText(2);
  editor.Background().SetGradientStartColor(clRed);
  editor.Background().SetGradientEndColor(clBlue);
  editor.Background().SetOption(bgVertGradient);
  Paint();
  EXPECT_EQ(editor.OffscreenBitmap().size(), QSize(400, 300));
  // The text is drawn into the bitmap; the window receives whole rows and the picture below them.
  EXPECT_TRUE(canvas.Cells.empty());
  const std::string below = "DrawImage(" + std::to_string(editor.TextLeft()) + "," + std::to_string(2 * lh) + " ";
  EXPECT_THAT(canvas.Calls(), Contains(HasSubstr(below)));
  EXPECT_THAT(canvas.Calls(), Contains(HasSubstr("DrawImage(" + std::to_string(editor.TextLeft()) + ",0 ")));
  // The gutter is painted on the window itself.
  EXPECT_THAT(canvas.Fills(), Contains(Hex(editor.Gutter().Brush().Color()) + " 0,0 30x300"));
}

TEST_F(EasyEditorPaintTest, ATextRangeInPageLayoutRepaintsItsPage) {
  SetText(5);
  editor.SetPageType(ptPageLayout);
  window.Reset();
  editor.InvalidateTextRange({0, 1}, {2, 3}, smStream);
  EXPECT_EQ(window.Invalidated, (std::vector<TRect>{editor.Pages().PageRect(0, true)}));
}

TEST_F(EasyEditorPaintTest, NothingIsPaintedWhileThePaintIsLocked) {
  SetText(2);
  editor.View().LockPaint();
  Paint();
  EXPECT_TRUE(canvas.Calls().empty());
  editor.View().UnlockPaint();
}

TEST(EasyFormattingMarks, TabsBecomeSpacesWithTheMarkOnTheMiddleColumn) {
  TTabStopList tabs;
  tabs.SetText("4");
  struct Case {
    std::u16string Line;
    std::u16string Text;
    std::u16string Display;
  } cases[] = {
      {u"\tx", u"    x", u"\u00B7\u00BB\u00B7\u00B7x"},  // a span of 4: the 2nd column
      {u"abc\t", u"abc ", u"abc\u00BB"},                 // a span of 1: its only column
      {u"a b", u"a b", u"a\u00B7b"},
  };
  for (const Case& c : cases) {
    const TEasyMarkedLine marked = MarkFormatting(c.Line, tabs, u'\u00B7', u'\u00BB');
    EXPECT_EQ(marked.Text, c.Text);
    EXPECT_EQ(marked.Display, c.Display);
  }
  // Marks of 0 leave the characters.
  EXPECT_EQ(MarkFormatting(u"a\tb c", tabs, 0, 0).Display, u"a   b c");
}

TEST_F(EasyEditorPaintTest, FormattingMarksShowLineEndsAndTheEndOfTheText) {
  editor.SetOptions(editor.Options() | eoPaintFormattingMarks);
  Paint();
  EXPECT_THAT(canvas.Cells, Contains("_@" + std::to_string(editor.TextLeft()) + ",0"));

  SetText(1, u"a b");
  Paint();
  const std::string textLeft = std::to_string(editor.TextLeft());
  EXPECT_EQ(canvas.RowText(0), "a\u00B7b0\u00B6");
  EXPECT_EQ(canvas.Cells.back(), "_@" + textLeft + "," + std::to_string(lh));

  editor.OnGetFormattingMark = [](TCustomEasyEdit&, int, TEasyFormattingMark mark, char16_t& c) {
    if (mark == fmEol || mark == fmEof)
      c = 0;
  };
  Paint();
  EXPECT_EQ(canvas.RowText(0), "a\u00B7b0");
  EXPECT_EQ(canvas.RowText(lh), "");
}

// The real window, drawn offscreen: PHP keywords and strings come out in their scheme colours.
// The frame of the current line runs along the row's top and bottom pixels, where an underscore and the
// ends of brackets and tall letters are drawn: it must not hide them. A wide pen reaches them in any font.
TEST(EasyEditorPaintWidget, TheCurrentLinesFrameCoversNoGlyph) {
  TEasyEditWidget widget;
  TCustomEasyEdit& e = widget.Editor();
  TEasyStrings lines;
  lines.Add(u"a_b|[]_lb");
  lines.Add(u"x");
  e.EditSource().SetLines(lines);
  TEasyLineDivider& divider = e.LineDivider();
  divider.Pen().SetColor(clRed);
  divider.SetOptions(LineDividerOptionBit(ldHighlightCurrentLine) | LineDividerOptionBit(ldAlwaysHighlight));
  widget.resize(300, 100);
  const auto dark = [](const QColor& c) { return c.lightness() < 96; };
  for (const int width : {1, 2}) {
    divider.Pen().SetWidth(width);
    const int lh = e.LineHeight();
    const int left = e.TextLeft();
    const int right = left + 9 * e.CharWidth();
    for (const TBrushStyle brush : {TBrushStyle::bsSolid, TBrushStyle::bsClear}) {
      SCOPED_TRACE("pen width " + std::to_string(width) + (brush == TBrushStyle::bsSolid ? ", filled" : ", clear"));
      divider.Brush().SetStyle(brush);
      divider.Pen().SetStyle(TPenStyle::psClear);
      const QImage plain = widget.viewport()->grab().toImage();
      divider.Pen().SetStyle(TPenStyle::psSolid);
      const QImage framed = widget.viewport()->grab().toImage();
      int framePixels = 0;
      int glyphPixels = 0;
      int hidden = 0;
      for (int y = 0; y < lh; ++y) {
        if (y > width && y < lh - 1 - width)
          continue;
        for (int x = left; x < right; ++x) {
          if (framed.pixelColor(x, y) == QColor(Qt::red))
            ++framePixels;
          if (!dark(plain.pixelColor(x, y)))
            continue;
          ++glyphPixels;
          if (!dark(framed.pixelColor(x, y)))
            ++hidden;
        }
      }
      EXPECT_GT(framePixels, 0) << "the frame is drawn";
      if (width > 1) {
        EXPECT_GT(glyphPixels, 0) << "glyphs reach the rows of a wide frame";
      }
      EXPECT_EQ(hidden, 0) << "of " << glyphPixels << " glyph pixels on the frame's rows";
    }
  }
}

TEST(EasyEditorPaintWidget, ShowsColouredPhpTextBesideTheGutter) {
  TEasyEditorParser parser;
  parser.LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
  TEasyEditWidget widget;
  TCustomEasyEdit& e = widget.Editor();
  e.SetParser(&parser);
  e.LineNumbers().SetVisible(true);
  TEasyStrings lines;
  lines.Add(u"<?php");
  lines.Add(u"echo \"hello world\"; // greet");
  lines.Add(u"?>");
  e.EditSource().SetLines(lines);
  widget.resize(400, 200);
  const QImage shot = widget.viewport()->grab().toImage();

  const QColor gutter = ColorToQColor(e.Gutter().Brush().Color());
  EXPECT_EQ(shot.pixelColor(2, 150), gutter);
  const QColor background = ColorToQColor(e.EffectiveColor());
  // The second row holds a keyword, a string and a comment: the glyphs of each show in its scheme colour.
  const int lh = e.LineHeight();
  const int cw = e.CharWidth();
  const std::span<const std::uint16_t> styles = e.Lines().GetLineStyles(1);
  const auto drawnIn = [&](int firstCol, int lastCol) {
    const QColor color = ColorToQColor(e.Painter().GetStyleColors(styles[static_cast<std::size_t>(firstCol)]).Color);
    for (int y = lh; y < 2 * lh; ++y)
      for (int x = e.TextLeft() + firstCol * cw; x < e.TextLeft() + lastCol * cw; ++x)
        if (shot.pixelColor(x, y) == color)
          return color.name().toStdString();
    return std::string("not drawn in ") + color.name().toStdString();
  };
  const std::string keyword = drawnIn(0, 4);
  const std::string string = drawnIn(5, 18);
  const std::string comment = drawnIn(20, 28);
  EXPECT_THAT(keyword, Not(HasSubstr("not drawn")));
  EXPECT_THAT(string, Not(HasSubstr("not drawn")));
  EXPECT_THAT(comment, Not(HasSubstr("not drawn")));
  EXPECT_NE(keyword, string);
  EXPECT_NE(string, comment);
  // Nothing is drawn into the text area below the last row.
  EXPECT_EQ(shot.pixelColor(e.TextLeft() + 10, 5 * lh), background);
  e.SetParser(nullptr);
}

} // namespace
