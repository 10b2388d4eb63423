/*
 * Drives the popup through real Qt events. The fixture builds a form holding an editor widget and
 * a hidden probe control. Each test shows that control in a popup with ShowPopupControl, then
 * sends keys, clicks, window-state changes or deletions. The checks cover the close callback's
 * single report, the control going back to its parent, geometry, visibility and layout slot once
 * deferred deletion runs, and the per-form hook in TPopupHooks living only while popups on that
 * form do. Teardown closes any popup, flushes deferred deletes and fails if a hook is left.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/popups/EasyPopup.h"
#include "editor/popups/EasyPopupHooks.h"

namespace {

// A control that counts what reaches it.
class TProbeControl : public QWidget {
public:
  using QWidget::QWidget;
  // Counters that let a test tell whether an event reached the control itself or was taken by the
  // popup.
  int DoubleClicks = 0;
  int Releases = 0;
  std::vector<int> Keys;

protected:
  void mouseDoubleClickEvent(QMouseEvent*) override { ++DoubleClicks; }
  void mouseReleaseEvent(QMouseEvent*) override { ++Releases; }
  void keyPressEvent(QKeyEvent* event) override {
    // Every key is recorded, including one that then closes the popup, so the tests can see that
    // closing keys still pass through the control first.
    Keys.push_back(event->key());
    // Escape is left to the window, as a list leaves it.
    if (event->key() == Qt::Key_Escape)
      event->ignore();
  }
};

// Runs pending deleteLater requests without starting an event loop. The popup is deleted only
// here, and the control goes back to its parent only then, so tests call this before checking the
// return.
void ProcessDeferredDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void SendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // sendEvent delivers synchronously to this exact widget, so any close the key triggers has
  // finished when the call returns.
  QKeyEvent event(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(target, &event);
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  // A release is sent with no buttons held, as a real one is. The global position comes from
  // mapToGlobal, so code that tests the global point against the popup sees the true place.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// A form holding an editor stand-in with a hidden control on it, as the completion list waits on its editor.
class EasyPopupTest : public testing::Test {
protected:
  void SetUp() override {
    form = std::make_unique<QWidget>();
    // The form is offset from the screen origin so the editor's global and local coordinates
    // differ, which makes the anchor-point checks meaningful.
    form->setGeometry(50, 40, 400, 300);
    editor = new QWidget(form.get());
    editor->setGeometry(0, 0, 400, 300);
    control = new TProbeControl(editor);
    // ExpectControlReturned compares against this geometry and the hidden state, so any change
    // here must be mirrored there.
    control->setGeometry(5, 6, 120, 80);
    control->hide();
    form->show();
  }

  void TearDown() override {
    // Order matters: close first, then let deletion run, then destroy the form. Only then can the
    // hook check below expect no hook to remain.
    ClosePopupControl(false);
    ProcessDeferredDeletes();
    form.reset();
    EXPECT_EQ(TPopupHooks::Instance(), nullptr) << "a hook outlived its popups";
  }

  TPopupCloseEvent Recorder() {
    // Keeps the last closed control and appends each accepted flag, so a test can tell one report
    // from several.
    return [this](QWidget* closed, bool accepted) {
      closedControl = closed;
      results.push_back(accepted);
    };
  }

  void Show(bool closeOnSingleClick = false, bool sizeAble = false) {
    // The anchor (10, 20) is in editor coordinates. Defaults are no close on single click and a
    // non-sizeable frame.
    ShowPopupControl(control, editor, 10, 20, Recorder(), closeOnSingleClick, sizeAble);
  }

  // The control is back where it was, as it was.
  void ExpectControlReturned() {
    EXPECT_EQ(control->parentWidget(), editor);
    EXPECT_EQ(control->geometry(), QRect(5, 6, 120, 80));
    EXPECT_TRUE(control->isHidden());
  }

  std::unique_ptr<QWidget> form;
  QWidget* editor = nullptr;
  TProbeControl* control = nullptr;
  QWidget* closedControl = nullptr;
  std::vector<bool> results;
};

TEST_F(EasyPopupTest, ShowsTheControlInAFloatingWindowAtTheAnchorPoint) {
  Show();
  TEasyPopup* popup = ActivePopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_TRUE(popup->isWindow());
  EXPECT_EQ(control->parentWidget(), popup);
  EXPECT_TRUE(control->isVisible());
  EXPECT_EQ(popup->frameWidth(), PopupBorderWidth(false));
  // With the non-sizeable border, the 120 x 80 control makes a 122 x 82 popup whose top-left is
  // the editor's (10, 20) in global coordinates. The control keeps its own size inside.
  EXPECT_EQ(popup->geometry(), QRect(editor->mapToGlobal(QPoint(10, 20)), QSize(122, 82)));
  EXPECT_EQ(control->size(), QSize(120, 80));
  EXPECT_EQ(popup->ModalResult(), mrNone);
  ASSERT_NE(TPopupHooks::Instance(), nullptr);
  // The hook is looked up by the form, so one hook serves all popups on the same form.
  EXPECT_EQ(popup->Hook(), TPopupHooks::Instance()->FindHook(form.get()));
}

TEST_F(EasyPopupTest, EachWayOfClosingReportsItsChoiceAndGivesTheControlBack) {
  struct Case {
    const char* name;
    bool closeOnSingleClick;
    std::function<void(QWidget* control)> act;
    bool accepted;
  };
  // The same control is reused pass after pass, so each pass also confirms the previous close
  // handed it back fully. "Click outside" presses at (-20, -20) in popup coordinates, beyond its
  // rectangle. Shift+Escape is ignored by the probe, so it reaches the popup's unhandled path and
  // cancels.
  const std::vector<Case> cases{
      {"Enter", false, [](QWidget* control) { SendKey(control, Qt::Key_Return); }, true},
      {"keypad Enter", false, [](QWidget* control) { SendKey(control, Qt::Key_Enter, Qt::KeypadModifier); }, true},
      {"Escape", false, [](QWidget* control) { SendKey(control, Qt::Key_Escape); }, false},
      {"Shift+Escape left by the control", false,
       [](QWidget* control) { SendKey(control, Qt::Key_Escape, Qt::ShiftModifier); }, false},
      {"double click", false,
       [](QWidget* control) { SendMouse(control, QEvent::MouseButtonDblClick, {5, 5}); }, true},
      {"click with close on single click", true,
       [](QWidget* control) { SendMouse(control, QEvent::MouseButtonRelease, {5, 5}); }, true},
      {"click outside the popup", false,
       [](QWidget*) { SendMouse(ActivePopup(), QEvent::MouseButtonPress, {-20, -20}); }, false},
      {"closed by the window system", false, [](QWidget*) { ActivePopup()->close(); }, false},
      {"ClosePopupControl accepted", false, [](QWidget*) { ClosePopupControl(true); }, true},
      {"ClosePopupControl cancelled", false, [](QWidget*) { ClosePopupControl(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    results.clear();
    closedControl = nullptr;
    Show(c.closeOnSingleClick);
    ASSERT_NE(ActivePopup(), nullptr);
    c.act(control);
    EXPECT_EQ(ActivePopup(), nullptr);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], c.accepted);
    EXPECT_EQ(closedControl, control);
    ProcessDeferredDeletes();
    ExpectControlReturned();
    EXPECT_EQ(TPopupHooks::Instance(), nullptr);
    // After any way of closing, focus is expected back on the editor, not left on the form or the
    // vanished popup.
    EXPECT_EQ(editor->window()->focusWidget(), editor);
  }
}

TEST_F(EasyPopupTest, ClosingWaitsForTheEventLoopToDeleteThePopup) {
  Show();
  QPointer<TEasyPopup> popup = ActivePopup();
  SendKey(control, Qt::Key_Return);
  // Closing hides the popup and sets ModalResult at once but leaves deletion for later, so the
  // popup pointer is still valid here.
  ASSERT_TRUE(popup);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(popup->ModalResult(), mrOk);
  EXPECT_EQ(control->parentWidget(), popup) << "the control stays until the popup goes";
  ProcessDeferredDeletes();
  EXPECT_FALSE(popup);
  ExpectControlReturned();
}

// Shift+Enter, a letter, a plain release without close on single click, and a right-button double
// click all leave the popup open. The keys still reach the control, and the release is counted
// once.
TEST_F(EasyPopupTest, KeysAndClicksThatDoNotClose) {
  Show();
  SendKey(control, Qt::Key_Return, Qt::ShiftModifier);
  SendKey(control, Qt::Key_A);
  SendMouse(control, QEvent::MouseButtonRelease, {5, 5});
  SendMouse(control, QEvent::MouseButtonDblClick, {5, 5}, Qt::RightButton);
  EXPECT_NE(ActivePopup(), nullptr);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(control->Keys, (std::vector<int>{Qt::Key_Return, Qt::Key_A}));
  EXPECT_EQ(control->Releases, 1);
}

TEST_F(EasyPopupTest, TheControlsOwnHandlersAreBackAfterClosing) {
  // Closing on the double click consumes it, so the probe counts none. After the control is back
  // and shown, its own double click, release and key handlers run again, and no second close is
  // reported.
  Show(true);
  SendMouse(control, QEvent::MouseButtonDblClick, {5, 5});
  ProcessDeferredDeletes();
  EXPECT_EQ(control->DoubleClicks, 0) << "the popup took the double click";
  control->show();
  SendMouse(control, QEvent::MouseButtonDblClick, {5, 5});
  SendMouse(control, QEvent::MouseButtonRelease, {5, 5});
  SendKey(control, Qt::Key_Return);
  EXPECT_EQ(control->DoubleClicks, 1);
  EXPECT_EQ(control->Releases, 1);
  EXPECT_EQ(control->Keys, std::vector<int>{Qt::Key_Return});
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(EasyPopupTest, ASecondPopupWhileOneIsShownChangesNothing) {
  Show();
  TEasyPopup* first = ActivePopup();
  auto* other = new TProbeControl(editor);
  other->setGeometry(0, 0, 30, 30);
  // A second show while a popup is active is ignored: the other control stays on the editor and
  // the first popup keeps its control.
  ShowPopupControl(other, editor, 0, 0, Recorder(), false, false);
  EXPECT_EQ(ActivePopup(), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(other->parentWidget(), editor);
  EXPECT_EQ(control->parentWidget(), first);
}

TEST_F(EasyPopupTest, ANewPopupSharesTheFormsHookWithOneWaitingForDeletion) {
  Show();
  QPointer<TEasyPopup> first = ActivePopup();
  // Escape cancels the first popup, but it waits for deletion and so still holds the form's hook.
  SendKey(control, Qt::Key_Escape);
  ASSERT_TRUE(first);

  auto* other = new TProbeControl(editor);
  other->setGeometry(0, 0, 30, 30);
  ShowPopupControl(other, editor, 0, 0, Recorder(), false, false);
  TEasyPopup* second = ActivePopup();
  ASSERT_NE(second, nullptr);
  // The second popup joins that hook rather than making another, so the hook lists two popups
  // until the first is deleted, then one. Closing the last one removes the hook.
  ASSERT_EQ(TPopupHooks::Instance()->Count(), 1);
  EXPECT_EQ(second->Hook(), first->Hook());
  EXPECT_EQ(second->Hook()->Popups().size(), 2);

  ProcessDeferredDeletes();
  ASSERT_NE(TPopupHooks::Instance(), nullptr);
  EXPECT_EQ(second->Hook()->Popups().size(), 1);
  ExpectControlReturned();
  ClosePopupControl(false);
  EXPECT_EQ(TPopupHooks::Instance(), nullptr);
  EXPECT_EQ(other->parentWidget(), editor);
}

TEST_F(EasyPopupTest, TheSameControlShownAgainBeforeTheOldPopupIsDeletedStaysWithTheNewOne) {
  Show();
  // The same control is shown again before the old popup is deleted. That deletion must not pull
  // the control away from the new popup, which the check after ProcessDeferredDeletes confirms.
  SendKey(control, Qt::Key_Return);
  Show();
  TEasyPopup* second = ActivePopup();
  ASSERT_NE(second, nullptr);
  ProcessDeferredDeletes();
  EXPECT_EQ(control->parentWidget(), second);
  ClosePopupControl(true);
  ExpectControlReturned();
}

TEST_F(EasyPopupTest, ControlReturnsToItsPlaceInALayout) {
  auto* holder = new QWidget(form.get());
  auto* layout = new QVBoxLayout(holder);
  auto* above = new QWidget(holder);
  auto* list = new QListWidget(holder);
  auto* below = new QWidget(holder);
  layout->addWidget(above);
  layout->addWidget(list, 3);
  layout->addWidget(below);
  list->addItems({"one", "two"});
  // The list is resized below its own size hint. The popup is expected to use this 40 x 20 size
  // plus border (42 x 22), not the hint.
  list->resize(40, 20);

  ShowPopupControl(list, holder, 0, 0, Recorder(), false, false);
  // While shown, the control is out of its layout. On return it is expected back at index 1 with
  // its stretch of 3 and visible again.
  EXPECT_EQ(layout->indexOf(list), -1);
  EXPECT_EQ(ActivePopup()->size(), QSize(42, 22)) << "smaller than the list's own minimum, as asked";
  // A double click reaches a list's viewport, not the list itself.
  SendMouse(list->viewport(), QEvent::MouseButtonDblClick, {5, 5});
  ASSERT_EQ(results, std::vector<bool>{true});
  ProcessDeferredDeletes();
  EXPECT_EQ(list->parentWidget(), holder);
  EXPECT_EQ(layout->indexOf(list), 1);
  EXPECT_EQ(layout->stretch(1), 3);
  EXPECT_FALSE(list->isHidden());
}

TEST_F(EasyPopupTest, MinimizingTheFormHidesThePopupAndRestoringShowsIt) {
  Show();
  TEasyPopup* popup = ActivePopup();
  // Minimizing or hiding the form hides a non-sizeable popup without closing it, and restoring or
  // showing the form brings it back; no close is reported.
  form->showMinimized();
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(ActivePopup(), popup);
  EXPECT_TRUE(results.empty());
  form->showNormal();
  EXPECT_TRUE(popup->isVisible());

  form->hide();
  EXPECT_FALSE(popup->isVisible());
  form->show();
  EXPECT_TRUE(popup->isVisible());
}

TEST_F(EasyPopupTest, DeactivatingTheFormHidesThePopupUntilItIsActiveAgain) {
  Show();
  TEasyPopup* popup = ActivePopup();
  // A window-deactivate event alone hides the popup, and activation shows it again.
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(form.get(), &deactivate);
  EXPECT_FALSE(popup->isVisible());
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(form.get(), &activate);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_TRUE(results.empty());
}

TEST_F(EasyPopupTest, ASizeablePopupClosesWhenItsFormHidesIt) {
  Show(false, true);
  EXPECT_EQ(ActivePopup()->frameWidth(), PopupBorderWidth(true));
  // Unlike the plain popup, a sizeable one closes as cancelled when the form is minimized, and the
  // control is handed back.
  form->showMinimized();
  EXPECT_EQ(ActivePopup(), nullptr);
  EXPECT_EQ(results, std::vector<bool>{false});
  ProcessDeferredDeletes();
  ExpectControlReturned();
}

TEST_F(EasyPopupTest, DraggingTheSizingFrameResizesThePopup) {
  Show(false, true);
  TEasyPopup* popup = ActivePopup();
  const QRect before = popup->geometry();
  // (width-1, height-1) is the bottom-right pixel, inside the sizing frame. Dragging it by (30,
  // 20) grows the size by that much and keeps the top-left.
  const QPoint corner(before.width() - 1, before.height() - 1);
  SendMouse(popup, QEvent::MouseButtonPress, corner);
  SendMouse(popup, QEvent::MouseMove, corner + QPoint(30, 20), Qt::NoButton);
  SendMouse(popup, QEvent::MouseButtonRelease, corner + QPoint(30, 20));
  EXPECT_EQ(popup->geometry(), QRect(before.topLeft(), before.size() + QSize(30, 20)));
  EXPECT_EQ(ActivePopup(), popup) << "a drag inside the frame does not close";
}

TEST_F(EasyPopupTest, AControlDeletedWhileBorrowedIsDroppedWithItsHook) {
  Show();
  TEasyPopup* popup = ActivePopup();
  // Deleting the borrowed control clears the popup's pointer to it and drops its hook. A later
  // close still reports once, with a null control.
  delete control;
  control = nullptr;
  EXPECT_EQ(popup->Control(), nullptr);
  EXPECT_EQ(popup->Hook(), nullptr);
  EXPECT_EQ(TPopupHooks::Instance(), nullptr);
  ClosePopupControl(true);
  EXPECT_EQ(closedControl, nullptr);
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(EasyPopupTest, AControlWithoutAFormWorksWithoutAHook) {
  TProbeControl loose;
  loose.resize(40, 30);
  // With no editor there is no form and no hook, and (100, 100) becomes the popup's position
  // directly. Afterwards the control is a top-level window again.
  ShowPopupControl(&loose, nullptr, 100, 100, Recorder(), false, false);
  TEasyPopup* popup = ActivePopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Hook(), nullptr);
  EXPECT_EQ(popup->pos(), QPoint(100, 100));
  ClosePopupControl(false);
  EXPECT_EQ(loose.parentWidget(), nullptr);
  EXPECT_TRUE(loose.isWindow());
}

TEST_F(EasyPopupTest, TheOwnerWindowGoingTakesThePopupAndItsHookAlong) {
  Show();
  QPointer<TEasyPopup> popup = ActivePopup();
  // Destroying the form deletes the popup at once, without waiting for deferred deletion, and
  // removes the hook.
  form.reset();
  EXPECT_FALSE(popup);
  EXPECT_EQ(ActivePopup(), nullptr);
  EXPECT_EQ(TPopupHooks::Instance(), nullptr);
}

} // namespace
