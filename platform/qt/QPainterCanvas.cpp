// GDI's drawing model mapped onto QPainter.
#include "platform/qt/QPainterCanvas.h"

#include <QBitmap>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Maps each brush style to its Qt pattern. A value outside the enumeration gives a solid brush.
Qt::BrushStyle ToQtBrushStyle(TBrushStyle style) {
  switch (style) {
  case TBrushStyle::bsSolid: return Qt::SolidPattern;
  case TBrushStyle::bsClear: return Qt::NoBrush;
  case TBrushStyle::bsHorizontal: return Qt::HorPattern;
  case TBrushStyle::bsVertical: return Qt::VerPattern;
  case TBrushStyle::bsFDiagonal: return Qt::FDiagPattern;
  case TBrushStyle::bsBDiagonal: return Qt::BDiagPattern;
  case TBrushStyle::bsCross: return Qt::CrossPattern;
  case TBrushStyle::bsDiagCross: return Qt::DiagCrossPattern;
  }
  return Qt::SolidPattern;
}

} // namespace

// Pushes every part of the Canvas state onto the painter, so the painter matches the canvas before
// the first drawing call. Brush origin 0,0 anchors hatch patterns to the device's corner.
QPainterCanvas::QPainterCanvas(QPainter& painter) : m_painter(painter) {
  m_painter.setBrushOrigin(0, 0);
  m_painter.setFont(FontItem().Font());
  ApplyPen();
  ApplyBrush();
  SetBackgroundColor(CurrentState().BackgroundColor);
  SetBackgroundMode(CurrentState().BackgroundMode);
}

void QPainterCanvas::SetFont(const FontDescription& font) {
  // Each setter updates the Canvas state first because the Apply methods and FontItem read that
  // state.
  Canvas::SetFont(font);
  m_painter.setFont(FontItem().Font());
}

void QPainterCanvas::SetPen(const QColor& color, int width, TPenStyle style) {
  Canvas::SetPen(color, width, style);
  ApplyPen();
}

void QPainterCanvas::SetBrush(const QColor& color, TBrushStyle style) {
  Canvas::SetBrush(color, style);
  ApplyBrush();
}

void QPainterCanvas::SetBackgroundColor(const QColor& color) {
  Canvas::SetBackgroundColor(color);
  m_painter.setBackground(color);
}

// Hatched brushes and dotted pens fill their gaps with the background colour in opaque mode.
void QPainterCanvas::SetBackgroundMode(TBackgroundMode mode) {
  Canvas::SetBackgroundMode(mode);
  m_painter.setBackgroundMode(mode == TBackgroundMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode);
}

// Flat caps leave a line's end point undrawn, so joined lines and frames do not paint their corners twice.
void QPainterCanvas::ApplyPen() {
  const State& s = CurrentState();
  if (s.PenStyle == TPenStyle::psClear) {
    m_painter.setPen(Qt::NoPen);
    return;
  }
  // Widths 0 and 1 both become Qt's width 0, a one-pixel line. Cosmetic pens keep their width in
  // device pixels even under a scaled painter.
  QPen pen(s.PenColor, s.PenWidth <= 1 ? 0 : s.PenWidth, s.PenStyle == TPenStyle::psDot ? Qt::DotLine : Qt::SolidLine,
           Qt::FlatCap, Qt::MiterJoin);
  pen.setCosmetic(true);
  m_painter.setPen(pen);
}

QBrush QPainterCanvas::CurrentBrush() const {
  return QBrush(CurrentState().BrushColor, ToQtBrushStyle(CurrentState().BrushStyle));
}

void QPainterCanvas::ApplyBrush() {
  m_painter.setBrush(CurrentBrush());
}

void QPainterCanvas::Save() {
  // The canvas state and the painter state are pushed together here and popped together in
  // Restore, so the pen, brush, clip and transform stay paired. Calls must balance.
  Canvas::Save();
  m_painter.save();
}

void QPainterCanvas::Restore() {
  Canvas::Restore();
  m_painter.restore();
}

void QPainterCanvas::IntersectClipRect(const QRect& rect) {
  // With no clip set the rectangle replaces it, so the first call becomes the clip and later calls
  // only narrow it.
  m_painter.setClipRect(rect, m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void QPainterCanvas::ExcludeClipRect(const QRect& rect) {
  // With no clip, the whole device is the region to cut from. For example, a 200x100 device minus
  // 0,0 50x100 leaves 50,0 150x100.
  const QRegion current = m_painter.hasClipping() ? m_painter.clipRegion()
                                                  : QRegion(0, 0, m_painter.device()->width(), m_painter.device()->height());
  m_painter.setClipRegion(current.subtracted(rect));
}

void QPainterCanvas::SetClipRegion(const QRegion& region) {
  m_painter.setClipRegion(region);
}

void QPainterCanvas::RemoveClip() {
  m_painter.setClipping(false);
}

void QPainterCanvas::FillRect(const QRect& rect) {
  // A clear brush paints nothing.
  if (CurrentState().BrushStyle != TBrushStyle::bsClear)
    m_painter.fillRect(rect, CurrentBrush());
}

void QPainterCanvas::FrameRect(const QRect& rect) {
  if (rect.isEmpty())
    return;
  // The frame uses the brush colour and is one pixel wide whatever the pen. right() and bottom()
  // are the last pixels inside the rectangle, so 10,10 5x5 gets sides at x 10 and x 14.
  const QColor color = CurrentState().BrushColor;
  m_painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), color);
  m_painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), color);
  m_painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), color);
  m_painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), color);
}

