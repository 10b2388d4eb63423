// Pens and brushes of the option objects.
#include "editor/paint/EasyGraphics.h"

#include <algorithm>

#include "platform/qt/SystemColors.h"

void TEasyPen::SetColor(TColor value) {
  if (value == FColor)
    return;
  FColor = value;
  Changed();
}

void TEasyPen::SetStyle(TPenStyle value) {
  if (value == FStyle)
    return;
  FStyle = value;
  Changed();
}

void TEasyPen::SetWidth(int value) {
  // Clamped before the comparison: widths of 0 or below end as 1 and, on a pen already 1 wide,
  // raise nothing.
  value = std::max(value, 1);
  if (value == FWidth)
    return;
  FWidth = value;
  Changed();
}

void TEasyPen::Assign(const TEasyPen& source) {
  // Self-assignment and an identical source raise no OnChange; otherwise all three fields are
  // taken before the single notification, so the handler sees the complete new pen.
  if (&source == this || (source.FColor == FColor && source.FStyle == FStyle && source.FWidth == FWidth))
    return;
  FColor = source.FColor;
  FStyle = source.FStyle;
  FWidth = source.FWidth;
  Changed();
}

void TEasyPen::Select(Canvas& canvas) const { canvas.SetPen(ColorToQColor(FColor), FWidth, FStyle); }

void TEasyPen::GetProperties(TEasyPropertyList& list) {
  list.Color("Color", [this] { return FColor; }, [this](TColor v) { SetColor(v); }, clBlack);
  // The setter casts the streamed index straight to TPenStyle, so this name order stands for the
  // enum's order.
  list.Enumeration("Style", {"psSolid", "psDot", "psClear"}, [this] { return static_cast<int>(FStyle); },
                   [this](int v) { SetStyle(static_cast<TPenStyle>(v)); }, static_cast<int>(TPenStyle::psSolid));
  // A streamed width is clamped to 1..1000 before the cast to int, so a huge stored value cannot
  // wrap around.
  list.Integer("Width", [this] { return FWidth; }, [this](std::int64_t v) { SetWidth(static_cast<int>(std::clamp<std::int64_t>(v, 1, 1000))); }, 1);
}

void TEasyPen::Changed() {
  if (OnChange)
    OnChange();
}

void ConnectCappedPen(TEasyPen& pen, int maxWidth, std::function<void()> changed) {
  // An over-wide width calls SetWidth(maxWidth), which changes the pen again and re-enters this
  // handler; that second call is within the cap and runs Changed, so the owner hears of it once.
  // Example: cap 3, width set to 5: SetWidth(3), the handler sees 3, changed() runs once.
  pen.OnChange = [&pen, maxWidth, changed = std::move(changed)] {
    if (pen.Width() > maxWidth)
      pen.SetWidth(maxWidth);
    else
      changed();
  };
}

void TEasyBrush::SetColor(TColor value) {
  if (value == FColor)
    return;
  FColor = value;
  Changed();
}

void TEasyBrush::SetStyle(TBrushStyle value) {
  if (value == FStyle)
    return;
  FStyle = value;
  Changed();
}

void TEasyBrush::Assign(const TEasyBrush& source) {
  // Uses operator==, so a source with equal colour and style raises no change.
  if (&source == this || source == *this)
    return;
  FColor = source.FColor;
  FStyle = source.FStyle;
  Changed();
}

void TEasyBrush::Select(Canvas& canvas) const { canvas.SetBrush(ColorToQColor(FColor), FStyle); }

void TEasyBrush::GetProperties(TEasyPropertyList& list) {
  list.Color("Color", [this] { return FColor; }, [this](TColor v) { SetColor(v); }, clWhite);
  // As with the pen, the streamed index is cast straight to TBrushStyle, so this list follows the
  // enum's order.
  list.Enumeration("Style",
                   {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross",
                    "bsDiagCross"},
                   [this] { return static_cast<int>(FStyle); },
                   [this](int v) { SetStyle(static_cast<TBrushStyle>(v)); }, static_cast<int>(TBrushStyle::bsSolid));
}

void TEasyBrush::Changed() {
  if (OnChange)
    OnChange();
}
