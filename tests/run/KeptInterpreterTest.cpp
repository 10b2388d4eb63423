// Ending a kept interpreter from the editor's side when its keeper does not do its part (stopped again and again by
// what it keeps, or stuck): a shell that ignores SIGTERM stands in for that keeper.
#include "run/gateway/KeptInterpreter.h"
#include "tests/run/RunTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using runtest::IdsIn;
using runtest::ProcessEnded;
using runtest::ReadFile;
using runtest::WriteFile;

bool WaitFor(const std::function<bool()>& done) {
  QDeadlineTimer deadline(20000);
  while (!done()) {
    if (deadline.hasExpired())
      return false;
    QThread::msleep(10);
  }
  return true;
}

// The editor ends all below such a keeper itself, a chain that grows on while it does included, then the keeper.
TEST(KeptInterpreterTest, TreeOfAKeeperThatDoesNotEndIsEndedFromTheEditor) {
  const QString folder = QString::fromStdString(testsupport::MakeScratchDir("kept"));
  // A link writes its id to <folder>/ids, starts the next in a session of its own (up to 300) and becomes a
  // sleeper that ends by itself within a minute; so each link is the parent of the next.
  WriteFile(folder + "/link.sh", "echo $$ >> \"$2/ids\"\n"
                                 "[ \"$1\" -lt 300 ] && setsid /bin/sh \"$0\" $(($1 + 1)) \"$2\" &\n"
                                 "exec sleep 60\n");
  QProcess keeper;
  keeper.start("/bin/sh", {"-c", "trap '' TERM; /bin/sh \"$0/link.sh\" 1 \"$0\" & while :; do sleep 1; done", folder});
  ASSERT_TRUE(keeper.waitForStarted(10000));
  ASSERT_TRUE(WaitFor([&] { return IdsIn(folder + "/ids").size() >= 100; }));

  EndKeptInterpreter(keeper);
  EXPECT_EQ(keeper.state(), QProcess::NotRunning);
  const auto alive = [&] {
    const std::vector<qint64> ids = IdsIn(folder + "/ids");
    return std::count_if(ids.begin(), ids.end(), [](qint64 id) { return !ProcessEnded(id); });
  };
  EXPECT_TRUE(WaitFor([&] { return alive() == 0; })) << alive() << " of " << IdsIn(folder + "/ids").size();
}

} // namespace
