// State kept alike by every canvas.
#include "platform/qt/Canvas.h"

// An equal font keeps the cached font item. A different font drops it, so FontItem looks the new
// font up on its next use.
void Canvas::SetFont(const FontDescription& font) {
  if (m_state.Font == font)
    return;
  m_state.Font = font;
  m_fontItem = nullptr;
}

void Canvas::SetPen(const QColor& color, int width, TPenStyle style) {
  m_state.PenColor = color;
  m_state.PenWidth = width;
  m_state.PenStyle = style;
}

void Canvas::SetBrush(const QColor& color, TBrushStyle style) {
  m_state.BrushColor = color;
  m_state.BrushStyle = style;
}

void Canvas::SetTextColor(const QColor& color) {
  m_state.TextColor = color;
}

void Canvas::SetBackgroundColor(const QColor& color) {
  m_state.BackgroundColor = color;
}

void Canvas::SetBackgroundMode(TBackgroundMode mode) {
  m_state.BackgroundMode = mode;
}

void Canvas::SetTextEscapement(int tenthsOfDegree) {
  m_state.TextEscapement = tenthsOfDegree;
}

void Canvas::Save() {
  m_saved.push_back(m_state);
}

// A Restore with nothing saved is ignored. The cached font item is dropped only when the saved
// font differs from the current one, since the item belongs to the current font.
void Canvas::Restore() {
  if (m_saved.empty())
    return;
  if (!(m_saved.back().Font == m_state.Font))
    m_fontItem = nullptr;
  m_state = m_saved.back();
  m_saved.pop_back();
}

void Canvas::MoveTo(QPoint point) {
  m_penPosition = point;
}

// Fetches the item from the global manager on first use and keeps a pointer to it. That pointer
// must not be used after the manager's Clear.
TEasyFontItem& Canvas::FontItem() {
  if (!m_fontItem)
    m_fontItem = &EasyFontManager().FindFont(m_state.Font);
  return *m_fontItem;
}

int Canvas::TextWidth(const QString& text) {
  // The width is the sum of the cached per-unit widths, so each half of a surrogate pair adds its
  // own width.
  return FontItem().TextWidth(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}
