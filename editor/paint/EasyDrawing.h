// Small drawing routines shared by the editor's painting, its option objects and the Customize dialog.
#pragma once

#include "editor/paint/EasyGraphics.h"
#include "platform/core/GraphicsTypes.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/FontDescription.h"
#include "text/base/EasyTypes.h"

// The colour resolved to RGB with every channel inverted.
TColor InvertColor(TColor color);

// Whether the font the description resolves to is a fixed-pitch face.
bool IsFixedPitchFont(const FontDescription& font);

// Fills the ring between Outer and Inner with Color in four strips (left and right over Outer's height, top
// and bottom between Inner's sides), each clipped to Outer; the canvas brush is left as it was.
void DrawFrame(Canvas& canvas, const TRect& outer, const TRect& inner, TColor color);

// The wavy underline of misspelled words: Bezier arcs two pixels high along the bottom of Rect, aligned to a
// six-pixel grid so neighbouring words' waves join; the canvas pen is left as it was.
void DrawWaveLine(Canvas& canvas, const TRect& rect, TColor color);

// A two-pixel divider: a line in Pen at X + 1, then one in Color at X, from Rect's top to one below its
// bottom. The canvas keeps Pen's width and style in Color afterwards.
void DrawDivider(Canvas& canvas, const TRect& rect, int x, const TEasyPen& pen, TColor color);

// A gradient of bands from StartColor to EndColor over (0, 0, Width, Height), top to bottom when Vertical,
// else left to right: one band per colour step, at most 256, never per pixel. The brush is left as it was.
void FillGradient(Canvas& canvas, int width, int height, bool vertical, TColor startColor, TColor endColor);

// A div B, plus 1 when there is a remainder.
int CeilDiv(int a, int b);
int Max3(int a, int b, int c);
