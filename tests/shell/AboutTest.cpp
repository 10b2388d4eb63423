/*
 * Tests the About box and its commands. Link clicks are captured by a TSeamRecorder instead of
 * opening anything, and mouse events are sent straight to the labels. The checks cover the support
 * mail URL per edition, the form's size, labels and flame, the Ctrl-click build date and the
 * Shift+Ctrl+Alt test exception. TBAboutClick's modal run is closed from a zero-delay timer, after
 * which the global AboutForm is checked to be cleared.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <stdexcept>

#include "platform/core/Distribution.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/help/About.h"
#include "shell/help/Flame.h"
#include "shell/help/BuildDate.h"

namespace {

// A fixed build date, so the Ctrl-click text can be checked against its short locale form.
const TLCDate BuildDate(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));

// Sends a left press and release at (2, 2) through sendEvent, which delivers at once, so the
// widget need not be shown.
void Click(QWidget* widget, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF at(2, 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    modifiers);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      modifiers);
  QApplication::sendEvent(widget, &press);
  QApplication::sendEvent(widget, &release);
}

} // namespace

TEST(About, SupportMailUrlEncodesTheSubjectPerEdition) {
  // In the subject each space is encoded as %20 and the partner edition's ";" as %3B.
  EXPECT_EQ(BuildSupportMailUrl("help@example.org", DistributionWorld).toStdString(),
            "mailto:help@example.org?Subject=Brelix%20DIR%20Azarod%204.2.5.1");
  EXPECT_EQ(BuildSupportMailUrl("help@example.org", DistributionPartner).toStdString(),
            "mailto:help@example.org?Subject=Brelix%20DIR%20Azarod%204.2.5.1%3B%20Novax");

  TSeamRecorder seams;
  // The toolbar command with no arguments must open exactly the URL that BuildSupportMailUrl
  // builds from its defaults.
  TBItemSupportClick();
  ASSERT_EQ(seams.OpenedUrls.size(), 1u);
  EXPECT_EQ(seams.OpenedUrls[0].toString(QUrl::FullyEncoded), BuildSupportMailUrl());
}

TEST(About, FormShowsVersionAndLinksAndStartsTheFlameWhenShown) {
  TAboutForm form(nullptr, BuildDate);
  EXPECT_EQ(form.size(), QSize(482, 313));
  EXPECT_EQ(form.windowTitle(), "About Brelix DIR Azarod");
  EXPECT_EQ(form.lbBuild()->text(), "Version 4.2.5.1");
  EXPECT_EQ(form.lbEmail()->text().toStdString(), GetSupportAddress());
  EXPECT_EQ(form.lbWeb()->text().toStdString(), GetWebSiteHost());
  EXPECT_TRUE(form.lbWeb()->font().underline());
  // The tests' program folder holds the world edition.
  EXPECT_EQ(form.DistribLabel()->text(), "");
  EXPECT_EQ(form.Flame1()->FireColor(), TFireColor::FireBlue);
  EXPECT_EQ(form.Flame1()->size(), QSize(175, 67));
  // The flame stays disabled until the box is shown. Showing it enables the flame and starts its
  // timer.
  EXPECT_FALSE(form.Flame1()->Enabled());
  EXPECT_TRUE(form.OkBtn()->isDefault());
  form.show();
  EXPECT_TRUE(form.Flame1()->Enabled());
  EXPECT_TRUE(form.Flame1()->TimerRunning());
}

TEST(About, LinksAndTheFlameOpenMailAndWebSite) {
  TAboutForm form(nullptr, BuildDate);
  TSeamRecorder seams;
  Click(form.lbEmail());
  Click(form.lbWeb());
  // The flame opens the same web site URL as the web link label.
  Click(form.Flame1());
  ASSERT_EQ(seams.OpenedUrls.size(), 3u);
  EXPECT_EQ(seams.OpenedUrls[0].scheme(), "mailto");
  EXPECT_EQ(seams.OpenedUrls[1].toString(), "http://" + QString::fromStdString(GetWebSiteHost()) + "/");
  EXPECT_EQ(seams.OpenedUrls[2], seams.OpenedUrls[1]);
}

TEST(About, CtrlClickOnTheVersionShowsTheBuildDateOnce) {
  TAboutForm form(nullptr, BuildDate);
  Click(form.lbBuild());
  EXPECT_EQ(form.lbBuild()->text(), "Version 4.2.5.1");
  EXPECT_TRUE(form.lbBuild()->font().bold());

  // Ctrl-click appends the build date in brackets and clears the bold. The second Ctrl-click at
  // 625 must not append it again.
  Click(form.lbBuild(), Qt::ControlModifier);
  const QString shown = form.lbBuild()->text();
  EXPECT_TRUE(shown.startsWith("Version 4.2.5.1 (")) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(")"));
  EXPECT_FALSE(form.lbBuild()->font().bold());

  Click(form.lbBuild(), Qt::ControlModifier);
  EXPECT_EQ(form.lbBuild()->text(), shown);

  // A new showing is a new box.
  TAboutForm again(nullptr, BuildDate);
  Click(again.lbBuild(), Qt::ControlModifier);
  EXPECT_EQ(again.lbBuild()->text(), shown);
}

TEST(About, ShiftCtrlAltOnTheCopyrightRaisesTheTestError) {
  TAboutForm form(nullptr, BuildDate);
  // Ctrl+Alt without Shift must not throw. Only all three modifiers together raise the error.
  EXPECT_NO_THROW(form.lbCopyrightMouseDown(Qt::ControlModifier | Qt::AltModifier));
  try {
    form.lbCopyrightMouseDown(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    FAIL() << "no error raised";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "This is a test exception");
  }
}

TEST(About, AboutCommandShowsTheBoxModallyUntilOk) {
  QWidget mainWindow;
  bool seenWhileOpen = false;
  // The zero-delay timer fires inside TBAboutClick's modal loop. There it checks that the box is
  // open, modal and parented to the main window, then closes it with OK so TBAboutClick can
  // return.
  QTimer::singleShot(0, [&] {
    seenWhileOpen = AboutForm && AboutForm->isVisible() && AboutForm->isModal() &&
                    AboutForm->parentWidget() == &mainWindow && AboutForm->Flame1()->Enabled();
    if (AboutForm)
      AboutForm->OkBtn()->click();
  });
  TBAboutClick(&mainWindow, BuildDate);
  EXPECT_TRUE(seenWhileOpen);
  // After closing, the command clears the global AboutForm.
  EXPECT_EQ(AboutForm, nullptr);
}
