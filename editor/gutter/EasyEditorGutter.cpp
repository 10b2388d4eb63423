// The gutter settings and its background.
#include "editor/gutter/EasyEditorGutter.h"

#include <algorithm>

#include "platform/qt/SystemColors.h"

// Until the editor has a window handle the rectangle is empty, so nothing is painted.
TRect TEasyGutterBackground::GetPaintRect() const {
  if (!FEditor || !FEditor->HandleAllocated())
    return {};
  return {0, 0, FEditor->EffectiveGutterWidth(), FEditor->GutterHeight()};
}

const TEasyBrush& TEasyGutterBackground::GetPaintBrush() const { return FGutter.Brush(); }

// The edge is drawn at the right of the picture. For a width of 32, the pen's line is at x = 31
// and the BackColor line at x = 30.
void TEasyGutterBackground::PaintPicture(Canvas& canvas, const TRect& r) {
  TEasyControlBackground::PaintPicture(canvas, r);
  const int w = r.Right - r.Left;
  const int h = r.Bottom - r.Top;
  FGutter.Pen().Select(canvas);
  canvas.MoveTo(QPoint(w - 1, 0));
  canvas.LineTo(QPoint(w - 1, h));
  canvas.SetPen(ColorToQColor(FGutter.BackColor()), 1, TPenStyle::psSolid);
  canvas.MoveTo(QPoint(w - 2, 0));
  canvas.LineTo(QPoint(w - 2, h));
}

// The built-in bookmark images are loaded before FImages.OnChange is connected, so loading them
// does not mark the images as modified. Pen changes are capped at EasyMaxOptionPenWidth, and brush
// and pen changes only ask for a repaint.
TEasyEditorGutter::TEasyEditorGutter(TEasyEditorOptionsOwner* owner) : FOwner(owner), FBackground(owner, *this) {
  FBrush.SetColor(clBtnFace);
  LoadEasyBookmarkImages(FImages);
  FBrush.OnChange = [this] { Changed(TEasyOptionChange::Repaint); };
  ConnectCappedPen(FPen, EasyMaxOptionPenWidth, [this] { Changed(TEasyOptionChange::Repaint); });
  FImages.OnChange = [this] {
    FImagesModified = true;
    Changed(TEasyOptionChange::Repaint);
  };
}

// Setting an equal value sends no notification; each setter reports its own kind of change.
void TEasyEditorGutter::SetWidth(int value) {
  if (value == FWidth)
    return;
  FWidth = value;
  Changed(TEasyOptionChange::GutterWidth);
}

void TEasyEditorGutter::SetIndent(int value) {
  if (value == FIndent)
    return;
  FIndent = value;
  Changed(TEasyOptionChange::GutterIndent);
}

void TEasyEditorGutter::SetButtonsIndent(int value) {
  if (value == FButtonsIndent)
    return;
  FButtonsIndent = value;
  Changed(TEasyOptionChange::GutterButtonsIndent);
}

void TEasyEditorGutter::SetBackColor(TColor value) {
  if (value == FBackColor)
    return;
  FBackColor = value;
  Changed(TEasyOptionChange::GutterBackColor);
}

// Width and Indent go through their setters, so the owner hears of them only when they differ.
void TEasyEditorGutter::Assign(const TEasyEditorGutter& source) {
  if (&source == this)
    return;
  FBrush.Assign(source.FBrush);
  FImages.Assign(source.FImages);
  SetWidth(source.FWidth);
  SetIndent(source.FIndent);
  SetBackground(source.FBackground);
  FPen.Assign(source.FPen);
}

// The defaults given here match the field initializers. ImageData is written empty until the
// images change, and empty data is ignored on reading, so the built-in images stay.
void TEasyEditorGutter::GetProperties(TEasyPropertyList& list) {
  list.Object("Brush", [this] { return &FBrush; });
  list.Object("Pen", [this] { return &FPen; });
  list.Integer("Width", [this] { return FWidth; }, [this](std::int64_t v) { SetWidth(StreamedInt(v)); }, 32);
  list.Integer("Indent", [this] { return FIndent; }, [this](std::int64_t v) { SetIndent(StreamedInt(v)); }, 0);
  list.Integer("ButtonsIndent", [this] { return FButtonsIndent; },
               [this](std::int64_t v) { SetButtonsIndent(StreamedInt(v)); }, 0);
  list.Color("BackColor", [this] { return FBackColor; }, [this](TColor v) { SetBackColor(v); }, clWindow);
  list.Object("Background", [this] { return &FBackground; });
  list.Binary("ImageData", [this] { return FImagesModified ? FImages.WriteData() : std::string(); },
              [this](const std::string& v) {
                if (!v.empty())
                  FImages.ReadData(v);
              });
}

// The owner, when there is one, is told first; a null owner only skips that step.
void TEasyEditorGutter::Changed(TEasyOptionChange change) {
  if (FOwner)
    FOwner->OptionChanged(change);
  if (OnChange)
    OnChange();
}

// With a gutter 32 wide and a number column 40 wide painted on the gutter, the result is 40; if
// the numbers are not painted on the gutter, it is 32.
int EffectiveGutterWidth(bool paintGutter, const TEasyEditorGutter& gutter, const TEasyLineNumbers& lineNumbers,
                         int lineNumbersWidth) {
  if (!paintGutter)
    return 0;
  if (lineNumbers.Visible() && lineNumbers.HasOption(lnPaintOnGutter))
    return std::max(gutter.Width(), lineNumbersWidth);
  return gutter.Width();
}
