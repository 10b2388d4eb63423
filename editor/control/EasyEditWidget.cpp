// The editor's window: Qt events in, repaint and scroll-bar requests out.
#include "editor/control/EasyEditWidget.h"

#include <QApplication>
#include <QCursor>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

#include "editor/control/EasyEditorAccessible.h"
#include "editor/paint/EasyPainter.h"
#include "platform/qt/KeyTranslation.h"
#include "platform/qt/QPainterCanvas.h"

namespace {

bool IsEmptyRect(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

TShiftState MouseShift(const QMouseEvent& event) {
  TShiftState shift = 0;
  const Qt::KeyboardModifiers mods = event.modifiers();
  if (mods & Qt::ShiftModifier)
    shift |= ssShift;
  if (mods & Qt::AltModifier)
    shift |= ssAlt;
  if (mods & Qt::ControlModifier)
    shift |= ssCtrl;
  const Qt::MouseButtons buttons = event.buttons() | event.button();
  if (buttons & Qt::LeftButton)
    shift |= ssLeft;
  if (buttons & Qt::RightButton)
    shift |= ssRight;
  if (buttons & Qt::MiddleButton)
    shift |= ssMiddle;
  return shift;
}

bool MouseButton(Qt::MouseButton button, TEasyMouseButton& result) {
  switch (button) {
  case Qt::LeftButton: result = mbLeft; return true;
  case Qt::RightButton: result = mbRight; return true;
  case Qt::MiddleButton: result = mbMiddle; return true;
  default: return false;
  }
}

// Text dragged out of an editor: only this program's controls could take it, and they refuse it.
const QString EditorDragMimeType = QStringLiteral("application/x-azarod-editor-text");

}  // namespace

TEasyEditWidget::TEasyEditWidget(std::unique_ptr<TCustomEasyEdit> editor, QWidget* parent)
    : QAbstractScrollArea(parent), FEditor(editor ? std::move(editor) : std::make_unique<TEasyEdit>()) {
  setFocusPolicy(FEditor->TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  // Moves without a button show the hand over links.
  viewport()->setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled);
  InstallEasyEditAccessible();
  resize(185, 89);
  FrameChanged();
  FEditor->SetWindow(this);
  FEditor->SetBounds(viewport()->width(), viewport()->height());
  FRulers = std::make_unique<TEasyEditRulers>(*this, *viewport(), *FEditor);
  RulersChanged();
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { ScrollBarAction(true, action); });
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { ScrollBarAction(false, action); });
  connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] { ScrollBarReleased(true); });
  connect(horizontalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] { ScrollBarReleased(false); });
  connect(&FBlinkTimer, &QTimer::timeout, this, [this] { BlinkCaret(); });
}

TEasyEditWidget::~TEasyEditWidget() {
  FRulers.reset();
  FEditor->SetWindow(nullptr);
}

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
  // Setting a policy lays the scroll area out again even when it stays, and that repaints the whole window;
  // the ranges come here on every keystroke.
  if (verticalScrollBarPolicy() != policy(vertical))
    setVerticalScrollBarPolicy(policy(vertical));
  if (horizontalScrollBarPolicy() != policy(horizontal))
    setHorizontalScrollBarPolicy(policy(horizontal));
  const auto apply = [](QScrollBar* bar, const TCustomEasyEdit::TEasyScrollInfo& info) {
    bar->setRange(0, std::max(info.Max, 0));
    bar->setPageStep(std::max(info.Page, 1));
    bar->setValue(info.Pos);
  };
  apply(verticalScrollBar(), FEditor->VertScrollInfo());
  apply(horizontalScrollBar(), FEditor->HorzScrollInfo());
  FUpdatingScrollBars = false;
  if (FRulers)
    FRulers->Follow();
}

