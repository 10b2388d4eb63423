// What the popup host decides without a window.
#include "editor/popups/EasyPopupRules.h"

#include <algorithm>

namespace {

// Any of these modifiers stops the preview from closing the popup.
constexpr TShiftState ModifierKeys = ssShift | ssCtrl | ssAlt;

} // namespace

// For example, Enter gives Accept, Shift+Enter gives None, and Ctrl+Escape gives None here but
// Cancel in PopupUnhandledKey.
TPopupKeyAction PopupPreviewKey(TKeyStroke stroke) {
  if (stroke.Shift & ModifierKeys)
    return TPopupKeyAction::None;
  if (stroke.Key == vkReturn)
    return TPopupKeyAction::Accept;
  if (stroke.Key == vkEscape)
    return TPopupKeyAction::Cancel;
  return TPopupKeyAction::None;
}

TPopupKeyAction PopupUnhandledKey(TKeyStroke stroke) {
  return stroke.Key == vkEscape ? TPopupKeyAction::Cancel : TPopupKeyAction::None;
}

int PopupBorderWidth(bool sizeAble) {
  return sizeAble ? 4 : 1;
}

// Example: point (900, 100), a control of 200×100, border 1, and work area {0, 0, 1024, 768}.
// Width 202 would reach 1102, so left becomes 822; top stays 100. The left and top clamps come
// last, so a window larger than the screen keeps its top left corner on it.
TRect PopupBounds(TPoint screenPoint, int controlWidth, int controlHeight, int border, const TRect& workArea) {
  const int width = std::max(controlWidth, 0) + 2 * border;
  const int height = std::max(controlHeight, 0) + 2 * border;
  int left = screenPoint.X;
  int top = screenPoint.Y;
  if (left + width > workArea.Right)
    left = workArea.Right - width;
  if (top + height > workArea.Bottom)
    top = workArea.Bottom - height;
  left = std::max(left, workArea.Left);
  top = std::max(top, workArea.Top);
  return {left, top, left + width, top + height};
}

// A zero border or a point outside the window grabs nothing. Example with 200×100 and border 4:
// (2, 50) grabs peLeft. (2, 10) lies within the 16-pixel grip of the top, so it grabs
// peLeft|peTop.
TPopupEdges PopupFrameEdgesAt(TPoint point, int width, int height, int border) {
  if (border <= 0 || point.X < 0 || point.Y < 0 || point.X >= width || point.Y >= height)
    return 0;
  const bool onLeft = point.X < border;
  const bool onRight = point.X >= width - border;
  const bool onTop = point.Y < border;
  const bool onBottom = point.Y >= height - border;
  if (!onLeft && !onRight && !onTop && !onBottom)
    return 0;
  // Near a corner the grab takes both edges, as on a window's sizing frame.
  const bool nearLeft = point.X < PopupCornerGrip;
  const bool nearRight = point.X >= width - PopupCornerGrip;
  const bool nearTop = point.Y < PopupCornerGrip;
  const bool nearBottom = point.Y >= height - PopupCornerGrip;
  TPopupEdges edges = 0;
  if (onLeft || ((onTop || onBottom) && nearLeft))
    edges |= peLeft;
  if (onRight || ((onTop || onBottom) && nearRight))
    edges |= peRight;
  if (onTop || ((onLeft || onRight) && nearTop))
    edges |= peTop;
  if (onBottom || ((onLeft || onRight) && nearBottom))
    edges |= peBottom;
  // A window narrower than two grips would grab both opposite edges; the nearer one wins.
  if ((edges & peLeft) && (edges & peRight))
    edges &= point.X < width / 2 ? ~peRight : ~peLeft;
  if ((edges & peTop) && (edges & peBottom))
    edges &= point.Y < height / 2 ? ~peBottom : ~peTop;
  return edges;
}

// The minimum is the client minimum plus both borders. Example: start {0, 0, 100, 100}, peLeft, dx
// 90, border 4. minSize is 24, so Left becomes min(90, 76) = 76.
TRect ResizedPopupBounds(const TRect& start, TPopupEdges edges, int dx, int dy, int border) {
  const int minSize = PopupMinClientSize + 2 * border;
  TRect bounds = start;
  if (edges & peLeft)
    bounds.Left = std::min(start.Left + dx, start.Right - minSize);
  if (edges & peRight)
    bounds.Right = std::max(start.Right + dx, start.Left + minSize);
  if (edges & peTop)
    bounds.Top = std::min(start.Top + dy, start.Bottom - minSize);
  if (edges & peBottom)
    bounds.Bottom = std::max(start.Bottom + dy, start.Top + minSize);
  return bounds;
}

// A visible but minimized form still counts as gone.
bool PopupsShownWithForm(bool formVisible, bool formMinimized) {
  return formVisible && !formMinimized;
}
