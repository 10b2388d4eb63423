// Drawing routines on the canvas.
#include "editor/paint/EasyDrawing.h"

#include <QFontInfo>
#include <QPolygon>

#include <algorithm>
#include <cstdlib>

#include "platform/qt/SystemColors.h"

namespace {

QRect ToQRect(const TRect& r) { return RectFromEdges(r.Left, r.Top, r.Right, r.Bottom); }

// System and named colours are resolved through Qt to plain RGB so the channels can be used in
// arithmetic. A colour Qt cannot resolve becomes black.
TColor ResolveToRgb(TColor color) {
  const QColor resolved = ColorToQColor(color);
  if (!resolved.isValid())
    return clBlack;
  return RGBToColor(static_cast<std::uint8_t>(resolved.red()), static_cast<std::uint8_t>(resolved.green()),
                    static_cast<std::uint8_t>(resolved.blue()));
}

// Up to the next multiple of Step; division truncates toward zero, so negative values move toward zero.
int RoundUpToMultiple(int value, int step) {
  const int rest = value % step;
  // For example, 13 with step 6 leaves a rest of 1 and gives 18, while 12 stays 12.
  return rest == 0 ? value : value - rest + step;
}

} // namespace

// XOR with 0xFFFFFF flips all 24 colour bits, so each channel c becomes 255 - c and black becomes
// white.
TColor InvertColor(TColor color) { return ResolveToRgb(color) ^ 0xFFFFFF; }

bool IsFixedPitchFont(const FontDescription& font) { return QFontInfo(MakeQFont(font)).fixedPitch(); }

// For Outer (0,0,10,10) and Inner (2,2,8,8) the strips are (0,0,2,10), (8,0,10,10), (2,0,8,2) and
// (2,8,8,10). A strip left with no width or height after clipping is skipped, and the brush
// changes only once a strip is filled.
void DrawFrame(Canvas& canvas, const TRect& outer, const TRect& inner, TColor color) {
  const TRect strips[] = {
      {outer.Left, outer.Top, inner.Left, outer.Bottom},
      {inner.Right, outer.Top, outer.Right, outer.Bottom},
      {inner.Left, outer.Top, inner.Right, inner.Top},
      {inner.Left, inner.Bottom, inner.Right, outer.Bottom},
  };
  const Canvas::State before = canvas.CurrentState();
  bool selected = false;
  for (const TRect& strip : strips) {
    const TRect clipped{std::max(strip.Left, outer.Left), std::max(strip.Top, outer.Top),
                        std::min(strip.Right, outer.Right), std::min(strip.Bottom, outer.Bottom)};
    if (clipped.Right <= clipped.Left || clipped.Bottom <= clipped.Top)
      continue;
    if (!selected) {
      canvas.SetBrush(ColorToQColor(color), TBrushStyle::bsSolid);
      selected = true;
    }
    canvas.FillRect(ToQRect(clipped));
  }
  if (selected)
    canvas.SetBrush(before.BrushColor, before.BrushStyle);
}

void DrawWaveLine(Canvas& canvas, const TRect& rect, TColor color) {
  // Both ends snap to the six-pixel grid. Left 7 and Right 20 give 6 and 24, so n is 9 two-pixel
  // steps and count is 4 + 3 * 2 = 10 points, with x running from 6 to 24.
  const int left = rect.Left - rect.Left % 6;
  const int right = RoundUpToMultiple(rect.Right, 6);
  const int n = (right - left) / 2;
  // A poly-Bezier needs 3k + 1 points, so the count is rounded up to 4 plus a multiple of 3 and is
  // never below one four-point segment.
  const int count = n < 4 ? 4 : 4 + 3 * ((n - 4 + 2) / 3);
  static constexpr int kOffsets[3] = {-2, 0, 2};
  QPolygon points(count);
  for (int i = 0; i < count; ++i)
    points.setPoint(i, left + 2 * i, rect.Bottom - 1 + kOffsets[i % 3]);
  const Canvas::State before = canvas.CurrentState();
  canvas.SetPen(ColorToQColor(color), 1, TPenStyle::psSolid);
  canvas.PolyBezier(points);
  canvas.SetPen(before.PenColor, before.PenWidth, before.PenStyle);
}

void DrawDivider(Canvas& canvas, const TRect& rect, int x, const TEasyPen& pen, TColor color) {
  pen.Select(canvas);
  canvas.MoveTo(QPoint(x + 1, rect.Top));
  canvas.LineTo(QPoint(x + 1, rect.Bottom + 1));
  canvas.SetPen(ColorToQColor(color), pen.Width(), pen.Style());
  canvas.MoveTo(QPoint(x, rect.Top));
  canvas.LineTo(QPoint(x, rect.Bottom + 1));
}

void FillGradient(Canvas& canvas, int width, int height, bool vertical, TColor startColor, TColor endColor) {
  if (width < 1 || height < 1)
    return;
  const TColor start = ResolveToRgb(startColor);
  const TColor end = ResolveToRgb(endColor);
  const int r0 = ColorRed(start), g0 = ColorGreen(start), b0 = ColorBlue(start);
  const int dr = ColorRed(end) - r0, dg = ColorGreen(end) - g0, db = ColorBlue(end) - b0;
  const int steps = Max3(std::abs(dr), std::abs(dg), std::abs(db)) + 1;
  const int length = vertical ? height : width;
  // Adding 1 makes steps * band cover the whole length. Red 0 to 10 over 100 pixels gives 11 steps
  // and band 10, and band 5 gets red 5 * 10 * 10 / 100 = 5.
  const int band = length / steps + 1;
  const Canvas::State before = canvas.CurrentState();
  // The loop stops once the next band would start past Length, so black to white over 100 pixels
  // draws 101 bands, not 256.
  for (int i = 0, edge = 0; i < steps && edge <= length; ++i, edge += band) {
    // 64-bit products: a long gradient times 255 must not overflow.
    const auto channel = [&](int from, int delta) {
      return static_cast<std::uint8_t>(from + static_cast<int>(static_cast<long long>(i) * band * delta / length));
    };
    canvas.SetBrush(ColorToQColor(RGBToColor(channel(r0, dr), channel(g0, dg), channel(b0, db))), TBrushStyle::bsSolid);
    canvas.FillRect(vertical ? QRect(0, edge, width, band) : QRect(edge, 0, band, height));
  }
  canvas.SetBrush(before.BrushColor, before.BrushStyle);
}

// B must not be zero. For positive A, 7 and 2 give 4, and 6 and 2 give 3.
int CeilDiv(int a, int b) { return a / b + (a % b != 0 ? 1 : 0); }

int Max3(int a, int b, int c) { return std::max({a, b, c}); }
