// Pens and brushes as the editor's option objects own and store them: a colour and a style (and a width),
// each change told to the owner through OnChange.
#pragma once

#include <functional>

#include "platform/core/GraphicsTypes.h"
#include "platform/qt/Canvas.h"
#include "text/settings/EasyPersistent.h"

class TEasyPen : public TEasyPersistent {
public:
  TColor Color() const { return FColor; }
  TPenStyle Style() const { return FStyle; }
  int Width() const { return FWidth; }

  void SetColor(TColor value);
  void SetStyle(TPenStyle value);
  // Below 1 becomes 1, as a pen is never thinner than a pixel.
  void SetWidth(int value);
  // Copies colour, style and width, raising OnChange once when anything differed.
  void Assign(const TEasyPen& source);

  // Makes this the canvas's current pen.
  void Select(Canvas& canvas) const;

  // Color, Style, Width.
  void GetProperties(TEasyPropertyList& list) override;

  std::function<void()> OnChange;

private:
  void Changed();

  TColor FColor = clBlack;
  TPenStyle FStyle = TPenStyle::psSolid;
  int FWidth = 1;
};

// Makes the pen's OnChange bring a width above MaxWidth down to it (which changes the pen once more) and
// run Changed for every other change.
void ConnectCappedPen(TEasyPen& pen, int maxWidth, std::function<void()> changed);

class TEasyBrush : public TEasyPersistent {
public:
  TColor Color() const { return FColor; }
  TBrushStyle Style() const { return FStyle; }

  void SetColor(TColor value);
  void SetStyle(TBrushStyle value);
  // Copies colour and style, raising OnChange once when anything differed.
  void Assign(const TEasyBrush& source);

  bool operator==(const TEasyBrush& other) const { return FColor == other.FColor && FStyle == other.FStyle; }

  // Makes this the canvas's current brush.
  void Select(Canvas& canvas) const;

  // Color, Style.
  void GetProperties(TEasyPropertyList& list) override;

  std::function<void()> OnChange;

private:
  void Changed();

  TColor FColor = clWhite;
  TBrushStyle FStyle = TBrushStyle::bsSolid;
};
