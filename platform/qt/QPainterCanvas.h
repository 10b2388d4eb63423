// The canvas over a QPainter: windows, images, pictures and printers.
#pragma once

#include <QPainter>

#include "platform/qt/Canvas.h"

class QPaintDevice;

class QPainterCanvas : public Canvas {
public:
  // Paints on an active painter owned by the caller (a widget's paint event, a printer's page).
  explicit QPainterCanvas(QPainter& painter);

  void SetFont(const FontDescription& font) override;
  void SetPen(const QColor& color, int width = 1, TPenStyle style = TPenStyle::psSolid) override;
  void SetBrush(const QColor& color, TBrushStyle style = TBrushStyle::bsSolid) override;
  void SetBackgroundColor(const QColor& color) override;
  void SetBackgroundMode(TBackgroundMode mode) override;

  void Save() override;
  void Restore() override;
  void IntersectClipRect(const QRect& rect) override;
  void ExcludeClipRect(const QRect& rect) override;
  void SetClipRegion(const QRegion& region) override;
  void RemoveClip() override;

  void FillRect(const QRect& rect) override;
  void FrameRect(const QRect& rect) override;
  void LineTo(QPoint point) override;
  void Polygon(const QPolygon& points) override;
  void PolyBezier(const QPolygon& points) override;
  void TextOut(QPoint topLeft, const QString& text) override;
  void TextOutCells(const QRect& clip, QPoint origin, const QString& text, std::span<const int> advances,
                    bool opaque) override;
  void DrawImage(const QRect& target, const QImage& image, const QRect& source) override;
  void DrawMaskedImage(QPoint topLeft, const QImage& image, const QColor& transparentColor) override;

  // Whether the last TextOutCells drew its run with one call; lets tests compare both ways of drawing.
  bool LastRunDrawnWhole() const { return m_lastRunWhole; }
  // Off forces cell-by-cell drawing.
  void SetWholeRunDrawing(bool enabled) { m_wholeRunDrawing = enabled; }

private:
  void ApplyPen();
  void ApplyBrush();
  QBrush CurrentBrush() const;
  bool CanDrawWhole(const QString& text, std::span<const int> advances);

  QPainter& m_painter;
  bool m_lastRunWhole = false;
  bool m_wholeRunDrawing = true;
};
