#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDockWidget>
#include <QDropEvent>
#include <QFileInfo>
#include <QStackedWidget>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QMouseEvent>

#include <fstream>
#include <functional>
#include <memory>

#include "editor/control/EasyEditWidget.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/window/BrelixPhpEditorForm.h"
#include "shell/explorers/CodeExplorer.h"
#include "shell/explorers/CodeExplorerTree.h"
#include "shell/explorers/ExplorerBar.h"
#include "shell/documents/DocumentTabControl.h"
#include "shell/explorers/ShellTree.h"
#include "tests/support/TestEnvironment.h"

namespace {

bool WaitFor(const std::function<bool()>& done) {
  QDeadlineTimer deadline(20000);
  while (!done()) {
    if (deadline.hasExpired())
      return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

void PressEnter(QWidget* widget) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

void DoubleClick(QWidget* widget, QPoint at) {
  const QPointF local(at), global(widget->mapToGlobal(at));
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
}

QStringList Children(const QTreeWidgetItem* item) {
  QStringList names;
  for (int i = 0; i < item->childCount(); ++i)
    names << item->child(i)->text(0);
  return names;
}

QTreeWidgetItem* Child(const QTreeWidgetItem* item, const QString& name) {
  for (int i = 0; i < item->childCount(); ++i)
    if (item->child(i)->text(0) == name)
      return item->child(i);
  return nullptr;
}

class CodeExplorer : public testing::Test {
protected:
  void SetUp() override {
    Form = std::make_unique<TBrelixPhpEditorForm>();
    Form->show();
    Tree = Form->ExplorerBarPages()->TreeView();
  }

  QString WriteFile(const std::string& name, const std::string& text) {
    const std::string path = testsupport::MakeScratchDir("explorer") + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return QString::fromStdString(path);
  }

  bool Lists(TCodeNodeImage root, const QStringList& names) {
    return WaitFor([&] { return Children(Tree->Root(root)) == names; });
  }

  // The editor's text at the caret.
  WideString TextAtCaret(int length) const {
    const TCustomEasyEdit& editor = *Form->GetActiveEditor();
    return editor.Lines().GetRaw(editor.CaretPos().Y).substr(static_cast<std::size_t>(editor.EditSource().GetCaretTextPos()),
                                                               static_cast<std::size_t>(length));
  }

  TSeamRecorder Seams;
  std::unique_ptr<TBrelixPhpEditorForm> Form;
  TCodeExplorerTree* Tree = nullptr;
};

} // namespace

TEST_F(CodeExplorer, TheTreeFollowsTheActiveSheet) {
  Form->OpenFile(WriteFile("a.php", "<?php\nfunction alpha() {}\nclass A { function m() {} }\n"));
  ASSERT_TRUE(Lists(cniFunction, {"alpha"}));
  EXPECT_EQ(Children(Tree->Root(cniClass)), QStringList{"A"});
  Tree->expandItem(Tree->Root(cniClass)->child(0));
  EXPECT_EQ(Children(Tree->Root(cniClass)->child(0)), QStringList{"m"});

  Form->OpenFile(WriteFile("b.php", "<?php\nfunction beta() { include 'x.php'; }\n"));
  ASSERT_TRUE(Lists(cniFunction, {"beta"}));
  EXPECT_EQ(Children(Tree->Root(cniClass)), QStringList());
  EXPECT_EQ(Children(Tree->Root(cniInclude)), QStringList{"x.php"});

  Form->FilesPageControl()->SetActivePageIndex(0);
  Form->FilesPageControlChange(Form->FilesPageControl());
  EXPECT_TRUE(Lists(cniFunction, {"alpha"}));

  // Without documents the tree empties.
  Form->TBCloseAllClick();
  EXPECT_TRUE(Lists(cniFunction, {}));
  EXPECT_TRUE(Lists(cniClass, {}));
}

// Enter and a double click put the caret on the name, past tabs and characters of several bytes.
// Dropping a node on a document inserts its code at the drop point, a display column, so the tabs before it
// count at the document's tab width; the caret ends after the code (between a call's parentheses), and one undo
// takes the whole insertion back. Roots and "Line N" nodes are refused.
TEST_F(CodeExplorer, ANodeDroppedOnTheTextInsertsItsCodeThere) {
  Form->OpenFile(WriteFile("drop.php", "<?php\ninclude 'lib.php';\nclass K {}\nfunction run() {}\n$count = 1;\n"
                                       "if (1) {\n\t\techo ;\n}\n"));
  ASSERT_TRUE(Lists(cniFunction, {"run"}));
  ASSERT_TRUE(Lists(cniClass, {"K"}));
  TEasyEditWidget* widget = nullptr;
  for (auto* candidate : Form->findChildren<TEasyEditWidget*>())
    if (&candidate->Editor() == Form->GetActiveEditor())
      widget = candidate;
  ASSERT_NE(widget, nullptr);
  TCustomEasyEdit& editor = widget->Editor();
  TCustomEasyEditSource& source = editor.EditSource();
  const auto dragData = [&](QTreeWidgetItem* node) {
    Tree->setCurrentItem(node);
    return std::unique_ptr<QMimeData>(Tree->model()->mimeData(Tree->selectionModel()->selectedIndexes()));
  };
  const auto enters = [&](const QMimeData& data, QPoint at) {
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &enter);
    return enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
  };

  const struct {
    TCodeNodeImage Root;
    const char* Node;
    const char16_t* Line;
    int CaretIndex; // characters before the caret in the line
  } cases[] = {
      {cniInclude, "lib.php", u"\t\techo include('lib.php');;", 26},
      {cniFunction, "run", u"\t\techo run();", 11},
      {cniVariable, "count", u"\t\techo $count;", 13},
      {cniClass, "K", u"\t\techo K;", 8},
  };
  for (const char* tabStops : {"4", "8"}) {
    source.SetTabStops(tabStops);
    const int semicolon = source.CharIndexToColumn(u"\t\techo ", 7);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(tabStops) + " " + c.Node);
      QTreeWidgetItem* node = Child(Tree->Root(c.Root), c.Node);
      ASSERT_NE(node, nullptr);
      const TPoint cell = editor.TextPosToClient({semicolon, 6}, 0);
      const QPoint at(cell.X + 1, cell.Y + editor.LineHeight() / 2);
      const std::unique_ptr<QMimeData> data = dragData(node);
      ASSERT_TRUE(enters(*data, at));
      QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(widget->viewport(), &drop);
      EXPECT_TRUE(drop.isAccepted());
      EXPECT_EQ(QString::fromStdU16String(source.Lines().GetRaw(6)).toStdString(), QString::fromStdU16String(c.Line).toStdString());
      EXPECT_EQ(editor.CaretPos(), (TPoint{source.CharIndexToColumn(c.Line, c.CaretIndex), 6}));
      source.Undo();
      EXPECT_EQ(source.Lines().GetRaw(6), u"\t\techo ;") << "one undo takes it all back";
    }
  }

  QTreeWidgetItem* variable = Child(Tree->Root(cniVariable), "count");
  Tree->expandItem(variable);
  ASSERT_EQ(variable->childCount(), 1);
  for (QTreeWidgetItem* refused : {Tree->Root(cniFunction), variable->child(0)})
    EXPECT_FALSE(enters(*dragData(refused), QPoint(40, 10))) << refused->text(0).toStdString();
  EXPECT_EQ(source.Lines().GetRaw(6), u"\t\techo ;");
}

