// The ruler control.
#include "editor/gutter/EasyRuler.h"

#include <QMouseEvent>
#include <QPainter>

#include "editor/gutter/EasyRulerPaint.h"
#include "platform/qt/QPainterCanvas.h"

TEasyRuler::TEasyRuler(QWidget* parent, TEasyRulerOwner* owner)
    : QWidget(parent), FFont(DefaultRulerFont()), FOwner(owner) {
  // Qt's backing store already buffers the painting, and the whole ruler is painted each time.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Mouse tracking delivers move events with no button held, so ShowCursorAt can update the cursor
  // on hover.
  setMouseTracking(true);
  // The model's scale depends on the screen's pixels per inch. The widget then takes the model's
  // default size.
  FModel.SetPixelsPerInch(ScreenPixelsPerInch());
  resize(FModel.Width(), FModel.Height());
  // The model only raises callbacks, and the widget turns them into Qt actions. Here a repaint
  // request becomes a queued update().
  FModel.OnRepaint = [this] { update(); };
  // Guide-line moves are dropped when no owner is set.
  FModel.OnGuideLineMoved = [this](int oldPosition, int newPosition) {
    if (FOwner)
      FOwner->RulerGuideLineMoved(*this, oldPosition, newPosition);
  };
  FModel.OnItemChanged = [this](TEasyRulerItem& item) { DoChange(item); };
}

void TEasyRuler::SetVertical(bool value) {
  if (FModel.Vertical() == value)
    return;
  FModel.SetVertical(value);
  // The resize comes back through resizeEvent, which pushes the new size into the model.
  resize(FModel.Width(), FModel.Height());
}

void TEasyRuler::SetFont(const FontDescription& value) {
  if (FFont == value)
    return;
  FFont = value;
  update();
}

void TEasyRuler::UpdateFromOwner() {
  if (FOwner)
    FModel.ApplyLayout(FOwner->RulerLayout(*this));
}

void TEasyRuler::DoChange(TEasyRulerItem& item) {
  if (OnChange)
    OnChange(*this, item);
}

void TEasyRuler::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QPainterCanvas canvas(painter);
  PaintRuler(canvas, FModel, FFont);
}

void TEasyRuler::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Keeping the model's size equal to the widget's keeps hit tests and painting in the same
  // coordinates.
  FModel.SetSize(width(), height());
}

void TEasyRuler::ShowCursorAt(QPoint point) {
  switch (FModel.CursorAt(point)) {
  case TEasyRulerCursor::Default: unsetCursor(); break;
  case TEasyRulerCursor::SizeHorizontal: setCursor(Qt::SizeHorCursor); break;
  case TEasyRulerCursor::SizeVertical: setCursor(Qt::SizeVerCursor); break;
  }
}

void TEasyRuler::mousePressEvent(QMouseEvent* event) {
  // Only the left button drags. Other buttons get Qt's default handling.
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  FModel.MouseDown(event->position().toPoint());
  // A marker press clears any sizing cursor shown while hovering.
  if (FModel.DraggingSlider())
    unsetCursor();
}

void TEasyRuler::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  // The model ignores moves without the left button, but the cursor is refreshed on every move.
  FModel.MouseMove(point, (event->buttons() & Qt::LeftButton) != 0);
  ShowCursorAt(point);
}

void TEasyRuler::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  // After the release, the cursor is reset to match whatever now lies under the pointer.
  FModel.MouseUp(event->position().toPoint());
  ShowCursorAt(event->position().toPoint());
}
