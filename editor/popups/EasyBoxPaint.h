// Drawing one item of the colour and style combo boxes. The rectangle's background and the text colour
// come from the list (selected or not); each painter leaves the painter's pen and brush as it found them.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include "editor/popups/EasyBoxItems.h"
#include "platform/core/GraphicsTypes.h"

class QPainter;

struct TEasyBoxItemColors {
  QColor Background;
  QColor Text;
};

// A framed swatch of the colour from x + 2 to x + 30, then its caption (ColorItemCaption) at x + 32.
void PaintColorBoxItem(QPainter& painter, const QRect& rect, TColor color, const TEasyBoxItemColors& colors);
// A black line of the style across the middle, two pixels in from either side; no text.
void PaintPenStyleItem(QPainter& painter, const QRect& rect, int style, const TEasyBoxItemColors& colors);
// A sample rectangle from x + 2 to x + 32 filled with the style in black (bsClear shows the tooltip colour),
// then the style's name without "bs".
void PaintBrushStyleItem(QPainter& painter, const QRect& rect, int style, const TEasyBoxItemColors& colors);
