// The screen's one cursor.
#include "shell/window/ScreenCursor.h"

#include <QApplication>

void SetScreenCursor(bool busy) {
  if (busy) {
    // Changes an existing override rather than pushing another one on top.
    if (QApplication::overrideCursor())
      QApplication::changeOverrideCursor(Qt::WaitCursor);
    else
      QApplication::setOverrideCursor(Qt::WaitCursor);
    return;
  }
  // Pops every override, including those pushed elsewhere, so the default cursor returns at once.
  while (QApplication::overrideCursor())
    QApplication::restoreOverrideCursor();
}

bool ScreenCursorBusy() {
  return QApplication::overrideCursor() != nullptr;
}
