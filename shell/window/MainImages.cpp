// The main window's pictures, drawn once at start so that no image file is needed.
#include "shell/window/MainImages.h"

#include <QPainter>
#include <QPainterPath>

#include "shell/documents/SheetRules.h"

namespace {

// Every picture is 16 x 16; the close glyph's frame is drawn up to ImageSize - 1 so that its right
// and bottom edges land inside the pixmap.
constexpr int ImageSize = 16;

// A transparent base, so only the strokes drawn on it show over the tab.
QPixmap EmptyImage() {
  QPixmap image(ImageSize, ImageSize);
  image.fill(Qt::transparent);
  return image;
}

// The half-pixel coordinates put one-pixel strokes on pixel centres, so they stay sharp when
// antialiased; the path cuts the top right corner from (9.5, 1.5) to (12.5, 4.5), and the two
// lines after it draw the fold.
void DrawPage(QPainter& painter) {
  QPainterPath page;
  page.moveTo(3.5, 1.5);
  page.lineTo(9.5, 1.5);
  page.lineTo(12.5, 4.5);
  page.lineTo(12.5, 14.5);
  page.lineTo(3.5, 14.5);
  page.closeSubpath();
  painter.setPen(QColor(0x60, 0x60, 0x60));
  painter.setBrush(Qt::white);
  painter.drawPath(page);
  painter.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
  painter.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
  painter.setPen(QColor(0xA0, 0xA0, 0xC0));
  // Draws three text strokes, at y = 7, 9 and 11.
  for (int y = 7; y <= 12; y += 2)
    painter.drawLine(5, y, 10, y);
}

void DrawRunMark(QPainter& painter) {
  const QPointF triangle[] = {{6, 4}, {13, 8.5}, {6, 13}};
  painter.setPen(QColor(0x10, 0x70, 0x10));
  painter.setBrush(QColor(0x30, 0xB0, 0x30));
  painter.drawPolygon(triangle, 3);
}

void DrawModifiedMark(QPainter& painter) {
  painter.setPen(QColor(0x90, 0x10, 0x10));
  painter.setBrush(QColor(0xE0, 0x30, 0x30));
  painter.drawEllipse(QRectF(9.5, 9.5, 5.5, 5.5));
}

QPixmap TabImage(bool startScript, bool modified) {
  QPixmap image = EmptyImage();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The run mark replaces the page rather than being drawn over it.
  if (startScript)
    DrawRunMark(painter);
  else
    DrawPage(painter);
  // The modified dot goes over either picture at the bottom right, which gives the four
  // combinations.
  if (modified)
    DrawModifiedMark(painter);
  return image;
}

} // namespace

QList<QPixmap> MakeSheetTabImages() {
  // Sized up to tiStartScriptModified; entries not assigned below stay default-constructed, empty
  // pixmaps.
  QList<QPixmap> images(tiStartScriptModified + 1);
  images[tiPlain] = TabImage(false, false);
  images[tiModified] = TabImage(false, true);
  images[tiStartScript] = TabImage(true, false);
  images[tiStartScriptModified] = TabImage(true, true);
  return images;
}

QPixmap MakeCloseGlyph(TCloseButtonPicture state) {
  QPixmap glyph = EmptyImage();
  if (state == TCloseButtonPicture::None)
    return glyph;
  QPainter painter(&glyph);
  // Hot and Down get a framed square, with a darker fill for Down; Normal shows only the grey
  // cross.
  if (state != TCloseButtonPicture::Normal) {
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.setBrush(state == TCloseButtonPicture::Down ? QColor(0xC8, 0xC8, 0xC8) : QColor(0xE8, 0xE8, 0xE8));
    painter.drawRect(0, 0, ImageSize - 1, ImageSize - 1);
  }
  // Antialiasing is switched on only after the frame, so the frame's one-pixel edges stay on whole
  // pixels.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(state == TCloseButtonPicture::Normal ? QColor(0x50, 0x50, 0x50) : Qt::black, 1.8));
  // Down shifts the cross one pixel right and down, so the button looks pressed.
  const int offset = state == TCloseButtonPicture::Down ? 1 : 0;
  painter.drawLine(QPointF(4.5 + offset, 4.5 + offset), QPointF(11.5 + offset, 11.5 + offset));
  painter.drawLine(QPointF(11.5 + offset, 4.5 + offset), QPointF(4.5 + offset, 11.5 + offset));
  return glyph;
}
