// The editor's window: Qt events in, repaint and scroll-bar requests out.
#include "editor/EasyEditWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "platform/qt/QPainterCanvas.h"

TEasyEditWidget::TEasyEditWidget(std::unique_ptr<TCustomEasyEdit> editor, QWidget* parent)
    : QAbstractScrollArea(parent), FEditor(editor ? std::move(editor) : std::make_unique<TEasyEdit>()) {
  setFocusPolicy(FEditor->TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  resize(185, 89);
  FrameChanged();
  FEditor->SetWindow(this);
  FEditor->SetBounds(viewport()->width(), viewport()->height());
}

TEasyEditWidget::~TEasyEditWidget() { FEditor->SetWindow(nullptr); }

TRect TEasyEditWidget::ClientRect() const { return {0, 0, viewport()->width(), viewport()->height()}; }

void TEasyEditWidget::InvalidateRect(const TRect& rect) {
  viewport()->update(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

void TEasyEditWidget::ScrollStateChanged() {
  const TEasyScrollStyle style = FEditor->ScrollBars();
  const bool vertical = style == ssVertical || style == ssBoth;
  const bool horizontal = style == ssHorizontal || style == ssBoth;
  const auto policy = [&](bool shown) {
    if (!shown)
      return Qt::ScrollBarAlwaysOff;
    return FEditor->HideScrollBars() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
  };
  FUpdatingScrollBars = true;
  setVerticalScrollBarPolicy(policy(vertical));
  setHorizontalScrollBarPolicy(policy(horizontal));
  const int rows = std::max(FEditor->VisibleRows(), 1);
  const int lastRow = std::max(FEditor->LineToRow(std::max(FEditor->Lines().GetCount() - 1, 0)), 0);
  verticalScrollBar()->setRange(0, FEditor->HideScrollBars() ? std::max(lastRow - rows + 1, 0) : lastRow);
  verticalScrollBar()->setPageStep(rows);
  verticalScrollBar()->setValue(FEditor->TopLine());
  horizontalScrollBar()->setRange(0, FEditor->MaxScrollPos());
  horizontalScrollBar()->setPageStep(std::max(FEditor->VisibleCols(), 1));
  horizontalScrollBar()->setValue(FEditor->LeftCol());
  FUpdatingScrollBars = false;
}

void TEasyEditWidget::CaretChanged() { viewport()->update(); }

void TEasyEditWidget::FrameChanged() {
  setFrameShape(FEditor->BorderStyle() == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TEasyEditWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  QPainterCanvas canvas(painter);
  const QRect r = event->rect();
  FEditor->Paint(canvas, {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
}

void TEasyEditWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  FEditor->SetBounds(viewport()->width(), viewport()->height());
}

void TEasyEditWidget::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  FEditor->EditSource().SetActiveView(FEditor.get());
  FEditor->UpdateCaret();
}

void TEasyEditWidget::scrollContentsBy(int /*dx*/, int /*dy*/) {
  if (FUpdatingScrollBars)
    return;
  FEditor->SetTopLine(verticalScrollBar()->value());
  FEditor->SetLeftCol(horizontalScrollBar()->value());
}

void TEasyEditWidget::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && FEditor->HasOption(eoUseDisabledColor))
    FEditor->InvalidateAll();
}

void TEasyEditWidget::leaveEvent(QEvent* event) {
  QAbstractScrollArea::leaveEvent(event);
  if (FEditor->OnMouseLeave)
    FEditor->OnMouseLeave(*FEditor);
}
