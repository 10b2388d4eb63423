// Font metrics cache: the width of every character and the metrics of every font the editor has used, so
// that the width of a run is a sum of table look-ups instead of a call into the font system.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/qt/FontDescription.h"

struct TEasyFontMetrics {
  int Overhang = 0;
  int Ascent = 0;
  int Descent = 0;
  int AveCharWidth = 0;
  int Height = 0;
  int MaxCharWidth = 0;
  int SubscriptSize = 0;
  int SubscriptOffset = 0;
  int SuperscriptOffset = 0;
};

// Subscript and superscript values for a font that has no outline table to take them from.
void ApplySubscriptFallback(TEasyFontMetrics& metrics);

// One font: its resolved QFont, metrics and the widths of the UTF-16 units measured so far. Widths are kept
// in pages of 256 units allocated on first use, so a look-up is two indexings however many units are known.
class TEasyFontItem {
public:
  explicit TEasyFontItem(const FontDescription& description);

  const FontDescription& Description() const { return m_description; }
  const QFont& Font() const { return m_font; }
  const TEasyFontMetrics& Metrics() const { return m_metrics; }
  // The face is fixed pitch and its own glyphs advance by exactly CellWidth() whole pixels, so a run of them
  // drawn at once lands on the same cells as drawn one by one.
  bool HasUniformCells() const { return m_uniformCells; }
  int CellWidth() const { return m_metrics.AveCharWidth; }

  int CharWidth(char16_t c) { return Entry(c) & WidthMask; }
  // The font itself has a glyph for C whose advance is exactly CharWidth(C), so drawing it inside a run
  // places the glyphs after it where their widths say.
  bool IsOnGrid(char16_t c) { return Entry(c) & OnGridFlag; }
  int TextWidth(const char16_t* chars, std::size_t count);

  // Units measured through the font system so far; each is measured once.
  std::size_t CharsMeasured() const { return m_charsMeasured; }

private:
  using Page = std::array<std::int32_t, 256>;
  static constexpr std::int32_t OnGridFlag = 0x40000000;
  static constexpr std::int32_t WidthMask = OnGridFlag - 1;

  std::int32_t Entry(char16_t c) {
    if (const Page* page = m_pages[c >> 8].get()) {
      const std::int32_t entry = (*page)[c & 0xFF];
      if (entry >= 0)
        return entry;
    }
    return MeasureChar(c);
  }
  std::int32_t MeasureChar(char16_t c);

  FontDescription m_description;
  QFont m_font;
  QFontMetrics m_fontMetrics;
  QFontMetricsF m_exactMetrics;
  TEasyFontMetrics m_metrics;
  bool m_uniformCells = false;
  std::array<std::unique_ptr<Page>, 256> m_pages;
  std::size_t m_charsMeasured = 0;
};

// Every font seen, sorted by description, with the item found last checked first. Entries live as long as
// the manager. Used on the user-interface thread only.
class TEasyFontManager {
public:
  TEasyFontItem& FindFont(const FontDescription& font);
  const TEasyFontMetrics& GetFontMetrics(const FontDescription& font);
  // Width in pixels of Count units in Font; Metrics, when given, receives the font's metrics.
  int GetFontTextWidth(const FontDescription& font, const char16_t* chars, std::size_t count,
                       const TEasyFontMetrics** metrics = nullptr);

  std::size_t Count() const { return m_fonts.size(); }
  // Fonts measured through the font system since creation; a font is measured once.
  std::size_t FontsMeasured() const { return m_fontsMeasured; }
  // Frees every item; references handed out before (a canvas's current font) must not be used after.
  void Clear();

private:
  std::vector<std::unique_ptr<TEasyFontItem>> m_fonts;
  std::size_t m_lastIndex = 0;
  std::size_t m_fontsMeasured = 0;
};

// The program's one manager, created on first use and freed with the application object, before the font
// system it holds fonts of goes away.
TEasyFontManager& EasyFontManager();