void TEasyEditWidget::RulersChanged() {
  if (!FRulers)
    return;
  FRulers->Sync();
  // The rulers sit in the margins of the scroll area, so the editor's client is the text area alone.
  setViewportMargins(FRulers->LeftRoom(), FRulers->TopRoom(), 0, 0);
  FRulers->Follow();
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
    code = bar->isSliderDown() ? EasyScrollThumbTrack : EasyScrollThumbPosition;
    break;
  default: return;
  }
  const int position = bar->sliderPosition();
  if (vertical)
    FEditor->VertScroll(code, position);
  else
    FEditor->HorzScroll(code, position);
  if (vertical && code == EasyScrollThumbTrack && FEditor->HasOption(eoShowScrollHint))
    ShowScrollHint(position);
  // The editor decides where the view goes; a dragged thumb keeps following the mouse.
  if (code != EasyScrollThumbTrack) {
    FUpdatingScrollBars = true;
    bar->setSliderPosition(vertical ? FEditor->TopLine() : FEditor->LeftCol());
    FUpdatingScrollBars = false;
  }
}

void TEasyEditWidget::ShowScrollHint(int position) {
  if (!FScrollHint)
    FScrollHint = std::make_unique<TEasyHintWindow>(this);
  const WideString text = FEditor->ScrollHintText(position);
  const QSize size = FScrollHint->CalcSize(text);
  QScrollBar* bar = verticalScrollBar();
  const QPoint barTopLeft = bar->mapToGlobal(QPoint(0, 0));
  const int top = mapToGlobal(QPoint(0, 0)).y();
  const int bottom = top + height() - size.height();
  const int y = std::clamp(QCursor::pos().y() - size.height() / 2, top, std::max(bottom, top));
  FScrollHint->ActivateHint(QRect(QPoint(barTopLeft.x() - size.width() - 4, y), size), text);
}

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

void TEasyEditWidget::CaretChanged() {
  // The rulers show the caret's page.
  if (FRulers)
    FRulers->Follow();
  const TRect rect = FEditor->CaretRect();
  if (!IsEmptyRect(FCaretRect))
    InvalidateRect(FCaretRect);
  FCaretRect = rect;
  if (hasFocus())
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImSurroundingText | Qt::ImCursorPosition);
  NotifyEasyEditAccessible(*this);
  // A moved caret shows at once and starts a new blink.
  FCaretOn = !IsEmptyRect(rect);
  if (FCaretOn) {
    InvalidateRect(rect);
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0)
      FBlinkTimer.start(flash / 2);
  } else {
    FBlinkTimer.stop();
  }
}

void TEasyEditWidget::BlinkCaret() {
  if (IsEmptyRect(FCaretRect)) {
    FBlinkTimer.stop();
    return;
  }
  FCaretOn = !FCaretOn;
  InvalidateRect(FCaretRect);
}

void TEasyEditWidget::FrameChanged() {
  setFrameShape(FEditor->BorderStyle() == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TEasyEditWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  QPainterCanvas canvas(painter);
  const QRect r = event->rect();
  FEditor->Paint(canvas, {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
  if (FCaretOn && !IsEmptyRect(FCaretRect)) {
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(FCaretRect.Left, FCaretRect.Top, FCaretRect.Right - FCaretRect.Left,
                     FCaretRect.Bottom - FCaretRect.Top, Qt::white);
  }
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  FRulers->PaintGuideLine(canvas);
}

void TEasyEditWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  FEditor->SetBounds(viewport()->width(), viewport()->height());
  FRulers->Follow();
}

void TEasyEditWidget::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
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
  if (!verticalScrollBar()->isSliderDown() && verticalScrollBar()->value() != FEditor->TopLine())
    FEditor->VertScroll(EasyScrollThumbPosition, verticalScrollBar()->value());
  if (!horizontalScrollBar()->isSliderDown() && horizontalScrollBar()->value() != FEditor->LeftCol())
    FEditor->HorzScroll(EasyScrollThumbPosition, horizontalScrollBar()->value());
}

void TEasyEditWidget::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() != QEvent::EnabledChange)
    return;
  if (FEditor->HasOption(eoUseDisabledColor))
    FEditor->InvalidateAll();
  // A disabled editor keeps no selection and shows no caret.
  FEditor->RemoveSelection();
  FEditor->UpdateCaret();
}