TEST_F(CodeExplorer, GoingToANodePutsTheCaretOnItsName) {
  Form->OpenFile(WriteFile("go.php", "<?php\n/* größe */ $v = 1;\nclass K {\n\tfunction target() {}\n}\n"
                                     "/* äöü */ $v++; $v--;\n"));
  ASSERT_TRUE(Lists(cniClass, {"K"}));
  Tree->expandItem(Tree->Root(cniClass)->child(0));
  QTreeWidgetItem* method = Child(Tree->Root(cniClass)->child(0), "target");
  ASSERT_NE(method, nullptr);
  Tree->setFocus();
  Tree->setCurrentItem(method);
  PressEnter(Tree);
  EXPECT_EQ(Form->GetActiveEditor()->CaretPos().Y, 3);
  EXPECT_EQ(TextAtCaret(6), u"target");

  QTreeWidgetItem* variable = Child(Tree->Root(cniVariable), "v");
  ASSERT_NE(variable, nullptr);
  Tree->expandItem(variable);
  ASSERT_EQ(Children(variable), (QStringList{"Line 2", "Line 6", "Line 6"}));
  QTreeWidgetItem* third = variable->child(2);
  Tree->scrollToItem(third);
  const QPoint centre = Tree->visualItemRect(third).center();
  DoubleClick(Tree->viewport(), centre);
  EXPECT_EQ(Form->GetActiveEditor()->CaretPos().Y, 5);
  EXPECT_EQ(TextAtCaret(4), u"v--;");

  // The roots lead nowhere.
  const TPoint before = Form->GetActiveEditor()->CaretPos();
  Tree->setCurrentItem(Tree->Root(cniFunction));
  PressEnter(Tree);
  EXPECT_EQ(Form->GetActiveEditor()->CaretPos(), before);
}

