// The editor's window: Qt events in, repaint and scroll-bar requests out.
#include "editor/EasyEditWidget.h"

#include <QApplication>
#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "platform/qt/QPainterCanvas.h"

namespace {

// A rectangle with no width or no height counts as empty. The caret stores an empty rectangle when
// there is no caret to show.
bool IsEmptyRect(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

}  // namespace

// A null editor is replaced by a plain TEasyEdit, so FEditor is never null after construction, and
// every method below dereferences it without a check.
TEasyEditWidget::TEasyEditWidget(std::unique_ptr<TCustomEasyEdit> editor, QWidget* parent)
    : QAbstractScrollArea(parent), FEditor(editor ? std::move(editor) : std::make_unique<TEasyEdit>()) {
  // With TabStop the widget takes focus from both Tab and a click; without it, only a click gives
  // it focus.
  setFocusPolicy(FEditor->TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  // This tells Qt that paintEvent covers every pixel of its rectangle, so Qt does not clear the
  // background first. Paint must therefore fill the whole rectangle it is handed.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  resize(185, 89);
  FrameChanged();
  // The editor calls back into this widget through SetWindow. The destructor sets it back to null
  // so the editor never reaches a destroyed widget.
  FEditor->SetWindow(this);
  FEditor->SetBounds(viewport()->width(), viewport()->height());
  // Scroll-bar actions reach the editor as scroll codes through ScrollBarAction, not as value
  // changes. The editor then decides the final position.
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { ScrollBarAction(true, action); });
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { ScrollBarAction(false, action); });
  // Releasing a thumb commits the dragged position; see ScrollBarReleased.
  connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] { ScrollBarReleased(true); });
  connect(horizontalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] { ScrollBarReleased(false); });
  // Each timeout flips the caret between shown and hidden. CaretChanged sets the interval.
  connect(&FBlinkTimer, &QTimer::timeout, this, [this] { BlinkCaret(); });
}

TEasyEditWidget::~TEasyEditWidget() { FEditor->SetWindow(nullptr); }

// The client area is the viewport in its own coordinates, so the frame and the scroll bars are not
// part of it.
TRect TEasyEditWidget::ClientRect() const { return {0, 0, viewport()->width(), viewport()->height()}; }

