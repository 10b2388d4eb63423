// The chunk-reporting console runner and its standard input.
#include "run/console/ConsoleChunkRunner.h"
#include "tests/run/ConsoleRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace {

const QString Normal = QStringLiteral("Status:Normal Thread Termination");

// Checks that output arriving in two separate reads gives exactly two OnLine chunks, with the CR
// LF and the bare newlines kept inside the chunks rather than split into lines.
TEST(ConIOModTest, ReportsEachReadWholeWithoutHoldingBack) {
  TGUI2ConsoleMod console;
  TConsoleRecorder recorder(console);
  // The child writes its second part only when told to, so the two parts are two reads.
  console.OnLine = [&](TCustomGUI2Console&, const QByteArray& chunk) {
    recorder.Events << "Line:" + QString::fromUtf8(chunk).replace('\r', "\\r").replace('\n', "\\n");
    console.WriteLine("go");
  };
  SetShellCommand(console, "printf 'a\\r\\nb'; read go; printf '\\n\\nc'");
  console.Start();
  ASSERT_TRUE(recorder.WaitForDone());
  EXPECT_THAT(recorder.Events, ElementsAre("Start", "Line:a\\r\\nb", "Line:\\n\\nc", "PreTerminate", Normal, "Done"));
}

// Checks that 100000 bytes arrive complete and in order when no chunk may exceed the 256-byte
// buffer.
TEST(ConIOModTest, SplitsLargeOutputIntoReadsOfTheBufferSize) {
  TGUI2ConsoleMod console;
  TConsoleRecorder recorder(console);
  QByteArray output;
  int largestRead = 0;
  console.OnLine = [&](TCustomGUI2Console&, const QByteArray& chunk) {
    output += chunk;
    largestRead = std::max(largestRead, int(chunk.size()));
  };
  console.SetBufferSize(TBufferSize::bs256);
  SetShellCommand(console, "head -c 100000 /dev/zero | tr '\\0' x");
  console.Start();
  ASSERT_TRUE(recorder.WaitForDone());
  EXPECT_EQ(output, QByteArray(100000, 'x'));
  EXPECT_LE(largestRead, 256);
}

// The expected "[one\r]" shows that WriteLine appends CR LF, and the shell's read strips only the
// LF.
TEST(ConIOModTest, WritesLinesToTheChildAndDropsWritesAfterTheRun) {
  TGUI2ConsoleMod console;
  TConsoleRecorder recorder(console);
  // Replaces the recorder's OnStart with one that records "Start" and then queues the second line
  // for the child.
  console.OnStart = [&](TCustomGUI2Console&, const QString&) {
    recorder.Events << "Start";
    console.WriteStdIn("two\n");
  };
  SetShellCommand(console, "read first; read second; echo \"[$first][$second]\"");
  console.Start();
  // Written before the child exists: kept until it does.
  console.WriteLine("one");
  ASSERT_TRUE(recorder.WaitForDone());
  EXPECT_THAT(recorder.Events, ElementsAre("Start", "Line:[one\\r][two]\\n", "PreTerminate", Normal, "Done"));
  // A write after Done must not start the child again.
  console.WriteLine("too late");
  EXPECT_FALSE(console.Running());
}

// The child never reads stdin because exec replaces the shell with sleep, so 4 MiB cannot all be
// taken. The run must still finish normally, with no Error event.
TEST(ConIOModTest, AWriteToAChildThatStoppedReadingDoesNotBlock) {
  TGUI2ConsoleMod console;
  TConsoleRecorder recorder(console);
  SetShellCommand(console, "exec sleep 0.3");
  console.Start();
  console.WriteStdIn(QByteArray(4 * 1024 * 1024, 'z'));
  ASSERT_TRUE(recorder.WaitForDone());
  EXPECT_THAT(recorder.Events, ElementsAre("Start", "PreTerminate", Normal, "Done"));
}

} // namespace
