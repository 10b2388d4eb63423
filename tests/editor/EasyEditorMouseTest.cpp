// The mouse on a real editor window: clicks, drags, the auto-scroll timer, gutter clicks and links, driven by
// QTest mouse events on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "editor/control/EasyEditWidget.h"
#include "platform/qt/SeamRecorder.h"
#include "tests/editor/EditorPicture.h"

namespace {

struct MouseEditor {
  MouseEditor() {
    widget.resize(500, 300);
    widget.show();
  }
  TCustomEasyEdit& Editor() { return widget.Editor(); }
  QWidget* Viewport() { return widget.viewport(); }
  // The middle of the character at a text position.
  QPoint At(int x, int y) {
    TCustomEasyEdit& e = Editor();
    const TPoint p = e.TextPosToClient({x, y}, 0);
    return {p.X + e.CharWidth() / 2, p.Y + e.LineHeight() / 2};
  }
  void Press(QPoint p, Qt::KeyboardModifiers mods = {}) { QTest::mousePress(Viewport(), Qt::LeftButton, mods, p); }
  void Release(QPoint p, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseRelease(Viewport(), Qt::LeftButton, mods, p);
  }
  void Move(QPoint p) { QTest::mouseMove(Viewport(), p); }
  void Click(QPoint p, Qt::KeyboardModifiers mods = {}) { QTest::mouseClick(Viewport(), Qt::LeftButton, mods, p); }
  // Sends only a press, one move to the target and a release there, with no points in between.
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    Press(from, mods);
    Move(to);
    Release(to, mods);
  }
  // Gives the editor as text with '|' at the caret and [ ] around the selection, in the form the
  // expectations below use.
  std::string Text() { return Narrow(Picture(Editor())); }
  TEasyEditWidget widget;
};

// Joins the lines with '/' so line breaks show in a one-line string: lines "one two three" and
// "four" give "one two three/four".
std::string Lines(TCustomEasyEdit& e) {
  std::string out;
  for (int i = 0; i < e.Lines().GetCount(); ++i)
    out += (i ? "/" : "") + Narrow(e.Lines().Get(i));
  return out;
}

} // namespace

TEST(EasyEditorMouse, ClickPlacesTheCaretAndShiftClickSelectsFromTheOldCaret) {
  MouseEditor t;
  LoadPicture(t.Editor(), u"alpha beta\ngamma delta");
  t.Click(t.At(6, 0));
  EXPECT_EQ(t.Text(), "alpha |beta\ngamma delta");
  // Shift extends from the caret the first click left at (6, 0) to (2, 1), so the selection spans
  // both lines.
  t.Click(t.At(2, 1), Qt::ShiftModifier);
  EXPECT_EQ(t.Text(), "alpha [beta\nga]|mma delta");
  // A plain click elsewhere drops the selection.
  t.Click(t.At(1, 0));
  EXPECT_EQ(t.Text(), "a|lpha beta\ngamma delta");
}

TEST(EasyEditorMouse, RightClickMovesTheCaretOnlyWhenAsked) {
  MouseEditor t;
  TCustomEasyEdit& e = t.Editor();
  LoadPicture(e, u"alpha beta");
  // Without eoMoveOnRightClick a right click leaves the caret where loading put it, column 0.
  QTest::mouseClick(t.Viewport(), Qt::RightButton, {}, t.At(6, 0));
  EXPECT_EQ(e.CaretPos().X, 0);
  e.SetOptions(e.Options() | eoMoveOnRightClick);
  QTest::mouseClick(t.Viewport(), Qt::RightButton, {}, t.At(6, 0));
  EXPECT_EQ(e.CaretPos().X, 6);
}

