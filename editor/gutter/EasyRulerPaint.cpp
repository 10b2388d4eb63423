// Ruler painting on a canvas.
#include "editor/gutter/EasyRulerPaint.h"

#include "platform/qt/SystemColors.h"

namespace {

// The frame around the page band, in pixels from the ruler's edges.
constexpr int FrameBefore = 5;
constexpr int FrameAfter = 7;
// The margins' raised inner edge.
constexpr int MarginEdge = 2;
// How far in from the ruler's edge the scale's text starts.
constexpr int MarkTextInset = 6;
constexpr int RulerFontPoints = 7;
// Text turned to run upwards.
constexpr int UpwardEscapement = 900;

// An empty rectangle draws nothing and leaves the brush as it was; an example is the band before a
// scale that starts at 0.
void Fill(Canvas& canvas, TColor color, const QRect& rect) {
  if (rect.isEmpty())
    return;
  canvas.SetBrush(ColorToQColor(color));
  canvas.FillRect(rect);
}

// Shades both margins, then lays a face-coloured strip MarginEdge pixels wide across the full
// thickness at each margin's boundary. With a boundary at 100, a margin counted from the start
// gets the strip on 98..100, and one counted from the end gets it on 100..102.
void PaintMargins(Canvas& canvas, const TEasyRulerModel& ruler) {
  for (int i = 0; i < 2; ++i) {
    const TEasyRulerIndentation& margin = ruler.Margin(i);
    Fill(canvas, clBtnShadow, ruler.MarginArea(margin));
    const int boundary = ruler.MarginBoundary(margin);
    const int from = margin.FromEnd() ? boundary : boundary - MarginEdge;
    const int to = from + MarginEdge;
    Fill(canvas, clBtnFace, ruler.Vertical() ? RectFromEdges(0, from, ruler.Width(), to)
                                              : RectFromEdges(from, 0, to, ruler.Height()));
  }
}

// Paints bands FrameBefore and FrameAfter thick along both long edges, and everything before
// ScaleStart and after ScaleEnd. Only the page band between them stays open, and these fills cover
// the margin shading that falls outside it.
void PaintFrame(Canvas& canvas, const TEasyRulerModel& ruler) {
  const int w = ruler.Width();
  const int h = ruler.Height();
  const int start = ruler.ScaleStart();
  const int end = ruler.ScaleEnd();
  if (ruler.Vertical()) {
    Fill(canvas, clBtnFace, RectFromEdges(0, 0, FrameBefore, h));
    Fill(canvas, clBtnFace, RectFromEdges(w - FrameAfter, 0, w, h));
    Fill(canvas, clBtnFace, RectFromEdges(0, 0, w, start));
    Fill(canvas, clBtnFace, RectFromEdges(0, end, w, h));
  } else {
    Fill(canvas, clBtnFace, RectFromEdges(0, 0, w, FrameBefore));
    Fill(canvas, clBtnFace, RectFromEdges(0, h - FrameAfter, w, h));
    Fill(canvas, clBtnFace, RectFromEdges(0, 0, start, h));
    Fill(canvas, clBtnFace, RectFromEdges(end, 0, w, h));
  }
}

// Each text is centred on its mark; a vertical ruler's runs upwards.
void PaintMarks(Canvas& canvas, const TEasyRulerModel& ruler, const FontDescription& font) {
  canvas.SetFont(font);
  canvas.SetTextColor(ColorToQColor(clWindowText));
  canvas.SetBackgroundMode(TBackgroundMode::Transparent);
  // The turned text stays set for every mark; PaintRuler's Restore undoes it.
  if (ruler.Vertical())
    canvas.SetTextEscapement(UpwardEscapement);
  for (const TEasyRulerMark& mark : ruler.ScaleMarks()) {
    if (mark.Text.isEmpty())
      continue;
    // Half the text width moves the start back so the text's middle sits on the mark. Upward text
    // runs from its start point towards smaller y, so there the start goes half a width below the
    // mark. Text 20 pixels wide on a mark at 100 starts at x 90, or at y 110 on a vertical ruler.
    const int half = canvas.TextWidth(mark.Text) / 2;
    canvas.TextOut(ruler.Vertical() ? QPoint(MarkTextInset, mark.Position + half)
                                    : QPoint(mark.Position - half, MarkTextInset),
                   mark.Text);
  }
}

void PaintSliders(Canvas& canvas, const TEasyRulerModel& ruler) {
  for (const auto& slider : ruler.Sliders()) {
    // Pen and brush are set again for each marker, so every Draw starts from the same colours
    // whatever the previous one left.
    canvas.SetPen(ColorToQColor(clWindowText));
    canvas.SetBrush(ColorToQColor(clBtnFace));
    slider->Draw(canvas, ruler.SliderRect(*slider), slider->PointsDown());
  }
}

} // namespace

FontDescription DefaultRulerFont() {
  return FontDescription{QStringLiteral("Times New Roman"), PointsToPixels(RulerFontPoints), 0, TFontPitch::fpDefault};
}

// The order matters. The window colour goes first, then the margins, then the frame over their
// shading outside the page band, then the scale text, and the markers go on top.
void PaintRuler(Canvas& canvas, const TEasyRulerModel& ruler, const FontDescription& font) {
  canvas.Save();
  Fill(canvas, clWindow, QRect(0, 0, ruler.Width(), ruler.Height()));
  PaintMargins(canvas, ruler);
  PaintFrame(canvas, ruler);
  PaintMarks(canvas, ruler, font);
  // Markers are drawn only on a horizontal ruler.
  if (!ruler.Vertical())
    PaintSliders(canvas, ruler);
  canvas.Restore();
}

// Position is in the ruler's own pixels; adding the ruler's top-left turns it into the owner's
// client coordinates. For a horizontal ruler at (10, 0) sized 400 by 25, position 50 gives a line
// from (60, 25) down to the owner's client height.
QLine RulerGuideLine(bool vertical, int position, const QRect& rulerGeometry, QSize ownerClientSize) {
  if (vertical) {
    const int y = rulerGeometry.top() + position;
    return QLine(rulerGeometry.left() + rulerGeometry.width(), y, ownerClientSize.width(), y);
  }
  const int x = rulerGeometry.left() + position;
  return QLine(x, rulerGeometry.top() + rulerGeometry.height(), x, ownerClientSize.height());
}

void PaintRulerGuideLine(Canvas& canvas, const QLine& line) {
  canvas.Save();
  canvas.SetPen(ColorToQColor(clWindowText), 1, TPenStyle::psDot);
  // The transparent background keeps the gaps between the dots unfilled, so the text under the
  // line still shows there.
  canvas.SetBackgroundMode(TBackgroundMode::Transparent);
  canvas.MoveTo(line.p1());
  canvas.LineTo(line.p2());
  canvas.Restore();
}
