// Readable call log for painting tests.
#include "platform/qt/RecordingCanvas.h"

namespace {

// Points log as "x,y". Rectangles below log as "x,y WxH", for example QRect(10, 20, 30, 40) logs
// "10,20 30x40".
std::string Text(const QPoint& p) {
  return std::to_string(p.x()) + "," + std::to_string(p.y());
}

std::string Text(const QRect& r) {
  return Text(r.topLeft()) + " " + std::to_string(r.width()) + "x" + std::to_string(r.height());
}

std::string Text(const QColor& c) {
  // An invalid colour logs "none". Any other colour logs as QColor::name gives it, in "#rrggbb"
  // form.
  return c.isValid() ? c.name().toStdString() : "none";
}

std::string Text(const QString& s) {
  return "\"" + s.toStdString() + "\"";
}

std::string Text(const QPolygon& points) {
  std::string out;
  // Points are joined by single spaces, with no leading space.
  for (const QPoint& p : points)
    out += (out.empty() ? "" : " ") + Text(p);
  return out;
}

const char* Text(TPenStyle style) {
  switch (style) {
  case TPenStyle::psSolid: return "solid";
  case TPenStyle::psDot: return "dot";
  case TPenStyle::psClear: return "clear";
  }
  // A value outside the enumeration logs "?".
  return "?";
}

const char* Text(TBrushStyle style) {
  switch (style) {
  case TBrushStyle::bsSolid: return "solid";
  case TBrushStyle::bsClear: return "clear";
  case TBrushStyle::bsHorizontal: return "horizontal";
  case TBrushStyle::bsVertical: return "vertical";
  case TBrushStyle::bsFDiagonal: return "fdiagonal";
  case TBrushStyle::bsBDiagonal: return "bdiagonal";
  case TBrushStyle::bsCross: return "cross";
  case TBrushStyle::bsDiagCross: return "diagcross";
  }
  return "?";
}

} // namespace

// Each setter updates the Canvas state before logging, so the font metrics and state queries that
// follow see the new values.
void RecordingCanvas::SetFont(const FontDescription& font) {
  Canvas::SetFont(font);
  // Style logs as its number. Pitch logs as a word.
  const char* pitch = font.Pitch == TFontPitch::fpFixed ? "fixed" : font.Pitch == TFontPitch::fpVariable ? "variable" : "default";
  Log("SetFont(" + font.Name.toStdString() + " " + std::to_string(font.PixelSize) + "px style " +
      std::to_string(font.Style) + " " + pitch + ")");
}

void RecordingCanvas::SetPen(const QColor& color, int width, TPenStyle style) {
  Canvas::SetPen(color, width, style);
  Log("SetPen(" + Text(color) + " " + std::to_string(width) + " " + Text(style) + ")");
}

void RecordingCanvas::SetBrush(const QColor& color, TBrushStyle style) {
  Canvas::SetBrush(color, style);
  Log("SetBrush(" + Text(color) + " " + Text(style) + ")");
}

void RecordingCanvas::SetTextColor(const QColor& color) {
  Canvas::SetTextColor(color);
  Log("SetTextColor(" + Text(color) + ")");
}

void RecordingCanvas::SetBackgroundColor(const QColor& color) {
  Canvas::SetBackgroundColor(color);
  Log("SetBackgroundColor(" + Text(color) + ")");
}

void RecordingCanvas::SetBackgroundMode(TBackgroundMode mode) {
  Canvas::SetBackgroundMode(mode);
  Log(mode == TBackgroundMode::Opaque ? "SetBackgroundMode(opaque)" : "SetBackgroundMode(transparent)");
}

void RecordingCanvas::SetTextEscapement(int tenthsOfDegree) {
  Canvas::SetTextEscapement(tenthsOfDegree);
  Log("SetTextEscapement(" + std::to_string(tenthsOfDegree) + ")");
}

void RecordingCanvas::Save() {
  Canvas::Save();
  Log("Save()");
}

void RecordingCanvas::Restore() {
  Canvas::Restore();
  Log("Restore()");
}

// Clip calls are only logged and the canvas state is left alone, so nothing in a recording is
// actually clipped.
void RecordingCanvas::IntersectClipRect(const QRect& rect) {
  Log("IntersectClipRect(" + Text(rect) + ")");
}

void RecordingCanvas::ExcludeClipRect(const QRect& rect) {
  Log("ExcludeClipRect(" + Text(rect) + ")");
}

void RecordingCanvas::SetClipRegion(const QRegion& region) {
  std::string rects;
  for (const QRect& r : region)
    rects += (rects.empty() ? "" : ", ") + Text(r);
  Log("SetClipRegion(" + rects + ")");
}

void RecordingCanvas::RemoveClip() {
  Log("RemoveClip()");
}

void RecordingCanvas::FillRect(const QRect& rect) {
  Log("FillRect(" + Text(rect) + ")");
}

void RecordingCanvas::FrameRect(const QRect& rect) {
  Log("FrameRect(" + Text(rect) + ")");
}

void RecordingCanvas::MoveTo(QPoint point) {
  // Updates the pen position and logs the move.
  Canvas::MoveTo(point);
  Log("MoveTo(" + Text(point) + ")");
}

void RecordingCanvas::LineTo(QPoint point) {
  // Moves the pen position through Canvas::MoveTo without logging a MoveTo, so a line shows in the
  // log only as LineTo while later calls still see the new position.
  Canvas::MoveTo(point);
  Log("LineTo(" + Text(point) + ")");
}

void RecordingCanvas::Polygon(const QPolygon& points) {
  Log("Polygon(" + Text(points) + ")");
}

void RecordingCanvas::PolyBezier(const QPolygon& points) {
  Log("PolyBezier(" + Text(points) + ")");
}

void RecordingCanvas::TextOut(QPoint topLeft, const QString& text) {
  Log("TextOut(" + Text(topLeft) + " " + Text(text) + ")");
}

void RecordingCanvas::TextOutCells(const QRect& clip, QPoint origin, const QString& text, std::span<const int> advances,
                                   bool opaque) {
  std::string steps;
  // Advances are joined by commas, for example [8,8,16].
  for (int a : advances)
    steps += (steps.empty() ? "" : ",") + std::to_string(a);
  // A call logs as, for example, TextOutCells(0,0 24x16 at 0,0 "abc" [8,8,8] opaque). The word
  // opaque appears only when that flag is set.
  Log("TextOutCells(" + Text(clip) + " at " + Text(origin) + " " + Text(text) + " [" + steps + "]" +
      (opaque ? " opaque" : "") + ")");
}

void RecordingCanvas::DrawImage(const QRect& target, const QImage& image, const QRect& source) {
  // Only the image's size is logged, not its pixels.
  Log("DrawImage(" + Text(target) + " from " + std::to_string(image.width()) + "x" + std::to_string(image.height()) +
      " " + Text(source) + ")");
}

void RecordingCanvas::DrawMaskedImage(QPoint topLeft, const QImage& image, const QColor& transparentColor) {
  // The transparent colour follows "without" in the same form as the other colours.
  Log("DrawMaskedImage(" + Text(topLeft) + " " + std::to_string(image.width()) + "x" + std::to_string(image.height()) +
      " without " + Text(transparentColor) + ")");
}
