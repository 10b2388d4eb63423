#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QWidget>

#include "shell/startup/HandOverReceiver.h"
#include "shell/startup/SingleInstance.h"

namespace {

template <typename Condition> bool WaitFor(Condition condition, int boundMs = 5000) {
  QDeadlineTimer deadline(boundMs);
  while (!condition() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return condition();
}

// Everything already posted is handled, the receiver's follow-ups included.
void Drain() {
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
    Instance.OnRequest(request);
  }

  static void ShowModal(QDialog& dialog) {
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == &dialog; }));
  }

  QWidget Window;
  TSingleInstance Instance{QStringLiteral("unused-socket")};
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
  delete dialog;
  ASSERT_TRUE(WaitFor([&] { return !Opened.isEmpty(); }));
  EXPECT_EQ(Opened, QStringList{"/tmp/a.php"});
}
