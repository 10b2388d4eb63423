// A canvas that logs every call in a readable line, so painting can be tested without comparing pixels.
#pragma once

#include <string>
#include <vector>

#include "platform/qt/Canvas.h"

// Tests paint through this canvas and then compare Calls() with a list of expected strings. The
// log only grows until ClearCalls, so a test that paints twice must clear between the passes to
// check just the second one.
class RecordingCanvas : public Canvas {
public:
  void SetFont(const FontDescription& font) override;
  void SetPen(const QColor& color, int width = 1, TPenStyle style = TPenStyle::psSolid) override;
  void SetBrush(const QColor& color, TBrushStyle style = TBrushStyle::bsSolid) override;
  void SetTextColor(const QColor& color) override;
  void SetBackgroundColor(const QColor& color) override;
  void SetBackgroundMode(TBackgroundMode mode) override;
  void SetTextEscapement(int tenthsOfDegree) override;

  void Save() override;
  void Restore() override;
  void IntersectClipRect(const QRect& rect) override;
  void ExcludeClipRect(const QRect& rect) override;
  void SetClipRegion(const QRegion& region) override;
  void RemoveClip() override;

  void FillRect(const QRect& rect) override;
  void FrameRect(const QRect& rect) override;
  void MoveTo(QPoint point) override;
  void LineTo(QPoint point) override;
  void Polygon(const QPolygon& points) override;
  void PolyBezier(const QPolygon& points) override;
  void TextOut(QPoint topLeft, const QString& text) override;
  void TextOutCells(const QRect& clip, QPoint origin, const QString& text, std::span<const int> advances,
                    bool opaque) override;
  void DrawImage(const QRect& target, const QImage& image, const QRect& source) override;
  void DrawMaskedImage(QPoint topLeft, const QImage& image, const QColor& transparentColor) override;

  // One line per call, such as "FillRect(0,0 10x4)" or "TextOut(2,3 \"abc\")"; colours as #rrggbb.
  const std::vector<std::string>& Calls() const { return m_calls; }
  // Only the log is emptied; the canvas is not reset in any other way.
  void ClearCalls() { m_calls.clear(); }

private:
  // Takes the line by value and moves it into the log, so a temporary string built by the caller
  // lands without a second copy.
  void Log(std::string line) { m_calls.push_back(std::move(line)); }

  // Holds the calls in the order they were made, oldest first. A later Log may reallocate the
  // vector, and that invalidates iterators taken over Calls().
  std::vector<std::string> m_calls;
};
