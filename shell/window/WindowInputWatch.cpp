// Watches the whole application for input in one window.
#include "shell/window/WindowInputWatch.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform/qt/KeyTranslation.h"

TWindowInputWatch::TWindowInputWatch(QWidget* window) : QObject(window), FWindow(window) {
  qApp->installEventFilter(this);
}

bool TWindowInputWatch::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::MouseButtonPress)
    return false;
  if (!watched->isWidgetType() || !FWindow)
    return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->window() != FWindow)
    return false;
  if (type == QEvent::MouseButtonPress) {
    if (OnMousePress)
      OnMousePress(widget);
    return false;
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  if (type == QEvent::ShortcutOverride) {
    // The question goes to the focus widget first, then to each parent while none takes the key: it is
    // answered once, where it arrives first, as the items are read from the whole document each time.
    QWidget* focus = QApplication::focusWidget();
    if (OnCommandKey && widget == (focus ? focus : FWindow.data()) && !IsPlainTyping(*key))
      OnCommandKey();
    return false;
  }
  // Only a press from the window system counts. The browser hands a key its page did not use back to the view's
  // parent as a new event, late: a Ctrl that already led to the Edit page may come back after a run has shown
  // the page again, and must not end that run.
  if (event->spontaneous() && (key->key() == Qt::Key_Control || key->key() == Qt::Key_Alt) && OnModifierKey)
    OnModifierKey();
  return false;
}
