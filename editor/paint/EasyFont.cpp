// The stored font of option objects.
#include "editor/paint/EasyFont.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "editor/control/EasyEditorOptionsOwner.h"

void TEasyFont::SetName(const QString& value) {
  if (value == FDescription.Name)
    return;
  FDescription.Name = value;
  Changed();
}

void TEasyFont::SetPixelSize(int value) {
  // Clamped before the comparison, so a size of 0 or below on a font already at 1 pixel raises no
  // OnChange.
  value = std::max(value, 1);
  if (value == FDescription.PixelSize)
    return;
  FDescription.PixelSize = value;
  Changed();
}

void TEasyFont::SetStyle(TFontStyles value) {
  // Only the four text styles are kept; other bits are dropped before the comparison, so a value
  // differing in those bits alone changes nothing.
  value &= fsBold | fsItalic | fsUnderline | fsStrikeOut;
  if (value == FDescription.Style)
    return;
  FDescription.Style = value;
  Changed();
}

void TEasyFont::SetPitch(TFontPitch value) {
  if (value == FDescription.Pitch)
    return;
  FDescription.Pitch = value;
  Changed();
}

void TEasyFont::SetColor(TColor value) {
  if (value == FColor)
    return;
  FColor = value;
  Changed();
}

void TEasyFont::Assign(const FontDescription& value) {
  // Normalised as SetPixelSize and SetStyle normalise, so a description that differs only by a
  // size below 1 or by extra style bits raises no change.
  FontDescription next = value;
  next.PixelSize = std::max(next.PixelSize, 1);
  next.Style &= fsBold | fsItalic | fsUnderline | fsStrikeOut;
  if (next == FDescription)
    return;
  FDescription = next;
  Changed();
}

void TEasyFont::GetProperties(TEasyPropertyList& list) {
  list.Color("Color", [this] { return FColor; }, [this](TColor v) { SetColor(v); }, clWindowText);
  // A positive height (a cell height elsewhere) is read as the pixel size too: close enough, and never 0.
  list.Integer("Height", [this] { return -FDescription.PixelSize; },
               [this](std::int64_t v) {
                 // The getter streams the pixel size negated (13 pixels as -13); the setter takes
                 // the magnitude of StreamedInt's result, so -13 and 13 both give 13, and 0
                 // reaches SetPixelSize's clamp to 1. Clamping to -INT_MAX first keeps std::abs
                 // from overflowing on the most negative int.
                 SetPixelSize(std::abs(std::max(StreamedInt(v), -std::numeric_limits<int>::max())));
               });
  list.String("Name", [this] { return FDescription.Name.toStdU16String(); },
              [this](const WideString& v) { SetName(QString::fromStdU16String(v)); });
  list.Enumeration("Pitch", {"fpDefault", "fpVariable", "fpFixed"},
                   [this] { return static_cast<int>(FDescription.Pitch); },
                   [this](int v) { SetPitch(static_cast<TFontPitch>(v)); }, 0);
  // The setter keeps only the low four bits, one per listed name, before SetStyle applies its own
  // mask.
  list.Set("Style", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"},
           [this] { return std::uint64_t{FDescription.Style}; },
           [this](std::uint64_t v) { SetStyle(static_cast<TFontStyles>(v & 0x0F)); }, 0);
}

// Each setter calls this only after a field really changed; with no handler set nothing happens.
void TEasyFont::Changed() {
  if (OnChange)
    OnChange();
}
