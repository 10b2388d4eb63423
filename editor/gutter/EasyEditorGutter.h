// The gutter left of the text: its brush, edge pen, images, widths, edge colour and background picture.
#pragma once

#include <functional>

#include "editor/paint/EasyControlBackground.h"
#include "editor/control/EasyEditorOptionsOwner.h"
#include "editor/paint/EasyGraphics.h"
#include "editor/paint/EasyImageList.h"
#include "editor/gutter/EasyLineNumbers.h"
#include "text/settings/EasyPersistent.h"

class TEasyEditorGutter;

// The gutter's background: as wide as the gutter is painted, with the gutter's edge drawn into the
// prepared picture so that copying the picture paints the whole gutter.
class TEasyGutterBackground : public TEasyControlBackground {
public:
  TEasyGutterBackground(TEasyEditorOptionsOwner* editor, const TEasyEditorGutter& gutter)
      : TEasyControlBackground(editor), FEditor(editor), FGutter(gutter) {}

  // (0, 0, effective gutter width, gutter height) while the editor has a window, else empty.
  TRect GetPaintRect() const override;
  // The gutter's brush.
  const TEasyBrush& GetPaintBrush() const override;
  // The inherited picture, then the edge: BackColor at the last pixel but one, the pen at the last.
  void PaintPicture(Canvas& canvas, const TRect& r) override;

private:
  TEasyEditorOptionsOwner* FEditor;
  const TEasyEditorGutter& FGutter;
};

class TEasyEditorGutter : public TEasyPersistent {
public:
  // Owner is the editor, or null for the gutter of the global settings.
  explicit TEasyEditorGutter(TEasyEditorOptionsOwner* owner = nullptr);
  TEasyEditorGutter(const TEasyEditorGutter&) = delete;
  TEasyEditorGutter& operator=(const TEasyEditorGutter&) = delete;

  // Changes to the brush, pen and images reach the owner; a pen wider than 2 is made 2.
  TEasyBrush& Brush() { return FBrush; }
  const TEasyBrush& Brush() const { return FBrush; }
  TEasyPen& Pen() { return FPen; }
  const TEasyPen& Pen() const { return FPen; }
  TEasyImageList& Images() { return FImages; }
  const TEasyImageList& Images() const { return FImages; }
  // Whether the images were changed since the built-in ones were loaded; only changed images are stored.
  bool ImagesModified() const { return FImagesModified; }
  int Width() const { return FWidth; }
  int Indent() const { return FIndent; }
  int ButtonsIndent() const { return FButtonsIndent; }
  TColor BackColor() const { return FBackColor; }
  TEasyGutterBackground& Background() { return FBackground; }
  const TEasyGutterBackground& Background() const { return FBackground; }

  void SetWidth(int value);
  void SetIndent(int value);
  void SetButtonsIndent(int value);
  void SetBackColor(TColor value);
  void SetBackground(const TEasyControlBackground& value) { FBackground.Assign(value); }
  // Copies Brush, Images, Width, Indent, Background and Pen; BackColor and ButtonsIndent stay.
  void Assign(const TEasyEditorGutter& source);

  // Brush, Pen, Width, Indent, ButtonsIndent, BackColor, Background, then ImageData (the images as a
  // component stream, only once changed).
  void GetProperties(TEasyPropertyList& list) override;

  // Raised after every change, after the owner was told.
  std::function<void()> OnChange;

private:
  void Changed(TEasyOptionChange change);

  TEasyEditorOptionsOwner* FOwner;
  TEasyBrush FBrush;
  TEasyPen FPen;
  TEasyImageList FImages{EasyGutterImageSize, EasyGutterImageSize};
  bool FImagesModified = false;
  int FWidth = 32;
  int FIndent = 0;
  int FButtonsIndent = 0;
  TColor FBackColor = clWindow;
  TEasyGutterBackground FBackground;
};

// The gutter's painted width: 0 without eoPaintGutter; with visible line numbers painted on the gutter the
// larger of its width and the number column's; else its width.
int EffectiveGutterWidth(bool paintGutter, const TEasyEditorGutter& gutter, const TEasyLineNumbers& lineNumbers,
                         int lineNumbersWidth);
