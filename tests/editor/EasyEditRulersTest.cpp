/*
 * Drives the rulers of a real, shown TEasyEditWidget. Setting the ruler options creates or removes
 * the horizontal and vertical ruler widgets and moves the text viewport to make room, and the
 * ruler models follow the editor's scrolling and size. A mouse drag of the left indent marker in
 * page layout changes the page indent and rewraps the text. The fixture fills the editor with 200
 * lines too long for the window and turns on both scroll bars, so it can scroll either way.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "editor/control/EasyEditWidget.h"
#include "editor/gutter/EasyRulerItems.h"

namespace {

// Sends the event synchronously, so its effects can be checked on return. button is the one that
// changed and buttons are those held afterwards, so a drag's move passes NoButton with LeftButton
// held.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

constexpr TEasyEditorRulerOptions BothRulers = RulerOptionBit(roHorzRuler) | RulerOptionBit(roVertRuler);

class EasyEditRulers : public testing::Test {
protected:
  void SetUp() override {
    widget.resize(500, 400);
    widget.show();
    TEasyStrings lines;
    for (int i = 0; i < 200; ++i)
      lines.Add(u"a line long enough to be scrolled sideways when the window is narrow, and longer still");
    editor.SetLines(lines);
    editor.SetScrollBars(ssBoth);
  }

  TEasyEditWidget widget;
  // Initialised from widget, which is declared first and so already exists when this reference is
  // bound.
  TCustomEasyEdit& editor = widget.Editor();
};

TEST_F(EasyEditRulers, RulersComeAndGoWithTheOptionsAndTakeRoomBesideTheText) {
  const QRect plain = widget.viewport()->geometry();
  EXPECT_EQ(widget.Rulers().Horizontal(), nullptr);
  editor.Ruler().SetOptions(BothRulers);
  TEasyRuler* horizontal = widget.Rulers().Horizontal();
  TEasyRuler* vertical = widget.Rulers().Vertical();
  ASSERT_NE(horizontal, nullptr);
  ASSERT_NE(vertical, nullptr);
  EXPECT_TRUE(vertical->Vertical());
  const QRect text = widget.viewport()->geometry();
  // The viewport moves down by the horizontal ruler's height and right by the vertical ruler's
  // width.
  EXPECT_EQ(text.top(), plain.top() + horizontal->height());
  EXPECT_EQ(text.left(), plain.left() + vertical->width());
  EXPECT_EQ(editor.ClientRect().Right, text.width()) << "the editor's client is the text area alone";
  // QRect's bottom and right are inclusive, hence the +1: each ruler ends exactly where the text
  // begins.
  EXPECT_EQ(horizontal->geometry().bottom() + 1, text.top());
  EXPECT_EQ(horizontal->geometry().left(), text.left());
  EXPECT_EQ(vertical->geometry().right() + 1, text.left());

  editor.Ruler().SetOptions(RulerOptionBit(roVertRuler));
  EXPECT_EQ(widget.Rulers().Horizontal(), nullptr);
  EXPECT_EQ(widget.viewport()->geometry().top(), plain.top());
  editor.Ruler().SetOptions(0);
  // With no rulers, the viewport returns exactly to its first geometry.
  EXPECT_EQ(widget.viewport()->geometry(), plain);
}

TEST_F(EasyEditRulers, ScalesFollowTheTextWhenItScrollsAndTheWindowResizes) {
  editor.Ruler().SetOptions(BothRulers);
  editor.Ruler().SetUnits(erCharacters);
  const TEasyRulerModel& horizontal = widget.Rulers().Horizontal()->Model();
  const TEasyRulerModel& vertical = widget.Rulers().Vertical()->Model();
  // In character units each horizontal mark is a character wide and each vertical mark a line
  // high, and the scales start where the text does.
  EXPECT_EQ(horizontal.ScaleStart(), editor.TextLeft());
  EXPECT_EQ(horizontal.CharWidth(), editor.CharWidth()) << "a character per mark";
  EXPECT_EQ(vertical.CharWidth(), editor.LineHeight()) << "a line per mark";
  EXPECT_EQ(vertical.ScaleEnd() - vertical.ScaleStart(), editor.ClientRect().Bottom);

  for (int i = 0; i < 3; ++i)
    editor.HorzScroll(EasyScrollLineDown, 0);
  ASSERT_EQ(editor.LeftCol(), 3);
  EXPECT_EQ(horizontal.ScaleStart(), editor.TextLeft() - 3 * editor.CharWidth());

  widget.resize(600, 300);
  // After the resize, both scales span the new client size again.
  EXPECT_EQ(horizontal.ScaleEnd() - horizontal.ScaleStart(), editor.ClientRect().Right);
  EXPECT_EQ(vertical.ScaleEnd() - vertical.ScaleStart(), editor.ClientRect().Bottom);
}

// In page layout the scale is the caret's page; dragging the left indent marker moves the text's left edge
// on that page, and the lines wrap at the new width.
TEST_F(EasyEditRulers, MovingAnIndentMarkerSetsThePageIndentAndRewraps) {
  editor.SetPageType(ptPageLayout);
  editor.SetWordWrap(true);
  editor.Ruler().SetOptions(BothRulers);
  editor.Ruler().SetUnits(erPixels);
  TEasyRuler& ruler = *widget.Rulers().Horizontal();
  TEasyPage& page = editor.Pages().Page(0);
  // In page layout the ruler's left margin is the page's left indent.
  ASSERT_EQ(ruler.Model().LeftMargin(), page.LeftIndent());
  const int oldIndent = page.LeftIndent();
  const int oldWrap = editor.WrapWidth();
  const int rowsBefore = editor.WrapList().Count();

  // The assert guards that index 1 really is the left indent marker before it is dragged.
  const TEasyRulerSlider& left = *ruler.Model().Sliders()[1];
  ASSERT_EQ(left.Kind(), TEasyRulerSliderKind::Left);
  // Presses at the marker's centre, 12 pixels above the ruler's bottom edge, then drags ten
  // character widths to the right with the left button held.
  const QPoint from(ruler.Model().SliderCentre(left), ruler.height() - 12);
  const int step = 10 * ruler.Model().CharWidth();
  SendMouse(ruler, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  SendMouse(ruler, QEvent::MouseMove, from + QPoint(step, 0), Qt::NoButton, Qt::LeftButton);
  EXPECT_GE(ruler.Model().GuidePosition(), 0) << "a guide line follows the drag";
  SendMouse(ruler, QEvent::MouseButtonRelease, from + QPoint(step, 0), Qt::LeftButton, Qt::NoButton);

  // The indent grows by exactly the dragged distance, and the marker's position, counted from the
  // new margin, returns to 0.
  EXPECT_EQ(page.LeftIndent(), oldIndent + step);
  EXPECT_EQ(ruler.Model().LeftMargin(), oldIndent + step) << "the ruler shows the new indent";
  EXPECT_EQ(ruler.Model().Sliders()[1]->Position(), 0) << "the marker sits at the text's new edge";
  EXPECT_LT(editor.WrapWidth(), oldWrap);
  EXPECT_GT(editor.WrapList().Count(), rowsBefore) << "lines were wrapped again at the narrower width";
  // Once the button is released the guide line is gone, shown by -1.
  EXPECT_EQ(ruler.Model().GuidePosition(), -1);
}

} // namespace
