/*
 * Tests TScreenSaverCheck, which polls a TScreenSaverProbe on a timer and calls OnChanged when the
 * screen saver starts or ends, and TDBusScreenSaverProbe, which asks a screen-saver service over
 * D-Bus. The timer tests use FakeProbe, which answers at once from a bool the test sets. The bus
 * tests start a private dbus-daemon once per suite and register FakeScreenSaver on it as the
 * service. Query returns whether a question was sent, and the answer comes through its callback.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTimer>

#include <optional>

#include "shell/help/ScreenSaverCheck.h"

namespace {

// Waits for Condition on the event loop, at most five seconds.
template <typename Condition> bool WaitFor(Condition condition) {
  QDeadlineTimer deadline(5000);
  // Answers to D-Bus calls and timer ticks arrive as events, so the loop must process them while
  // it waits.
  while (!condition() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return condition();
}

// A screen saver whose state the test sets; it answers at once.
struct FakeProbe : TScreenSaverProbe {
  // Points at the test's own variable, so the test can change the answer between queries.
  bool* Active;
  int* Queries;
  FakeProbe(bool* active, int* queries) : Active(active), Queries(queries) {}
  // Counts every query and answers before returning, so the check sees the state on every tick.
  bool Query(std::function<void(bool)> answer) override {
    ++*Queries;
    answer(*Active);
    return true;
  }
};

} // namespace

TEST(ScreenSaverCheck, StartAndEndGiveExactlyTwoChanges) {
  bool active = false;
  int queries = 0;
  TScreenSaverCheck check(nullptr, std::make_unique<FakeProbe>(&active, &queries));
  EXPECT_TRUE(check.Enabled());
  // The defaults are: enabled, a 1000 ms interval, and polling already on.
  EXPECT_EQ(check.DispatchInterval(), 1000u);
  EXPECT_TRUE(check.Polling());
  std::vector<bool> seen;
  check.OnChanged = [&] { seen.push_back(check.Running()); };
  // A 1 ms interval makes queries come quickly enough for the waits below.
  check.SetDispatchInterval(1);

  // Three quiet queries while the screen saver is inactive must report nothing.
  ASSERT_TRUE(WaitFor([&] { return queries >= 3; }));
  active = true;
  ASSERT_TRUE(WaitFor([&] { return check.Running(); }));
  const int atStart = queries;
  // Three more queries while it is active must not repeat the report.
  ASSERT_TRUE(WaitFor([&] { return queries >= atStart + 3; }));
  active = false;
  ASSERT_TRUE(WaitFor([&] { return !check.Running(); }));
  const int atEnd = queries;
  ASSERT_TRUE(WaitFor([&] { return queries >= atEnd + 3; }));
  // Only the start and the end reported a change, each time with Running already updated.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(ScreenSaverCheck, PollingFollowsEnabledAndInterval) {
  bool active = false;
  int queries = 0;
  TScreenSaverCheck check(nullptr, std::make_unique<FakeProbe>(&active, &queries));
  // An interval of 0 stops polling.
  check.SetDispatchInterval(0);
  EXPECT_FALSE(check.Polling());
  check.SetDispatchInterval(60000);
  EXPECT_TRUE(check.Polling());

  // The same value again must not restart the period.
  QTimer* timer = check.findChild<QTimer*>();
  // The check's own polling timer, found as its child.
  ASSERT_NE(timer, nullptr);
  const int first = timer->remainingTime();
  // Waits until a few milliseconds have passed, so a restarted period would show as a remaining
  // time that had grown back.
  ASSERT_TRUE(WaitFor([&] { return timer->remainingTime() < first - 5; }));
  const int before = timer->remainingTime();
  check.SetEnabled(true);
  check.SetDispatchInterval(60000);
  // Neither the same enabled state nor the same interval may restart the timer.
  EXPECT_LE(timer->remainingTime(), before);

  check.SetEnabled(false);
  EXPECT_FALSE(check.Polling());
  check.SetEnabled(true);
  EXPECT_TRUE(check.Polling());
}

TEST(ScreenSaverCheck, WithoutASessionBusNobodyIsAsked) {
  // No bus listens at this path, so the connection fails.
  const QDBusConnection none = QDBusConnection::connectToBus("unix:path=/nonexistent/azarod-bus", "azarod-no-bus");
  ASSERT_FALSE(none.isConnected());
  TDBusScreenSaverProbe probe(none);
  // Without a bus, Query returns false and never calls the callback.
  EXPECT_FALSE(probe.Query([](bool) { ADD_FAILURE() << "no answer without a bus"; }));
  QDBusConnection::disconnectFromBus("azarod-no-bus");
}

namespace {

// The screen-saver service of a desktop, on a private bus.
class FakeScreenSaver : public QDBusVirtualObject {
public:
  // The value that the next GetActive reply carries.
  bool Active = false;
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    // Only GetActive is handled; returning false leaves any other call to the connection as
    // unhandled.
    if (message.member() != "GetActive")
      return false;
    connection.send(message.createReply(Active));
    return true;
  }
};

// A bus daemon of the test's own, so that no desktop session is needed or touched.
class ScreenSaverCheckOnBus : public testing::Test {
protected:
  static void SetUpTestSuite() {
    Daemon = new QProcess;
    // With "--print-address=1" the daemon writes its address as the first line of its output, and
    // with "--nofork" it stays this child process.
    Daemon->start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    // If the daemon fails to start, Address stays empty and SetUp fails every test of the suite.
    if (Daemon->waitForStarted(5000) && WaitFor([] { return Daemon->canReadLine(); }))
      Address = QString::fromUtf8(Daemon->readLine()).trimmed();
  }
  static void TearDownTestSuite() {
    // The daemon runs until it is killed.
    Daemon->kill();
    Daemon->waitForFinished(5000);
    delete Daemon;
  }
  void SetUp() override {
    ASSERT_FALSE(Address.isEmpty()) << "dbus-daemon did not start";
  }

  static inline QProcess* Daemon = nullptr;
  static inline QString Address;
};

} // namespace

TEST_F(ScreenSaverCheckOnBus, ProbeAsksTheFreedesktopOrTheGnomeService) {
  struct Case { const char* name; const char* path; };
  const Case cases[] = {{"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
                        {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"}};
  QDBusConnection client = QDBusConnection::connectToBus(Address, "azarod-client");
  TDBusScreenSaverProbe probe(client);
  QDBusConnection service = QDBusConnection::connectToBus(Address, "azarod-service");
  FakeScreenSaver saver;
  // The second service answers after the first fails, and the first again after the second is gone.
  for (const Case& c : {cases[0], cases[1], cases[0]}) {
    // The services are tried in the order freedesktop, GNOME, freedesktop, each only while the
    // previous one is gone. The probe must therefore find whichever service is present, including
    // the first again after the second has gone.
    ASSERT_TRUE(service.registerVirtualObject(c.path, &saver));
    ASSERT_TRUE(service.registerService(c.name));
    for (bool state : {true, false}) {
      saver.Active = state;
      std::optional<bool> answer;
      // Each state is asked for separately, so an answer from the wrong service or a stale answer
      // would fail.
      ASSERT_TRUE(probe.Query([&](bool active) { answer = active; }));
      ASSERT_TRUE(WaitFor([&] { return answer.has_value(); })) << c.name;
      EXPECT_EQ(*answer, state) << c.name;
    }
    // Both the name and the object go, so only the next case's service is left on the bus.
    service.unregisterService(c.name);
    service.unregisterObject(c.path);
  }
  QDBusConnection::disconnectFromBus("azarod-service");
  QDBusConnection::disconnectFromBus("azarod-client");
}

TEST_F(ScreenSaverCheckOnBus, CheckNoticesTheScreenSaverStarting) {
  QDBusConnection service = QDBusConnection::connectToBus(Address, "azarod-saver");
  FakeScreenSaver saver;
  ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/ScreenSaver", &saver));
  ASSERT_TRUE(service.registerService("org.freedesktop.ScreenSaver"));
  {
    // The check lives in its own block so it is destroyed before its watcher connection is
    // disconnected below.
    TScreenSaverCheck check(nullptr, std::make_unique<TDBusScreenSaverProbe>(
                                         QDBusConnection::connectToBus(Address, "azarod-watcher")));
    int changes = 0;
    check.OnChanged = [&] { ++changes; };
    // The interval is 5 ms, so polling begins quickly and the state change set just below is soon
    // seen.
    check.SetDispatchInterval(5);
    saver.Active = true;
    ASSERT_TRUE(WaitFor([&] { return check.Running(); }));
    // The single start reports exactly one change.
    EXPECT_EQ(changes, 1);
  }
  QDBusConnection::disconnectFromBus("azarod-watcher");
  service.unregisterObject("/org/freedesktop/ScreenSaver");
  QDBusConnection::disconnectFromBus("azarod-saver");
}