// TRect has exclusive right and bottom edges, which are turned into a width and height for Qt. For
// example, {10, 20, 12, 38} repaints a 2×18 area at (10, 20).
void TEasyEditWidget::InvalidateRect(const TRect& rect) {
  viewport()->update(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

// The editor's scroll style becomes a Qt policy for each bar, and the editor's range, page size
// and position are copied into both bars.
void TEasyEditWidget::ScrollStateChanged() {
  const TEasyScrollStyle style = FEditor->ScrollBars();
  const bool vertical = style == ssVertical || style == ssBoth;
  const bool horizontal = style == ssHorizontal || style == ssBoth;
  const auto policy = [&](bool shown) {
    if (!shown)
      return Qt::ScrollBarAlwaysOff;
    // With HideScrollBars a bar appears only when its range needs it. Otherwise a bar that the
    // style enables is always shown.
    return FEditor->HideScrollBars() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
  };
  // While the flag is set, scrollContentsBy ignores the value changes these calls cause, so the
  // editor is not told to scroll to where it already is.
  FUpdatingScrollBars = true;
  setVerticalScrollBarPolicy(policy(vertical));
  setHorizontalScrollBarPolicy(policy(horizontal));
  const auto apply = [](QScrollBar* bar, const TCustomEasyEdit::TEasyScrollInfo& info) {
    // A negative Max is clamped to 0 and the page step to at least 1, so Qt always gets a valid
    // range. For example, Max −3 gives the range 0..0.
    bar->setRange(0, std::max(info.Max, 0));
    bar->setPageStep(std::max(info.Page, 1));
    bar->setValue(info.Pos);
  };
  apply(verticalScrollBar(), FEditor->VertScrollInfo());
  apply(horizontalScrollBar(), FEditor->HorzScrollInfo());
  FUpdatingScrollBars = false;
}

void TEasyEditWidget::ScrollBarAction(bool vertical, int action) {
  QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
  int code = -1;
  switch (action) {
  case QAbstractSlider::SliderSingleStepSub: code = EasyScrollLineUp; break;
  case QAbstractSlider::SliderSingleStepAdd: code = EasyScrollLineDown; break;
  case QAbstractSlider::SliderPageStepSub: code = EasyScrollPageUp; break;
  case QAbstractSlider::SliderPageStepAdd: code = EasyScrollPageDown; break;
  case QAbstractSlider::SliderToMinimum: code = EasyScrollTop; break;
  case QAbstractSlider::SliderToMaximum: code = EasyScrollBottom; break;
  case QAbstractSlider::SliderMove:
    // A move made while the thumb is held is tracking. A move made without the thumb held is taken
    // as a final position.
    code = bar->isSliderDown() ? EasyScrollThumbTrack : EasyScrollThumbPosition;
    break;
  default: return;
  }
  // When actionTriggered fires, sliderPosition already holds where the action leads, while value
  // does not yet hold it.
  const int position = bar->sliderPosition();
  if (vertical)
    FEditor->VertScroll(code, position);
  else
    FEditor->HorzScroll(code, position);
  // The line hint appears only while the vertical thumb is being dragged and eoShowScrollHint is
  // on.
  if (vertical && code == EasyScrollThumbTrack && FEditor->HasOption(eoShowScrollHint))
    ShowScrollHint(position);
  // The editor decides where the view goes; a dragged thumb keeps following the mouse.
  if (code != EasyScrollThumbTrack) {
    FUpdatingScrollBars = true;
    // The bar is snapped to the editor's TopLine or LeftCol, which can differ from the position
    // the bar asked for.
    bar->setSliderPosition(vertical ? FEditor->TopLine() : FEditor->LeftCol());
    FUpdatingScrollBars = false;
  }
}

// The hint window is created on first use. It is placed 4 pixels left of the vertical bar, centred
// on the mouse's height.
void TEasyEditWidget::ShowScrollHint(int position) {
  if (!FScrollHint)
    FScrollHint = std::make_unique<TEasyHintWindow>(this);
  const WideString text = FEditor->ScrollHintText(position);
  const QSize size = FScrollHint->CalcSize(text);
  QScrollBar* bar = verticalScrollBar();
  const QPoint barTopLeft = bar->mapToGlobal(QPoint(0, 0));
  const int top = mapToGlobal(QPoint(0, 0)).y();
  const int bottom = top + height() - size.height();
  // std::max keeps clamp's bounds in order when the hint is taller than the widget. For example,
  // with top 100, height 50 and a hint 80 tall, bottom is 70, so y is 100 and the hint sits at the
  // top.
  const int y = std::clamp(QCursor::pos().y() - size.height() / 2, top, std::max(bottom, top));
  FScrollHint->ActivateHint(QRect(QPoint(barTopLeft.x() - size.width() - 4, y), size), text);
}

// A release ends the drag. The editor receives the final position and, for the vertical bar,
// EasyScrollEnd, and the hint is hidden.
void TEasyEditWidget::ScrollBarReleased(bool vertical) {
  QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
  const int position = bar->sliderPosition();
  if (vertical) {
    FEditor->VertScroll(EasyScrollThumbPosition, position);
    FEditor->VertScroll(EasyScrollEnd, position);
    if (FScrollHint)
      FScrollHint->hide();
  } else {
    FEditor->HorzScroll(EasyScrollThumbPosition, position);
  }
  FUpdatingScrollBars = true;
  bar->setValue(vertical ? FEditor->TopLine() : FEditor->LeftCol());
  FUpdatingScrollBars = false;
}

// The old caret rectangle is repainted to erase the caret there, and the new one is repainted to
// draw it.
void TEasyEditWidget::CaretChanged() {
  const TRect rect = FEditor->CaretRect();
  if (!IsEmptyRect(FCaretRect))
    InvalidateRect(FCaretRect);
  FCaretRect = rect;
  // A moved caret shows at once and starts a new blink.
  FCaretOn = !IsEmptyRect(rect);
  if (FCaretOn) {
    InvalidateRect(rect);
    const int flash = QApplication::cursorFlashTime();
    // cursorFlashTime is a full on-and-off cycle, so each phase lasts half of it. For example,
    // 1000 ms toggles every 500 ms. A time of 0 or less starts no timer.
    if (flash > 0)
      FBlinkTimer.start(flash / 2);
  } else {
    FBlinkTimer.stop();
  }
}

// The timer stops itself once the caret has no rectangle.
void TEasyEditWidget::BlinkCaret() {
  if (IsEmptyRect(FCaretRect)) {
    FBlinkTimer.stop();
    return;
  }
  FCaretOn = !FCaretOn;
  InvalidateRect(FCaretRect);
}

void TEasyEditWidget::FrameChanged() {
  // Only bsSingle gets a frame; every other border style gets none.
  setFrameShape(FEditor->BorderStyle() == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TEasyEditWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  QPainterCanvas canvas(painter);
  const QRect r = event->rect();
  // QRect's right() and bottom() are inclusive, so 1 is added to make them exclusive. For example,
  // a 10-pixel-wide rectangle at x 0 has right() 9 and is passed on as 10.
  FEditor->Paint(canvas, {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
  if (FCaretOn && !IsEmptyRect(FCaretRect)) {
    // The caret is drawn after the text by XOR with white, which inverts the pixels beneath it.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(FCaretRect.Left, FCaretRect.Top, FCaretRect.Right - FCaretRect.Left,
                     FCaretRect.Bottom - FCaretRect.Top, Qt::white);
  }
}

void TEasyEditWidget::resizeEvent(QResizeEvent* event) {
  // The base class runs first so that the viewport already has its new size when the editor
  // receives it.
  QAbstractScrollArea::resizeEvent(event);
  FEditor->SetBounds(viewport()->width(), viewport()->height());
}

void TEasyEditWidget::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The focused editor becomes the source's active view before its caret is updated.
  FEditor->EditSource().SetActiveView(FEditor.get());
  FEditor->UpdateCaret();
}

void TEasyEditWidget::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  FEditor->UpdateCaret();
}

void TEasyEditWidget::scrollContentsBy(int /*dx*/, int /*dy*/) {
  // Scroll-bar actions reach the editor as scroll messages; this catches values set in other ways. A
  // dragged thumb moves the text only through its tracking message.
  if (FUpdatingScrollBars || FEditor->UpdatingScrollBars())
    return;
  // Each bar is checked on its own. Only a value that differs from the editor's position is sent
  // on.
  if (!verticalScrollBar()->isSliderDown() && verticalScrollBar()->value() != FEditor->TopLine())
    FEditor->VertScroll(EasyScrollThumbPosition, verticalScrollBar()->value());
  if (!horizontalScrollBar()->isSliderDown() && horizontalScrollBar()->value() != FEditor->LeftCol())
    FEditor->HorzScroll(EasyScrollThumbPosition, horizontalScrollBar()->value());
}

void TEasyEditWidget::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // A change of enabled state repaints everything only when eoUseDisabledColor is on.
  if (event->type() == QEvent::EnabledChange && FEditor->HasOption(eoUseDisabledColor))
    FEditor->InvalidateAll();
}

void TEasyEditWidget::leaveEvent(QEvent* event) {
  QAbstractScrollArea::leaveEvent(event);
  // OnMouseLeave is optional and is called with the editor.
  if (FEditor->OnMouseLeave)
    FEditor->OnMouseLeave(*FEditor);
}
