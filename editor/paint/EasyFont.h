// A font as option objects own and store it: the editor's font description and a colour, each change told
// through OnChange, streamed as the class library stores a font.
#pragma once

#include <functional>

#include "platform/qt/FontDescription.h"
#include "text/settings/EasyPersistent.h"

class TEasyFont : public TEasyPersistent {
public:
  const FontDescription& Description() const { return FDescription; }
  const QString& Name() const { return FDescription.Name; }
  int PixelSize() const { return FDescription.PixelSize; }
  // The size in points on this screen.
  int Size() const { return PixelsToPoints(FDescription.PixelSize); }
  TFontStyles Style() const { return FDescription.Style; }
  TFontPitch Pitch() const { return FDescription.Pitch; }
  // Used by owners that draw in the font's own colour (headers and footers); clWindowText until set.
  TColor Color() const { return FColor; }

  void SetName(const QString& value);
  // Below 1 becomes 1.
  void SetPixelSize(int value);
  void SetSize(int points) { SetPixelSize(PointsToPixels(points)); }
  void SetStyle(TFontStyles value);
  void SetPitch(TFontPitch value);
  void SetColor(TColor value);
  // Takes every field, raising OnChange once when anything differed.
  void Assign(const FontDescription& value);

  // Color, Height (the pixel size, negative as a character height), Name, Pitch, Style.
  void GetProperties(TEasyPropertyList& list) override;

  std::function<void()> OnChange;

private:
  void Changed();

  FontDescription FDescription;
  TColor FColor = clWindowText;
};
