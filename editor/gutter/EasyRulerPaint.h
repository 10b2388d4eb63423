// How a ruler looks: the page band with its scale, the shaded margins, the indent markers, and the guide line
// that follows a drag across the owner's text.
#pragma once

#include <QLine>
#include <QRect>
#include <QSize>

#include "editor/gutter/EasyRulerModel.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/FontDescription.h"

// "Times New Roman", 7 points.
FontDescription DefaultRulerFont();

// Paints the whole ruler over (0, 0, Width, Height) in Font; the canvas state is left as it was.
void PaintRuler(Canvas& canvas, const TEasyRulerModel& ruler, const FontDescription& font);

// The guide line for Position along a ruler placed at RulerGeometry in its owner: down from a horizontal
// ruler's bottom, or right from a vertical ruler's side, to the owner's client edge.
QLine RulerGuideLine(bool vertical, int position, const QRect& rulerGeometry, QSize ownerClientSize);
// A dotted line in the window text colour; the canvas state is left as it was.
void PaintRulerGuideLine(Canvas& canvas, const QLine& line);