TEST(EasyEditorMouse, DoubleClickSelectsTheWordAndATripleClickTheLine) {
  MouseEditor t;
  TCustomEasyEdit& e = t.Editor();
  // Line selection moves from the double click to the triple click, so a double click selects a
  // word. Column 5 is inside "two".
  e.SetOptions((e.Options() | eoTripleClickLine) & ~eoDblClickLine);
  LoadPicture(e, u"one two three\nnext");
  QTest::mouseDClick(t.Viewport(), Qt::LeftButton, {}, t.At(5, 0));
  EXPECT_EQ(t.Text(), "one [two]| three\nnext");
  // The third press within the double-click time.
  t.Click(t.At(5, 0));
  EXPECT_EQ(Narrow(e.SelText()), "one two three\r\n");

  MouseEditor lines;
  TCustomEasyEdit& l = lines.Editor();
  // With eoDblClickLine a double click alone takes the whole line.
  l.SetOptions(l.Options() | eoDblClickLine);
  LoadPicture(l, u"one two three\nnext");
  QTest::mouseDClick(lines.Viewport(), Qt::LeftButton, {}, lines.At(5, 0));
  EXPECT_EQ(Narrow(l.SelText()), "one two three\r\n");
}

TEST(EasyEditorMouse, DraggingSelectsAStreamAndWithAltAColumnBlock) {
  MouseEditor t;
  TCustomEasyEdit& e = t.Editor();
  LoadPicture(e, u"abcdef\nghijkl\nmnopqr");
  t.Drag(t.At(1, 0), t.At(4, 2));
  EXPECT_EQ(t.Text(), "a[bcdef\nghijkl\nmnop]|qr");

  // A plain click first drops the stream selection left by the drag above.
  t.Click(t.At(0, 0));
  t.Drag(t.At(1, 0), t.At(3, 1), Qt::AltModifier);
  ASSERT_EQ(e.Selection().Mode, smBlock);
  // SelText joins the rows of a block selection with "\r\n".
  EXPECT_EQ(Narrow(e.SelText()), "bcd\r\nhij");
}

