/*
 * Exercises the Qt platform layer through TSeamRecorder, which records opened URLs, message boxes
 * and trashed files in place of the real system calls. The tests cover opening paths and URLs,
 * moving files to the recycle bin, guarded focus, and form placement saved in the registry under a
 * resolution prefix. They also cover keeping a box on the screen, starting a program with only the
 * standard streams, and file drops. Each TSeamRecorder is scoped to its test.
 */
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Registry.h"
#include "platform/qt/FileDrop.h"
#include "platform/qt/FormPlacement.h"
#include "platform/qt/SeamRecorder.h"
#include "platform/qt/Seams.h"
#include "platform/qt/ShellUtils.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QtCore/qtestsupport_core.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A window class named as the FTP window's, so value names can be checked.
class TFtpDialog : public QMainWindow {
  Q_OBJECT
};

// The registry key under HKEY_CURRENT_USER where the placement values are written and read back.
const std::string PlacementKey = "Software\\Brelix\\DIR Azarod\\FTP";

} // namespace

TEST(Shell, ShellOpenTurnsPathsIntoFileUrlsAndKeepsUrls) {
  TSeamRecorder seams;
  ShellOpen("https://example.com/a?b=c d");
  ShellOpen("/tmp/a b.php");
  ShellOpen("mailto:support@example.com");
  // A bare name is taken as a file relative to the current directory, and is opened as a file URL
  // built from its absolute path.
  ShellOpen("name.php");
  ASSERT_EQ(seams.OpenedUrls.size(), 4u);
  EXPECT_EQ(seams.OpenedUrls[0].scheme(), "https");
  EXPECT_EQ(seams.OpenedUrls[1], QUrl::fromLocalFile("/tmp/a b.php"));
  EXPECT_EQ(seams.OpenedUrls[2].scheme(), "mailto");
  EXPECT_EQ(seams.OpenedUrls[3], QUrl::fromLocalFile(QDir::current().absoluteFilePath("name.php")));
}

TEST(Shell, DeleteToRecycleBinAsksOnlyWhenToldAndReportsEveryFile) {
  const QString dir = QString::fromStdString(testsupport::MakeScratchDir("trash"));
  const QString a = dir + "/a.php", b = dir + "/b.php";
  ASSERT_TRUE(WriteStringToFile(a.toStdString(), "a"));
  ASSERT_TRUE(WriteStringToFile(b.toStdString(), "b"));

  TSeamRecorder seams;
  // An empty list deletes nothing and reports false before any question is asked.
  EXPECT_FALSE(DeleteFilesToRecycleBin({}, true));
  // The scripted answer IDNO refuses the single confirmation, which names the count of both files;
  // nothing is trashed and false is returned.
  seams.MessageBoxAnswers = {IDNO};
  EXPECT_FALSE(DeleteToRecycleBin({a, b}, true));
  EXPECT_TRUE(seams.Trashed.empty());
  ASSERT_EQ(seams.MessageBoxes.size(), 1u);
  EXPECT_TRUE(seams.MessageBoxes[0].Text.contains("2 items"));

  // With ReallyTrash set the files are removed, so QFile::exists can check the result.
  seams.ReallyTrash = true;
  EXPECT_TRUE(DeleteFilesToRecycleBin({a, b}, false));
  EXPECT_EQ(seams.MessageBoxes.size(), 1u) << "no question without confirm";
  EXPECT_FALSE(QFile::exists(a));
  // A file that does not exist makes the whole call report false.
  EXPECT_FALSE(DeleteToRecycleBin({dir + "/missing.php"}, false));
}

TEST(Shell, SafeSetFocusIgnoresControlsThatCannotTakeIt) {
  SafeSetFocus(nullptr);
  QMainWindow window;
  auto* edit = new QLineEdit(&window);
  window.setCentralWidget(edit);
  // A null control, a hidden one and a disabled one are each ignored without taking focus.
  SafeSetFocus(edit); // hidden: nothing happens
  window.show();
  edit->setEnabled(false);
  SafeSetFocus(edit);
  EXPECT_FALSE(edit->hasFocus());
}

