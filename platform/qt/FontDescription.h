// What identifies a font to the editor (face, pixel size, style, pitch) and how it becomes a QFont.
#pragma once

#include <QFont>
#include <QString>

#include <cstdint>

#include "platform/core/GraphicsTypes.h"

enum class TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };

// A font as the settings name it. Sizes are pixels, so painting on a printer or a picture through a scaled
// painter reproduces the screen's geometry; PointsToPixels converts a size in points once.
struct FontDescription {
  QString Name;
  int PixelSize = 13;
  TFontStyles Style = 0;
  TFontPitch Pitch = TFontPitch::fpDefault;

  bool operator==(const FontDescription& other) const = default;
};

// Orders descriptions for the metrics cache: size, style and pitch first, as they differ more cheaply.
int CompareFontDescriptions(const FontDescription& a, const FontDescription& b);

// The primary screen's logical dots per inch, read once; 96 without a screen.
int ScreenPixelsPerInch();
int PointsToPixels(int points);
int PixelsToPoints(int pixels);

// The installed face that stands in for Name: Name itself when installed, else a metric-compatible one
// ("Courier New" -> "Liberation Mono"), else Name unchanged for the font matcher to resolve.
QString ResolveFontFamily(const QString& name);

// Whether a face is a fixed-pitch one by name, for requests that leave the pitch at its default.
bool IsKnownFixedPitchFamily(const QString& name);

// A pixel-sized QFont for the description, with kerning off so that drawn text matches summed widths. A
// fixed-pitch request never ends on a proportional face.
QFont MakeQFont(const FontDescription& description);
