// The edit-control interface by character index, and the accessible text screen readers read through it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QWheelEvent>
#include <memory>

#include "editor/control/EasyEditWidget.h"
#include "tests/editor/EditorPicture.h"

TEST(EasyEditorEditControl, IndexesCountALineBreakAsTwo) {
  TEasyEditWidget widget;
  TCustomEasyEdit& e = widget.Editor();
  LoadPicture(e, u"abc\nde|fgh\n\nxyz");
  EXPECT_EQ(e.LineIndex(2), 12);
  EXPECT_EQ(e.LineIndex(-1), 5);
  EXPECT_EQ(e.PosToCharIndex({2, 1}), 7);
  // Positions and indexes go back and forth; an index inside a line break stands at the line's end.
  struct TCase {
    int Index;
    TPoint Pos;
  };
  for (const TCase& c : {TCase{0, {0, 0}}, TCase{3, {3, 0}}, TCase{4, {3, 0}}, TCase{5, {0, 1}}, TCase{10, {5, 1}},
                         TCase{12, {0, 2}}, TCase{14, {0, 3}}, TCase{17, {3, 3}}, TCase{99, {3, 3}}}) {
    EXPECT_EQ(e.CharIndexToPos(c.Index), c.Pos) << c.Index;
    EXPECT_EQ(e.LineFromChar(c.Index), c.Pos.Y) << c.Index;
  }
  // Ranges come back with CR LF breaks whichever end comes first; a line past the last reads as
  // empty.
  EXPECT_EQ(e.GetTextRange(0, -1), u"abc\r\ndefgh\r\n\r\nxyz");
  EXPECT_EQ(e.GetTextRange(2, 7), u"c\r\nde");
  EXPECT_EQ(e.GetTextRange(7, 2), u"c\r\nde");
  EXPECT_EQ(e.GetLine(1), u"defgh");
  EXPECT_EQ(e.GetLine(9), u"");

  int start = -1;
  int end = -1;
  e.GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  // SetSel answers the length selected: 17 for all, 7 - 2 = 5 reversed, and 17 - 14 = 3 with -1
  // running to the end.
  EXPECT_EQ(e.SetSel(0, -1), 17);
  e.GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 17);
  // Reversed indexes select the same stream, with the caret at the given end; -1 runs to the end.
  EXPECT_EQ(e.SetSel(7, 2), 5);
  EXPECT_EQ(Narrow(Picture(e)), "ab|[c\nde]fgh\n\nxyz");
  EXPECT_EQ(e.SetSel(14, -1), 3);
  EXPECT_EQ(Narrow(Picture(e)), "abc\ndefgh\n\n[xyz]|");
  // Reading a range leaves the selection as it was.
  const TEasySelection before = e.Selection();
  EXPECT_EQ(e.GetTextRange(1, 3), u"bc");
  EXPECT_EQ(e.Selection(), before);
}

TEST(EasyEditorEditControl, KeptTabsCountAsOneCharacter) {
  TEasyEditWidget widget;
  TCustomEasyEdit& e = widget.Editor();
  e.SetSourceOptions(e.SourceOptions() | srLeaveTabs);
  LoadPicture(e, u"x\n\tab");
  ASSERT_EQ(e.GetLine(1), u"\tab");
  const int tab = e.EditSource().TabStops().CharPosToColumn(u"\tab", 1);
  EXPECT_EQ(e.PosToCharIndex({tab, 1}), 4);
  EXPECT_EQ(e.PosToCharIndex({tab + 1, 1}), 5);
  EXPECT_EQ(e.CharIndexToPos(5), (TPoint{tab + 1, 1}));
}

QObject* NewObjectWithoutTypeInfo();

TEST(EasyEditorEditControl, AccessibilityQueriesForObjectsWithoutTypeInfoAreLeftAlone) {
  TEasyEditWidget widget; // puts the editor's accessibility in place
  // The web view asks about its own items this way when it takes the focus.
  std::unique_ptr<QObject> object(NewObjectWithoutTypeInfo());
  // The result is not used: the query only has to return, and the editor's own interface must
  // still come back afterwards with its role.
  QAccessible::queryAccessibleInterface(object.get());
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::EditableText);
}

TEST(EasyEditorEditControl, ScreenReadersReadTextCaretAndSelection) {
  TEasyEditWidget widget;
  widget.resize(400, 200);
  widget.show();
  TCustomEasyEdit& e = widget.Editor();
  LoadPicture(e, u"first line\nsec|ond\nthird");
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::EditableText);
  QAccessibleTextInterface* text = accessible->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), 23);
  EXPECT_EQ(text->text(0, 23), "first line\nsecond\nthird");
  EXPECT_EQ(text->cursorPosition(), 14);
  int start = 0;
  int end = 0;
  EXPECT_EQ(text->textAtOffset(14, QAccessible::LineBoundary, &start, &end), "second\n");
  EXPECT_EQ(start, 11);
  EXPECT_EQ(end, 18);

  text->setSelection(0, 6, 13);
  EXPECT_EQ(text->selectionCount(), 1);
  text->selection(0, &start, &end);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 13);
  EXPECT_EQ(Narrow(Picture(e)), "first [line\nse]|cond\nthird");
  // Offset 20 is 18, where third starts, plus 2, and moving the caret drops the selection.
  text->setCursorPosition(20);
  EXPECT_EQ(e.CaretPos(), (TPoint{2, 2}));
  EXPECT_EQ(text->selectionCount(), 0);
  EXPECT_EQ(text->offsetAtPoint(text->characterRect(20).center()), 20);
}

