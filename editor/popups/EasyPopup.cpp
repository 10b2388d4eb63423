// The popup host.
#include "editor/popups/EasyPopup.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>

#include "editor/popups/EasyPopupHooks.h"
#include "platform/qt/KeyTranslation.h"

namespace {

QPointer<TEasyPopup>& ActivePopupSlot() {
  static QPointer<TEasyPopup> popup;
  return popup;
}

// Converts a left/top/width/height rectangle into one with exclusive right and bottom edges. For
// example, QRect(10, 20, 30, 40) becomes {10, 20, 40, 60}. It adds the width rather than using
// right(), which would give 39.
TRect ToTRect(const QRect& rect) {
  return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// This is the inverse of ToTRect: {10, 20, 40, 60} becomes a QRect at (10, 20) that is 30 wide and
// 40 high.
QRect ToQRect(const TRect& rect) {
  return QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

// The layout, at any depth under root, that manages widget, with the widget's index in it.
QLayout* FindLayoutOf(QLayout* root, const QWidget* widget, int& index) {
  // The search is depth first. A null root ends that branch, which happens for a parent without a
  // layout or an item that holds a widget or spacer instead of a nested layout. index is written
  // only when the widget is found.
  if (!root)
    return nullptr;
  for (int i = 0; i < root->count(); ++i) {
    QLayoutItem* item = root->itemAt(i);
    if (item->widget() == widget) {
      index = i;
      return root;
    }
    if (QLayout* found = FindLayoutOf(item->layout(), widget, index))
      return found;
  }
  return nullptr;
}

Qt::CursorShape CursorForEdges(TPopupEdges edges) {
  const bool horizontal = edges & (peLeft | peRight);
  const bool vertical = edges & (peTop | peBottom);
  if (horizontal && vertical)
    return ((edges & peLeft) != 0) == ((edges & peTop) != 0) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
  if (horizontal)
    return Qt::SizeHorCursor;
  if (vertical)
    return Qt::SizeVerCursor;
  return Qt::ArrowCursor;
}

} // namespace

// A focus-taking popup is a Qt::Popup window, which takes the keyboard and mouse and is closed by
// Qt on a click outside. Otherwise it is a tool-tip window kept on top and shown without
// activation, so the anchor keeps the keys.
TEasyPopup::TEasyPopup(QWidget* owner, bool sizeAble, bool takeFocus)
    : QFrame(owner, takeFocus ? Qt::Popup | Qt::FramelessWindowHint
                              : Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FSizeAble(sizeAble) {
  if (!takeFocus)
    setAttribute(Qt::WA_ShowWithoutActivating);
  setFrameStyle(sizeAble ? (QFrame::Panel | QFrame::Raised) : (QFrame::Box | QFrame::Plain));
  // The line width becomes frameWidth(), which the edge hit tests and PopupBounds use as the
  // border.
  setLineWidth(PopupBorderWidth(sizeAble));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The window takes the control's size as it is, even below the control's own minimum size hint.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  // Tracking lets mouseMoveEvent set the sizing cursor over the frame while no button is pressed.
  setMouseTracking(sizeAble);
}

// The control goes back to its old place before the popup leaves its hook. The slot is compared
// and cleared here so ActivePopup does not hand out a popup that is being destroyed.
TEasyPopup::~TEasyPopup() {
  ReturnControl();
  TPopupHooks::RemoveHook(this);
  FHook = nullptr;
  if (ActivePopupSlot() == this)
    ActivePopupSlot() = nullptr;
}

// Saves everything ReturnControl needs: the parent, window flags, explicit hidden state, geometry,
// and the layout slot with its index, alignment and box stretch.
void TEasyPopup::TakeControl(QWidget* control, bool closeOnSingleClick) {
  FControl = control;
  FSavedParent = control->parentWidget();
  // This tells a control that never had a parent apart from one whose parent was destroyed later,
  // which leaves FSavedParent null.
  FHadParent = FSavedParent != nullptr;
  FSavedFlags = control->windowFlags();
  // isHidden records only the explicit state. A control on a hidden form is not visible, but it is
  // not hidden either.
  FSavedVisible = !control->isHidden();
  FSavedBounds = control->geometry();
  if (FSavedParent) {
    int index = -1;
    if (QLayout* layout = FindLayoutOf(FSavedParent->layout(), control, index)) {
      FSavedLayout = layout;
      FSavedLayoutIndex = index;
      FSavedAlignment = layout->itemAt(index)->alignment();
      // Only box layouts carry stretch factors; for any other layout FSavedStretch stays 0.
      if (auto* box = qobject_cast<QBoxLayout*>(layout))
        FSavedStretch = box->stretch(index);
    }
  }
  // The hook watches the form the control sits on now, before it moves.
  FHook = TPopupHooks::AddHook(this);
  // addWidget reparents the control into the popup, which takes it out of its old layout.
  layout()->addWidget(control);
  control->show();
  FCloseOnSingleClick = closeOnSingleClick;
  // The filters are installed only once the control sits in the popup.
  WatchControl(true);
}

// FControl is cleared before anything else, so a second call, such as from the destructor after an
// earlier return, does nothing.
void TEasyPopup::ReturnControl() {
  QWidget* control = FControl;
  if (!control)
    return;
  WatchControl(false);
  FControl = nullptr;
  // When its old parent has gone, the control stays with the popup and goes with it.
  if (FHadParent && !FSavedParent)
    return;
  // The saved flags restore the control's own window type. setParent leaves the widget hidden,
  // which is why visibility is reapplied at the end.
  control->setParent(FSavedParent, FSavedFlags);
  control->setGeometry(FSavedBounds);
  if (QLayout* layout = FSavedLayout) {
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
      // The index is clamped because items may have left the layout meanwhile. A saved index of 5
      // in a layout now holding 3 items inserts at position 3, the end.
      box->insertWidget(std::min(FSavedLayoutIndex, box->count()), control, FSavedStretch, FSavedAlignment);
    } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
      // The grid's cells are given by position; the index saved is only the item's place in the list.
      grid->addWidget(control, grid->rowCount(), 0, FSavedAlignment);
    } else {
      // Other layout kinds can only append the control.
      layout->addWidget(control);
    }
  }
  control->setVisible(FSavedVisible);
}

// Reached through the destroyed connection. There is nothing left to give back, so the popup only
// leaves its hook.
void TEasyPopup::ControlDestroyed() {
  FControl = nullptr;
  TPopupHooks::RemoveHook(this);
  FHook = nullptr;
}

// A scroll area receives its mouse events on its viewport, so the viewport is filtered as well;
// otherwise double-clicks and releases would never be seen. The connection handle is kept so the
// later disconnect matches it.
void TEasyPopup::WatchControl(bool watch) {
  QWidget* control = FControl;
  if (!control)
    return;
  QWidget* viewport = nullptr;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
    viewport = area->viewport();
  if (watch) {
    control->installEventFilter(this);
    if (viewport)
      viewport->installEventFilter(this);
    FDestroyedConnection = connect(control, &QObject::destroyed, this, [this] { ControlDestroyed(); });
  } else {
    control->removeEventFilter(this);
    if (viewport)
      viewport->removeEventFilter(this);
    disconnect(FDestroyedConnection);
  }
}

// FClosed turns repeat calls into no-ops. This matters because hide() below sends hideEvent, and a
// sizeable popup would otherwise close itself again there. A drag in progress is dropped and its
// mouse grab released.
void TEasyPopup::ClosePopup(bool accepted, bool freeNow) {
  if (FClosed)
    return;
  FClosed = true;
  FMeantVisible = false;
  FDragEdges = 0;
  if (QWidget::mouseGrabber() == this)
    releaseMouse();
  hide();
  if (!freeNow)
    deleteLater();

  const QPointer<TEasyPopup> self(this);
  if (FCloseHandler) {
    // The handler is copied to the stack before the call. The call may destroy the popup, and the
    // member would be destroyed with it.
    const TPopupCloseEvent handler = FCloseHandler;
    handler(FControl, accepted);
    // The handler may have deleted the window that owns the popup.
    if (!self)
      return;
  }
  // The handler still sees mrNone here; it learns the outcome only through its accepted argument.
  FModalResult = accepted ? mrOk : mrCancel;
  if (ActivePopupSlot() == this)
    ActivePopupSlot() = nullptr;
  // Focus returns to the control's old parent only when that parent still exists and can take it.
  if (QWidget* parent = FSavedParent; parent && parent->isVisible() && parent->isEnabled())
    parent->setFocus(Qt::PopupFocusReason);
  // With freeNow the destructor runs here and gives the control back at once.
  if (freeNow)
    delete this;
}

// The FClosed test keeps a closed popup that is waiting for deletion from being shown again by its
// form's hook.
void TEasyPopup::SetWindowShown(bool shown) {
  if (!FClosed && shown != isVisible())
    setVisible(shown);
}

// The filter sits on the control and its viewport. Returning true keeps the event from the
// control.
bool TEasyPopup::eventFilter(QObject* watched, QEvent* event) {
  if (FClosed || !FControl)
    return false;
  switch (event->type()) {
  case QEvent::KeyPress: {
    // Enter and Escape without modifiers close the popup before the control sees them. Every other
    // key passes through.
    const TPopupKeyAction action = PopupPreviewKey(TranslateKeyEvent(*static_cast<QKeyEvent*>(event)));
    if (action == TPopupKeyAction::None)
      return false;
    ClosePopup(action == TPopupKeyAction::Accept, false);
    return true;
  }
  case QEvent::MouseButtonDblClick:
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
      return false;
    ClosePopup(true, false);
    return true;
  case QEvent::MouseButtonRelease:
    // The control still finishes its own click (which chose the item) once the popup has closed.
    if (FCloseOnSingleClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      ClosePopup(true, false);
    return false;
  default:
    // All other events go through the base filter, which does not consume them.
    return QFrame::eventFilter(watched, event);
  }
}

// Handles keys that reach the popup frame itself. The preview rules are tried first, then Escape
// with any modifiers; anything else goes to QFrame.
void TEasyPopup::keyPressEvent(QKeyEvent* event) {
  const TKeyStroke stroke = TranslateKeyEvent(*event);
  TPopupKeyAction action = PopupPreviewKey(stroke);
  if (action == TPopupKeyAction::None)
    action = PopupUnhandledKey(stroke);
  if (action == TPopupKeyAction::None) {
    QFrame::keyPressEvent(event);
    return;
  }
  event->accept();
  ClosePopup(action == TPopupKeyAction::Accept, false);
}

void TEasyPopup::closeEvent(QCloseEvent* event) {
  // The window system closes a popup when the user clicks outside it or turns to another program.
  event->accept();
  // Closing through the window system counts as a cancel.
  ClosePopup(false, false);
}

// The hook hides a sizeable popup when its form goes, and that hide closes the popup for good. A
// thin-bordered popup instead waits hidden. The FClosed test skips the hide that ClosePopup itself
// causes.
void TEasyPopup::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  // A sizeable popup does not wait hidden for its form to come back.
  if (FSizeAble && !FClosed)
    ClosePopup(false, false);
}

// A left press on the sizing frame starts a drag. It records the global press point and the bounds
// at that moment. Each move recomputes from these, so no error builds up along the drag.
void TEasyPopup::mousePressEvent(QMouseEvent* event) {
  if (FSizeAble && event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    const TPopupEdges edges = PopupFrameEdgesAt({at.x(), at.y()}, width(), height(), frameWidth());
    if (edges) {
      FDragEdges = edges;
      FDragStart = event->globalPosition().toPoint();
      FDragStartBounds = geometry();
      event->accept();
      return;
    }
  }
  // Closes the popup on a click outside it.
  QFrame::mousePressEvent(event);
}

void TEasyPopup::mouseMoveEvent(QMouseEvent* event) {
  if (FDragEdges) {
    // Global positions are used because dragging the left or top edge moves the window under the
    // mouse, which would shift local coordinates. Dragging the right edge of a 200-pixel-wide
    // popup by 30 makes it 230 wide.
    const QPoint delta = event->globalPosition().toPoint() - FDragStart;
    setGeometry(ToQRect(
        ResizedPopupBounds(ToTRect(FDragStartBounds), FDragEdges, delta.x(), delta.y(), frameWidth())));
    return;
  }
  // Outside a drag, the cursor follows whichever edge lies under the pointer.
  if (FSizeAble) {
    const QPoint at = event->position().toPoint();
    setCursor(CursorForEdges(PopupFrameEdgesAt({at.x(), at.y()}, width(), height(), frameWidth())));
  }
  QFrame::mouseMoveEvent(event);
}

void TEasyPopup::mouseReleaseEvent(QMouseEvent* event) {
  // The release that ends a drag is consumed and goes no further.
  if (FDragEdges && event->button() == Qt::LeftButton) {
    FDragEdges = 0;
    return;
  }
  QFrame::mouseReleaseEvent(event);
}

void ShowPopupControl(QWidget* control, QWidget* anchor, int x, int y, TPopupCloseEvent closeHandler,
                      bool closeOnSingleClick, bool sizeAble, bool takeFocus) {
  // The active popup is checked before the control, so a second call while one is shown does
  // nothing.
  if (ActivePopupSlot() || !control)
    return;
  // A closed popup that still waits for its deletion gives the control back now, so that it cannot take
  // the control away from the new popup later.
  if (auto* previous = qobject_cast<TEasyPopup*>(control->window()); previous && previous->Control() == control)
    previous->ReturnControl();

  // The size is read before TakeControl, because the popup's layout may resize the control once it
  // is inside.
  const QSize controlSize = control->size();
  // The popup is owned by the anchor's top-level window and is deleted with it. Without an anchor
  // it has no owner.
  auto* popup = new TEasyPopup(anchor ? anchor->window() : nullptr, sizeAble, takeFocus);
  ActivePopupSlot() = popup;
  popup->FCloseHandler = std::move(closeHandler);
  popup->TakeControl(control, closeOnSingleClick);

  // x and y are in the anchor's coordinates and are mapped to the screen.
  const QPoint at = anchor ? anchor->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
  const QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen)
    screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
  // Without any screen, the work area is the control's own rectangle at the point. PopupBounds
  // then moves the window left by the border width but clamps it back to the point, so it stays
  // there.
  const QRect workArea = screen ? screen->availableGeometry() : QRect(at, controlSize);
  popup->setGeometry(ToQRect(PopupBounds({at.x(), at.y()}, controlSize.width(), controlSize.height(),
                                         popup->frameWidth(), ToTRect(workArea))));
  popup->FModalResult = mrNone;
  popup->FMeantVisible = true;
  // Focus is given to the control only for a popup that takes the keyboard.
  if (takeFocus)
    control->setFocus(Qt::PopupFocusReason);
  popup->show();
  popup->raise();
}

// The popup is deleted inside ClosePopup, so no pointer to it stays valid after this call.
void ClosePopupControl(bool accepted) {
  if (TEasyPopup* popup = ActivePopupSlot())
    popup->ClosePopup(accepted, true);
}

TEasyPopup* ActivePopup() {
  return ActivePopupSlot();
}
