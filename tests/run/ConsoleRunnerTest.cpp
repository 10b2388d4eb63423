// The line-reporting console runner against real /bin/sh children.
#include "run/console/ConsoleRunner.h"
#include "tests/run/ConsoleRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <memory>

using testing::ElementsAre;

namespace {

// Status event expected from every run whose child started, whatever its exit code: the "exit 3"
// case below still expects it.
const QString Normal = QStringLiteral("Status:Normal Thread Termination");

// One shell script and the complete event list it must produce, from "Start" to "Done".
struct TSequenceCase {
  const char* Script;
  QStringList Expected;
};

// The cases show how line ends are handled. CR LF, a bare LF and a bare CR each end a line, and
// empty lines between them give no event: "two\r\n\n\r\n" yields only "Line:two". Output written
// to stderr is reported as lines just like stdout.
TEST(ConsoleIOTest, ReportsEachChildAsItsEventSequence) {
  const TSequenceCase cases[] = {
      {"exit 0", {"Start", "PreTerminate", Normal, "Done"}},
      {"printf 'a\\r\\nb'", {"Start", "Line:a", "Line:b", "PreTerminate", Normal, "Done"}},
      {"printf 'one\\ntwo\\r\\n\\n\\r\\nthree\\rfour\\n'",
       {"Start", "Line:one", "Line:two", "Line:three", "Line:four", "PreTerminate", Normal, "Done"}},
      // A line end split across two reads still makes one line.
      {"printf 'x\\r'; sleep 0.1; printf '\\ny\\n'", {"Start", "Line:x", "Line:y", "PreTerminate", Normal, "Done"}},
      {"echo out; echo err >&2; exit 3",
       {"Start", "Line:out", "Line:err", "PreTerminate", Normal, "Done"}},
  };
  // Each case gets a new console and recorder, so no events or state carry over from the case
  // before.
  for (const TSequenceCase& c : cases) {
    SCOPED_TRACE(c.Script);
    TGUI2Console console;
    // The recorder is built before Start so that it catches the "Start" event.
    TConsoleRecorder recorder(console);
    SetShellCommand(console, c.Script);
    console.Start();
    // An ASSERT here ends the whole test, not just this case, when a run has not finished within
    // the default 10 s.
    ASSERT_TRUE(recorder.WaitForDone());
    EXPECT_EQ(recorder.Events, c.Expected);
    EXPECT_FALSE(console.Running());
  }
}

// When the child cannot be created, the run reports only "Start", one error and "Done", with no
// line, "PreTerminate" or status events. The cases are a missing path, a name not found on the
// search path, a file with no execute permission, and a real program with a working folder that
// does not exist.
TEST(ConsoleIOTest, ReportsStartFailuresWithTheSystemErrorCode) {
  const QString folder = QString::fromStdString(testsupport::MakeScratchDir("console"));
  // The file is created empty by opening it for writing, which gives it no execute permission.
  QFile notExecutable(folder + "/plain");
  ASSERT_TRUE(notExecutable.open(QIODevice::WriteOnly));
  notExecutable.close();
  const struct {
    QString Program;
    QString HomeDirectory;
    QString Error;
  } cases[] = {
      {"/nonexistent/program", "", "Error:Error Creating Process  Error Code :2"},
      {"no-such-program-on-the-path", "", "Error:Error Creating Process  Error Code :2"},
      {notExecutable.fileName(), "", "Error:Error Creating Process  Error Code :13"},
      {"/bin/sh", folder + "/missing", "Error:Error Creating Process  Error Code :2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Program.toStdString());
    TGUI2Console console;
    TConsoleRecorder recorder(console);
    // The program is set directly here, not through SetShellCommand, so the failure concerns this
    // name alone.
    console.SetApplication(c.Program);
    console.SetHomeDirectory(c.HomeDirectory);
    console.Start();
    ASSERT_TRUE(recorder.WaitForDone());
    EXPECT_THAT(recorder.Events, ElementsAre("Start", c.Error, "Done"));
  }
}

// The refusal is recorded before the first run's "Start", so that event reaches the recorder
// later, through the event loop. The run that was already going finishes unchanged.
TEST(ConsoleIOTest, SecondStartDuringARunIsRefusedAndLeavesTheRunAlone) {
  TGUI2Console console;
  TConsoleRecorder recorder(console);
  SetShellCommand(console, "echo once");
  console.Start();
  console.Start();
  ASSERT_TRUE(recorder.WaitForDone());
  EXPECT_THAT(recorder.Events, ElementsAre("Error:Process Already Running", "Start", "Line:once", "PreTerminate",
                                           Normal, "Done"));
  // The run is over: a new one may start.
  recorder.Events.clear();
  // Reset together with Events, so the second wait and its checks concern only the second run.
  recorder.DoneCount = 0;
  console.Start();
  ASSERT_TRUE(recorder.WaitForDone());
  // Index 0 holds "Start". value() gives an empty string for a short list, so too few events fail
  // the check instead of crashing.
  EXPECT_EQ(recorder.Events.value(1), "Line:once");
}

// The child prints one line and then stays silent. With auto-terminate on, the silence ends the
// run and OnTimeOut is never called. With it off, OnTimeOut is asked each time the delay passes
// and decides when to kill.
TEST(ConsoleIOTest, SilenceEndsTheRunThroughAutoTerminateOrTimeOutKill) {
  for (const bool autoTerminate : {true, false}) {
    SCOPED_TRACE(autoTerminate);
    TGUI2Console console;
    TConsoleRecorder recorder(console);
    int timeOuts = 0;
    // kill becomes true only on the second call: the first time-out leaves the child running and
    // the second ends it, after about two seconds of silence.
    console.OnTimeOut = [&](TCustomGUI2Console&, bool& kill) { kill = ++timeOuts == 2; };
    SetShellCommand(console, "echo first; exec sleep 30");
    console.SetAutoTerminate(autoTerminate);
    // Long enough for the shell to start and echo on a loaded machine, short against the sleep.
    console.SetTimeOutDelay(1000);
    console.Start();
    // The wait gives up well before the sleep ends: the run is over because the silence ended it.
    ASSERT_TRUE(recorder.WaitForDone(20000));
    EXPECT_THAT(recorder.Events, ElementsAre("Start", "Line:first", "PreTerminate", Normal, "Done"));
    EXPECT_EQ(timeOuts, autoTerminate ? 0 : 2);
  }
}

// The output stops at "login> " with no line end. After 20 ms of silence OnPrompt receives that
// partial line. The handler then stops the run, which still reports "PreTerminate", the normal
// status and "Done".
TEST(ConsoleIOTest, OutputEndingInThePromptIsOfferedAfterSilence) {
  TGUI2Console console;
  TConsoleRecorder recorder(console);
  console.SetPrompt("login> ");
  console.SetTimeOutDelay(20);
  console.OnPrompt = [&](TCustomGUI2Console& sender, const QByteArray& line) {
    recorder.Events << "Prompt:" + QString::fromUtf8(line);
    sender.Stop();
  };
  SetShellCommand(console, "echo welcome; printf 'login> '; exec sleep 30");
  console.Start();
  ASSERT_TRUE(recorder.WaitForDone());
  // The unfinished prompt line is still reported as a line when the run ends.
  EXPECT_THAT(recorder.Events, ElementsAre("Start", "Line:welcome", "Prompt:login> ", "Line:login> ",
                                           "PreTerminate", Normal, "Done"));
}

// "b" comes from the same printf as "a", yet it never becomes an event, because Stop is called
// from inside the handler for "a".
TEST(ConsoleIOTest, StopEndsTheRunAndDropsLaterOutput) {
  TGUI2Console console;
  TConsoleRecorder recorder(console);
  // This handler is set after the recorder is built and does the line recording itself, adding the
  // "Line:" prefix.
  console.OnLine = [&](TCustomGUI2Console& sender, const QByteArray& line) {
    recorder.Events << "Line:" + QString::fromUtf8(line);
    sender.Stop();
  };
  SetShellCommand(console, "printf 'a\\nb\\n'; exec sleep 30");
  console.Start();
  ASSERT_TRUE(recorder.WaitForDone());
  EXPECT_THAT(recorder.Events, ElementsAre("Start", "Line:a", "PreTerminate", Normal, "Done"));
}

// "${HOME:-none}" printing "none" shows that HOME is absent or empty in the child. The value "a=b
// c" shows that only the first "=" splits the name from the value and that the space survives. pwd
// shows the working folder.
TEST(ConsoleIOTest, PassesEnvironmentAndWorkingFolderAndWritesTheLog) {
  const QString folder = QString::fromStdString(testsupport::MakeScratchDir("console"));
  TGUI2Console console;
  TConsoleRecorder recorder(console);
  SetShellCommand(console, "echo \"$GREETING|${HOME:-none}\"; pwd; printf tail");
  console.SetEnvironment({"GREETING=a=b c"});
  console.SetHomeDirectory(folder);
  console.SetLogFile(folder + "/console.log");
  console.Start();
  ASSERT_TRUE(recorder.WaitForDone());
  EXPECT_THAT(recorder.Events, ElementsAre("Start", "Line:a=b c|none", "Line:" + folder, "Line:tail",
                                           "PreTerminate", Normal, "Done"));
  // The script is placed in double quotes, and its own quotes are escaped with backslashes.
  EXPECT_EQ(recorder.CommandLine, "/bin/sh -c \"echo \\\"$GREETING|${HOME:-none}\\\"; pwd; printf tail\"");
  QFile log(folder + "/console.log");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // Every reported line goes into the log followed by CR LF, including "tail", which the child
  // wrote with no line end.
  EXPECT_EQ(log.readAll(), "a=b c|none\r\n" + folder.toUtf8() + "\r\ntail\r\n");
}

// The console is freed from inside its own OnLine handler. After that nothing more may be
// reported: no second line and no "Done".
TEST(ConsoleIOTest, FreeingTheConsoleInsideAHandlerEndsEverything) {
  auto console = std::make_unique<TGUI2Console>();
  QStringList events;
  console->OnLine = [&](TCustomGUI2Console&, const QByteArray& line) {
    events << QString::fromUtf8(line);
    console.reset();
  };
  console->OnDone = [&](TCustomGUI2Console&) { events << "Done"; };
  SetShellCommand(*console, "printf 'a\\nb\\n'; exec sleep 30");
  console->Start();
  QElapsedTimer clock;
  clock.start();
  // The loop ends as soon as the handler has reset the pointer, or after 10 s.
  while (console && clock.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // These extra rounds let any event still queued for the freed console arrive. It must not be
  // delivered.
  for (int i = 0; i < 10; ++i)
    QCoreApplication::processEvents();
  EXPECT_THAT(events, ElementsAre("a"));
}

// The default is 50 ms, and set values are clamped to the range 10 to 10000.
TEST(ConsoleIOTest, KeepsTimeOutDelayInRange) {
  TGUI2Console console;
  EXPECT_EQ(console.TimeOutDelay(), 50);
  console.SetTimeOutDelay(1);
  EXPECT_EQ(console.TimeOutDelay(), 10);
  console.SetTimeOutDelay(20000);
  EXPECT_EQ(console.TimeOutDelay(), 10000);
}

} // namespace
