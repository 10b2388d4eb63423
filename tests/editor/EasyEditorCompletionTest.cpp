// The completion list and the typing hint, driven by Qt's key events through a real editor window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/control/EasyEditWidget.h"
#include "editor/popups/EasyHint.h"
#include "editor/popups/EasyListBox.h"
#include "editor/popups/EasyPopup.h"
#include "tests/editor/EditorPicture.h"
#include "tests/editor/FocusedWindow.h"

namespace {

// Timeout in ms for each qWaitFor below; with the pauses at 1 ms it is reached only when a list or
// hint never comes, so it slows no passing run.
constexpr int Patience = 5000; // ms; the timers run at 1 ms here

// Each test gets a shown 500x300 editor window that holds the focus; the OnAutoComplete handler
// logs each key that asks for completion into keys and answers with items, so a test steers what
// the list offers by changing items.
class EasyEditorCompletionTest : public testing::Test {
public:
  void SetUp() override {
    widget.resize(500, 300);
    widget.move(40, 40);
    // The key events and focus checks mean nothing without the focus, so the test is skipped
    // rather than failed.
    if (!ShowFocused(widget))
      GTEST_SKIP() << "the platform gives no focus";
    E().SetAutoCompletePause(1);
    // The handler copies items over strings, so clearing items hands the editor no strings at all.
    E().OnAutoComplete = [this](TCustomEasyEdit&, std::vector<WideString>& strings, char16_t key, bool& allow) {
      keys.push_back(key);
      strings = items;
      allow = true;
    };
  }

