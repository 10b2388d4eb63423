/*
 * Tests the instance protocol's request framing and argument handling, then starts real processes
 * to check single-instance behaviour. Each Probe starts the instance_probe program at once. Every
 * later check reads the probe's standard output lines, such as "primary", "handed-over", "asking"
 * and "activated". Commands such as "answer" and "close" go to its standard input. The last test
 * starts the program itself and looks for its socket file.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "shell/startup/InstanceProtocol.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <csignal>
#include <memory>
#include <vector>

namespace {

// One start of the probe program, with its output gathered.
class Probe {
public:
  // The process starts in the constructor without waiting; callers then use WaitFor. When asks is
  // true, PROBE_ASKS=1 is set in the child's environment.
  explicit Probe(const QStringList& arguments, const QString& workingDirectory = QDir::currentPath(),
                 bool asks = false) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (asks)
      environment.insert("PROBE_ASKS", "1");
    Process.setProcessEnvironment(environment);
    Process.setWorkingDirectory(workingDirectory);
    Process.start(AZAROD_BIN_DIR "/instance_probe", arguments);
  }
  ~Probe() {
    // Standard input is closed first so a probe ending on end of input can quit on its own; it is
    // killed only after 5 s.
    if (Process.state() != QProcess::NotRunning) {
      Process.closeWriteChannel();
      if (!Process.waitForFinished(5000))
        Process.kill();
      Process.waitForFinished(5000);
    }
  }

  // Waits until the output holds one of the lines; false after a generous bound.
  bool WaitFor(const QStringList& anyOf) {
    QElapsedTimer timer;
    timer.start();
    auto seen = [&] {
      const QStringList lines = Lines();
      for (const QString& line : anyOf)
        if (lines.contains(line))
          return true;
      return false;
    };
    while (!seen()) {
      // Gives up after 20 s, or once the process has ended with nothing left to read; the last
      // call to seen() still counts lines that arrived just before the exit.
      if (timer.elapsed() > 20000 || (Process.state() == QProcess::NotRunning && !Process.bytesAvailable()))
        return seen();
      // Waits at most 200 ms, so the time bound and the process state are checked again even when
      // no output comes.
      Process.waitForReadyRead(200);
    }
    return true;
  }
  bool WaitFor(const QString& line) { return WaitFor(QStringList{line}); }

  QStringList Lines() {
    // readAllStandardOutput drains the channel, so output piles up in Output. The whole buffer is
    // split again on each call, so a line once seen stays in every later result.
    Output += Process.readAllStandardOutput();
    return QString::fromUtf8(Output).split('\n', Qt::SkipEmptyParts);
  }

  // True only if the process ends within 20 s with exit code 0; a time-out or a nonzero code gives
  // false.
  bool Finish() { return Process.waitForFinished(20000) && Process.exitCode() == 0; }

  QProcess Process;
  QByteArray Output;
};

QString ScratchDir(const char* label) {
  return QString::fromStdString(testsupport::MakeScratchDir(label));
}

} // namespace

TEST(InstanceProtocol, RequestsSurviveTheFrame) {
  const std::vector<TInstanceRequest> cases = {
      {"/home/u", "", {}},
      {"/home/u", "token-1", {"/home/u/a.php"}},
      {"/x", "", {QString::fromUtf8("/x/\xE6\x97\xA5\xE6\x9C\xAC.php"), "-sleep"}},
      {"/x", "", {"/x/line\r\nbreak.php", "/x/cr\r.php"}}, // legal names that a CR LF list would break
  };
  // All frames are joined into one stream, so each decode must take exactly one frame off its
  // front; the stream must be empty at the end.
  QByteArray stream;
  for (const TInstanceRequest& request : cases)
    stream += EncodeInstanceRequest(request);
  for (const TInstanceRequest& request : cases) {
    // Starts as true so the test sees that a successful decode clears it.
    bool invalid = true;
    const auto decoded = DecodeInstanceRequest(stream, invalid);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_FALSE(invalid);
    EXPECT_EQ(*decoded, request);
  }
  EXPECT_TRUE(stream.isEmpty());
}

TEST(InstanceProtocol, RejectsPartialForeignAndHugeFrames) {
  QByteArray frame = EncodeInstanceRequest({"/", "", {"/a"}});
  QByteArray partial = frame.left(frame.size() - 1);
  bool invalid = true;
  EXPECT_FALSE(DecodeInstanceRequest(partial, invalid).has_value());
  EXPECT_FALSE(invalid) << "an incomplete frame waits for more";

  QByteArray foreign = frame;
  foreign[4] = 'X'; // the magic
  EXPECT_FALSE(DecodeInstanceRequest(foreign, invalid).has_value());
  EXPECT_TRUE(invalid);

  // Only four bytes are present, yet this must be reported invalid at once, unlike the partial
  // frame above, which waits for more.
  QByteArray huge("\x7F\xFF\xFF\xFF", 4);
  EXPECT_FALSE(DecodeInstanceRequest(huge, invalid).has_value());
  EXPECT_TRUE(invalid);
}

TEST(InstanceProtocol, FileArgumentsBecomeAbsoluteSwitchesStay) {
  // "../b/c.php" resolves against the directory to "/home/u/b/c.php"; both switch forms and the
  // path that is already absolute pass through unchanged.
  EXPECT_EQ(MakeArgumentsAbsolute({"a.php", "../b/c.php", "-sleep", "/abs/d.php", "/sleep"}, "/home/u/work"),
            (QStringList{"/home/u/work/a.php", "/home/u/b/c.php", "-sleep", "/abs/d.php", "/sleep"}));
}

// The running copy asks about the handed-over file in a dialog of its own event loop, as the window does about
// a file already open. The later start ends without waiting for the answer, and whatever became of it, the
// running copy goes on once the question is answered.
TEST(SingleInstance, SecondStartEndsAtOnceWhileTheRunningCopyAsksAndTheCopyLivesOn) {
  const QString here = ScratchDir("first");
  const QString there = ScratchDir("second");
  ASSERT_TRUE(WriteStringToFile((there + "/b.php").toStdString(), "<?php"));

  // Only this probe asks, so the handed-over file raises a question in the running copy.
  Probe primary({}, here, true);
  ASSERT_TRUE(primary.WaitFor("primary"));
  Probe second({"b.php"}, there);
  // Waiting for "asking" ensures the question is open before the later start's end is checked.
  ASSERT_TRUE(primary.WaitFor("asking"));
  if (!second.Finish()) {
    ADD_FAILURE() << "the later start waits for the answer";
    second.Process.kill(); // as a user or a time-out ends it
    second.Process.waitForFinished(5000);
  }
  EXPECT_EQ(second.Lines(), QStringList{"handed-over"});

  // The answer goes to the running copy's standard input, after the later start has ended.
  primary.Process.write("answer\n");
  ASSERT_TRUE(primary.WaitFor("open " + there + "/b.php")) << primary.Output.toStdString();
  ASSERT_TRUE(primary.WaitFor("activated"));
  primary.Process.write("close\n");
  EXPECT_TRUE(primary.WaitFor("closed")) << "the running copy ended after the answer: exit status "
                                         << primary.Process.exitStatus();
}

TEST(SingleInstance, StartWithoutArgumentsOnlyRaisesTheRunningWindow) {
  Probe primary({});
  ASSERT_TRUE(primary.WaitFor("primary"));
  Probe second({});
  ASSERT_TRUE(second.Finish());
  ASSERT_TRUE(primary.WaitFor("activated"));
  // No "open " line means nothing was handed over beyond the request to activate.
  EXPECT_FALSE(primary.Lines().join('\n').contains("open "));
}

TEST(SingleInstance, ClosingOrKilledInstanceLetsTheNextStartRun) {
  {
    Probe closing({});
    ASSERT_TRUE(closing.WaitFor("primary"));
    closing.Process.write("close\n");
    ASSERT_TRUE(closing.WaitFor("closed"));
    Probe next({});
    EXPECT_TRUE(next.WaitFor("primary"));
  }
  Probe killed({});
  ASSERT_TRUE(killed.WaitFor("primary"));
  ::kill(static_cast<pid_t>(killed.Process.processId()), SIGKILL);
  killed.Process.waitForFinished(5000);
  Probe next({}); // the socket and lock file of the killed copy are still there
  EXPECT_TRUE(next.WaitFor("primary"));
}

TEST(SingleInstance, FiveSimultaneousStartsGiveExactlyOneRunningCopy) {
  std::vector<std::unique_ptr<Probe>> probes;
  // All five are started before any is waited on, so they race for the single running copy.
  for (int i = 0; i < 5; ++i)
    probes.push_back(std::make_unique<Probe>(QStringList{}));
  int primaries = 0, handedOver = 0;
  for (auto& probe : probes) {
    // The result is ignored; the counts below rest on the lines each probe printed.
    probe->WaitFor(QStringList{"primary", "handed-over"});
    const QStringList lines = probe->Lines();
    primaries += lines.contains("primary");
    handedOver += lines.contains("handed-over");
  }
  EXPECT_EQ(primaries, 1);
  EXPECT_EQ(handedOver, 4);
}

TEST(SingleInstance, TheProgramHandsAFileToItsRunningCopy) {
  const QString here = ScratchDir("program-a");
  const QString there = ScratchDir("program-b");
  ASSERT_TRUE(WriteStringToFile((here + "/a.php").toStdString(), "<?php"));
  ASSERT_TRUE(WriteStringToFile((there + "/b.php").toStdString(), "<?php"));
  QProcess first;
  first.setWorkingDirectory(here);
  first.start(AZAROD_BIN_DIR "/azarod", {"a.php"});
  ASSERT_TRUE(first.waitForStarted());
  // The running copy's socket appears once it listens.
  const QString folder = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + "/azarod";
  QElapsedTimer timer;
  timer.start();
  // Polls for up to 20 s. waitForFinished(100) serves as a sleep that also returns early if the
  // first copy exits.
  while (QDir(folder).entryList({"instance-*.sock"}, QDir::System).isEmpty() && timer.elapsed() < 20000)
    first.waitForFinished(100);
  QProcess second;
  second.setWorkingDirectory(there);
  second.start(AZAROD_BIN_DIR "/azarod", {"b.php"});
  EXPECT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitCode(), 0);
  // The first copy still runs, so the later start handed its file over instead of taking its
  // place.
  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished(5000);
}