// A jump to a line out of view puts it in the middle of the window, from below and from above; one in view
// leaves the window where it is.
TEST_F(CodeExplorer, AJumpOutOfViewCentresTheLine) {
  std::string text = "<?php\n";
  for (int line = 2; line <= 600; ++line)
    text += line == 80    ? "function near() {\n"
            : line == 520 ? "\tfunction far() {\n"
                          : "\t\tcall(" + std::to_string(line) + ");\n";
  Form->OpenFile(WriteFile("far.php", text));
  ASSERT_TRUE(Lists(cniFunction, {"far", "near"}));
  TCustomEasyEdit& editor = *Form->GetActiveEditor();
  const int rows = editor.VisibleRows();
  ASSERT_GT(rows, 4);
  const auto goTo = [&](const QString& name) {
    Tree->setCurrentItem(Child(Tree->Root(cniFunction), name));
    PressEnter(Tree);
  };
  goTo("far");
  EXPECT_EQ(editor.CaretPos().Y, 519);
  EXPECT_EQ(editor.TopLine(), 519 - (rows - 1) / 2);
  goTo("near");
  EXPECT_EQ(editor.CaretPos().Y, 79);
  EXPECT_EQ(editor.TopLine(), 79 - (rows - 1) / 2);
  editor.SetTopLine(76);
  goTo("near");
  EXPECT_EQ(editor.TopLine(), 76);
}

// An edit refreshes the tree in place: expanded nodes stay expanded, the selection stays, the places move.
TEST_F(CodeExplorer, AnEditUpdatesTheTreeKeepingExpansionAndSelection) {
  Form->OpenFile(WriteFile("edit.php", "<?php\nclass Shop {\n  function buy() {}\n  function sell() {}\n}\n"));
  ASSERT_TRUE(Lists(cniClass, {"Shop"}));
  QTreeWidgetItem* shop = Tree->Root(cniClass)->child(0);
  Tree->expandItem(Tree->Root(cniClass));
  Tree->expandItem(shop);
  QTreeWidgetItem* sell = Child(shop, "sell");
  Tree->setCurrentItem(sell);

  Form->GetActiveEditor()->EditSource().InsertLine(1, u"function added() {}");
  ASSERT_EQ(Form->GetActiveEditor()->Lines().GetRaw(1), u"function added() {}");
  ASSERT_TRUE(Lists(cniFunction, {"added"}));

  EXPECT_EQ(Tree->Root(cniClass)->child(0), shop);
  EXPECT_TRUE(shop->isExpanded());
  EXPECT_EQ(Child(shop, "sell"), sell);
  EXPECT_EQ(Tree->currentItem(), sell);
  EXPECT_TRUE(WaitFor([&] { return Tree->Position(TCodeExplorerTree::StateIndex(sell))->Line == 5; }));
}