TEST(FormPlacement, ValueNamesPerResolutionAndRoundTrip) {
  TFtpDialog form;
  form.setGeometry(100, 50, 400, 300);
  QString prefix;
  // The prefix is made from the resolution passed in, and each value name joins that prefix, the
  // class name without its leading T, and the field name; State 0 is stored for a normal window.
  SaveFormPlacement(HKEY_CURRENT_USER, PlacementKey, &form, prefix, 0, QSize(1024, 768));
  EXPECT_EQ(prefix, "1024x768_");
  EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, PlacementKey, "1024x768_FtpDialog_Width", 0), 400);
  EXPECT_EQ(RegReadInteger(HKEY_CURRENT_USER, PlacementKey, "1024x768_FtpDialog_State", -1), 0);

  TFtpDialog restored;
  restored.resize(10, 10);
  // Going by this call and the next, the first flag restores the position and the second the size;
  // here only the size comes back.
  RestoreFormPlacement(HKEY_CURRENT_USER, PlacementKey, &restored, prefix, false, true, QSize(1024, 768));
  EXPECT_EQ(restored.size(), QSize(400, 300));
  EXPECT_FALSE(restored.testAttribute(Qt::WA_Moved)) << "without a position a dialog still opens over its parent";

  TFtpDialog other;
  other.resize(200, 100);
  RestoreFormPlacement(HKEY_CURRENT_USER, PlacementKey, &other, prefix, true, false, QSize(1280, 1024));
  // Nothing was saved under 1280x1024, so the 200x100 form is centred: (1280-200)/2 = 540 and
  // (1024-100)/2 = 462.
  EXPECT_EQ(other.pos(), QPoint(540, 462)) << "centred when nothing was saved for this resolution";

  EXPECT_THROW(
      {
        try {
          // Asking for neither position nor size is an error, raised as EPlatformError with this
          // exact text.
          RestoreFormPlacement(HKEY_CURRENT_USER, PlacementKey, &other, prefix, false, false);
        } catch (const EPlatformError& e) {
          EXPECT_STREQ(e.what(), "Empty RestoreFormPlacement function call");
          throw;
        }
      },
      EPlatformError);
}

TEST(Seams, APlacedBoxStaysWholeOnTheScreen) {
  const QRect screen(0, 0, 1600, 1000);
  const QSize box(300, 100);
  struct TCase {
    QPoint Wanted;
    QPoint Placed;
  } cases[] = {
      {{200, 300}, {200, 300}},   // fits where asked
      {{200, 950}, {200, 900}},   // below the bottom: raised
      {{1500, 300}, {1300, 300}}, // past the right edge: moved left
      {{-50, -20}, {0, 0}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(PlaceInside(c.Wanted, box, screen), c.Placed) << c.Wanted.x() << "," << c.Wanted.y();
  EXPECT_EQ(PlaceInside({10, 10}, QSize(2000, 1200), screen), QPoint(0, 0)) << "a box larger than the screen";
  // The fourth argument is a line the box's bottom must stay above: 930 - 100 = 830.
  EXPECT_EQ(PlaceInside({200, 950}, box, screen, 930), QPoint(200, 830)) << "raised above what it must not hide";
  EXPECT_EQ(PlaceInside({200, 300}, box, screen, 280), QPoint(200, 300)) << "not raised where it fits";
}

// A program started for the user runs in the folder asked for and gets only the editor's standard streams: a
// descriptor the editor holds open without close-on-exec (as the browser engine holds its helpers' sockets)
// stays behind, so that it closes when the editor ends.
TEST(Seams, AStartedProgramGetsOnlyTheStandardStreams) {
  const QString folder = QString::fromStdString(testsupport::MakeScratchDir("started"));
  int pipe[2];
  // O_CLOEXEC keeps the pipe's own ends out of the child, so only descriptor 100 is left
  // inheritable.
  ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
  constexpr int Inheritable = 100;
  // dup2 does not carry close-on-exec over to the new descriptor, so 100 would pass to a child
  // that StartProgram did not close.
  ASSERT_EQ(::dup2(pipe[1], Inheritable), Inheritable);
  // The answer is written to a temporary file and then renamed, so that the file appears whole and
  // the wait below never reads it half written.
  const QString script = "if [ -L /proc/$$/fd/100 ]; then echo kept; else echo closed; fi >answer.tmp\n"
                         "mv answer.tmp answer";
  // The descriptors are closed before the result is checked, so a failed assertion leaks none of
  // them.
  const bool started = StartProgram("/bin/sh", {"-c", script}, folder);
  ::close(Inheritable);
  ::close(pipe[0]);
  ::close(pipe[1]);
  ASSERT_TRUE(started);
  QFile answer(folder + "/answer");
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.exists(); }, 60000)) << "the program did not run in its folder";
  ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
  EXPECT_EQ(answer.readAll().trimmed().toStdString(), "closed");
  // A program that does not exist reports false.
  EXPECT_FALSE(StartProgram(folder + "/missing", {}, folder));
}

TEST(FileDrop, DroppedLocalFilesInOrder) {
  QMainWindow window;
  TFileDrop drop;
  int drops = 0;
  drop.OnDrop = [&](TFileDrop&) { ++drops; };
  drop.SetDropControl(&window);
  EXPECT_TRUE(window.acceptDrops());

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/a/3.php"), QUrl("https://example.com/x"), QUrl::fromLocalFile("/a/1.php"),
                QUrl::fromLocalFile("/b/2 two.php")});
  window.show();
  // URL data is accepted on drag enter before the drop itself is sent.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &event);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(drop.Files(), (QStringList{"/a/3.php", "/a/1.php", "/b/2 two.php"}));
  EXPECT_EQ(drop.FileCount(), 3);

  QMimeData text;
  text.setText("not a file");
  // A drop carrying only text is ignored, so OnDrop does not run again.
  QDropEvent ignored(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &ignored);
  EXPECT_EQ(drops, 1);

  // Clearing the control turns drop acceptance off on the window.
  drop.SetDropControl(nullptr);
  EXPECT_FALSE(window.acceptDrops());
}

#include "PlatformQtTest.moc"
