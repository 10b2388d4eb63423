/*
 * Checks the item context menu. ShowItemContextMenu runs its own loop while a zero-delay timer
 * acts on the open popup, picking an entry by its command or pressing Escape. The returned
 * TItemMenuResult is checked along with what TSeamRecorder caught: opened URLs, trashed paths and
 * message boxes. ItemMenuEntries and CarryOutItemCommand are also called directly to see which
 * commands apply to which items.
 */
#include <gtest/gtest.h>

#include "platform/qt/SeamRecorder.h"
#include "shell/explorers/ItemProp.h"
#include "shell/explorers/ItemPropCommands.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusTipEvent>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace {

// Stands in for the main window: keeps every status tip that reaches it.
class TipWindow : public QWidget {
public:
  QStringList Tips;

protected:
  // Each status tip is recorded and the event then goes on to QWidget, so normal handling
  // continues.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::StatusTip)
      Tips << static_cast<QStatusTipEvent*>(event)->tip();
    return QWidget::event(event);
  }
};

// Matches an action by the command id in its data; nullptr when no entry has it.
QAction* ActionFor(QMenu* menu, int command) {
  for (QAction* action : menu->actions())
    if (action->data().toInt() == command)
      return action;
  return nullptr;
}

void Press(QMenu* menu, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(menu, &press);
}

// Runs Act on the menu once it is open.
void WhenMenuOpens(std::function<void(QMenu*)> act) {
  // The zero-delay timer fires only once an event loop runs, which is the menu's own, so this must
  // be set up before ShowItemContextMenu is called.
  QTimer::singleShot(0, [act] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    act(menu);
  });
}

void Pick(int command) {
  WhenMenuOpens([command](QMenu* menu) {
    // Setting the active action and pressing Return chooses the entry as the keyboard would.
    menu->setActiveAction(ActionFor(menu, command));
    Press(menu, Qt::Key_Return);
  });
}

class ItemProp : public testing::Test {
protected:
  void SetUp() override {
    Dir = QString::fromStdString(testsupport::MakeScratchDir("itemprop"));
    File = Dir + "/page.php";
    QFile file(File);
    // The file is left empty; only its path matters to the menu.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  QString Dir, File;
  TSeamRecorder Seams;
  TipWindow Owner;
};

} // namespace

TEST_F(ItemProp, DismissingCarriesNothingOut) {
  WhenMenuOpens([](QMenu* menu) { Press(menu, Qt::Key_Escape); });
  const TItemMenuResult result = ShowItemContextMenu({File}, QPoint(10, 10), &Owner);
  // Escape leaves Done false and Command 0, with nothing opened or trashed.
  EXPECT_FALSE(result.Done);
  EXPECT_EQ(result.Command, 0);
  EXPECT_TRUE(Seams.OpenedUrls.empty());
  EXPECT_TRUE(Seams.Trashed.empty());
}

TEST_F(ItemProp, OpenGoesToTheDesktopAndHelpTextsReachTheOwner) {
  Pick(ItemMenuOpen);
  const TItemMenuResult result = ShowItemContextMenu({File}, QPoint(10, 10), &Owner);
  EXPECT_TRUE(result.Done);
  EXPECT_FALSE(result.RenameAsked);
  ASSERT_EQ(Seams.OpenedUrls.size(), 1u);
  EXPECT_EQ(Seams.OpenedUrls[0], QUrl::fromLocalFile(File));
  ASSERT_GE(Owner.Tips.size(), 2);
  EXPECT_TRUE(Owner.Tips.contains("Opens the item with the desktop's default application."));
  // The hovered entry's help text arrives first, and the empty tip sent on closing comes last.
  EXPECT_EQ(Owner.Tips.back(), "") << "closing the menu clears the tip";
}

TEST_F(ItemProp, AnOpenTheDesktopCannotDoIsReportedNamingTheFile) {
  Seams.OpenUrlResult = false;
  Pick(ItemMenuOpen);
  const TItemMenuResult result = ShowItemContextMenu({File}, QPoint(10, 10), &Owner);
  EXPECT_FALSE(result.Done);
  ASSERT_EQ(Seams.MessageBoxes.size(), 1u);
  // A failed open ends with Done false and one error box that quotes the full path.
  EXPECT_EQ(Seams.MessageBoxes[0].Text, "Unable to open \"" + File + "\": the desktop found no application for it.");
  EXPECT_TRUE(Seams.MessageBoxes[0].Flags & MB_ICONERROR);
}

TEST_F(ItemProp, RenameIsHandedBackAndTrashAsksFirst) {
  Pick(ItemMenuRename);
  TItemMenuResult result = ShowItemContextMenu({File}, QPoint(10, 10), &Owner);
  EXPECT_TRUE(result.Done);
  EXPECT_TRUE(result.RenameAsked);
  EXPECT_TRUE(Seams.OpenedUrls.empty());

  // Only the first confirmation is answered no; the next one, with no answer queued, lets the move
  // go ahead.
  Seams.MessageBoxAnswers = {IDNO};
  Pick(ItemMenuMoveToTrash);
  result = ShowItemContextMenu({File}, QPoint(10, 10), &Owner);
  EXPECT_FALSE(result.Done) << "the user said no";
  EXPECT_TRUE(Seams.Trashed.empty());

  Pick(ItemMenuMoveToTrash);
  result = ShowItemContextMenu({File}, QPoint(10, 10), &Owner);
  EXPECT_TRUE(result.Done);
  ASSERT_EQ(Seams.MessageBoxes.size(), 2u);
  EXPECT_TRUE(Seams.MessageBoxes.back().Text.contains("page.php"));
  EXPECT_EQ(Seams.Trashed, std::vector<QString>{File});
}

TEST_F(ItemProp, WhatTheMenuOffers) {
  auto enabled = [](const QStringList& items) {
    QList<int> commands;
    for (const TItemMenuEntry& entry : ItemMenuEntries(items))
      if (entry.Enabled)
        commands << entry.Command;
    return commands;
  };
  // Rename needs exactly one item, "/" and the home folder allow only Open, and an empty list
  // allows nothing.
  EXPECT_EQ(enabled({File}), QList<int>({ItemMenuOpen, ItemMenuRename, ItemMenuMoveToTrash}));
  EXPECT_EQ(enabled({File, Dir}), QList<int>({ItemMenuOpen, ItemMenuMoveToTrash})) << "rename needs one item";
  EXPECT_EQ(enabled({"/"}), QList<int>({ItemMenuOpen}));
  EXPECT_EQ(enabled({QDir::homePath()}), QList<int>({ItemMenuOpen}));
  EXPECT_EQ(enabled({}), QList<int>());

  // Trashing the home folder is refused with no message box, and Rename returns false because the
  // caller carries it out.
  EXPECT_FALSE(CarryOutItemCommand(ItemMenuMoveToTrash, {QDir::homePath()}));
  EXPECT_FALSE(CarryOutItemCommand(ItemMenuRename, {File})) << "rename is the caller's";
  EXPECT_TRUE(Seams.Trashed.empty());
  EXPECT_TRUE(Seams.MessageBoxes.empty());
}