// The editor menu offers the function, class or file named at the caret, except where the caret already is.
TEST_F(CodeExplorer, TheEditorMenuLeadsToTheNameAtTheCaret) {
  const QString file = WriteFile("menu.php", "<?php\nfunction alpha() {}\nclass Beta {}\n\nalpha(); new Beta; include 'NOTES';\n");
  const QString notes = QFileInfo(file).absolutePath() + "/NOTES";
  std::ofstream(notes.toStdString()) << "x";
  Form->OpenFile(file);
  ASSERT_TRUE(Lists(cniFunction, {"alpha"}));
  TCustomEasyEdit& editor = *Form->GetActiveEditor();
  QAction* openFile = Form->Item("TBOpenFileAtCursor");
  QAction* gotoFunction = Form->Item("TBGotoFunction");
  QAction* gotoClass = Form->Item("TBGotoClass");

  editor.SetCaretPos({1, 4});
  Form->TBPopupEditorPopup();
  EXPECT_FALSE(openFile->isVisible());
  ASSERT_TRUE(gotoFunction->isVisible());
  EXPECT_TRUE(gotoFunction->isEnabled());
  EXPECT_EQ(gotoFunction->text(), "Goto Function \"alpha\"");
  EXPECT_FALSE(gotoClass->isVisible());
  gotoFunction->trigger();
  EXPECT_EQ(editor.CaretPos().Y, 1);
  EXPECT_EQ(TextAtCaret(5), u"alpha");
  Form->TBPopupEditorPopup();
  EXPECT_FALSE(gotoFunction->isVisible()) << "the caret is on that line already";

  editor.SetCaretPos({14, 4});
  Form->TBPopupEditorPopup();
  ASSERT_TRUE(gotoClass->isVisible());
  gotoClass->trigger();
  EXPECT_EQ(TextAtCaret(4), u"Beta");

  editor.SetCaretPos({29, 4});
  Form->TBPopupEditorPopup();
  EXPECT_TRUE(openFile->isVisible());
  EXPECT_EQ(openFile->toolTip(), notes);

  editor.SetCaretPos({0, 3});
  Form->TBPopupEditorPopup();
  EXPECT_FALSE(openFile->isVisible() || gotoFunction->isVisible() || gotoClass->isVisible());
}

TEST_F(CodeExplorer, HidingTheBarEmptiesTheTreeAndShowingScansAgain) {
  Form->OpenFile(WriteFile("bar.php", "<?php function f() {}"));
  ASSERT_TRUE(Lists(cniFunction, {"f"}));
  Form->Item("TBExplorerBar")->trigger();
  EXPECT_TRUE(Form->ExplorerBar()->isHidden());
  EXPECT_EQ(Children(Tree->Root(cniFunction)), QStringList());
  Form->Item("TBExplorerBar")->trigger();
  EXPECT_TRUE(Lists(cniFunction, {"f"}));
}

// The bar shows both pages at a width that fits its title and buttons; the filter sets the file mask.
TEST_F(CodeExplorer, TheBarHoldsTheCodeAndFileExplorerPages) {
  Form->NewSheet();
  QDockWidget* bar = Form->ExplorerBar();
  TExplorerBar* pages = Form->ExplorerBarPages();
  ASSERT_EQ(bar->widget(), pages);
  ASSERT_TRUE(WaitFor([&] { return bar->isVisible() && bar->width() >= 180; })) << bar->width();
  EXPECT_EQ(pages->ExplorerNotebook()->currentWidget(), pages->TreeView());
  EXPECT_EQ(Children(Tree->invisibleRootItem()), (QStringList{"Includes", "Functions", "Variables", "Classes"}));

  pages->TBFileExplorerSheetClick();
  EXPECT_TRUE(pages->FileExplorer()->isVisible());
  EXPECT_NE(pages->FileExplorer()->Options() & TF_NONFOLDERS, 0u);
  EXPECT_TRUE(pages->FileExplorerPath().has_value());
  // Folders and then files, both A to Z.
  const QString listed = QString::fromStdString(testsupport::MakeScratchDir("listed"));
  for (const char* name : {"b.php", "c.txt", "a.php"})
    std::ofstream((listed + "/" + name).toStdString()) << "x";
  for (const char* name : {"sub2", "sub1"})
    QDir(listed).mkdir(name);
  pages->FileExplorer()->SetPath(listed + "/a.php");
  TShellNode* folder = pages->FileExplorer()->FindNodeByPath(listed, false, true, true);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(Children(folder), (QStringList{"sub1", "sub2", "a.php", "b.php", "c.txt"}));

  Form->FileExplorerMaskChange(2);
  EXPECT_EQ(pages->FileExplorerMask()->currentIndex(), 2);
  EXPECT_EQ(pages->FileExplorer()->FileMask(), "*.html;*.htm");
  EXPECT_EQ(Form->FileExplorerMaskIndex(), 2);
  pages->TBCodeExplorerSheetClick();
  EXPECT_TRUE(Tree->isVisible());
}

