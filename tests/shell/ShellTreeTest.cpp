/*
 * Drives TShellTree as a widget over a scratch project. It covers listing, masks, add events,
 * refresh, sort order, path selection, root folders, the computer root, renaming, context menus,
 * wheel scrolling and check boxes. Each test gets a fresh folder tree and an unshown tree rooted
 * at proj, showing folders and files A to Z. Tests call show() when they need item rectangles or
 * popups. Node looks up with true first, which also reaches items in folders not yet listed.
 */
#include <gtest/gtest.h>

#include "platform/qt/SeamRecorder.h"
#include "shell/explorers/ItemPropCommands.h"
#include "shell/explorers/ShellTree.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

namespace {

// ASSERT_TRUE returns from this helper only; the calling test runs on.
void WriteFile(const QString& path, const QByteArray& content = "x") {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(content);
}

// "<missing>" marks an unreadable file so a comparison fails with a readable value.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList Captions(const QTreeWidgetItem* node) {
  QStringList captions;
  for (int i = 0; i < node->childCount(); ++i)
    captions << node->child(i)->text(0);
  return captions;
}

// True when the node asks for an expand button, whether or not it is listed.
bool ShowsExpandButton(const QTreeWidgetItem* node) {
  return node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

// proj/ with src/ (a.php b.php lib/deep.php), docs/ (readme.txt), empty/, .git/, srclink -> src,
// index.php notes.txt Makefile.
class ShellTree : public testing::Test {
protected:
  void SetUp() override {
    Proj = QString::fromStdString(testsupport::MakeScratchDir("tree")) + "/proj";
    QDir().mkpath(Proj + "/src/lib");
    QDir().mkpath(Proj + "/docs");
    QDir().mkpath(Proj + "/empty");
    QDir().mkpath(Proj + "/.git");
    WriteFile(Proj + "/src/a.php");
    WriteFile(Proj + "/src/b.php");
    WriteFile(Proj + "/src/lib/deep.php");
    WriteFile(Proj + "/docs/readme.txt");
    WriteFile(Proj + "/index.php", "<?php");
    WriteFile(Proj + "/notes.txt");
    WriteFile(Proj + "/Makefile");
    // srclink points at src, so it lists as a folder holding the same items.
    QFile::link(Proj + "/src", Proj + "/srclink");

    Tree = std::make_unique<TShellTree>();
    Tree->SetRootUsePIDL(false);
    Tree->SetRootDir(Proj);
    Tree->SetOptions(TF_FOLDERS | TF_NONFOLDERS);
    Tree->SetFileSortOrder(so_Descending);
  }

  TShellNode* Node(const QString& relative) {
    return Tree->FindNodeByPath(Proj + relative, true, true, true);
  }

  QString Proj;
  std::unique_ptr<TShellTree> Tree;
};

} // namespace

TEST_F(ShellTree, ListsTheRootAndLeavesFoldersUnlistedUntilExpanded) {
  Tree->show();
  TShellNode* root = Tree->RootNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->text(0), "proj");
  EXPECT_EQ(Tree->RootDir(), Proj);
  EXPECT_EQ(Captions(root), QStringList({"docs", "empty", "src", "srclink", "index.php", "Makefile", "notes.txt"}))
      << "folders first, hidden items left out";

  // child(2) is src in the order just checked.
  TShellNode* src = static_cast<TShellNode*>(root->child(2));
  EXPECT_EQ(src->childCount(), 0) << "not listed before it is expanded";
  EXPECT_TRUE(ShowsExpandButton(src));
  // child(1) is empty and child(4) is index.php.
  EXPECT_FALSE(ShowsExpandButton(root->child(1))) << "an empty folder has no expand button";
  EXPECT_FALSE(ShowsExpandButton(root->child(4)));

  src->setExpanded(true);
  EXPECT_EQ(Captions(src), QStringList({"lib", "a.php", "b.php"}));
  EXPECT_TRUE(src->Filled());
  // Listing src does not list lib in turn.
  EXPECT_EQ(src->child(0)->childCount(), 0) << "one level at a time";

  // The link's icon carries an overlay, so its cache key differs from src's; with the overlay off
  // the two match.
  EXPECT_NE(root->child(3)->icon(0).cacheKey(), src->icon(0).cacheKey()) << "the link is marked";
  Tree->SetShowLinkOverlay(false);
  EXPECT_EQ(root->child(3)->icon(0).cacheKey(), src->icon(0).cacheKey());
  Tree->SetShowIcons(false);
  EXPECT_TRUE(src->icon(0).isNull());
}

