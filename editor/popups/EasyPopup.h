// The popup host: borrows a control, floats it in a frameless window over everything at a screen point,
// and gives it back (parent, layout place, bounds, visibility) when the popup goes. At most one popup is
// active at a time.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QRect>

#include <functional>

#include "editor/popups/EasyPopupRules.h"

class QLayout;
class TPopupHook;

// Called once when the popup closes, with the hosted control and whether the choice was accepted.
using TPopupCloseEvent = std::function<void(QWidget* control, bool accepted)>;

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

class TEasyPopup : public QFrame {
  Q_OBJECT
public:
  // Gives the control back when it still holds it.
  ~TEasyPopup() override;

  QWidget* Control() const { return FControl; }
  TPopupHook* Hook() const { return FHook; }
  bool SizeAble() const { return FSizeAble; }
  bool CloseOnSingleClick() const { return FCloseOnSingleClick; }
  // mrOk or mrCancel once closed.
  int ModalResult() const { return FModalResult; }
  bool IsClosed() const { return FClosed; }

  // The common way out: hides the popup, calls the close handler and returns the focus to the control's
  // old parent. Without freeNow the popup is deleted from the event loop, since closing usually starts in
  // one of its own or its control's event handlers; until then it still holds the control.
  void ClosePopup(bool accepted, bool freeNow);

  // Whether the popup is meant to be seen: from its showing to its closing, also while its form hides it.
  bool IsMeantVisible() const { return FMeantVisible; }
  // Shows or hides the window without closing the popup (the form's hook does this).
  void SetWindowShown(bool shown);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  friend void ShowPopupControl(QWidget*, QWidget*, int, int, TPopupCloseEvent, bool, bool, bool);

  TEasyPopup(QWidget* owner, bool sizeAble, bool takeFocus);
  void TakeControl(QWidget* control, bool closeOnSingleClick);
  // Puts the control back where it was; it no longer belongs to the popup.
  void ReturnControl();
  void ControlDestroyed();
  void WatchControl(bool watch);

  QPointer<QWidget> FControl;
  TPopupHook* FHook = nullptr;
  TPopupCloseEvent FCloseHandler;
  bool FSizeAble = false;
  bool FCloseOnSingleClick = false;
  bool FClosed = false;
  bool FMeantVisible = false;
  int FModalResult = mrNone;

  // Where the control came from.
  QPointer<QWidget> FSavedParent;
  bool FHadParent = false;
  Qt::WindowFlags FSavedFlags;
  bool FSavedVisible = false;
  QRect FSavedBounds;
  QPointer<QLayout> FSavedLayout;
  int FSavedLayoutIndex = -1;
  int FSavedStretch = 0;
  Qt::Alignment FSavedAlignment;
  QMetaObject::Connection FDestroyedConnection;

  // A drag of the sizing frame in progress.
  TPopupEdges FDragEdges = 0;
  QPoint FDragStart;
  QRect FDragStartBounds;
};

// Shows control in a new popup at the point (x, y) of anchor's client area (of the screen without an
// anchor). Nothing happens while a popup is active. With closeOnSingleClick a left click in the control
// accepts; with sizeAble the popup has a sizing frame. Without takeFocus the popup floats over the anchor's
// window without taking the keyboard or closing on a click outside: the anchor keeps the focus, hands the
// control the keys meant for it and closes the popup itself.
void ShowPopupControl(QWidget* control, QWidget* anchor, int x, int y, TPopupCloseEvent closeHandler,
                      bool closeOnSingleClick, bool sizeAble, bool takeFocus = true);
// Closes the active popup, when there is one, and deletes it at once.
void ClosePopupControl(bool accepted);
// The popup shown now, or nullptr.
TEasyPopup* ActivePopup();