void TEasyEditWidget::leaveEvent(QEvent* event) {
  QAbstractScrollArea::leaveEvent(event);
  if (FEditor->OnMouseLeave)
    FEditor->OnMouseLeave(*FEditor);
}

bool TEasyEditWidget::event(QEvent* event) {
  switch (event->type()) {
  case QEvent::ShortcutOverride: {
    // The window's shortcuts come first; the editor keeps the keys of a pending chord, its Alt keys and plain
    // typing.
    auto* key = static_cast<QKeyEvent*>(event);
    const TKeyStroke stroke = TranslateKeyEvent(*key);
    FKeyLeftToWindow = vkNone;
    if (FEditor->TakesKeyBeforeShortcuts(stroke.Key, stroke.Shift) || IsPlainTyping(*key)) {
      event->accept();
      return true;
    }
    // A key the editor does not take ends BRIEF's marking and the like, so that marking does not go on after
    // a menu command; the key is then the window's, also when no shortcut takes it.
    if (FEditor->EndPendingStateFor(stroke.Key, stroke.Shift))
      FKeyLeftToWindow = stroke.Key;
    break;
  }
  case QEvent::KeyPress: {
    // Tab belongs to the editor when it wants it, before focus moves on.
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        (FEditor->WantTabs() || (key->modifiers() & Qt::ControlModifier))) {
      keyPressEvent(key);
      return true;
    }
    break;
  }
  default:
    break;
  }
  return QAbstractScrollArea::event(event);
}

void TEasyEditWidget::keyPressEvent(QKeyEvent* event) {
  TKeyStroke stroke = TranslateKeyEvent(*event);
  if (stroke.Key != vkNone && std::exchange(FKeyLeftToWindow, vkNone) == stroke.Key) {
    event->ignore();
    return;
  }
  TVirtualKey key = stroke.Key;
  FEditor->KeyDown(key, stroke.Shift);
  const bool bound = key == vkNone && stroke.Key != vkNone;
  // Text typed with Ctrl or Alt held is a command the editor does not know, not a character; AltGr typing
  // arrives without them.
  const bool commandChord = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0;
  const QString text = event->text();
  // Enter, Esc and the other keys whose text is a control character type nothing: unless a binding took
  // them they go on to the window, where a dialog's default and cancel buttons answer them.
  const bool typesText = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
    return c.unicode() >= 0x20 && !(c.unicode() >= 0x7F && c.unicode() <= 0x9F);
  });
  if (!text.isEmpty() && !commandChord && (typesText || bound || FEditor->KeyHandled())) {
    FEditor->KeyPress(text.toStdU16String());
    event->accept();
    return;
  }
  if (bound || FEditor->KeyHandled()) {
    event->accept();
    return;
  }
  // Enter and Tab the editor does not want, and unbound keys, go on to the window.
  event->ignore();
}

void TEasyEditWidget::keyReleaseEvent(QKeyEvent* event) {
  if (event->isAutoRepeat()) {
    event->ignore();
    return;
  }
  const TKeyStroke stroke = TranslateKeyEvent(*event);
  TVirtualKey key = stroke.Key;
  FEditor->KeyUp(key, stroke.Shift);
  event->accept();
}

void TEasyEditWidget::inputMethodEvent(QInputMethodEvent* event) {
  // Composed text goes in when the input method commits it; the preedit text is the input method's own.
  if (!event->commitString().isEmpty()) {
    FEditor->KeyPress(event->commitString().toStdU16String());
    TVirtualKey key = vkNone;
    FEditor->KeyUp(key, 0);
  }
  event->accept();
}

