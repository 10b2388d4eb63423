// The screen-saver watch over the session bus.
#include "shell/help/ScreenSaverCheck.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <algorithm>
#include <climits>

namespace {

// The same name serves as both the bus service and the interface when the call is built.
struct TScreenSaverService {
  const char* Name;
  const char* Path;
};

// The freedesktop name is what KDE, Xfce and most others offer; GNOME keeps its own with the same call.
const TScreenSaverService Services[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
};

} // namespace

TDBusScreenSaverProbe::TDBusScreenSaverProbe(QDBusConnection bus)
    : m_bus(std::move(bus)), m_calls(std::make_unique<QObject>()) {}

TDBusScreenSaverProbe::~TDBusScreenSaverProbe() = default;

bool TDBusScreenSaverProbe::Query(std::function<void(bool active)> answer) {
  if (!m_bus.isConnected())
    return false;
  // A slow bus must not pile up questions; the one in flight answers for this tick too.
  if (m_pending)
    return true;
  m_pending = true;
  // The callback is held in one shared object so the fallback chain can hand the same one to every
  // later attempt.
  Ask(m_answering, std::make_shared<std::function<void(bool)>>(std::move(answer)));
  return true;
}

void TDBusScreenSaverProbe::Ask(std::size_t service, std::shared_ptr<std::function<void(bool)>> answer) {
  const TScreenSaverService& target = Services[service];
  const QDBusMessage call = QDBusMessage::createMethodCall(target.Name, target.Path, target.Name, "GetActive");
  // Parenting the watcher to m_calls means destroying the probe deletes every pending watcher with
  // its connection, so the lambda's captured this is not reached afterwards.
  auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), m_calls.get());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_calls.get(),
                   [this, service, answer](QDBusPendingCallWatcher* finished) {
                     // Deleted later because the watcher is still emitting its own finished
                     // signal.
                     finished->deleteLater();
                     const QDBusPendingReply<bool> reply = *finished;
                     if (!reply.isError()) {
                       m_pending = false;
                       // The service that answered is remembered, so the next Query starts with
                       // it.
                       m_answering = service;
                       (*answer)(reply.value());
                       return;
                     }
                     const std::size_t next = (service + 1) % std::size(Services);
                     // Each service is tried once per question, starting from m_answering. With
                     // two services and a start at 0, failures of 0 and then 1 lead back to 0, and
                     // the question ends without calling answer.
                     if (next == m_answering) {
                       m_pending = false;
                       return;
                     }
                     Ask(next, answer);
                   });
}

TScreenSaverCheck::TScreenSaverCheck(QObject* owner, std::unique_ptr<TScreenSaverProbe> probe)
    : QObject(owner), m_probe(std::move(probe)), m_timer(new QTimer(this)) {
  connect(m_timer, &QTimer::timeout, this, &TScreenSaverCheck::Poll);
  UpdateTimer();
}

TScreenSaverCheck::~TScreenSaverCheck() {
  m_enabled = false;
  UpdateTimer();
}

void TScreenSaverCheck::SetEnabled(bool enabled) {
  if (m_enabled == enabled)
    return;
  m_enabled = enabled;
  UpdateTimer();
}

void TScreenSaverCheck::SetDispatchInterval(unsigned interval) {
  if (m_dispatchInterval == interval)
    return;
  m_dispatchInterval = interval;
  UpdateTimer();
}

void TScreenSaverCheck::UpdateTimer() {
  m_timer->stop();
  if (m_dispatchInterval != 0 && m_enabled)
    m_timer->start(static_cast<int>(std::min<unsigned>(m_dispatchInterval, INT_MAX)));
}

void TScreenSaverCheck::Poll() {
  m_probe->Query([this](bool active) { TakeAnswer(active); });
}

void TScreenSaverCheck::TakeAnswer(bool active) {
  // An answer that comes back after polling stopped is no longer wanted.
  if (!m_timer->isActive() || active == m_running)
    return;
  m_running = active;
  if (OnChanged)
    OnChanged();
}
