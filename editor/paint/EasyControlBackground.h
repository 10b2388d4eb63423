// The picture or colour gradient a control can show behind its content. It is prepared once into a
// bitmap the size of the paint rectangle, after each change and when the owner asks (after a resize), so
// painting only copies that bitmap.
#pragma once

#include <QImage>

#include <cstdint>

#include "editor/paint/EasyGraphics.h"
#include "platform/core/GraphicsTypes.h"
#include "platform/qt/Canvas.h"
#include "text/settings/EasyPersistent.h"
#include "text/base/EasyTypes.h"

enum TEasyBackgroundOption : std::uint8_t { bgNone, bgStretch, bgCenter, bgTile, bgHorzGradient, bgVertGradient };

// What a background needs from the control it belongs to.
class TEasyBackgroundOwner {
public:
  virtual ~TEasyBackgroundOwner() = default;
  // False until the control has a window (and a size) to paint.
  virtual bool HandleAllocated() const = 0;
  virtual TRect ClientRect() const = 0;
  // The brush the control fills its background with.
  virtual const TEasyBrush& CanvasBrush() const = 0;
  // Asks for a repaint of the whole control.
  virtual void Invalidate() = 0;
};

class TEasyControlBackground : public TEasyPersistent {
public:
  // Owner may be null: such a background only keeps its settings.
  explicit TEasyControlBackground(TEasyBackgroundOwner* owner);
  TEasyControlBackground(const TEasyControlBackground&) = delete;
  TEasyControlBackground& operator=(const TEasyControlBackground&) = delete;

  const QImage& Bitmap() const { return FBitmap; }
  TEasyBackgroundOption Option() const { return FOption; }
  TColor GradientStartColor() const { return FGradientStartColor; }
  TColor GradientEndColor() const { return FGradientEndColor; }

  // Takes a copy of the picture.
  void SetBitmap(const QImage& value);
  void SetOption(TEasyBackgroundOption value);
  void SetGradientStartColor(TColor value);
  void SetGradientEndColor(TColor value);
  // Copies the four settings inside one update, so the picture is prepared once.
  void Assign(const TEasyControlBackground& source);

  // Brackets nest; closing the last one applies what changed inside.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  // Whether there is something to show in a non-empty paint rectangle.
  bool CanPaint() const;
  // The owner's client rectangle while it has a window, else empty.
  virtual TRect GetPaintRect() const;
  // The brush around a centred picture: the owner's.
  virtual const TEasyBrush& GetPaintBrush() const;
  // Prepares Picture() for the current paint rectangle and invalidates the owner; nothing when CanPaint is
  // False.
  virtual void UpdateBuffer();
  // The prepared picture, the size of the paint rectangle when last prepared.
  const QImage& Picture() const { return FPicture; }
  // Draws the background for paint rectangle R onto a canvas of R's size.
  virtual void PaintPicture(Canvas& canvas, const TRect& r);

  // Bitmap (as PNG data), Option, GradientStartColor, GradientEndColor.
  void GetProperties(TEasyPropertyList& list) override;

protected:
  TEasyBackgroundOwner* Owner() const { return FOwner; }
  void Changed();

private:
  void InvalidateOwner();

  TEasyBackgroundOwner* FOwner;
  QImage FBitmap;
  TEasyBackgroundOption FOption = bgNone;
  TColor FGradientStartColor = clBlue;
  TColor FGradientEndColor = clBlack;
  QImage FPicture;
  int FUpdateCount = 0;
};
