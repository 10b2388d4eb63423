// Font metrics cache over pixel-sized QFonts.
#include "platform/qt/EasyFontManager.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QtEndian>

#include <algorithm>
#include <cmath>

#include "platform/core/MulDiv.h"

namespace {

// Reads a signed 16-bit big-endian value, the byte order of font tables. The caller checks that
// the table is long enough.
std::int16_t ReadInt16(const QByteArray& table, int offset) {
  return qFromBigEndian<std::int16_t>(table.constData() + offset);
}

// The subscript size and offsets that an outline font declares, scaled to the font's pixel size.
void ApplyOutlineSubscripts(const QFont& font, TEasyFontMetrics& metrics) {
  // A font without a readable OS/2 table of at least 26 bytes, or without a positive units-per-em,
  // leaves the three fields at zero for ApplySubscriptFallback to fill.
  const QRawFont raw = QRawFont::fromFont(font);
  const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
  const qreal unitsPerEm = raw.isValid() ? raw.unitsPerEm() : 0;
  if (os2.size() < 26 || unitsPerEm <= 0)
    return;
  // Converts font units to pixels and rounds. For example, 1433 units of a 2048-unit em at 16
  // pixels is 1433*16/2048 = 11.2, which gives 11.
  const auto scale = [&](int offset) {
    return static_cast<int>(std::lround(ReadInt16(os2, offset) * raw.pixelSize() / unitsPerEm));
  };
  metrics.SubscriptSize = scale(12);
  metrics.SubscriptOffset = scale(16);
  metrics.SuperscriptOffset = scale(24);
}

} // namespace

// Only fields still zero are filled. For example, Height 15 and Ascent 12 give subscript size 10,
// subscript offset 15/8 = 1 and superscript offset 6.
void ApplySubscriptFallback(TEasyFontMetrics& metrics) {
  if (metrics.SubscriptSize == 0)
    metrics.SubscriptSize = MulDiv(metrics.Height, 2, 3);
  if (metrics.SubscriptOffset == 0)
    metrics.SubscriptOffset = metrics.Height / 8;
  if (metrics.SuperscriptOffset == 0)
    metrics.SuperscriptOffset = metrics.Ascent / 2;
}

// The member order matters: m_font is initialised before both metrics objects that read it. The
// integer metrics give the stored values, while the exact metrics are kept to test whether
// advances are whole pixels.
TEasyFontItem::TEasyFontItem(const FontDescription& description)
    : m_description(description), m_font(MakeQFont(description)), m_fontMetrics(m_font), m_exactMetrics(m_font) {
  m_metrics.Ascent = m_fontMetrics.ascent();
  m_metrics.Descent = m_fontMetrics.descent();
  m_metrics.Height = m_fontMetrics.height();
  m_metrics.AveCharWidth = m_fontMetrics.averageCharWidth();
  m_metrics.MaxCharWidth = m_fontMetrics.maxWidth();
  ApplyOutlineSubscripts(m_font, m_metrics);
  ApplySubscriptFallback(m_metrics);

  const qreal advance = m_exactMetrics.horizontalAdvance(QLatin1Char('M'));
  // Uniform cells need a fixed-pitch face whose 'M' advance is a positive whole number of pixels.
  // An advance of 8.0 qualifies; 7.5 does not.
  if (QFontInfo(m_font).fixedPitch() && advance == std::floor(advance) && advance > 0) {
    // Fixed-pitch faces report their one advance as the average width; the cell is that advance.
    m_metrics.AveCharWidth = static_cast<int>(advance);
    m_uniformCells = true;
  }
}

int TEasyFontItem::TextWidth(const char16_t* chars, std::size_t count) {
  int width = 0;
  for (std::size_t i = 0; i < count; ++i)
    width += CharWidth(chars[i]);
  return width;
}

// Entry calls this when a unit has not been measured yet. A new page starts filled with -1,
// meaning unmeasured. The rounded advance is clamped to fit below the flag bit.
std::int32_t TEasyFontItem::MeasureChar(char16_t c) {
  std::unique_ptr<Page>& page = m_pages[c >> 8];
  if (!page) {
    page = std::make_unique<Page>();
    page->fill(-1);
  }
  const QChar unit(c);
  const int width = std::clamp(m_fontMetrics.horizontalAdvance(unit), 0, int(WidthMask));
  // A unit is on grid only when the font has a glyph for it and its exact advance equals the
  // rounded width. Surrogate halves never are.
  const bool onGrid = !unit.isSurrogate() && m_fontMetrics.inFont(unit) && m_exactMetrics.horizontalAdvance(unit) == width;
  const std::int32_t entry = width | (onGrid ? OnGridFlag : 0);
  (*page)[c & 0xFF] = entry;
  ++m_charsMeasured;
  return entry;
}

// The item found last is checked first; otherwise a binary search runs over the sorted vector. A
// miss inserts a new item at the search position, so the order is kept. Items sit behind
// unique_ptr, so references handed out earlier stay valid across later inserts.
TEasyFontItem& TEasyFontManager::FindFont(const FontDescription& font) {
  if (m_lastIndex < m_fonts.size() && m_fonts[m_lastIndex]->Description() == font)
    return *m_fonts[m_lastIndex];
  const auto at = std::lower_bound(m_fonts.begin(), m_fonts.end(), font, [](const auto& item, const auto& key) {
    return CompareFontDescriptions(item->Description(), key) < 0;
  });
  m_lastIndex = static_cast<std::size_t>(at - m_fonts.begin());
  if (at != m_fonts.end() && (*at)->Description() == font)
    return **at;
  ++m_fontsMeasured;
  return **m_fonts.insert(at, std::make_unique<TEasyFontItem>(font));
}

const TEasyFontMetrics& TEasyFontManager::GetFontMetrics(const FontDescription& font) {
  return FindFont(font).Metrics();
}

int TEasyFontManager::GetFontTextWidth(const FontDescription& font, const char16_t* chars, std::size_t count,
                                       const TEasyFontMetrics** metrics) {
  TEasyFontItem& item = FindFont(font);
  // The metrics pointer is optional; passing nullptr skips it.
  if (metrics)
    *metrics = &item.Metrics();
  return item.TextWidth(chars, count);
}

void TEasyFontManager::Clear() {
  m_fonts.clear();
  // With the vector empty, index 0 fails the size check, so the next FindFont goes straight to the
  // search.
  m_lastIndex = 0;
}

namespace {

TEasyFontManager* GlobalManager = nullptr;

void FreeGlobalManager() {
  delete GlobalManager;
  GlobalManager = nullptr;
}

} // namespace

// Created on the first call and registered with qAddPostRoutine, so it is deleted along with the
// application object and the pointer is reset.
TEasyFontManager& EasyFontManager() {
  if (!GlobalManager) {
    GlobalManager = new TEasyFontManager;
    qAddPostRoutine(FreeGlobalManager);
  }
  return *GlobalManager;
}
