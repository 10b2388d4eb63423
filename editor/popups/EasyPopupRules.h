// What the popup host decides without a window: which keys close a popup, where it lands on the screen,
// how its sizing frame resizes it and when the popups of a form are to be seen.
#pragma once

#include <cstdint>

#include "platform/core/VirtualKeys.h"
#include "text/base/EasyTypes.h"

enum class TPopupKeyAction { None, Accept, Cancel };

// Keys the popup sees before its control: Enter accepts and Escape cancels, each only without Shift, Ctrl
// or Alt, so that Shift+Enter still reaches the control.
TPopupKeyAction PopupPreviewKey(TKeyStroke stroke);
// Keys the control left unhandled: Escape cancels with any modifiers.
TPopupKeyAction PopupUnhandledKey(TKeyStroke stroke);

// The frame around the hosted control: a thin border, or a sizing frame the user can drag.
int PopupBorderWidth(bool sizeAble);

// The window's bounds for a control of the given size shown at a screen point: the control keeps its
// size inside the border, and the window is moved back onto the screen's work area where it would leave
// it (the top left corner stays on the screen when the window is larger than the screen).
TRect PopupBounds(TPoint screenPoint, int controlWidth, int controlHeight, int border, const TRect& workArea);

// The edges of a sizing frame; a corner grabs two.
using TPopupEdges = std::uint8_t;
enum TPopupEdge : TPopupEdges { peLeft = 1, peTop = 2, peRight = 4, peBottom = 8 };
// How far along an edge from a corner a grab takes the corner.
inline constexpr int PopupCornerGrip = 16;
// The popup is never made smaller than this inside its frame.
inline constexpr int PopupMinClientSize = 16;

// Which edges a point in window coordinates grabs; none inside the frame or outside the window.
TPopupEdges PopupFrameEdgesAt(TPoint point, int width, int height, int border);
// Bounds after dragging the grabbed edges by (dx, dy) from the bounds at the start of the drag; the
// opposite edges stay where they are, and the window keeps its smallest size.
TRect ResizedPopupBounds(const TRect& start, TPopupEdges edges, int dx, int dy, int border);

// Whether a form's popups are to be seen: only while the form itself is shown and not minimized.
bool PopupsShownWithForm(bool formVisible, bool formMinimized);
