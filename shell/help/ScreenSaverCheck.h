// Notices when the desktop's screen saver starts or stops, by asking the session's screen-saver service on a
// timer (org.freedesktop.ScreenSaver, else org.gnome.ScreenSaver, GetActive over the session bus).
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

// Asks whether the screen saver is active. Answers arrive later, on the event loop.
class TScreenSaverProbe {
public:
  virtual ~TScreenSaverProbe() = default;
  // Starts one question; false when nobody can be asked (then Answer never runs).
  virtual bool Query(std::function<void(bool active)> answer) = 0;
};

// The session bus's screen-saver services, tried in order until one answers; without a bus it asks nobody.
class TDBusScreenSaverProbe : public TScreenSaverProbe {
public:
  explicit TDBusScreenSaverProbe(QDBusConnection bus = QDBusConnection::sessionBus());
  ~TDBusScreenSaverProbe() override;
  bool Query(std::function<void(bool active)> answer) override;

private:
  void Ask(std::size_t service, std::shared_ptr<std::function<void(bool)>> answer);

  QDBusConnection m_bus;
  // Owns the calls in flight, so that no answer arrives once the probe is gone.
  std::unique_ptr<QObject> m_calls;
  std::size_t m_answering = 0;
  bool m_pending = false;
};

class TScreenSaverCheck : public QObject {
  Q_OBJECT

public:
  explicit TScreenSaverCheck(QObject* owner = nullptr,
                             std::unique_ptr<TScreenSaverProbe> probe = std::make_unique<TDBusScreenSaverProbe>());
  ~TScreenSaverCheck() override;

  bool Enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  // Milliseconds between questions; 0 stops them.
  unsigned DispatchInterval() const { return m_dispatchInterval; }
  void SetDispatchInterval(unsigned interval);
  // Whether the screen saver was active at the last answer.
  bool Running() const { return m_running; }
  bool Polling() const { return m_timer->isActive(); }

  std::function<void()> OnChanged;

private:
  void UpdateTimer();
  void Poll();
  void TakeAnswer(bool active);

  std::unique_ptr<TScreenSaverProbe> m_probe;
  QTimer* m_timer;
  bool m_enabled = true;
  unsigned m_dispatchInterval = 1000;
  bool m_running = false;
};
