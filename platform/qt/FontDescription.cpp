// Pixel-sized fonts with metric-compatible stand-ins for the Windows faces that Linux lacks.
#include "platform/qt/FontDescription.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/MulDiv.h"

namespace {

// Pairs a face that the settings may name with the installed face used in its place.
struct FamilySubstitute {
  const char* windowsName;
  const char* standIn;
};

// Liberation faces share the advance widths of the Windows faces, so layouts stay as they were measured.
constexpr FamilySubstitute Substitutes[] = {
    {"Courier New", "Liberation Mono"},     {"Courier", "Liberation Mono"},
    {"Lucida Console", "Liberation Mono"},  {"Consolas", "Liberation Mono"},
    {"Fixedsys", "Liberation Mono"},        {"Terminal", "Liberation Mono"},
    {"Arial", "Liberation Sans"},           {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},   {"Tahoma", "Liberation Sans"},
    {"Verdana", "Liberation Sans"},         {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},          {"MS Serif", "Liberation Serif"},
};

constexpr const char* FixedPitchFamilies[] = {"Courier New", "Courier", "Lucida Console", "Consolas", "Fixedsys",
                                              "Terminal", "Liberation Mono", "DejaVu Sans Mono", "Monospace"};

// Used when a fixed-pitch request still lands on a proportional face. The system's fixed font is
// the last resort when this face is missing.
constexpr const char* FixedFallback = "Liberation Mono";

} // namespace

// Returns negative, zero or positive. It gives 0 only when all four fields match, and the name
// test is QString's case-sensitive compare.
int CompareFontDescriptions(const FontDescription& a, const FontDescription& b) {
  if (a.PixelSize != b.PixelSize)
    return a.PixelSize < b.PixelSize ? -1 : 1;
  if (a.Style != b.Style)
    return a.Style < b.Style ? -1 : 1;
  if (a.Pitch != b.Pitch)
    return a.Pitch < b.Pitch ? -1 : 1;
  return a.Name.compare(b.Name);
}

int ScreenPixelsPerInch() {
  // Computed on the first call and kept for the life of the process, so later screen changes are
  // not seen. A missing screen or a non-positive value gives 96.
  static const int ppi = [] {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 0;
    return dpi > 0 ? dpi : 96;
  }();
  return ppi;
}

int PointsToPixels(int points) {
  // For example, 10 points at 96 pixels per inch give MulDiv(10, 96, 72) = 13 pixels, the default
  // PixelSize.
  return MulDiv(points, ScreenPixelsPerInch(), 72);
}

int PixelsToPoints(int pixels) {
  return MulDiv(pixels, 72, ScreenPixelsPerInch());
}

QString ResolveFontFamily(const QString& name) {
  // An installed name wins even when a substitute is listed, so a system that has the Windows
  // faces uses them.
  if (QFontDatabase::hasFamily(name))
    return name;
  for (const FamilySubstitute& s : Substitutes)
    if (name.compare(QLatin1String(s.windowsName), Qt::CaseInsensitive) == 0 &&
        QFontDatabase::hasFamily(QLatin1String(s.standIn)))
      return QLatin1String(s.standIn);
  return name;
}

bool IsKnownFixedPitchFamily(const QString& name) {
  return std::any_of(std::begin(FixedPitchFamilies), std::end(FixedPitchFamilies),
                     [&](const char* f) { return name.compare(QLatin1String(f), Qt::CaseInsensitive) == 0; });
}

QFont MakeQFont(const FontDescription& description) {
  QFont font(ResolveFontFamily(description.Name));
  // Sizes below 1 are raised to 1, so a zero or negative size still yields a usable font.
  font.setPixelSize(std::max(1, description.PixelSize));
  font.setBold(description.Style & fsBold);
  font.setItalic(description.Style & fsItalic);
  font.setUnderline(description.Style & fsUnderline);
  font.setStrikeOut(description.Style & fsStrikeOut);
  font.setKerning(false);
  // Whole-pixel advances keep a run drawn at once on the same cells as the run drawn glyph by glyph.
  font.setHintingPreference(QFont::PreferFullHinting);
  const bool wantsFixed =
      description.Pitch == TFontPitch::fpFixed ||
      (description.Pitch == TFontPitch::fpDefault && IsKnownFixedPitchFamily(description.Name));
  if (wantsFixed) {
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // QFontInfo reports the face the matcher actually chose. The family is replaced only when that
    // face turns out to be proportional.
    if (!QFontInfo(font).fixedPitch()) {
      font.setFamily(QFontDatabase::hasFamily(QLatin1String(FixedFallback))
                         ? QString(QLatin1String(FixedFallback))
                         : QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    }
  }
  return font;
}