TEST_F(ShellTree, MasksFilterFilesAndDecideExpandButtons) {
  Tree->show();
  Node("/src")->setExpanded(true);
  // The mask applies once FileMaskUse is on, and folders still all show.
  Tree->SetFileMask("*.php");
  Tree->SetFileMaskUse(true);
  TShellNode* root = Tree->RootNode();
  EXPECT_EQ(Captions(root), QStringList({"docs", "empty", "src", "srclink", "index.php"}));
  EXPECT_FALSE(ShowsExpandButton(Node("/docs"))) << "nothing in it passes the mask";
  EXPECT_TRUE(Node("/src")->isExpanded()) << "refreshing keeps what was open";
  EXPECT_EQ(Captions(Node("/src")), QStringList({"lib", "a.php", "b.php"}));

  // The text is trimmed and joined, and matching ignores case, so *.TXT takes notes.txt. Makefile
  // precedes notes.txt because names compare without case.
  Tree->SetFileMask("*.TXT; Makefile");
  EXPECT_EQ(Tree->FileMask(), "*.TXT;Makefile");
  EXPECT_EQ(Captions(root), QStringList({"docs", "empty", "src", "srclink", "Makefile", "notes.txt"}));
  EXPECT_TRUE(ShowsExpandButton(Node("/docs")));

  Tree->SetOptions(TF_FOLDERS | TF_NONFOLDERS | TF_HIDDEN);
  // With TF_HIDDEN on, .git sorts ahead of the other folders.
  EXPECT_EQ(Captions(root).front(), ".git");
}

TEST_F(ShellTree, AddEventsMayRefuseItems) {
  QStringList files;
  Tree->OnFileAdd = [&files](const QString& name, uint32_t, bool& allow) {
    files << name;
    allow = !name.endsWith("notes.txt");
  };
  Tree->OnDirAdd = [](const QString& name, uint32_t, bool& allow) { allow = !name.endsWith("/docs"); };
  // OnDirAdd refuses docs, and OnFileAdd refuses notes.txt.
  EXPECT_EQ(Captions(Tree->RootNode()), QStringList({"empty", "src", "srclink", "index.php", "Makefile"}));
  EXPECT_TRUE(files.contains(Proj + "/notes.txt"));
}

TEST_F(ShellTree, RefreshUpdatesInPlace) {
  Tree->show();
  // Found through Node, which lists src on the way.
  TShellNode* a = Node("/src/a.php");
  ASSERT_NE(a, nullptr);
  Tree->setCurrentItem(a);
  QFile::remove(Proj + "/src/b.php");
  WriteFile(Proj + "/src/c.php");
  // RefreshTree lists again in place, so a node whose item still exists stays the same object and
  // keeps the selection.
  Tree->RefreshTree();
  EXPECT_EQ(Captions(Node("/src")), QStringList({"lib", "a.php", "c.php"}));
  EXPECT_EQ(Tree->Selected(), a) << "the node of an item still there is kept";
  EXPECT_EQ(Tree->Path(), Proj + "/src/a.php");
}

TEST_F(ShellTree, ListsAgainOnEveryExpansionOnlyWithUpdAuto) {
  Tree->show();
  // UpdAuto runs off, then on. The file name gets 0 or 1, so the two passes do not share a file.
  for (const bool updAuto : {false, true}) {
    Tree->SetUpdAuto(updAuto);
    TShellNode* src = Node("/src");
    const QString added = Proj + QString("/src/new%1.php").arg(updAuto);
    src->setExpanded(true);
    src->setExpanded(false);
    WriteFile(added);
    // Only with UpdAuto does a second expansion list src again and find the file written while
    // collapsed.
    src->setExpanded(true);
    EXPECT_EQ(Tree->FindNodeByPath(added, false, true, true) != nullptr, updAuto) << "UpdAuto " << updAuto;
  }
}

