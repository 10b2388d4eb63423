/*
 * Checks TEasyFontManager against Qt's own QFontMetrics, which serves as the oracle for every
 * width and metric. Widths are compared one character at a time, including characters above 255,
 * and also summed over a whole line. FindFont hands back one cached TEasyFontItem per distinct
 * FontDescription and measures each font and each character only once, as the FontsMeasured and
 * CharsMeasured counters show. The remaining tests cover fixed-pitch cells, the subscript fallback
 * and the single global manager.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include <string>

#include "platform/qt/EasyFontManager.h"

namespace {

const FontDescription Mono{"DejaVu Sans Mono", 13};
const FontDescription Sans{"DejaVu Sans", 15};

} // namespace

TEST(EasyFontManager, WidthsEqualQtsAdvancesBelowAndAbove255) {
  TEasyFontManager manager;
  // The third font has both style bits set, so bold and italic faces are measured as well as plain
  // ones.
  for (const FontDescription& font : {Mono, Sans, FontDescription{"Liberation Serif", 17, fsBold | fsItalic}}) {
    TEasyFontItem& item = manager.FindFont(font);
    const QFontMetrics oracle(item.Font());
    // The set runs from ASCII through U+00FF, the last one-byte value, to characters above 255.
    for (char16_t c : {u'a', u'W', u' ', u'\u00E9', u'\u00FF', u'\u20AC', u'\u0416', u'\u4E2D', u'\u3042'})
      EXPECT_EQ(item.CharWidth(c), oracle.horizontalAdvance(QChar(c)))
          << font.Name.toStdString() << " U+" << std::hex << int(c);
    // The line mixes ASCII with characters above 255, so the total width must agree across both
    // ranges.
    const QString line = QStringLiteral("$x = \u00E9t\u00E9 . \u4E2D\u6587;");
    const TEasyFontMetrics* metrics = nullptr;
    // Besides the width, the call hands back a pointer to the font's metrics through its last
    // argument.
    EXPECT_EQ(manager.GetFontTextWidth(font, reinterpret_cast<const char16_t*>(line.utf16()), line.size(), &metrics),
              [&] {
                int sum = 0;
                for (QChar c : line)
                  sum += oracle.horizontalAdvance(c);
                return sum;
              }());
    ASSERT_NE(metrics, nullptr);
    EXPECT_EQ(metrics->Ascent, oracle.ascent());
    EXPECT_EQ(metrics->Descent, oracle.descent());
    EXPECT_EQ(metrics->Height, oracle.height());
    EXPECT_EQ(metrics->MaxCharWidth, oracle.maxWidth());
  }
  // A length of zero gives 0 even though the pointer names three characters.
  EXPECT_EQ(manager.GetFontTextWidth(Mono, u"abc", 0), 0);
}

TEST(EasyFontManager, FixedPitchCellIsTheAdvanceOfEveryAsciiGlyph) {
  TEasyFontManager manager;
  TEasyFontItem& item = manager.FindFont({"Liberation Mono", 13});
  // Every printable ASCII character from 0x20 to 0x7E must share one advance, CellWidth; the
  // proportional Sans face must report no uniform cells.
  ASSERT_TRUE(item.HasUniformCells());
  for (char16_t c = 0x20; c < 0x7F; ++c)
    EXPECT_EQ(item.CharWidth(c), item.CellWidth()) << char(c);
  EXPECT_FALSE(manager.FindFont(Sans).HasUniformCells());
}

TEST(EasyFontManager, MeasuresEachFontAndEachUnitOnce) {
  TEasyFontManager manager;
  TEasyFontItem& first = manager.FindFont(Mono);
  manager.FindFont(Sans);
  // Asking again for Mono returns the same object, so the second request measures nothing new.
  EXPECT_EQ(&manager.FindFont(Mono), &first);
  EXPECT_EQ(manager.FontsMeasured(), 2u);

  // The text holds six characters but only two distinct ones, U+4E2D and 'a', so the item measures
  // 2 and a second pass adds none.
  const std::u16string text = u"\u4E2D\u4E2D\u4E2Daa\u4E2D";
  manager.GetFontTextWidth(Mono, text.data(), text.size());
  EXPECT_EQ(first.CharsMeasured(), 2u);
  manager.GetFontTextWidth(Mono, text.data(), text.size());
  EXPECT_EQ(first.CharsMeasured(), 2u);
  EXPECT_EQ(manager.FontsMeasured(), 2u);
}

TEST(EasyFontManager, FontsDifferingInAnyFieldKeepSeparateEntries) {
  TEasyFontManager manager;
  // Each variant differs from Mono in exactly one field: size, style, pitch or name.
  const FontDescription variants[] = {
      Mono,
      {"DejaVu Sans Mono", 26},
      {"DejaVu Sans Mono", 13, fsBold},
      {"DejaVu Sans Mono", 13, 0, TFontPitch::fpFixed},
      {"DejaVu Sans", 13},
  };
  for (const FontDescription& font : variants)
    manager.FindFont(font);
  ASSERT_EQ(manager.Count(), std::size(variants));
  for (const FontDescription& font : variants)
    EXPECT_EQ(manager.FindFont(font).Description(), font);
  EXPECT_EQ(manager.FontsMeasured(), std::size(variants));
  // A big font after a small one of the same face never serves the small one's widths.
  EXPECT_EQ(manager.FindFont(variants[1]).CharWidth(u'm'), 2 * manager.FindFont(Mono).CharWidth(u'm'));
}

TEST(EasyFontManager, SubscriptValuesAreNeverZero) {
  TEasyFontMetrics raster;
  raster.Height = 16;
  raster.Ascent = 13;
  ApplySubscriptFallback(raster);
  // With only Height 16 and Ascent 13 set, the fallback must give size 11, subscript offset 2 and
  // superscript offset 6.
  EXPECT_EQ(raster.SubscriptSize, 11);
  EXPECT_EQ(raster.SubscriptOffset, 2);
  EXPECT_EQ(raster.SuperscriptOffset, 6);

  TEasyFontManager manager;
  // A font loaded from an outline face must also end with nonzero subscript figures, and a
  // subscript size below the line height.
  const TEasyFontMetrics& outline = manager.GetFontMetrics({"Liberation Sans", 20});
  EXPECT_GT(outline.SubscriptSize, 0);
  EXPECT_LT(outline.SubscriptSize, outline.Height);
  EXPECT_GT(outline.SubscriptOffset, 0);
  EXPECT_GT(outline.SuperscriptOffset, 0);
}

TEST(EasyFontManager, GlobalManagerIsOne) {
  EXPECT_EQ(&EasyFontManager(), &EasyFontManager());
}
