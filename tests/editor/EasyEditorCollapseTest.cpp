// Collapsing and expanding a block in a real editor window: the text stays, the caret stays on a line that can
// be seen, and undo reaches edits on either side of a collapsed block and inside it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>

#include "editor/control/EasyEditWidget.h"
#include "editor/control/EasyEditor.h"
#include "tests/editor/EditorPicture.h"

namespace {

// Lines 2 to 4 are the body of the block headed by line 1.
struct CollapseEditor {
  explicit CollapseEditor(std::u16string_view picture) {
    widget.resize(500, 300);
    TCustomEasyEdit& e = Editor();
    e.SetSourceOptions(e.SourceOptions() | srAllowHiddenLines);
    LoadPicture(e, picture);
    TEasyStrings& lines = e.Lines();
    lines.SetLineExpanded(1, true);
    for (int i = 2; i <= 4; ++i) {
      lines.SetLineInBlock(i, false);
      lines.SetLineLevel(i, 1);
    }
  }
  TCustomEasyEdit& Editor() { return widget.Editor(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&widget, key, modifiers); }
  std::u16string Text() {
    std::u16string text;
    for (int i = 0; i < Editor().Lines().GetCount(); ++i)
      text += (i > 0 ? u"\n" : u"") + Editor().Lines().Get(i);
    return text;
  }
  std::string Hidden() {
    std::string out;
    for (int i = 0; i < Editor().Lines().GetCount(); ++i)
      out += Editor().Lines().IsLineVisible(i) ? '.' : 'h';
    return out;
  }

  TEasyEditWidget widget;
};

} // namespace

TEST(EasyEditorCollapse, CollapsingKeepsTheTextAndTheCaretOnALineThatShows) {
  CollapseEditor t(u"<?php\nfunction f() {\n  $a = 1;\n  $b| = 2;\n}\nf();");
  TCustomEasyEdit& e = t.Editor();
  e.CollapseLine(1);
  EXPECT_EQ(t.Hidden(), "..hhh.");
  EXPECT_EQ(Picture(e), u"<?php\nfunction f() {|\n  $a = 1;\n  $b = 2;\n}\nf();");
  EXPECT_EQ(e.RowToLine(2), 5);
  t.Key(Qt::Key_Down);
  EXPECT_EQ(e.CaretPos(), (TPoint{14, 5})) << "the next row is the line after the block";

  e.ExpandLine(1);
  EXPECT_EQ(t.Hidden(), "......");
  EXPECT_EQ(e.CaretPos(), (TPoint{14, 5}));
  // A caret outside the block stays where it is; toggling twice gives the block back.
  e.ToggleCollapsed(1);
  EXPECT_EQ(t.Hidden(), "..hhh.");
  EXPECT_EQ(e.CaretPos(), (TPoint{14, 5}));
  e.ToggleCollapsed(1);
  EXPECT_EQ(t.Hidden(), "......");
  // Lines that head no block, and sources without hidden lines, are left alone.
  e.ToggleCollapsed(3);
  EXPECT_EQ(t.Hidden(), "......");
  e.SetSourceOptions(e.SourceOptions() & ~srAllowHiddenLines);
  e.CollapseLine(1);
  EXPECT_FALSE(e.Lines().IsLineCollapsed(1));
}

TEST(EasyEditorCollapse, UndoWorksAcrossACollapsedBlock) {
  // An edit inside the block, undone after collapsing: the text comes back and the caret with the block.
  {
    CollapseEditor t(u"<?php\nfunction f() {\n  $a = 1;\n  |$b = 2;\n}\nf();");
    TCustomEasyEdit& e = t.Editor();
    QTest::keyClicks(&t.widget, "x");
    e.CollapseLine(1);
    // The caret's move out of the block is a step of its own, as caret moves are.
    t.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Picture(e), u"<?php\nfunction f() {\n  $a = 1;\n  x|$b = 2;\n}\nf();");
    EXPECT_EQ(t.Hidden(), "......");
    t.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Picture(e), u"<?php\nfunction f() {\n  $a = 1;\n  |$b = 2;\n}\nf();");
  }
  // An edit below the collapsed block: undone, the block stays collapsed.
  {
    CollapseEditor t(u"<?php\nfunction f() {\n  $a = 1;\n  $b = 2;\n}\n|f();");
    TCustomEasyEdit& e = t.Editor();
    e.CollapseLine(1);
    QTest::keyClicks(&t.widget, "g();");
    t.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Picture(e), u"<?php\nfunction f() {\n  $a = 1;\n  $b = 2;\n}\n|f();");
    EXPECT_EQ(t.Hidden(), "..hhh.");
  }
  // A selection over the collapsed block takes its hidden lines along, and undo brings all of them back.
  {
    CollapseEditor t(u"<?php\n|function f() {\n  $a = 1;\n  $b = 2;\n}\nf();");
    TCustomEasyEdit& e = t.Editor();
    e.CollapseLine(1);
    t.Key(Qt::Key_Down, Qt::ShiftModifier);
    t.Key(Qt::Key_Delete);
    EXPECT_EQ(Picture(e), u"<?php\n|f();");
    t.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(t.Text(), u"<?php\nfunction f() {\n  $a = 1;\n  $b = 2;\n}\nf();");
    EXPECT_EQ(t.Hidden(), "......");
  }
}