// The press of a double click held and moved: whole words join, the double-clicked one included.
TEST(EasyEditorMouse, DoubleClickDragExtendsWordByWord) {
  struct Case {
    const char* Name;
    int ToColumn;
    const char* Selected;
  };
  // Column 9 lies in "three", which starts at 8, and column 1 lies in "one". Each target is one
  // word away from "two" on either side.
  const Case cases[] = {{"right into three", 9, "two three"}, {"left into one", 1, "one two"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MouseEditor t;
    TCustomEasyEdit& e = t.Editor();
    e.SetOptions(e.Options() & ~(eoDblClickLine | eoTripleClickLine));
    LoadPicture(e, u"one two three four");
    const QPoint two = t.At(5, 0);
    const QPoint to = t.At(c.ToColumn, 0);
    // The handlers are called directly, without QTest. A press, a release, then a press carrying
    // ssDouble form the press sequence of a double click. MouseSelectionStep runs after each move,
    // before the selection is read.
    e.MouseDown(mbLeft, ssLeft, two.x(), two.y());
    e.MouseUp(mbLeft, 0, two.x(), two.y());
    e.MouseDown(mbLeft, ssLeft | ssDouble, two.x(), two.y());
    EXPECT_EQ(Narrow(e.SelText()), "two");
    e.MouseMove(ssLeft, to.x(), to.y());
    e.MouseSelectionStep();
    EXPECT_EQ(Narrow(e.SelText()), c.Selected);
    e.MouseUp(mbLeft, 0, to.x(), to.y());
    EXPECT_EQ(Narrow(e.SelText()), c.Selected);
    // After the release no mouse operation is left in progress.
    EXPECT_EQ(e.MouseOperation(), moNone);
  }
}

TEST(EasyEditorMouse, DraggingTheSelectionMovesItInOneUndoStepAndWithCtrlCopies) {
  MouseEditor t;
  TCustomEasyEdit& e = t.Editor();
  LoadPicture(e, u"one two three\nfour");
  e.SetSelection({4, 0}, {8, 0}, smStream);
  // The press falls inside the selected "two " (columns 4 to 8), so the drag moves that text to
  // column 2 of row 1.
  t.Drag(t.At(5, 0), t.At(2, 1));
  EXPECT_EQ(t.Text(), "one three\nfo[two ]|ur");
  // One Undo restores both lines, so the removal and the insertion form a single undo step.
  e.EditSource().Undo();
  EXPECT_EQ(Lines(e), "one two three/four");

  LoadPicture(e, u"one two three\nfour");
  e.SetSelection({4, 0}, {8, 0}, smStream);
  // With Ctrl the original text stays and a copy is inserted at the drop point.
  t.Drag(t.At(5, 0), t.At(2, 1), Qt::ControlModifier);
  EXPECT_EQ(Lines(e), "one two three/fotwo ur");

  // Released inside the selection itself: nothing moves, the selection goes.
  LoadPicture(e, u"one two three");
  e.SetSelection({4, 0}, {8, 0}, smStream);
  // The drop point, column 6, is still inside the selection from column 4 to 8.
  t.Drag(t.At(5, 0), t.At(6, 0));
  EXPECT_EQ(Lines(e), "one two three");
  EXPECT_EQ(e.Selection().Mode, smNone);

  // Shift on the selection waits to drag it out of the editor; a release without a move keeps it.
  e.SetSelection({4, 0}, {8, 0}, smStream);
  // Shift on the selection only marks a drag out of the editor as pending. LibraryDragPending
  // reports that state until the button is released.
  t.Press(t.At(5, 0), Qt::ShiftModifier);
  EXPECT_TRUE(e.LibraryDragPending());
  t.Release(t.At(5, 0), Qt::ShiftModifier);
  EXPECT_FALSE(e.LibraryDragPending());
  EXPECT_EQ(e.Selection().Mode, smStream);
}

TEST(EasyEditorMouse, ReadOnlyTextIsNeverDraggedAClickSelectsInstead) {
  MouseEditor t;
  TCustomEasyEdit& e = t.Editor();
  LoadPicture(e, u"one two three\nfour");
  e.SetReadOnly(true);
  e.SetSelection({4, 0}, {8, 0}, smStream);
  // In a read-only editor a press on the selection starts a new selection at the press point (5,
  // 0) instead of dragging the text. The lines stay unchanged.
  t.Drag(t.At(5, 0), t.At(2, 1));
  EXPECT_EQ(Lines(e), "one two three/four");
  EXPECT_EQ(t.Text(), "one t[wo three\nfo]|ur");
}

TEST(EasyEditorMouse, HoldingTheButtonBelowTheWindowScrollsOnTheTimer) {
  MouseEditor t;
  TCustomEasyEdit& e = t.Editor();
  TEasyStrings lines;
  // 200 lines give the view room to scroll down.
  for (int i = 0; i < 200; ++i)
    lines.Add(u"line");
  e.SetLines(lines);
  t.Press(t.At(1, 0));
  EXPECT_TRUE(e.AutoScrolling());
  // The pointer is held 30 pixels below the viewport with the button still down.
  QTest::mouseMove(t.Viewport(), {20, t.Viewport()->height() + 30});
  // Each tick moves the caret one row past the view, which scrolls it.
  QTRY_VERIFY_WITH_TIMEOUT(e.TopLine() >= 5, 10000);
  const int top = e.TopLine();
  // A manual step scrolls one more time. The selection keeps its start on row 0 while its end
  // follows the caret.
  e.MouseSelectionStep();
  EXPECT_GT(e.TopLine(), top);
  EXPECT_EQ(e.Selection().Start.Y, 0);
  EXPECT_EQ(e.Selection().End.Y, e.CaretPos().Y);
  t.Release({20, t.Viewport()->height() + 30});
  EXPECT_FALSE(e.AutoScrolling());
}

TEST(EasyEditorMouse, GutterClickReportsTheLine) {
  MouseEditor t;
  TCustomEasyEdit& e = t.Editor();
  e.SetOptions(e.Options() | eoPaintGutter);
  LoadPicture(e, u"a\nb\nc");
  // A text left edge beyond 2 pixels means x = 1 lies in the gutter.
  ASSERT_GT(e.TextLeft(), 2);
  std::vector<int> clicked;
  e.OnGutterClick = [&](TCustomEasyEdit&, int line, int, TShiftState shift) {
    clicked.push_back(line);
    EXPECT_TRUE(shift & ssLeft);
  };
  t.Click({1, t.At(0, 2).y()});
  EXPECT_EQ(clicked, std::vector<int>{2});
  // Pressed in the gutter and released in the text: no click.
  t.Drag({1, t.At(0, 1).y()}, t.At(0, 1));
  EXPECT_EQ(clicked.size(), 1u);
}

TEST(EasyEditorMouse, ClickOnALinkOpensItThroughTheDesktopSeam) {
  // Collects in OpenedUrls the URLs the editor passes to the desktop seam.
  TSeamRecorder seams;
  MouseEditor t;
  TCustomEasyEdit& e = t.Editor();
  LoadPicture(e, u"see http://example.org/x now\nmail a@b.com here");
  // Column 10 is inside the URL, which starts at column 4. Column 1 is in "see".
  t.Move(t.At(10, 0));
  EXPECT_EQ(e.MouseCursor(), TEasyMouseCursor::Hand);
  t.Move(t.At(1, 0));
  EXPECT_EQ(e.MouseCursor(), TEasyMouseCursor::Default);

  t.Click(t.At(10, 0));
  ASSERT_EQ(seams.OpenedUrls.size(), 1u);
  EXPECT_EQ(seams.OpenedUrls[0].toString().toStdString(), "http://example.org/x");

  // Pressed on the link, released elsewhere: nothing opens.
  t.Drag(t.At(10, 0), t.At(1, 1));
  EXPECT_EQ(seams.OpenedUrls.size(), 1u);

  // An e-mail address goes to the handler as a mail address, which may take it.
  std::vector<std::string> jumped;
  // The handler receives the address with a "mailto:" prefix. Setting handled keeps it from
  // reaching the desktop, so OpenedUrls stays at one.
  e.OnUrlJump = [&](TCustomEasyEdit&, const WideString& url, bool& handled) {
    jumped.push_back(Narrow(url));
    handled = true;
  };
  t.Click(t.At(7, 1));
  EXPECT_EQ(jumped, std::vector<std::string>{"mailto:a@b.com"});
  EXPECT_EQ(seams.OpenedUrls.size(), 1u);
}

TEST(EasyEditorMouse, OnlyWebMailFtpAndFileAddressesReachTheDesktop) {
  TSeamRecorder seams;
  // FollowLink is called directly on an editor that is never shown. Its result tells whether a URL
  // was opened.
  TEasyEdit e;
  struct Case {
    const char16_t* Url;
    bool Opens;
    const char* Opened;
  };
  const Case cases[] = {
      {u"https://example.org/a?b=c", true, "https://example.org/a?b=c"},
      {u"www.example.org", true, "http://www.example.org"},
      {u"ftp://files.example.org/x", true, "ftp://files.example.org/x"},
      {u"MAILTO:someone@example.org", true, "mailto:someone@example.org"},
      {u"file:///tmp/readme.txt", true, "file:///tmp/readme.txt"},
      {u"javascript:alert(document.cookie)", false, ""},
      {u"data:text/html,<script>x</script>", false, ""},
      {u"vbscript:msgbox", false, ""},
      {u"smb://host/share", false, ""},
      {u"tel:1", false, ""},
      {u"sms:+15551234", false, ""},
      {u"TEL:+1-555-1234", false, ""},
      {u"localhost:8080/x", false, ""},
      {u"WWW.example.org:8080/a", true, "http://www.example.org:8080/a"},
      {u"HTTP://example.org/", true, "http://example.org/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.Url));
    // Cleared for each case so the count below covers that case alone.
    seams.OpenedUrls.clear();
    EXPECT_EQ(e.FollowLink(c.Url), c.Opens);
    ASSERT_EQ(seams.OpenedUrls.size(), c.Opens ? 1u : 0u);
    if (c.Opens) {
      EXPECT_EQ(seams.OpenedUrls[0].toString().toStdString(), c.Opened);
    }
  }
}

// With word selection a drag away from the anchor takes whole words, the anchor's own included; turning back
// follows the mouse again.
TEST(EasyEditorMouse, WordSelectionSnapsWhileMovingAwayFromTheAnchor) {
  MouseEditor t;
  TCustomEasyEdit& e = t.Editor();
  e.SetOptions(e.Options() | eoWordSelection);
  LoadPicture(e, u"one two three four");
  const QPoint anchor = t.At(1, 0);
  e.MouseDown(mbLeft, ssLeft, anchor.x(), anchor.y());
  const QPoint three = t.At(9, 0);
  // Moving away from the anchor in "one" to column 9 in "three" snaps both ends to whole words,
  // giving columns 0 to 13.
  e.MouseMove(ssLeft, three.x(), three.y());
  e.MouseSelectionStep();
  EXPECT_EQ(Narrow(e.SelText()), "one two three");
  const QPoint two = t.At(5, 0);
  // Back at column 5, toward the anchor, the start stays snapped at 0 while the end follows the
  // mouse, giving "one t".
  e.MouseMove(ssLeft, two.x(), two.y());
  e.MouseSelectionStep();
  EXPECT_EQ(Narrow(e.SelText()), "one t");
  e.MouseUp(mbLeft, 0, two.x(), two.y());
  EXPECT_EQ(Narrow(e.SelText()), "one t");
}

TEST(EasyEditorMouse, ClickOnTheCollapseButtonFoldsAndUnfoldsTheBlock) {
  MouseEditor t;
  TCustomEasyEdit& e = t.Editor();
  TCustomEasyEditSource& source = e.EditSource();
  // Hidden lines must be allowed before a block can fold.
  source.SetOptions(source.Options() | srAllowHiddenLines);
  LoadPicture(e, u"head {\nbody\n}");
  source.Lines().SetLineLevel(1, 1);
  source.Lines().SetLineInBlock(1, false);
  source.Lines().SetLineExpanded(0, true);
  std::vector<int> reported;
  e.OnGutterClick = [&](TCustomEasyEdit&, int line, int, TShiftState) { reported.push_back(line); };
  // Two pixels left of the text area on row 0 is where the test presses for the fold button.
  const QPoint button{e.TextLeft() - 2, t.At(0, 0).y()};
  t.Click(button);
  EXPECT_TRUE(source.Lines().IsLineCollapsed(0));
  EXPECT_FALSE(source.Lines().IsLineVisible(1));
  t.Click(button);
  EXPECT_TRUE(source.Lines().IsLineExpanded(0));
  EXPECT_TRUE(source.Lines().IsLineVisible(1));
  // Clicks on the fold button toggle the block and are not reported as gutter clicks.
  EXPECT_TRUE(reported.empty());
}

TEST(EasyEditorMouse, RestingOnACollapsedMarkAsksForItsHintAndAPressStopsIt) {
  MouseEditor t;
  TCustomEasyEdit& e = t.Editor();
  // A 60-second pause keeps the hint from showing during the test, so it stays pending until the
  // press.
  e.SetHintPause(60000);
  e.SetSourceOptions(e.SourceOptions() | srAllowHiddenLines);
  LoadPicture(e, u"if {\n  a;\n}");
  e.Lines().SetLineLevel(1, 1);
  e.Lines().SetLineInBlock(1, false);
  e.Lines().SetLineExpanded(0, true);
  e.Lines().SetLineCollapsed(0, true);
  // Column 5 lies past the end of "if {" (4 characters), where the mark of the collapsed block is
  // drawn.
  const QPoint onMark = t.At(5, 0);
  t.Move(onMark);
  EXPECT_TRUE(e.CollapsedHintPending());
  t.Press(onMark);
  EXPECT_FALSE(e.CollapsedHintPending());
  t.Release(onMark);
  // A double click on the mark opens the block.
  QTest::mouseDClick(t.Viewport(), Qt::LeftButton, {}, onMark);
  EXPECT_TRUE(e.Lines().IsLineExpanded(0));
  EXPECT_TRUE(e.Lines().IsLineVisible(1));
}

// The arrow shows where a press does not place a text caret: over the gutter and over selected text that a
// press picks up. Selected text is found by display column, so tabs before it count at their width.
TEST(EasyEditorMouse, ArrowOverTheGutterAndOverSelectedTextThatCanBeDragged) {
  // Running with two tab widths checks that hit tests use display columns rather than character
  // indexes.
  for (const char* tabStops : {"4", "8"}) {
    SCOPED_TRACE(tabStops);
    MouseEditor t;
    TCustomEasyEdit& e = t.Editor();
    e.SetOptions(e.Options() | eoPaintGutter | eoEnableDragging);
    e.SetSourceOptions(e.SourceOptions() | srLeaveTabs);
    e.EditSource().SetTabStops(tabStops);
    LoadPicture(e, u"\t\tfoo bar\n\tsee http://example.org/x");
    // The display column after one tab is the tab width, for example 4. "foo" then sits at columns
    // 8 to 11 and the link on row 1 covers column 12.
    const int tab = e.EditSource().CharIndexToColumn(u"\t", 1);
    // "foo" from the third character of the first line.
    e.SetSelection({2 * tab, 0}, {2 * tab + 3, 0}, smStream);
    ASSERT_GT(e.TextLeft(), 2);
    const struct {
      const char* Where;
      QPoint Point;
      TEasyMouseCursor Cursor;
    } cases[] = {
        {"gutter", {1, t.At(0, 1).y()}, TEasyMouseCursor::Arrow},
        {"selected word", t.At(2 * tab + 1, 0), TEasyMouseCursor::Arrow},
        {"after the selection", t.At(2 * tab + 5, 0), TEasyMouseCursor::Default},
        {"on the tabs before it", t.At(tab, 0), TEasyMouseCursor::Default},
        {"link", t.At(tab + 8, 1), TEasyMouseCursor::Hand},
        {"back on the selection", t.At(2 * tab + 2, 0), TEasyMouseCursor::Arrow},
    };
    for (const auto& c : cases) {
      t.Move(c.Point);
      EXPECT_EQ(e.MouseCursor(), c.Cursor) << c.Where;
      // Arrow maps to Qt::ArrowCursor, Hand to Qt::PointingHandCursor and anything else to the
      // I-beam.
      EXPECT_EQ(t.Viewport()->cursor().shape(), c.Cursor == TEasyMouseCursor::Arrow  ? Qt::ArrowCursor
                                                 : c.Cursor == TEasyMouseCursor::Hand ? Qt::PointingHandCursor
                                                                                      : Qt::IBeamCursor)
          << c.Where;
    }

    // Where no drag can start, the selected text keeps the text cursor.
    e.SetOptions(e.Options() & ~eoEnableDragging);
    t.Move(t.At(2 * tab + 1, 0));
    EXPECT_EQ(e.MouseCursor(), TEasyMouseCursor::Default);
    e.SetOptions(e.Options() | eoEnableDragging);
    // Read-only text cannot be dragged either, so the text cursor returns even with dragging
    // enabled.
    e.SetReadOnly(true);
    t.Move(t.At(2 * tab + 2, 0));
    EXPECT_EQ(e.MouseCursor(), TEasyMouseCursor::Default);
  }
}

TEST(EasyEditorMouse, DisablingTheEditorRemovesItsSelection) {
  MouseEditor t;
  TCustomEasyEdit& e = t.Editor();
  LoadPicture(e, u"\tone\n\t\ttwo");
  e.SetSelection({1, 0}, {3, 1}, smStream);
  ASSERT_TRUE(e.HasSelection());
  // Disabling the widget must clear the selection set above.
  t.widget.setEnabled(false);
  EXPECT_FALSE(e.HasSelection());
}