// What the edit-control messages that change the text do, through the accessible text and its actions; a tab
// counts one character at every tab width.
TEST(EasyEditorEditControl, ScreenReadersEditThroughTheAccessibleTextAndItsActions) {
  for (const char* tabStops : {"4", "8"}) {
    SCOPED_TRACE(tabStops);
    TEasyEditWidget widget;
    widget.resize(400, 60);
    widget.show();
    TCustomEasyEdit& e = widget.Editor();
    e.SetSourceOptions(e.SourceOptions() | srLeaveTabs);
    e.EditSource().SetTabStops(tabStops);
    LoadPicture(e, u"<?php\n\tif ($a) {\n\t\tb();\n\t}");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_NE(accessible, nullptr);
    QAccessibleTextInterface* text = accessible->textInterface();
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(editable, nullptr);
    ASSERT_NE(actions, nullptr);
    const auto all = [&] { return text->text(0, text->characterCount()).toStdString(); };
    // The column after one tab, so caret columns are checked against the tab stops while offsets
    // stay one per tab.
    const int tab = e.EditSource().CharIndexToColumn(u"\t", 1);

    editable->replaceText(19, 20, QStringLiteral("c"));
    EXPECT_EQ(all(), "<?php\n\tif ($a) {\n\t\tc();\n\t}");
    EXPECT_EQ(e.CaretPos(), (TPoint{2 * tab + 1, 2})) << "behind the new text";
    EXPECT_EQ(text->cursorPosition(), 20);
    editable->insertText(17, QStringLiteral("\t"));
    editable->deleteText(6, 7);
    EXPECT_EQ(all(), "<?php\nif ($a) {\n\t\t\tc();\n\t}");
    editable->insertText(5, QStringLiteral("\n// x"));
    EXPECT_EQ(e.Lines().GetCount(), 5);
    EXPECT_EQ(e.Lines().GetRaw(1), u"// x");

    EXPECT_TRUE(actions->actionNames().contains("Undo"));
    EXPECT_FALSE(actions->actionNames().contains("Cut")) << "nothing is selected";
    actions->doAction("Undo");
    EXPECT_EQ(all(), "<?php\nif ($a) {\n\t\t\tc();\n\t}") << "one step each";
    actions->doAction("Undo");
    EXPECT_EQ(all(), "<?php\n\tif ($a) {\n\t\t\tc();\n\t}");

    text->setSelection(0, 6, 17);
    actions->doAction("Copy");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "\tif ($a) {\n");
    actions->doAction("Cut");
    EXPECT_EQ(all(), "<?php\n\t\t\tc();\n\t}");
    text->setCursorPosition(text->characterCount());
    actions->doAction("Paste");
    EXPECT_EQ(all(), "<?php\n\t\t\tc();\n\t}\tif ($a) {\n");

    // The scroll actions move the view by one line, not the caret.
    e.VertScroll(EasyScrollTop, 0);
    const TPoint caret = e.CaretPos();
    ASSERT_GT(e.MaxTopLine(), 0);
    actions->doAction(QAccessibleActionInterface::scrollDownAction());
    EXPECT_EQ(e.TopLine(), 1);
    actions->doAction(QAccessibleActionInterface::scrollUpAction());
    EXPECT_EQ(e.TopLine(), 0);
    EXPECT_EQ(e.CaretPos(), caret);

    e.SetReadOnly(true);
    editable->insertText(0, QStringLiteral("x"));
    EXPECT_EQ(all(), "<?php\n\t\t\tc();\n\t}\tif ($a) {\n") << "a read-only text is left alone";
    EXPECT_FALSE(actions->actionNames().contains("Paste"));
  }
}

// Half a notch scrolls nothing, the second half scrolls the wheel's lines; the view stops at the last line.
TEST(EasyEditorEditControl, WheelGathersNotchesAndStopsAtTheEnd) {
  TEasyEditWidget widget;
  widget.resize(300, 120);
  widget.show();
  TCustomEasyEdit& e = widget.Editor();
  std::u16string text;
  for (int i = 0; i < 40; ++i)
    text += u"line\n";
  LoadPicture(e, text);
  int scrolls = 0;
  e.OnScroll = [&](TCustomEasyEdit&, bool vertical, int) { scrolls += vertical ? 1 : 0; };
  // A notch is 120: -60 is half of one and scrolls nothing; the next -60 completes it and scrolls
  // 3 lines down in one OnScroll.
  e.MouseWheel(-60, 3);
  EXPECT_EQ(e.TopLine(), 0);
  EXPECT_EQ(scrolls, 0);
  e.MouseWheel(-60, 3);
  EXPECT_EQ(e.TopLine(), 3);
  EXPECT_EQ(scrolls, 1);
  e.MouseWheel(120, 0); // at least one line a notch
  EXPECT_EQ(e.TopLine(), 2);
  // Fifty notches run past either end and stop at MaxTopLine and at 0.
  e.MouseWheel(-120 * 50, 3);
  EXPECT_EQ(e.TopLine(), e.MaxTopLine());
  e.MouseWheel(120 * 50, 3);
  EXPECT_EQ(e.TopLine(), 0);

  // Through the window's own wheel events.
  const QPoint at(10, 10);
  QWheelEvent wheel(at, widget.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget.viewport(), &wheel);
  EXPECT_EQ(e.TopLine(), std::max(QApplication::wheelScrollLines(), 1));
}
