// Ending a kept interpreter from the editor's side when its keeper does not do its part (stopped again and again by
// what it keeps, or stuck): a shell that ignores SIGTERM stands in for that keeper.
#include "run/gateway/KeptInterpreter.h"
#include "tests/run/RunTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace {

using runtest::IdsIn;
using runtest::ProcessEnded;
using runtest::ReadFile;
using runtest::WriteFile;

// With the event loop running, from which an end starts.
bool WaitFor(const std::function<bool()>& done) {
  QDeadlineTimer deadline(20000);
  while (!done()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// A link writes its id to <folder>/ids, starts the next in a session of its own (up to 300) and becomes a sleeper
// that ends by itself within a minute; so each link is the parent of the next. The keeper's stand-in ignores
// SIGTERM.
QProcess* StartKeeperThatDoesNotEnd(const QString& folder) {
  WriteFile(folder + "/link.sh", "echo $$ >> \"$2/ids\"\n"
                                 "[ \"$1\" -lt 300 ] && setsid /bin/sh \"$0\" $(($1 + 1)) \"$2\" &\n"
                                 "exec sleep 60\n");
  auto* keeper = new QProcess;
  keeper->start("/bin/sh", {"-c", "trap '' TERM; /bin/sh \"$0/link.sh\" 1 \"$0\" & while :; do sleep 1; done", folder});
  EXPECT_TRUE(keeper->waitForStarted(10000));
  return keeper;
}

std::size_t AliveIn(const QString& folder) {
  const std::vector<qint64> ids = IdsIn(folder + "/ids");
  return std::size_t(std::count_if(ids.begin(), ids.end(), [](qint64 id) { return !ProcessEnded(id); }));
}

// The editor ends all below such a keeper itself, a chain that grows on while it does included, then the keeper.
TEST(KeptInterpreterTest, TreeOfAKeeperThatDoesNotEndIsEndedFromTheEditor) {
  const QString folder = QString::fromStdString(testsupport::MakeScratchDir("kept"));
  QProcess* keeper = StartKeeperThatDoesNotEnd(folder);
  const qint64 keeperId = keeper->processId();
  ASSERT_TRUE(WaitFor([&] { return IdsIn(folder + "/ids").size() >= 100; }));

  EndKeptInterpreter(keeper);
  EXPECT_TRUE(WaitFor([&] { return ProcessEnded(keeperId); }));
  EXPECT_TRUE(WaitFor([&] { return AliveIn(folder) == 0; })) << AliveIn(folder) << " of "
                                                            << IdsIn(folder + "/ids").size();
}

// Ending such a keeper takes a while (it is given time to end by itself first), and the event loop runs on
// meanwhile: what was waiting on it is handled while the keeper and its tree are still there.
TEST(KeptInterpreterTest, EventLoopRunsOnWhileAKeeperIsEnded) {
  const QString folder = QString::fromStdString(testsupport::MakeScratchDir("kept"));
  QProcess* keeper = StartKeeperThatDoesNotEnd(folder);
  const qint64 keeperId = keeper->processId();
  ASSERT_TRUE(WaitFor([&] { return IdsIn(folder + "/ids").size() >= 100; }));
  bool handled = false;
  std::size_t aliveWhenHandled = 0;
  QTimer::singleShot(0, [&] {
    handled = true;
    aliveWhenHandled = AliveIn(folder) + (ProcessEnded(keeperId) ? 0 : 1);
  });

  EndKeptInterpreter(keeper);
  EXPECT_TRUE(WaitFor([&] { return handled; }));
  EXPECT_GT(aliveWhenHandled, 100u) << "handled only once the keeper's tree was ended";
  EXPECT_TRUE(WaitFor([&] { return ProcessEnded(keeperId) && AliveIn(folder) == 0; }));
}

} // namespace
