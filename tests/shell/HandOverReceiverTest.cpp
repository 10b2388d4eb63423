/*
 * Checks THandOverReceiver, which gets a later start's files from TSingleInstance and opens them
 * through OnOpenFiles. While a modal dialog is up, the files are held, and they are released once
 * the last modal dialog closes or is deleted. After WindowClosing, nothing opens and the files are
 * kept for TakeUnopened instead. OpenInNewWindow is checked through TSeamRecorder, which records
 * the programs it starts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QWidget>

#include "platform/qt/SeamRecorder.h"
#include "shell/startup/HandOverReceiver.h"
#include "shell/startup/SingleInstance.h"

namespace {

// Runs the event loop in 10 ms slices and then tests the condition once more, so a condition met
// right at the deadline still counts.
template <typename Condition> bool WaitFor(Condition condition, int boundMs = 5000) {
  QDeadlineTimer deadline(boundMs);
  while (!condition() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return condition();
}

// Everything already posted is handled, the receiver's follow-ups included.
void Drain() {
  // Each round can post further events, so a single pass could leave the receiver's own follow-ups
  // queued.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

class HandOverReceiver : public testing::Test {
protected:
  void SetUp() override {
    Window.show();
    Receiver.OnOpenFiles = [this](const QStringList& files) { Opened << files; };
    Receiver.SetReady();
  }

  // A later start's request, as the instance hands it on.
  void HandOver(const QStringList& files) {
    TInstanceRequest request;
    request.Arguments = files;
    // OnRequest is called directly, so no socket is used; that is why the instance's socket name
    // never matters.
    Instance.OnRequest(request);
  }

  static void ShowModal(QDialog& dialog) {
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == &dialog; }));
  }

  QWidget Window;
  TSingleInstance Instance{QStringLiteral("unused-socket")};
  // Receiver is declared after Window and Instance because it takes both in its initializer, and
  // members are built in declaration order.
  THandOverReceiver Receiver{&Window, Instance};
  QStringList Opened;
};

} // namespace

TEST_F(HandOverReceiver, FilesOpenAtOnceWithoutDialog) {
  HandOver({"/tmp/a.php"});
  EXPECT_EQ(Opened, QStringList{"/tmp/a.php"});
}

TEST_F(HandOverReceiver, FilesHandedOverUnderModalDialogsOpenWhenTheLastCloses) {
  QDialog outer(&Window);
  ShowModal(outer);
  HandOver({"/tmp/a.php"});
  EXPECT_TRUE(Opened.isEmpty()) << "nothing opens under the dialog";

  QDialog inner(&outer);
  ShowModal(inner);
  HandOver({"/tmp/b.php", "/tmp/c.php"});
  inner.hide();
  Drain();
  // Hiding only the inner dialog releases nothing; a, b and c open together, in hand-over order,
  // once the outer one hides.
  EXPECT_TRUE(Opened.isEmpty()) << "the outer dialog is still open";

  outer.hide();
  ASSERT_TRUE(WaitFor([&] { return !Opened.isEmpty(); }));
  EXPECT_EQ(Opened, (QStringList{"/tmp/a.php", "/tmp/b.php", "/tmp/c.php"}));

  HandOver({"/tmp/d.php"});
  EXPECT_EQ(Opened.size(), 4) << "with the dialogs gone files open at once again";
}

TEST_F(HandOverReceiver, FilesWaitingOnADeletedDialogStillOpen) {
  auto* dialog = new QDialog(&Window);
  ShowModal(*dialog);
  HandOver({"/tmp/a.php"});
  // Deleting the dialog instead of hiding it releases the waiting files just the same.
  delete dialog;
  ASSERT_TRUE(WaitFor([&] { return !Opened.isEmpty(); }));
  EXPECT_EQ(Opened, QStringList{"/tmp/a.php"});
}

// The window's question about unsaved changes at exit is the modal here: answered so that the window closes,
// the files that waited on it, and any that still come, are kept for a new window instead of being dropped.
TEST_F(HandOverReceiver, FilesWaitingWhenTheWindowClosesAreKeptUnopened) {
  int activations = 0;
  Receiver.OnActivated = [&](QWidget*) { ++activations; };
  QDialog question(&Window);
  ShowModal(question);
  // Activations count even under the dialog, one per hand-over, and "-sleep" travels with the
  // files into the unopened list.
  HandOver({"/tmp/a.php", "-sleep"});
  HandOver({"/tmp/b.php"});
  ASSERT_EQ(activations, 2);

  // WindowClosing comes before the dialog hides, so the waiting files and the later c.php all stay
  // unopened; a second TakeUnopened is empty, so taking clears the list.
  Receiver.WindowClosing();
  question.hide();
  Drain();
  HandOver({"/tmp/c.php"});
  Drain();
  EXPECT_TRUE(Opened.isEmpty()) << "nothing opens in a closing window";
  EXPECT_EQ(activations, 2) << "nor is it brought forward";
  EXPECT_EQ(Receiver.TakeUnopened(), (QStringList{"/tmp/a.php", "-sleep", "/tmp/b.php", "/tmp/c.php"}));
  EXPECT_TRUE(Receiver.TakeUnopened().isEmpty());
}

TEST(HandOverToANewWindow, StartsTheProgramItselfWithTheFileArgumentsOnly) {
  TSeamRecorder seams;
  // Only file arguments are passed on: "-sleep" is dropped and "/tmp/b c.php" stays a single
  // argument. With no file left, nothing starts but the call still returns true; it returns false
  // only when starting the program fails.
  EXPECT_TRUE(OpenInNewWindow({"/tmp/a.php", "-sleep", "/tmp/b c.php"}));
  ASSERT_EQ(seams.StartedPrograms.size(), 1u);
  EXPECT_EQ(seams.StartedPrograms[0].Program, QCoreApplication::applicationFilePath());
  EXPECT_EQ(seams.StartedPrograms[0].Arguments, (QStringList{"/tmp/a.php", "/tmp/b c.php"}));

  EXPECT_TRUE(OpenInNewWindow({"-sleep"})) << "no file, nothing to start";
  EXPECT_EQ(seams.StartedPrograms.size(), 1u);

  seams.StartProgramResult = false;
  EXPECT_FALSE(OpenInNewWindow({"/tmp/a.php"}));
}