TEST_F(ShellTree, SortOrderReversesFilesOnly) {
  // Ascending reverses the files alone, giving notes.txt, Makefile, index.php.
  Tree->SetFileSortOrder(so_Ascending);
  EXPECT_EQ(Captions(Tree->RootNode()),
            QStringList({"docs", "empty", "src", "srclink", "notes.txt", "Makefile", "index.php"}));
  Tree->SetFileSortType(so_Size);
  Tree->SetFileSortOrder(so_Descending);
  // index.php holds five bytes and the other two one byte each. Makefile and notes.txt therefore
  // tie and go by name, ahead of index.php.
  EXPECT_EQ(Captions(Tree->RootNode()).mid(4), QStringList({"Makefile", "notes.txt", "index.php"}))
      << "small to large, then by name";
}

TEST_F(ShellTree, PathSelectsTheItemListingTheFoldersOnTheWay) {
  // Setting a path before show lists and expands each folder on the way.
  Tree->SetPath(Proj + "/src/lib/deep.php");
  EXPECT_EQ(Tree->Path(), Proj + "/src/lib/deep.php") << "set before the tree is shown";
  EXPECT_TRUE(Node("/src/lib")->isExpanded());

  Tree->SetPath(Proj + "/docs/missing/more.php");
  EXPECT_EQ(Tree->Path(), Proj + "/docs") << "a missing item gives its nearest existing folder";
  EXPECT_TRUE(Node("/docs")->isExpanded());

  // A relative path leaves the selection where it was.
  Tree->SetPath("relative/path");
  EXPECT_EQ(Tree->Path(), Proj + "/docs") << "ignored";

  // "/" lies above the root, so the deepest node reached is the root.
  Tree->SetPath("/");
  EXPECT_EQ(Tree->Selected(), Tree->RootNode()) << "outside the root the root is as deep as it gets";

  EXPECT_FALSE(Tree->SelectNodeByPath(Proj + "/src/nothing.php", true));
  EXPECT_TRUE(Tree->SelectNodeByPath(Proj + "/src/a.php", true));
  EXPECT_EQ(Tree->Path(), Proj + "/src/a.php");
  // With false in third place the lookup starts from the selected a.php and finds nothing outside
  // it.
  EXPECT_EQ(Tree->FindNodeByPath(Proj + "/src/lib/deep.php", true, false, true), nullptr)
      << "from the selection only what lies below it";
}

TEST_F(ShellTree, RootDirFollowsTheNearestExistingFolder) {
  // A missing root climbs to docs and keeps its trailing slash until RootNode builds the tree;
  // after that RootDir reads without it. A relative root is ignored.
  Tree->SetRootDir(Proj + "/docs/gone/deeper");
  EXPECT_EQ(Tree->RootDir(), Proj + "/docs/");
  Tree->SetRootDir("not/absolute");
  EXPECT_EQ(Tree->RootDir(), Proj + "/docs/");
  EXPECT_EQ(Tree->RootNode()->text(0), "docs");
  EXPECT_EQ(Tree->RootDir(), Proj + "/docs");
  Tree->SetRootDir(Proj);
  EXPECT_EQ(Tree->RootNode()->text(0), "proj") << "a new root dir rebuilds the tree";
}

TEST_F(ShellTree, TheComputerHoldsHomeTheRootFolderAndLeadsToAnyPath) {
  Tree->SetRootUsePIDL(true);
  // PIDL_DRIVES roots the tree at the computer node, which has no path of its own.
  Tree->SetRootPIDL(PIDL_DRIVES);
  TShellNode* computer = Tree->RootNode();
  EXPECT_TRUE(computer->Path().isEmpty());
  ASSERT_GE(computer->childCount(), 2);
  const QStringList places = Captions(computer);
  EXPECT_TRUE(places.contains("File System"));
  // Any absolute path can be selected from the computer root.
  Tree->SetPath(Proj + "/index.php");
  EXPECT_EQ(Tree->Path(), Proj + "/index.php");
  Tree->SetPath(QDir::homePath());
  EXPECT_EQ(Tree->Selected()->parent(), computer) << "home is reached through its own place";
}