// Refilling renames nodes in place and deletes the rest; a nested class is listed under the first class of
// its enclosing class's name only; each node's state index leads to its place.
TEST(CodeExplorerTree, RefillReusesNodesAndListsEachClassOnce) {
  TCodeExplorerTree tree;
  tree.Fill(ScanPhpSource("<?php class A { class B { function f() {} } }\nclass A { }\nfunction g() {}\nfunction h() {}"));
  ASSERT_EQ(Children(tree.Root(cniClass)), (QStringList{"A", "A"}));
  tree.expandItem(tree.Root(cniClass)->child(0));
  EXPECT_EQ(Children(tree.Root(cniClass)->child(0)), QStringList{"B"});
  tree.expandItem(tree.Root(cniClass)->child(0)->child(0));
  EXPECT_EQ(Children(tree.Root(cniClass)->child(0)->child(0)), QStringList{"f"});
  EXPECT_EQ(Children(tree.Root(cniClass)->child(1)), QStringList());
  EXPECT_EQ(Children(tree.Root(cniFunction)), (QStringList{"g", "h"}));
  QTreeWidgetItem* first = tree.Root(cniFunction)->child(0);

  tree.Fill(ScanPhpSource("<?php function k() {}"));
  EXPECT_EQ(Children(tree.Root(cniFunction)), QStringList{"k"});
  EXPECT_EQ(tree.Root(cniFunction)->child(0), first);
  EXPECT_EQ(Children(tree.Root(cniClass)), QStringList());
  EXPECT_EQ(tree.Position(TCodeExplorerTree::StateIndex(first)), (TScanPos{16, 1}));
  EXPECT_EQ(tree.FindFunctionNode("k"), TCodeExplorerTree::StateIndex(first));
  EXPECT_EQ(tree.FindFunctionNode("K"), -1);
  EXPECT_EQ(tree.Position(TCodeExplorerTree::StateIndex(tree.Root(cniFunction))), std::nullopt);
}

// A class's members and a variable's "Line N" nodes are made when their node is expanded, so the menu's
// Expand This Node and Expand All make the whole branch before they show it.
TEST(CodeExplorerTree, ExpandingTheMenuWayShowsEveryNode) {
  TCodeExplorerTree tree;
  tree.Fill(ScanPhpSource("<?php class A { class B { function f() {} } var $v; }\n$w = 1;\n$w++;"));
  const auto trigger = [&tree](const char* name) {
    for (QAction* action : tree.PopupMenu()->actions())
      if (action->objectName() == name)
        action->trigger();
  };
  QTreeWidgetItem* w = tree.Root(cniVariable)->child(0);
  tree.setCurrentItem(tree.Root(cniVariable));
  trigger("TBItemExpandThis");
  EXPECT_TRUE(w->isExpanded());
  EXPECT_EQ(Children(w), (QStringList{"Line 2", "Line 3"}));

  trigger("TBItemFullExpand");
  QTreeWidgetItem* a = tree.Root(cniClass)->child(0);
  ASSERT_EQ(Children(a), (QStringList{"B", "v"}));
  EXPECT_EQ(Children(a->child(0)), QStringList{"f"});
  EXPECT_EQ(Children(a->child(1)), QStringList{"Line 1"});
  EXPECT_TRUE(a->isExpanded() && a->child(0)->isExpanded() && a->child(1)->isExpanded());
}

// A refresh scans only a text that changed since the last one: a pause after a caret move scans nothing,
// while two lines that trade places are a change, and the tree's places follow them.
TEST(CodeExplorerRefresh, ScansOnlyAChangedText) {
  TEasyEditWidget widget;
  TCustomEasyEdit& editor = widget.Editor();
  editor.Lines().SetTextStr(u"<?php\nfunction a() {}\nfunction b() {}\n");
  TCodeExplorerTree tree;
  TCodeExplorer explorer(tree);
  explorer.ActiveEditor = [&editor] { return &editor; };
  explorer.InspectorTimer().setInterval(0);
  // Called after the explorer's own handler of the pause: a scan has started when it is busy then.
  bool started = false;
  QObject::connect(&explorer.InspectorTimer(), &QTimer::timeout, [&] { started = explorer.Busy(); });
  const auto refresh = [&] {
    started = false;
    explorer.RestartInspectorTimer();
    EXPECT_TRUE(WaitFor([&] { return !explorer.InspectorTimer().isActive() && !explorer.Busy(); }));
    return started;
  };
  const auto lineOf = [&tree](const char* name) { return tree.Position(tree.FindFunctionNode(name)).value().Line; };

  ASSERT_TRUE(refresh());
  ASSERT_EQ(Children(tree.Root(cniFunction)), (QStringList{"a", "b"}));
  EXPECT_EQ(lineOf("a"), 2);
  editor.SetCaretPos({3, 2});
  EXPECT_FALSE(refresh());

  editor.Lines().Exchange(1, 2);
  EXPECT_TRUE(refresh());
  EXPECT_EQ(lineOf("a"), 3);
  EXPECT_EQ(lineOf("b"), 2);
}