  void TearDown() override {
    // Closes any list a test left open so no popup outlives it, then runs the deletions Qt queued
    // with deleteLater before the window goes with the fixture.
    ClosePopupControl(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TCustomEasyEdit& E() { return widget.Editor(); }

  void Type(const char* text) { QTest::keyClicks(&widget, QString::fromUtf8(text)); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&widget, key, modifiers); }

  // Types, then waits for the list the pause brings.
  void TypeAndOpen(const char* text) {
    Type(text);
    ASSERT_TRUE(QTest::qWaitFor([this] { return E().PopupListVisible(); }, Patience)) << "no list after " << text;
  }

  std::u16string Text() { return Picture(E()); }
  // Row in the list as shown, which after narrowing need not equal the item's index in items.
  int CurrentRow() { return E().PopupList()->currentRow(); }

  TEasyEditWidget widget;
  // Order matters: row 0 is print and row 1 printf, so Down from the first row lands on printf; rr
  // and eg each occur in only one item.
  std::vector<WideString> items{u"print", u"printf", u"preg_match", u"array_map"};
  std::vector<char16_t> keys;
};

TEST_F(EasyEditorCompletionTest, APauseAfterTypingOpensTheListOnceWhileTheEditorKeepsTheFocus) {
  LoadPicture(E(), u"x = |");
  // Three keys with no event loop turn between them: each restarts the pause, so the handler has
  // not been asked yet.
  Type("abc");
  EXPECT_TRUE(E().AutoCompletePending());
  EXPECT_TRUE(keys.empty()) << "nothing before the pause";
  ASSERT_TRUE(QTest::qWaitFor([this] { return E().PopupListVisible(); }, Patience));
  EXPECT_EQ(keys, std::vector<char16_t>{u'c'}) << "each character restarts the pause";
  // x = is 4 columns and abc adds 3, so the start is column 7, where the caret stands after
  // typing.
  EXPECT_EQ(E().CompletionStart(), (TPoint{7, 0}));
  EXPECT_TRUE(widget.hasFocus());
  EXPECT_EQ(QApplication::focusWidget(), &widget);
  ASSERT_NE(ActivePopup(), nullptr);
  EXPECT_TRUE(ActivePopup()->isVisible());
  EXPECT_EQ(E().PopupList()->count(), 4);
  EXPECT_EQ(CurrentRow(), 0) << "nothing typed since the start picks the first item";

  // The list sits one row below the start, and is as high as DropDownCount rows.
  const TPoint start = E().TextPosToClient(E().CompletionStart(), 0);
  const QPoint below = widget.viewport()->mapToGlobal(QPoint(start.X, start.Y + E().LineHeight()));
  // The popup's frame wraps the list, so the list's top is one line height below the start's row
  // plus the frame width.
  EXPECT_EQ(E().PopupList()->mapToGlobal(QPoint(0, 0)).y(), below.y() + ActivePopup()->frameWidth());
  EXPECT_EQ(E().PopupList()->height(), E().PopupList()->ItemHeight() * E().PopupWindow().DropDownCount());
}

TEST_F(EasyEditorCompletionTest, KeysWhileTheListIsOpen) {
  struct Case {
    const char* name;
    std::function<void(EasyEditorCompletionTest&)> keys;
    std::u16string text;
    bool open;
  };
  // Each case loads f| and types ( to open the list, so the start is column 2 and only what the
  // case types is the prefix; rr occurs only in array_map, '.' takes print, the first item
  // matching pri, and Left steps the caret back over r.
  const std::vector<Case> cases{
      {"letters narrow the choice, Enter takes it", [](auto& t) { t.Type("rr"); t.Key(Qt::Key_Return); },
       u"f(array_map|", false},
      {"a prefix found inside an item", [](auto& t) { t.Type("eg"); t.Key(Qt::Key_Return); },
       u"f(preg_match|", false},
      {"Down moves, Enter takes", [](auto& t) { t.Key(Qt::Key_Down); t.Key(Qt::Key_Return); },
       u"f(printf|", false},
      {"'.' takes the choice and is typed", [](auto& t) { t.Type("pri."); }, u"f(print.|", false},
      {"Escape cancels", [](auto& t) { t.Type("pr"); t.Key(Qt::Key_Escape); }, u"f(pr|", false},
      {"Left closes without a choice and moves", [](auto& t) { t.Type("pr"); t.Key(Qt::Key_Left); },
       u"f(p|r", false},
      {"Backspace within what was typed keeps it open", [](auto& t) { t.Type("pq"); t.Key(Qt::Key_Backspace); },
       u"f(p|", true},
      {"Backspace before the start closes it", [](auto& t) { t.Key(Qt::Key_Backspace); }, u"f|", false},
      {"Enter with nothing that matches inserts nothing", [](auto& t) { t.Type("zz"); t.Key(Qt::Key_Return); },
       u"f(zz|", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadPicture(E(), u"f|");
    TypeAndOpen("(");
    c.keys(*this);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(E().PopupListVisible(), c.open);
    EXPECT_TRUE(widget.hasFocus());
    ClosePopupControl(false);
  }
}

TEST_F(EasyEditorCompletionTest, AChoiceReplacesWhatWasTypedSinceTheStartAsOneStep) {
  // Without grouping, so that the choice is an undo step of its own and not part of the typing before it.
  E().SetSourceOptions(E().SourceOptions() & ~srGroupUndo);
  // echo  is five columns and the $ typed next opens the list with the start after it, at column
  // 6, so pR is what a choice replaces.
  LoadPicture(E(), u"echo |;");
  TypeAndOpen("$");
  Type("pR");
  EXPECT_EQ(CurrentRow(), 0) << "compared without case";
  Key(Qt::Key_Down);
  std::vector<std::string> order;
  // The handler may rewrite the string before it goes in: printf becomes printf(), and that is
  // what lands in the text.
  E().OnBeforeInsertPopup = [&](TCustomEasyEdit&, WideString& s) {
    order.push_back("before " + Narrow(s));
    s += u"()";
  };
  E().OnAfterInsertPopup = [&](TCustomEasyEdit&) { order.push_back("after"); };
  E().OnPopupClosed = [&](TCustomEasyEdit&) { order.push_back("closed"); };
  Key(Qt::Key_Return);
  EXPECT_EQ(Text(), u"echo $printf()|;");
  EXPECT_EQ(order, (std::vector<std::string>{"before printf", "after", "closed"}));
  E().EditSource().Undo();
  EXPECT_EQ(Text(), u"echo $pR|;") << "one undo takes the choice back, and only the choice";
}

TEST_F(EasyEditorCompletionTest, ALookupHandlerMayNarrowTheItemsAndCloseTheList) {
  // The handler shows the items that contain what was typed; the index it answers is an item's.
  E().OnFindStringInPopup = [this](TCustomEasyEdit&, const std::vector<WideString>&, const WideString& s, int& index,
                                   bool& handled) {
    TEasyPopupWindow& popup = E().PopupWindow();
    // Flags each item 1 when it contains the typed text and 0 otherwise; with the popup marked
    // modified, only flagged items are listed, which for ma leaves preg_match and array_map.
    popup.SetModified(true);
    for (int i = 0; i < static_cast<int>(popup.Strings().size()); ++i)
      popup.SetItemFlags(i, popup.Strings()[static_cast<std::size_t>(i)].find(s) != WideString::npos ? 1 : 0);
    // index names a position in items: 3 is array_map, row 1 of the two rows shown; any other text
    // answers -1.
    index = s == u"ma" ? 3 : -1;
    handled = true;
  };
  LoadPicture(E(), u"|");
  TypeAndOpen(" ");
  EXPECT_EQ(E().PopupList()->count(), 4);
  Type("ma");
  ASSERT_TRUE(E().PopupListVisible());
  EXPECT_EQ(E().PopupList()->count(), 2) << "preg_match and array_map";
  EXPECT_EQ(CurrentRow(), 1) << "item 3 is the second row shown";
  Key(Qt::Key_Return);
  EXPECT_EQ(Text(), u" array_map|");

  TypeAndOpen(" ");
  // No item contains q, so every flag is 0.
  Type("q");
  EXPECT_FALSE(E().PopupListVisible()) << "no item left";
}

TEST_F(EasyEditorCompletionTest, NothingOpensWithoutItemsOrOnAnotherLineOrWhenTheHandlerSaysNo) {
  LoadPicture(E(), u"|");
  items.clear();
  Type("a");
  ASSERT_TRUE(QTest::qWaitFor([this] { return !keys.empty(); }, Patience));
  EXPECT_FALSE(E().PopupListVisible());

  items = {u"x"};
  keys.clear();
  Type("b");
  Key(Qt::Key_Return);
  QTest::qWait(20); // the pause is 1 ms; any list would have opened by now
  EXPECT_TRUE(keys.empty()) << "the caret left the line of the start";
  EXPECT_FALSE(E().PopupListVisible());

  E().OnQueryPopupChar = [](TCustomEasyEdit&, char16_t key, bool& isPopupKey) { isPopupKey = key == u'.'; };
  Type("c");
  EXPECT_FALSE(E().AutoCompletePending());
  Type(".");
  EXPECT_TRUE(E().AutoCompletePending());
}

TEST_F(EasyEditorCompletionTest, TheListClosesWhenTheWindowMovesOrLosesTheFocusOrIsClicked) {
  const std::vector<std::pair<const char*, std::function<void(EasyEditorCompletionTest&)>>> cases{
      {"moved", [](auto& t) { t.widget.move(t.widget.pos() + QPoint(30, 0)); }},
      {"focus lost", [](auto& t) {
         t.widget.clearFocus();
         QApplication::processEvents();
       }},
      {"clicked", [](auto& t) { QTest::mouseClick(t.widget.viewport(), Qt::LeftButton, {}, QPoint(5, 5)); }},
  };
  // Each round refocuses, reloads and opens a fresh list, does one thing to the window, then lets
  // the events that caused be handled before the checks.
  for (const auto& [name, act] : cases) {
    SCOPED_TRACE(name);
    widget.setFocus();
    LoadPicture(E(), u"|");
    TypeAndOpen("a");
    act(*this);
    QApplication::processEvents();
    EXPECT_FALSE(E().PopupListVisible());
    EXPECT_EQ(ActivePopup(), nullptr);
    EXPECT_EQ(Narrow(E().Lines().Get(0)), "a") << "nothing inserted";
  }
}

TEST_F(EasyEditorCompletionTest, NearTheScreensBottomRightTheListOpensAboveAndToTheLeft) {
  const QRect screen = widget.screen()->availableGeometry();
  // Puts the window's bottom-right pixel on the available screen's: for a right edge at 1919 and
  // width 500 the left is 1919 - 500 + 1 = 1420.
  widget.move(screen.right() - widget.width() + 1, screen.bottom() - widget.height() + 1);
  QApplication::processEvents();
  widget.setFocus();
  // Fixes the list at 200 pixels instead of letting its width adjust, so the placement is checked
  // for a known width.
  E().PopupWindow().SetAdjustSize(false);
  E().PopupWindow().SetWidth(200);
  // The last visible row, at the right edge of the text.
  WideString line(static_cast<std::size_t>(E().VisibleCols() - 1), u'x');
  std::u16string picture;
  for (int i = 0; i + 1 < E().VisibleRows(); ++i)
    picture += u"\n";
  LoadPicture(E(), picture + line + u"|");
  TypeAndOpen("y");
  const TPoint start = E().TextPosToClient(E().CompletionStart(), 0);
  const QPoint at = widget.viewport()->mapToGlobal(QPoint(start.X, start.Y));
  const QRect list(E().PopupList()->mapToGlobal(QPoint(0, 0)), E().PopupList()->size());
  EXPECT_LE(list.bottom(), at.y()) << "above the start's row";
  EXPECT_LE(list.right(), at.x()) << "to the left of the start";
}

TEST_F(EasyEditorCompletionTest, AHintShowsAfterThePauseBelowTheCaretAndTypingOrLeavingHidesIt) {
  E().OnAutoComplete = nullptr;
  int asked = 0;
  E().OnDisplayHint = [&](TCustomEasyEdit&, WideString& s, char16_t key, bool& allow) {
    ++asked;
    s = u"{\\b strlen}(string $string): int";
    // allow is false for any key but (, so the $ typed later gets no hint.
    allow = key == u'(';
  };
  LoadPicture(E(), u"strlen|");
  Type("(");
  ASSERT_TRUE(QTest::qWaitFor([this] { return E().HintVisible(); }, Patience));
  EXPECT_EQ(asked, 1);
  const TEasyHintWindow* hint = E().HintWindow();
  const TPoint caret = E().TextPosToClient(E().CaretPos(), 0);
  EXPECT_EQ(hint->pos(), widget.viewport()->mapToGlobal(QPoint(caret.X, caret.Y + E().LineHeight())));
  EXPECT_EQ(hint->Lines().size(), 1u);
  EXPECT_FALSE(E().PopupListVisible());
  EXPECT_TRUE(widget.hasFocus());

  Type("$");
  EXPECT_FALSE(E().HintVisible()) << "typing hides it";
  EXPECT_FALSE(E().AutoCompletePending()) << "no new hint is asked for while one shows";

  Type("(");
  ASSERT_TRUE(QTest::qWaitFor([this] { return E().HintVisible(); }, Patience));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(widget.viewport(), &leave);
  EXPECT_FALSE(E().HintVisible()) << "leaving the window hides it";

  Type("(");
  ASSERT_TRUE(QTest::qWaitFor([this] { return E().HintVisible(); }, Patience));
  E().StopCompletionAndHint();
  EXPECT_FALSE(E().HintVisible()) << "what a mouse click does";
}

TEST_F(EasyEditorCompletionTest, RestingOnACollapsedBlocksMarkShowsItsHiddenLines) {
  E().SetHintPause(1);
  E().SetSourceOptions(E().SourceOptions() | srAllowHiddenLines);
  LoadPicture(E(), u"|if {\n  a;\n  {b}\n}");
  TEasyStrings& lines = E().Lines();
  for (int i = 1; i <= 2; ++i) {
    lines.SetLineLevel(i, 1);
    lines.SetLineInBlock(i, false);
  }
  lines.SetLineExpanded(0, true);
  lines.SetLineCollapsed(0, true);
  // The mark drawn after if { starts at column 4, the end of that line, and is 3 columns wide.
  ASSERT_EQ(E().EditSource().CollapsedMarkLength(0), 3);
  const TPoint mark = E().TextPosToClient({4, 0}, 0);
  // One character plus a pixel into the mark and 2 pixels below the row's top, inside the mark's
  // cells.
  const TPoint onMark{mark.X + E().CharWidth() + 1, mark.Y + 2};

  // Two character widths left of onMark lands in column 3, the { of the line's own text.
  E().TrackCollapsedHint({onMark.X - 2 * E().CharWidth(), onMark.Y});
  EXPECT_FALSE(E().CollapsedHintPending()) << "on the line's text";
  E().TrackCollapsedHint(onMark);
  EXPECT_TRUE(E().CollapsedHintPending());
  ASSERT_TRUE(QTest::qWaitFor([this] { return E().HintVisible(); }, Patience));
  // The hidden lines joined with CR LF, the braces of {b} escaped with a backslash.
  EXPECT_EQ(Narrow(E().HintWindow()->Text()), "  a;\r\n  \\{b\\}");
  EXPECT_EQ(E().HintWindow()->pos(), widget.viewport()->mapToGlobal(QPoint(mark.X, mark.Y + E().LineHeight())));

  E().TrackCollapsedHint(onMark);
  EXPECT_FALSE(E().CollapsedHintPending()) << "not again while it shows";
  E().TrackCollapsedHint({onMark.X, onMark.Y + E().LineHeight()});
  EXPECT_FALSE(E().HintVisible()) << "leaving the mark hides it";

  E().SetCollapseOptions(E().CollapseOptions() & ~coShowCollapsedHints);
  E().TrackCollapsedHint(onMark);
  EXPECT_FALSE(E().CollapsedHintPending());
}

} // namespace

namespace {

TEST(EasyEditorCompletionLifetime, AnEditorGoesWithItsListOpen) {
  auto widget = std::make_unique<TEasyEditWidget>();
  widget->show();
  TCustomEasyEdit& e = widget->Editor();
  int closed = 0;
  e.OnPopupClosed = [&](TCustomEasyEdit&) { ++closed; };
  e.ShowPopupList({u"one", u"two"}, true, true);
  ASSERT_TRUE(e.PopupListVisible());
  widget.reset();
  EXPECT_EQ(ActivePopup(), nullptr);
  EXPECT_EQ(closed, 1) << "the window's going closes the list first";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // An editor without a window shows nothing.
  TEasyEdit alone;
  // TEasyEdit on its own has no window to place a popup or hint in, so neither shows.
  alone.ShowPopupList({u"one"}, true, true);
  EXPECT_FALSE(alone.PopupListVisible());
  alone.ShowHint(u"text", {0, 0});
  EXPECT_FALSE(alone.HintVisible());
}

} // namespace
