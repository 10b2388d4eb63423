// The drawing surface of the editor's painters: GDI's model (current font, pen, brush, text and background
// colours, background mode, clip stack, pen position) over which windows, images, printers and tests differ.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QRegion>
#include <QString>

#include <span>
#include <vector>

#include "platform/qt/EasyFontManager.h"
#include "platform/qt/FontDescription.h"

enum class TPenStyle { psSolid, psDot, psClear };
enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
enum class TBackgroundMode { Transparent, Opaque };

// A rectangle from its edges, right and bottom excluded as in the editor's coordinates.
inline QRect RectFromEdges(int left, int top, int right, int bottom) {
  return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

// Rectangles are filled and clipped over exactly width x height pixels; text is placed by its top-left
// corner, the baseline lying Ascent below. Every setter and drawing call is virtual so that a recording
// canvas can log it; measuring goes through the font metrics cache and needs no device.
class Canvas {
public:
  struct State {
    FontDescription Font;
    QColor PenColor = Qt::black;
    int PenWidth = 1;
    TPenStyle PenStyle = TPenStyle::psSolid;
    QColor BrushColor = Qt::white;
    TBrushStyle BrushStyle = TBrushStyle::bsSolid;
    QColor TextColor = Qt::black;
    QColor BackgroundColor = Qt::white;
    TBackgroundMode BackgroundMode = TBackgroundMode::Opaque;
    // Tenths of a degree, counter-clockwise: TextOut turns its text about its top-left corner.
    int TextEscapement = 0;
  };

  virtual ~Canvas() = default;

  virtual void SetFont(const FontDescription& font);
  virtual void SetPen(const QColor& color, int width = 1, TPenStyle style = TPenStyle::psSolid);
  virtual void SetBrush(const QColor& color, TBrushStyle style = TBrushStyle::bsSolid);
  virtual void SetTextColor(const QColor& color);
  virtual void SetBackgroundColor(const QColor& color);
  virtual void SetBackgroundMode(TBackgroundMode mode);
  virtual void SetTextEscapement(int tenthsOfDegree);
  const State& CurrentState() const { return m_state; }

  // Save and Restore bracket the state and the clip region, and nest.
  virtual void Save();
  virtual void Restore();
  virtual void IntersectClipRect(const QRect& rect) = 0;
  virtual void ExcludeClipRect(const QRect& rect) = 0;
  virtual void SetClipRegion(const QRegion& region) = 0;
  virtual void RemoveClip() = 0;

  // Fills with the brush.
  virtual void FillRect(const QRect& rect) = 0;
  // A one-pixel frame inside the rectangle in the brush colour.
  virtual void FrameRect(const QRect& rect) = 0;
  virtual void MoveTo(QPoint point);
  // A pen line from the pen position to Point, Point itself not drawn; the pen position moves there.
  virtual void LineTo(QPoint point) = 0;
  // Outlined with the pen and filled with the brush.
  virtual void Polygon(const QPolygon& points) = 0;
  // Cubic Bezier curves: a start point, then three points per curve.
  virtual void PolyBezier(const QPolygon& points) = 0;

  // Text in the current font and text colour, turned by the escapement; in opaque mode its box is first filled
  // with the background.
  virtual void TextOut(QPoint topLeft, const QString& text) = 0;
  // Each UTF-16 unit in its own cell: unit i starts at Origin.x + the sum of Advances before it. Drawing is
  // clipped to Clip, which is filled with the background first when Opaque.
  virtual void TextOutCells(const QRect& clip, QPoint origin, const QString& text, std::span<const int> advances,
                            bool opaque) = 0;

  // Copies Source of Image onto Target, scaled when the sizes differ.
  virtual void DrawImage(const QRect& target, const QImage& image, const QRect& source) = 0;
  // Draws Image at TopLeft with its pixels of TransparentColor left out (image lists use white).
  virtual void DrawMaskedImage(QPoint topLeft, const QImage& image, const QColor& transparentColor) = 0;

  const TEasyFontMetrics& FontMetrics() { return FontItem().Metrics(); }
  int TextWidth(const QString& text);
  TEasyFontItem& FontItem();

protected:
  QPoint PenPosition() const { return m_penPosition; }

private:
  State m_state;
  std::vector<State> m_saved;
  QPoint m_penPosition;
  TEasyFontItem* m_fontItem = nullptr;
};