TEST_F(ShellTree, RenamingChangesTheDiskFirstAndNeverReplaces) {
  Tree->show();
  TSeamRecorder seams;
  TShellNode* lib = Node("/src/lib");
  // Listing lib first gives it a child whose path must follow the rename.
  Node("/src/lib/deep.php");
  EXPECT_FALSE(lib->SetShellName("lib")) << "the same name does nothing";

  // Renaming a folder updates the paths of its listed children and what the path lookup finds.
  ASSERT_TRUE(lib->SetShellName("core"));
  EXPECT_EQ(lib->Path(), Proj + "/src/core");
  EXPECT_EQ(static_cast<TShellNode*>(lib->child(0))->Path(), Proj + "/src/core/deep.php");
  EXPECT_EQ(Tree->FindNodeByPath(Proj + "/src/core/deep.php", false, true, true), lib->child(0));
  // core still sorts among the folders, ahead of the files.
  EXPECT_EQ(Captions(Node("/src")), QStringList({"core", "a.php", "b.php"}));

  // Through the label editor: a refused name leaves the label and both files as they were.
  TShellNode* a = Node("/src/a.php");
  QLineEdit editor;
  editor.setText("b.php");
  // setModelData commits the editor's text as the label editor would. b.php is taken, so the
  // rename is refused.
  Tree->itemDelegate()->setModelData(&editor, Tree->model(), Tree->indexFromItem(a));
  EXPECT_EQ(a->text(0), "a.php");
  EXPECT_EQ(ReadFile(Proj + "/src/b.php"), "x");
  // The seam recorder caught the one message box that ShowMessages allows.
  ASSERT_EQ(seams.MessageBoxes.size(), 1u);
  EXPECT_TRUE(seams.MessageBoxes[0].Text.contains("already exists")) << seams.MessageBoxes[0].Text.toStdString();

  Tree->SetShowMessages(false);
  editor.setText("../a.php");
  // ../a.php is refused without a box now that ShowMessages is off.
  Tree->itemDelegate()->setModelData(&editor, Tree->model(), Tree->indexFromItem(a));
  EXPECT_EQ(seams.MessageBoxes.size(), 1u) << "quiet without ShowMessages";
  EXPECT_TRUE(QFile::exists(Proj + "/src/a.php"));

  editor.setText("d.php");
  // A free name goes through, and the label follows the file.
  Tree->itemDelegate()->setModelData(&editor, Tree->model(), Tree->indexFromItem(a));
  EXPECT_EQ(a->text(0), "d.php");
  EXPECT_TRUE(QFile::exists(Proj + "/src/d.php"));
  EXPECT_FALSE(Tree->RootNode()->flags() & Qt::ItemIsEditable) << "the root is never renamed";
}

