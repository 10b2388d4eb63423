// Watches the whole application for a Ctrl or Alt key pressed in one window.
#include "shell/window/ModifierKeyWatch.h"

#include <QApplication>
#include <QKeyEvent>

TModifierKeyWatch::TModifierKeyWatch(QWidget* window) : QObject(window), FWindow(window) {
  qApp->installEventFilter(this);
}

bool TModifierKeyWatch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !FWindow)
    return false;
  if (static_cast<QWidget*>(watched)->window() != FWindow)
    return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if ((key == Qt::Key_Control || key == Qt::Key_Alt) && OnModifierKey)
    OnModifierKey();
  return false;
}
