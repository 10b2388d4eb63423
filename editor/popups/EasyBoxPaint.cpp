// Item painting for the colour and style boxes.
#include "editor/popups/EasyBoxPaint.h"

#include <QPainter>
#include <QPen>

#include "platform/qt/Canvas.h"
#include "platform/qt/SystemColors.h"

namespace {

// The pixel just past the right or bottom edge, as the item coordinates count.
int RightOf(const QRect& r) { return r.left() + r.width(); }
// For a top of 10 and a height of 16 this gives 26, where QRect::bottom() would give 25.
int BottomOf(const QRect& r) { return r.top() + r.height(); }

// An outlined and filled rectangle covering exactly the edges given, right and bottom excluded.
void FramedRect(QPainter& painter, const QRect& r) {
  // An empty or inverted rectangle draws nothing.
  if (r.width() <= 0 || r.height() <= 0)
    return;
  // With a one-pixel pen, drawRect outlines one pixel beyond the right and bottom edges. Shrinking
  // the rectangle by one makes the outline cover exactly r.
  painter.drawRect(r.adjusted(0, 0, -1, -1));
}

void TextAt(QPainter& painter, int x, int y, const QString& text) {
  // The large box only fixes the text's top left corner at x, y and leaves it room to run right
  // and down.
  painter.drawText(QRect(x, y, 4096, 4096), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// psSolid, psInsideFrame and psUserStyle all fall to a solid line. psAlternate draws one pixel on
// and one pixel off. A cosmetic pen stays one pixel wide under any transform.
QPen PenOfStyle(int style) {
  QPen pen(Qt::black, 1);
  pen.setCosmetic(true);
  switch (static_cast<TEasyPenStyle>(style)) {
  case TEasyPenStyle::psDash: pen.setStyle(Qt::DashLine); break;
  case TEasyPenStyle::psDot: pen.setStyle(Qt::DotLine); break;
  case TEasyPenStyle::psDashDot: pen.setStyle(Qt::DashDotLine); break;
  case TEasyPenStyle::psDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
  case TEasyPenStyle::psClear: pen.setStyle(Qt::NoPen); break;
  case TEasyPenStyle::psAlternate: pen.setDashPattern({1, 1}); break;
  default: pen.setStyle(Qt::SolidLine); break;
  }
  return pen;
}

// bsSolid and bsClear both map to a solid pattern. PaintBrushStyleItem does not use this mapping
// for bsClear.
Qt::BrushStyle QtBrushStyle(int style) {
  switch (static_cast<TBrushStyle>(style)) {
  case TBrushStyle::bsHorizontal: return Qt::HorPattern;
  case TBrushStyle::bsVertical: return Qt::VerPattern;
  case TBrushStyle::bsFDiagonal: return Qt::FDiagPattern;
  case TBrushStyle::bsBDiagonal: return Qt::BDiagPattern;
  case TBrushStyle::bsCross: return Qt::CrossPattern;
  case TBrushStyle::bsDiagCross: return Qt::DiagCrossPattern;
  default: return Qt::SolidPattern;
  }
}

} // namespace

void PaintColorBoxItem(QPainter& painter, const QRect& rect, TColor color, const TEasyBoxItemColors& colors) {
  painter.save();
  // Antialiasing is off so that frames and lines land on whole pixels.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(rect, colors.Background);
  // A colour without a screen value (none) keeps the list's background inside the frame.
  const QColor swatch = ColorToQColor(color);
  const QColor fill = swatch.isValid() ? swatch : colors.Background;
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(fill);
  // The frame runs from x + 2 to x + 30, and one pixel in from the item's top and bottom.
  const QRect frame = RectFromEdges(rect.left() + 2, rect.top() + 1, rect.left() + 30, BottomOf(rect) - 1);
  FramedRect(painter, frame);
  painter.fillRect(frame.adjusted(1, 1, -1, -1), fill);
  painter.setPen(colors.Text);
  // The caption starts at x + 32, just past the frame.
  TextAt(painter, rect.left() + 32, rect.top() + 1, ColorItemCaption(color));
  painter.restore();
}

void PaintPenStyleItem(QPainter& painter, const QRect& rect, int style, const TEasyBoxItemColors& colors) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(rect, colors.Background);
  painter.setPen(PenOfStyle(style));
  // The line sits halfway down the item: a top of 0 and a height of 16 put it at y = 8.
  const int y = (rect.top() + BottomOf(rect)) / 2;
  // The end point is left out, as a line to it always has been.
  painter.drawLine(rect.left() + 2, y, RightOf(rect) - 3, y);
  painter.restore();
}

void PaintBrushStyleItem(QPainter& painter, const QRect& rect, int style, const TEasyBoxItemColors& colors) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(rect, colors.Background);
  // The sample runs from x + 2 to x + 32 and is inset two pixels from the item's top and bottom.
  const QRect sample = RectFromEdges(rect.left() + 2, rect.top() + 2, rect.left() + 32, BottomOf(rect) - 2);
  painter.setPen(QPen(Qt::black, 1));
  // bsClear has no pattern to show, so its sample is filled with the clInfoBk colour instead.
  if (static_cast<TBrushStyle>(style) == TBrushStyle::bsClear)
    painter.setBrush(ColorToQColor(clInfoBk));
  else
    painter.setBrush(QBrush(Qt::black, QtBrushStyle(style)));
  FramedRect(painter, sample);
  painter.setPen(colors.Text);
  // A style outside the names gets a sample but no text. Adding 2 skips the "bs" prefix, so
  // "bsCross" shows as "Cross".
  if (style >= 0 && style < static_cast<int>(BrushStyleNames.size()))
    TextAt(painter, RightOf(sample) + 2, sample.top(), QString::fromLatin1(BrushStyleNames[style] + 2));
  painter.restore();
}