TEST_F(ShellTree, ContextMenuFromTheKeyboardNeedsASelection) {
  Tree->show();
  QMenu menu;
  menu.addAction("Refresh");
  Tree->SetPopupMenuMode(pmm_PopupMenu);
  Tree->SetPopupMenu(&menu);
  QList<TShellNode*> asked;
  Tree->OnPopupMenu = [&asked](TShellNode* node, bool& allow) {
    asked << node;
    allow = node->text(0) != "notes.txt";
  };
  // With no current item the keyboard event has no node to offer, so OnPopupMenu is not called.
  Tree->setCurrentItem(nullptr);
  QContextMenuEvent fromKeyboard(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
  QApplication::sendEvent(Tree->viewport(), &fromKeyboard);
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_FALSE(menu.isVisible());

  // notes.txt is offered but refused.
  Tree->setCurrentItem(Node("/notes.txt"));
  QApplication::sendEvent(Tree->viewport(), &fromKeyboard);
  EXPECT_FALSE(menu.isVisible()) << "refused by the event";

  Tree->setCurrentItem(Node("/index.php"));
  QApplication::sendEvent(Tree->viewport(), &fromKeyboard);
  // Both notes.txt and index.php were offered; only the second passed.
  EXPECT_EQ(asked.size(), 2);
  EXPECT_TRUE(menu.isVisible());
  // The popup is closed so it does not outlive the test.
  menu.hide();
}

TEST_F(ShellTree, ItemMenuTrashesAndRenamesTheNodeUnderTheMouse) {
  Tree->show();
  TSeamRecorder seams;
  // ReallyTrash is set so the trash command removes the file from disk.
  seams.ReallyTrash = true;
  TShellNode* notes = Node("/notes.txt");
  const QPoint at = Tree->visualItemRect(notes).center();

  // The popup runs inside sendEvent, so the pick is queued with a zero timer before the click.
  // Once the popup is up, the timer activates the action whose data equals command and presses
  // Return. ASSERT_NE there returns only from the timer lambda.
  auto pickThenClick = [&](int command) {
    QTimer::singleShot(0, [command] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(popup, nullptr);
      for (QAction* action : popup->actions())
        if (action->data().toInt() == command)
          popup->setActiveAction(action);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(popup, &enter);
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, Tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(Tree->viewport(), &click);
  };

  // The rename command opens a label editor on the clicked node and selects it.
  pickThenClick(ItemMenuRename);
  auto* editor = Tree->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr) << "the label is being edited";
  EXPECT_EQ(editor->text(), "notes.txt");
  EXPECT_EQ(Tree->Selected(), notes);
  // Escape cancels the edit, so notes.txt keeps its name for the trash step.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(editor, &escape);
  QApplication::processEvents();

  pickThenClick(ItemMenuMoveToTrash);
  // The file is gone from disk, and the root is listed again without it.
  EXPECT_FALSE(QFile::exists(Proj + "/notes.txt"));
  EXPECT_FALSE(Captions(Tree->RootNode()).contains("notes.txt")) << "the folder is listed again";
}

TEST_F(ShellTree, WheelScrollsByPages) {
  // Three hundred extra files make the list far taller than the 200 px view.
  for (int i = 0; i < 300; ++i)
    WriteFile(Proj + QString("/many%1.txt").arg(i));
  Tree->resize(200, 200);
  Tree->show();
  QScrollBar* bar = Tree->verticalScrollBar();
  ASSERT_GT(bar->maximum(), bar->pageStep());
  auto wheel = [&](int delta) {
    QWheelEvent event(QPointF(50, 50), Tree->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Tree->viewport(), &event);
  };
  // One downward notch of 120 moves one page.
  wheel(-120);
  EXPECT_EQ(bar->value(), bar->pageStep());
  wheel(-60);
  EXPECT_EQ(bar->value(), bar->pageStep()) << "half a notch waits for the other half";
  // Half notches add up: two -60s put the bar two pages down, and +120 brings it back to one page.
  wheel(-60);
  wheel(120);
  EXPECT_EQ(bar->value(), bar->pageStep());
}

TEST_F(ShellTree, CheckBoxesReportChanges) {
  QList<QPair<QString, bool>> changes;
  // Each report is kept as the caption and the new state.
  Tree->OnCheckBoxChanged = [&changes](TShellNode* node, bool state) { changes << qMakePair(node->text(0), state); };
  TShellNode* index = Node("/index.php");
  EXPECT_FALSE(index->flags() & Qt::ItemIsUserCheckable);
  Tree->SetCheckBoxes(true);
  EXPECT_TRUE(index->flags() & Qt::ItemIsUserCheckable);
  index->setCheckState(0, Qt::Checked);
  // A label write after the check must not add a second report, as the count of one shows.
  index->setText(0, index->text(0));
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes[0], qMakePair(QString("index.php"), true));
  // Turning check boxes off removes the check state data, not only the tick.
  Tree->SetCheckBoxes(false);
  EXPECT_FALSE(index->data(0, Qt::CheckStateRole).isValid());
}
