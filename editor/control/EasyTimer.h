// A repeating timer that runs only while it is enabled, has a non-zero interval and a handler.
#pragma once

#include <QTimer>

#include <functional>

class TEasyTimer {
public:
  TEasyTimer();
  TEasyTimer(const TEasyTimer&) = delete;
  TEasyTimer& operator=(const TEasyTimer&) = delete;
  ~TEasyTimer();

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  // Milliseconds.
  int Interval() const { return FInterval; }
  void SetInterval(int value);
  const std::function<void()>& OnTimer() const { return FOnTimer; }
  void SetOnTimer(std::function<void()> value);

  bool IsRunning() const { return FTimer.isActive(); }

private:
  void UpdateTimer();
  void Timer();

  QTimer FTimer;
  bool FEnabled = true;
  int FInterval = 1000;
  std::function<void()> FOnTimer;
};
