// Ruler margins and indent markers: sizes, places and shapes.
#include "editor/gutter/EasyRulerItems.h"

#include <QPolygon>

#include "platform/qt/SystemColors.h"

namespace {

// Rows from the ruler's bottom edge to the markers standing on it.
constexpr int StandingMarkerRise = 15;
constexpr int BottomBoxRise = 8;

} // namespace

// An arrow head over the rectangle less its two rightmost columns.
void TEasyRulerSlider::Draw(Canvas& canvas, const QRect& rect, bool pointsDown) const {
  const int l = rect.left();
  const int t = rect.top();
  const int r = rect.left() + rect.width() - 2;
  const int b = rect.top() + rect.height();
  const int m = (t + b) / 2;
  const int c = (l + r) / 2;
  if (pointsDown)
    canvas.Polygon(QPolygon({QPoint(l, t + 1), QPoint(r, t + 1), QPoint(r, m), QPoint(c, b), QPoint(l, m)}));
  else
    canvas.Polygon(QPolygon({QPoint(l, b), QPoint(r, b), QPoint(r, m + 1), QPoint(c, t + 1), QPoint(l, m + 1)}));
}

TFirstRulerSlider::TFirstRulerSlider(bool pointsDown)
    : TEasyRulerSlider(TEasyRulerSliderKind::First, false, pointsDown, 3) {}

TLeftRulerSlider::TLeftRulerSlider(int rulerHeight)
    : TEasyRulerSlider(TEasyRulerSliderKind::Left, false, false, rulerHeight - StandingMarkerRise) {}

TRightRulerSlider::TRightRulerSlider(int rulerHeight)
    : TEasyRulerSlider(TEasyRulerSliderKind::Right, true, false, rulerHeight - StandingMarkerRise) {}

TBottomRulerSlider::TBottomRulerSlider(int rulerHeight)
    : TEasyRulerSlider(TEasyRulerSliderKind::Bottom, false, false, rulerHeight - BottomBoxRise) {}

// A pen-outlined box one row shorter at the top and one column narrower than the rectangle.
void TBottomRulerSlider::Draw(Canvas& canvas, const QRect& rect, bool /*pointsDown*/) const {
  const int l = rect.left();
  const int t = rect.top() + 1;
  const int r = rect.left() + rect.width() - 2;
  const int b = rect.top() + rect.height() - 1;
  canvas.Polygon(QPolygon({QPoint(l, t), QPoint(r, t), QPoint(r, b), QPoint(l, b)}));
}

TTableRulerSlider::TTableRulerSlider() : TEasyRulerSlider(TEasyRulerSliderKind::Table, false, false, 5) {}

// Raised ends around a dark grip dotted with a 4 x 4 grid of light pixels.
void TTableRulerSlider::Draw(Canvas& canvas, const QRect& rect, bool /*pointsDown*/) const {
  const int l = rect.left();
  const int t = rect.top();
  const int r = rect.left() + rect.width();
  const int b = rect.top() + rect.height();
  canvas.SetBrush(ColorToQColor(clBtnFace));
  canvas.FillRect(RectFromEdges(l, t, l + 2, b));
  canvas.FillRect(RectFromEdges(r - 2, t, r, b));
  canvas.SetBrush(ColorToQColor(clBtnShadow));
  canvas.FillRect(RectFromEdges(l + 2, t, r - 2, b - 1));
  canvas.SetBrush(ColorToQColor(clWhite));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      canvas.FillRect(QRect(l + 4 + 2 * i, t + 2 + 2 * j, 1, 1));
}