void QPainterCanvas::LineTo(QPoint point) {
  // The pen position moves even when nothing is drawn, so the next LineTo starts from point.
  const QPoint from = PenPosition();
  Canvas::MoveTo(point);
  if (from == point || CurrentState().PenStyle == TPenStyle::psClear)
    return;
  m_painter.drawLine(from, point);
}

void QPainterCanvas::Polygon(const QPolygon& points) {
  // Outlined with the current pen and filled with the current brush.
  m_painter.drawPolygon(points);
}

void QPainterCanvas::PolyBezier(const QPolygon& points) {
  if (points.size() < 4)
    return;
  QPainterPath path(points[0]);
  // The points after the first come in threes: two control points and an end point. For example, 7
  // points make two curves, and a trailing group of fewer than three is dropped.
  for (qsizetype i = 1; i + 2 < points.size(); i += 3)
    path.cubicTo(points[i], points[i + 1], points[i + 2]);
  // The brush is cleared only inside this save and restore, so the curve is never filled and the
  // canvas brush stays as it was.
  m_painter.save();
  m_painter.setBrush(Qt::NoBrush);
  m_painter.drawPath(path);
  m_painter.restore();
}

// A turned text is drawn in a frame rotated about its top-left corner, so its box and baseline turn with it.
void QPainterCanvas::TextOut(QPoint topLeft, const QString& text) {
  const TEasyFontMetrics& metrics = FontMetrics();
  m_painter.save();
  m_painter.translate(topLeft);
  // The escapement is in tenths of a degree, counter-clockwise. A positive Qt angle turns
  // clockwise, hence the negation, so 900 makes the text run upward.
  if (CurrentState().TextEscapement != 0)
    m_painter.rotate(-CurrentState().TextEscapement / 10.0);
  if (CurrentState().BackgroundMode == TBackgroundMode::Opaque)
    m_painter.fillRect(QRect(0, 0, TextWidth(text), metrics.Height), CurrentState().BackgroundColor);
  m_painter.setBackgroundMode(Qt::TransparentMode);
  m_painter.setPen(CurrentState().TextColor);
  // The baseline sits at the ascent, so topLeft is the top of the text box and not its baseline.
  m_painter.drawText(QPoint(0, metrics.Ascent), text);
  m_painter.restore();
}

// One drawText call is allowed only when every character has its advance equal to the font's
// uniform cell, has that width in the font, is on the grid and is not a control character. Any
// exception, or whole-run drawing being switched off, sends the run cell by cell.
bool QPainterCanvas::CanDrawWhole(const QString& text, std::span<const int> advances) {
  TEasyFontItem& item = FontItem();
  if (!m_wholeRunDrawing || !item.HasUniformCells())
    return false;
  const int cell = item.CellWidth();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (advances[i] != cell || item.CharWidth(c.unicode()) != cell || !item.IsOnGrid(c.unicode()) ||
        c.category() == QChar::Other_Control)
      return false;
  }
  return true;
}

void QPainterCanvas::TextOutCells(const QRect& clip, QPoint origin, const QString& text, std::span<const int> advances,
                                  bool opaque) {
  // The shorter of text and advances sets the length, so a short advances list cuts the run off.
  const qsizetype count = std::min<qsizetype>(text.size(), static_cast<qsizetype>(advances.size()));
  const QString run = text.left(count);
  const std::span<const int> steps = advances.first(static_cast<std::size_t>(count));
  m_painter.save();
  // The clip narrows any clip already set. The surrounding save and restore undo it afterwards.
  m_painter.setClipRect(clip, m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  if (opaque)
    m_painter.fillRect(clip, CurrentState().BackgroundColor);
  m_painter.setBackgroundMode(Qt::TransparentMode);
  m_painter.setPen(CurrentState().TextColor);
  const int baseline = origin.y() + FontMetrics().Ascent;
  // The choice is kept for LastRunDrawnWhole.
  m_lastRunWhole = CanDrawWhole(run, steps);
  if (m_lastRunWhole) {
    m_painter.drawText(QPoint(origin.x(), baseline), run);
  } else {
    int x = origin.x();
    for (qsizetype i = 0; i < count; ++i) {
      const QChar c = run[i];
      // A surrogate pair is drawn whole from its first cell; the second cell stays empty.
      if (c.isHighSurrogate() && i + 1 < count && run[i + 1].isLowSurrogate())
        m_painter.drawText(QPoint(x, baseline), run.mid(i, 2));
      else if (!c.isSurrogate() && c.category() != QChar::Other_Control)
        m_painter.drawText(QPoint(x, baseline), QString(c));
      x += steps[static_cast<std::size_t>(i)];
    }
  }
  m_painter.restore();
}

void QPainterCanvas::DrawImage(const QRect& target, const QImage& image, const QRect& source) {
  m_painter.drawImage(target, image, source);
}

void QPainterCanvas::DrawMaskedImage(QPoint topLeft, const QImage& image, const QColor& transparentColor) {
  QPixmap pixmap = QPixmap::fromImage(image);
  pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(transparentColor.rgb(), Qt::MaskInColor)));
  m_painter.drawPixmap(topLeft, pixmap);
}
