// Widget tests that send keys need a window the platform has activated and focused; some platforms never
// give focus, and those tests are skipped there.
#pragma once

#include <QApplication>
#include <QWidget>

// Shows window, activates it and focuses target (the window itself by default); true when target has the focus.
inline bool ShowFocused(QWidget& window, QWidget* target = nullptr) {
  window.show();
  QApplication::setActiveWindow(&window);
  QWidget& focused = target ? *target : window;
  focused.setFocus();
  QApplication::processEvents();
  return focused.hasFocus();
}