QVariant TEasyEditWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
  TCustomEasyEdit& editor = *FEditor;
  switch (query) {
  case Qt::ImEnabled:
    return !editor.ReadOnly();
  case Qt::ImHints:
    return static_cast<int>(Qt::ImhMultiLine | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  case Qt::ImCursorRectangle:
  case Qt::ImAnchorRectangle: {
    const TPoint p = editor.TextPosToClient(editor.CaretPos(), editor.View().CaretWrapPart());
    if (p.X == EasyBeyondView || p.Y == EasyBeyondView)
      return QRect();
    const QPoint origin = viewport()->mapTo(const_cast<TEasyEditWidget*>(this), QPoint(p.X, p.Y));
    return QRect(origin, QSize(1, editor.LineHeight()));
  }
  case Qt::ImFont: {
    QFont font;
    font.setFamily(editor.Font().Name);
    font.setPixelSize(editor.Font().PixelSize);
    return font;
  }
  case Qt::ImCursorPosition:
  case Qt::ImAnchorPosition: {
    const TPoint caret = editor.CaretPos();
    const TEasyStrings& lines = editor.Lines();
    const int size = caret.Y < lines.GetCount() ? lines.GetRawLength(caret.Y) : 0;
    return std::min(editor.EditSource().GetCaretTextPos(), size);
  }
  case Qt::ImSurroundingText: {
    const TPoint caret = editor.CaretPos();
    const TEasyStrings& lines = editor.Lines();
    return caret.Y < lines.GetCount() ? QString::fromStdU16String(lines.GetRaw(caret.Y)) : QString();
  }
  default:
    return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void TEasyEditWidget::MouseCursorChanged() {
  switch (FEditor->MouseCursor()) {
  case TEasyMouseCursor::Default: viewport()->setCursor(Qt::IBeamCursor); break;
  case TEasyMouseCursor::Hand: viewport()->setCursor(Qt::PointingHandCursor); break;
  case TEasyMouseCursor::NoDrop: viewport()->setCursor(Qt::ForbiddenCursor); break;
  case TEasyMouseCursor::Drag: viewport()->setCursor(Qt::DragMoveCursor); break;
  case TEasyMouseCursor::Arrow: viewport()->setCursor(Qt::ArrowCursor); break;
  }
}

void TEasyEditWidget::mousePressEvent(QMouseEvent* event) {
  TEasyMouseButton button = mbLeft;
  if (!MouseButton(event->button(), button)) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  FPressPoint = event->position().toPoint();
  FEditor->MouseDown(button, MouseShift(*event), FPressPoint.x(), FPressPoint.y());
  event->accept();
}

void TEasyEditWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    mousePressEvent(event);
    return;
  }
  FPressPoint = event->position().toPoint();
  FEditor->MouseDown(mbLeft, static_cast<TShiftState>(MouseShift(*event) | ssDouble), FPressPoint.x(),
                     FPressPoint.y());
  FEditor->DblClick(FPressPoint.x(), FPressPoint.y());
  event->accept();
}

void TEasyEditWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  FEditor->MouseMove(MouseShift(*event), p.x(), p.y());
  if (FEditor->LibraryDragPending() && (event->buttons() & Qt::LeftButton) &&
      (p - FPressPoint).manhattanLength() >= QApplication::startDragDistance()) {
    auto* data = new QMimeData;
    data->setData(EditorDragMimeType, QString::fromStdU16String(FEditor->SelText()).toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
    // The drag took the button's release; the editor ends the press as the release would.
    const QPoint end = viewport()->mapFromGlobal(QCursor::pos());
    FEditor->MouseUp(mbLeft, 0, end.x(), end.y());
  }
  event->accept();
}

void TEasyEditWidget::mouseReleaseEvent(QMouseEvent* event) {
  TEasyMouseButton button = mbLeft;
  if (!MouseButton(event->button(), button)) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    return;
  }
  const QPoint p = event->position().toPoint();
  FEditor->MouseUp(button, MouseShift(*event), p.x(), p.y());
  event->accept();
}

void TEasyEditWidget::wheelEvent(QWheelEvent* event) {
  // The editor gathers partial notches of smooth wheels itself.
  FEditor->MouseWheel(event->angleDelta().y(), QApplication::wheelScrollLines());
  event->accept();
}