namespace {

// A class of count tab-indented methods, one a line: "\tfunction f0() {}", "\t\tfunction f1() {}", ...
std::u16string Methods(int count) {
  std::u16string text = u"<?php\nclass C {\n";
  for (int i = 0; i < count; ++i)
    text += std::u16string(static_cast<std::size_t>(1 + i % 2), u'\t') + u"function f" +
            QString::number(i).toStdU16String() + u"() {}\n";
  return text + u"}\n";
}

QStringList MethodsOfC(TCodeExplorerTree& tree) {
  QTreeWidgetItem* c = tree.Root(cniClass)->childCount() == 1 ? tree.Root(cniClass)->child(0) : nullptr;
  if (!c)
    return {};
  tree.expandItem(c);
  QStringList names = Children(c);
  names.sort();
  return names;
}

} // namespace

// The worker's copy of the text is made in slices while it scans. An edit made before the copy is whole
// ends that scan unseen, and the next one lists the edited text: never old lines from the first slices with
// new ones from later slices.
TEST(CodeExplorerRefresh, AnEditWhileTheTextIsCopiedIsScannedWhole) {
  TEasyEditWidget widget;
  TCustomEasyEdit& editor = widget.Editor();
  editor.Lines().SetTextStr(Methods(300));
  TCodeExplorerTree tree;
  TCodeExplorer explorer(tree);
  explorer.ActiveEditor = [&editor] { return &editor; };
  explorer.InspectorTimer().setInterval(0);
  explorer.SetFeedSlice(64);
  int scans = 0;
  QObject::connect(&explorer.InspectorTimer(), &QTimer::timeout, [&] {
    // The first two slices are copied; the worker waits for the rest, which this thread copies later.
    if (explorer.Busy() && ++scans == 1) {
      editor.Lines().Put(3, u"\t\tfunction early() {}");
      editor.Lines().Put(290, u"\tfunction late() {}");
    }
  });
  explorer.RestartInspectorTimer();
  ASSERT_TRUE(WaitFor([&] { return scans >= 2 && !explorer.InspectorTimer().isActive() && !explorer.Busy(); }));

  QStringList expected;
  for (int i = 0; i < 300; ++i)
    expected << (i == 1 ? "early" : i == 288 ? "late" : QString("f%1").arg(i));
  expected.sort();
  EXPECT_EQ(MethodsOfC(tree), expected);
}

// A scan still waiting for its text ends when the explorer goes, or when its editor does; both go just after
// the scan started, while the worker waits for the rest of the text.
TEST(CodeExplorerRefresh, AScanWaitingForItsTextEndsWithTheExplorerOrTheEditor) {
  for (const bool closeEditor : {false, true}) {
    auto widget = std::make_unique<TEasyEditWidget>();
    widget->Editor().Lines().SetTextStr(Methods(300));
    TCodeExplorerTree tree;
    auto explorer = std::make_unique<TCodeExplorer>(tree);
    explorer->ActiveEditor = [&widget]() -> TCustomEasyEdit* { return widget ? &widget->Editor() : nullptr; };
    explorer->InspectorTimer().setInterval(0);
    explorer->SetFeedSlice(64);
    bool started = false;
    QObject::connect(&explorer->InspectorTimer(), &QTimer::timeout, [&] {
      if (started || !explorer->Busy())
        return;
      started = true;
      if (closeEditor)
        widget.reset();
      else
        QTimer::singleShot(0, [&explorer] { explorer.reset(); });
    });
    explorer->RestartInspectorTimer();
    if (closeEditor) {
      ASSERT_TRUE(WaitFor([&] { return started && !explorer->InspectorTimer().isActive() && !explorer->Busy(); }));
      EXPECT_EQ(tree.Root(cniClass)->childCount(), 0);
    } else {
      ASSERT_TRUE(WaitFor([&] { return !explorer; }));
    }
  }
}
