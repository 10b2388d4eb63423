// SIGTERM, SIGINT and SIGHUP handled on the event loop: what must not outlive the program is ended first, then
// the program ends by the same signal, as it would have without the handling.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

class TTerminationSignals : public QObject {
public:
  // One at a time. beforeEnd runs on the event loop when the first of the signals arrives; a second signal, or
  // an event loop that does not come round within a few seconds, ends the program without it.
  explicit TTerminationSignals(std::function<void()> beforeEnd, QObject* parent = nullptr);
  // Gives the signals their default actions back.
  ~TTerminationSignals() override;

private:
  void Received();

  std::function<void()> FBeforeEnd;
  QSocketNotifier* FNotifier = nullptr;
};
