// The timer over Qt's.
#include "editor/control/EasyTimer.h"

#include <QtGlobal>

#include <exception>

TEasyTimer::TEasyTimer() {
  QObject::connect(&FTimer, &QTimer::timeout, [this] { Timer(); });
}

// Clearing FEnabled before UpdateTimer means the QTimer is stopped and not started again, so no
// timeout reaches Timer while the object is being destroyed.
TEasyTimer::~TEasyTimer() {
  FEnabled = false;
  UpdateTimer();
}

void TEasyTimer::SetEnabled(bool value) {
  if (value == FEnabled)
    return;
  FEnabled = value;
  UpdateTimer();
}

void TEasyTimer::SetInterval(int value) {
  if (value == FInterval)
    return;
  FInterval = value;
  UpdateTimer();
}

void TEasyTimer::SetOnTimer(std::function<void()> value) {
  FOnTimer = std::move(value);
  UpdateTimer();
}

// Stopping first makes every setter restart the wait from zero; for example, SetInterval(500) on a
// running timer waits a full 500 ms. The timer stays stopped when the interval is zero or
// negative, when it is disabled, or when there is no handler.
void TEasyTimer::UpdateTimer() {
  FTimer.stop();
  if (FInterval > 0 && FEnabled && FOnTimer)
    FTimer.start(FInterval);
}

void TEasyTimer::Timer() {
  if (!FOnTimer)
    return;
  // An exception must not unwind through the event loop.
  try {
    FOnTimer();
  } catch (const std::exception& e) {
    qWarning("Timer handler failed: %s", e.what());
  }
}
