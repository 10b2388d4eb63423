// Code templates through the template command (Ctrl+J) of a real editor window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "editor/control/EasyEditWidget.h"
#include "editor/popups/EasyListBox.h"
#include "editor/popups/EasyPopup.h"
#include "tests/editor/EditorPicture.h"
#include "tests/editor/FocusedWindow.h"

namespace {

// Drives a shown, focused TEasyEditWidget with real key events. The test is skipped when the
// platform cannot give focus, because the key clicks below would not reach the editor.
class EasyEditorTemplatesTest : public testing::Test {
protected:
  void SetUp() override {
    widget.resize(500, 300);
    if (!ShowFocused(widget))
      GTEST_SKIP() << "the platform gives no focus";
  }

  void TearDown() override {
    // Any popup is closed, then pending DeferredDelete events are delivered, so objects scheduled
    // with deleteLater are destroyed before the next test.
    ClosePopupControl(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TCustomEasyEdit& E() { return widget.Editor(); }

  // Each template's description is "about " plus its name. A "|" in its code lines marks where the
  // caret lands.
  void AddTemplate(const char16_t* name, std::vector<WideString> code) {
    TEasyCodeTemplate& t = E().CodeTemplates().Add();
    t.SetName(name);
    t.SetDesc(WideString(u"about ") + name);
    t.SetCode(std::move(code));
  }

  void CtrlJ() { QTest::keyClick(&widget, Qt::Key_J, Qt::ControlModifier); }

  TEasyEditWidget widget;
};

TEST_F(EasyEditorTemplatesTest, ATemplateNamedByTheWordGoesInAtItsColumnWithTheCaretAtItsMark) {
  // Only "if" matches, so no list opens. The template starts at column 4, where the word stood,
  // and its later lines are indented by the same four columns. The inserted text ends with a line
  // break, so " rest" moves to a line of its own.
  AddTemplate(u"if", {u"if (|) {", u"  x;", u"}"});
  AddTemplate(u"while", {u"while (|) {", u"}"});
  LoadPicture(E(), u"    if| rest");
  CtrlJ();
  EXPECT_EQ(Picture(E()), u"    if (|) {\n      x;\n    }\n rest");
  EXPECT_FALSE(E().PopupListVisible());
  EXPECT_FALSE(E().HasSelection());

  E().EditSource().Undo();
  EXPECT_EQ(E().Lines().GetCount(), 1) << "one undo takes the whole template back";
  EXPECT_EQ(Narrow(E().Lines().Get(0)), "    if rest");

  // The template command is over: typing opens the completion list again.
  E().SetAutoCompletePause(1);
  E().OnAutoComplete = [](TCustomEasyEdit&, std::vector<WideString>& strings, char16_t, bool& allow) {
    strings = {u"$value"};
    allow = true;
  };
  LoadPicture(E(), u"if|");
  CtrlJ();
  ASSERT_EQ(Picture(E()), u"if (|) {\n  x;\n}\n");
  QTest::keyClicks(&widget, "x");
  // qWaitFor polls for up to 5000 ms, since the completion list opens only after the pause.
  EXPECT_TRUE(QTest::qWaitFor([&] { return E().PopupListVisible(); }, 5000));
}

TEST_F(EasyEditorTemplatesTest, WhichWordNamesTheTemplate) {
  // With one template every word names it, so what it replaces shows which word was taken.
  AddTemplate(u"t", {u"<|>"});
  struct Case {
    const char16_t* before;
    bool persistentBlocks;
    const char16_t* after;
  };
  const std::vector<Case> cases{
      {u"ab|", false, u"<|>\n"},        // the word before the caret
      {u"a|b", false, u"a<|>\nb"},      // inside a word: none
      {u"ab |", false, u"ab <|>\n"},    // after a blank: none
      {u"  |ab", false, u"  <|>\n"},    // the line's first word, at its start
      {u"x |ab", false, u"x <|>\nab"},  // another word's start: none
      {u"a|b", true, u"<|>\n"},         // persistent blocks always take the word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.before));
    // The options are saved and restored around each case so one case's persistent-blocks setting
    // does not carry into the next.
    const TEasyEditorOptions options = E().Options();
    E().SetOptions(c.persistentBlocks ? options | eoPersistentBlocks : options & ~eoPersistentBlocks);
    LoadPicture(E(), c.before);
    CtrlJ();
    EXPECT_EQ(Picture(E()), c.after);
    E().SetOptions(options);
  }
}

TEST_F(EasyEditorTemplatesTest, SeveralMatchesOpenAListThatTakesTheKeyboardAndInsertsTheChoice) {
  AddTemplate(u"for", {u"for (|;;) {", u"}"});
  AddTemplate(u"foreach", {u"foreach ($|a as $v) {", u"}"});
  AddTemplate(u"switch", {u"switch"});
  // "fo" matches "for" and "foreach" but not "switch", so the list has two rows. Down then Return
  // picks the second.
  LoadPicture(E(), u"fo|");
  CtrlJ();
  ASSERT_TRUE(E().PopupListVisible());
  TEasyListBox* list = E().PopupList();
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(QApplication::focusWidget(), list) << "the template list handles its own keys";
  EXPECT_EQ(list->currentRow(), 0);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(E().PopupListVisible());
  EXPECT_EQ(Picture(E()), u"foreach ($|a as $v) {\n}\n");

  // The template command is over: typing opens the completion list again.
  int asked = 0;
  E().SetAutoCompletePause(1);
  E().OnAutoComplete = [&](TCustomEasyEdit&, std::vector<WideString>& strings, char16_t, bool& allow) {
    ++asked;
    strings = {u"$value"};
    allow = true;
  };
  // The offscreen platform leaves no window active once a popup has gone.
  QApplication::processEvents();
  // The window is activated and focused again so the typed "v" reaches the editor rather than
  // nowhere.
  QApplication::setActiveWindow(&widget);
  widget.setFocus();
  QTest::keyClicks(&widget, "v");
  ASSERT_TRUE(QTest::qWaitFor([&] { return E().PopupListVisible(); }, 5000));
  EXPECT_EQ(asked, 1);
}

TEST_F(EasyEditorTemplatesTest, ACancelledListInsertsNothingAndATemplateWithoutAMarkLeavesTheCaretBehindIt) {
  AddTemplate(u"br", {u"break;"});
  AddTemplate(u"bx", {u"bx"});
  LoadPicture(E(), u"  b|");
  CtrlJ();
  ASSERT_TRUE(E().PopupListVisible());
  // Escape closes the list and leaves the word "b" untouched.
  QTest::keyClick(E().PopupList(), Qt::Key_Escape);
  EXPECT_FALSE(E().PopupListVisible());
  EXPECT_EQ(Narrow(E().Lines().Get(0)), "  b");

  // "br" names exactly one template, so it goes in directly. With no "|" in its code, the caret
  // ends after "break;".
  LoadPicture(E(), u"  br|");
  CtrlJ();
  EXPECT_EQ(Picture(E()), u"  break;|\n");
}

TEST_F(EasyEditorTemplatesTest, TheInsertionHandlerSeesTheTemplateTextAndMayChangeIt) {
  AddTemplate(u"fn", {u"function |()", u"{", u"}"});
  WideString seen;
  E().OnBeforeInsertPopup = [&](TCustomEasyEdit&, WideString& s) {
    seen = s;
    s = u"fn(|)";
  };
  LoadPicture(E(), u"fn|");
  CtrlJ();
  // The handler gets the template lines joined with CRLF, with the "|" mark still in them. The
  // string it writes back is what is inserted, and its own "|" places the caret.
  EXPECT_EQ(Narrow(seen), "function |()\r\n{\r\n}");
  EXPECT_EQ(Picture(E()), u"fn(|)\n");
}

TEST_F(EasyEditorTemplatesTest, TheTemplateCommandReplacesAnOpenCompletionList) {
  AddTemplate(u"for", {u"for (|;;) {", u"}"});
  AddTemplate(u"foreach", {u"foreach ($|a as $v) {", u"}"});
  E().SetAutoCompletePause(1);
  E().OnAutoComplete = [](TCustomEasyEdit&, std::vector<WideString>& strings, char16_t, bool& allow) {
    strings = {u"format", u"fopen"};
    allow = true;
  };
  LoadPicture(E(), u"|");
  QTest::keyClicks(&widget, "fo");
  ASSERT_TRUE(QTest::qWaitFor([&] { return E().PopupListVisible(); }, 5000));
  // Ctrl+J replaces the open completion list with the template list. Return then inserts the first
  // template's code, not its name.
  CtrlJ();
  ASSERT_TRUE(E().PopupListVisible());
  QTest::keyClick(E().PopupList(), Qt::Key_Return);
  EXPECT_EQ(Picture(E()), u"for (|;;) {\n}\n") << "the template, not its list text";
}

TEST_F(EasyEditorTemplatesTest, ACodeParameterShortCutTakesItsKeyFirst) {
  AddTemplate(u"if", {u"if (|)"});
  LoadPicture(E(), u"if|");
  // When the code parameter shortcut is also Ctrl+J, it takes the key first. With no handler,
  // nothing is inserted.
  E().SetCodeParamShortCut({vkLetter('J'), ssCtrl});
  CtrlJ();
  EXPECT_EQ(Picture(E()), u"if|") << "the template command never saw the key";

  std::vector<TVirtualKey> asked;
  // The handler is asked with the key and, by setting isShortCut to false, lets the key go on to
  // the template command.
  E().OnCodeParamShortCut = [&](TCustomEasyEdit&, TVirtualKey key, TShiftState, bool& isShortCut) {
    asked.push_back(key);
    isShortCut = false;
  };
  CtrlJ();
  EXPECT_EQ(asked.back(), vkLetter('J'));
  EXPECT_EQ(Picture(E()), u"if (|)\n");
}

// The shortcut takes the key and the character it types.
TEST_F(EasyEditorTemplatesTest, TheCharacterOfACodeParameterShortCutIsNotTyped) {
  // Both tab widths are tried so the caret column, found by converting the tab to columns, differs
  // between runs.
  for (const char* tabStops : {"4", "8"}) {
    SCOPED_TRACE(tabStops);
    E().SetSourceOptions(E().SourceOptions() | srLeaveTabs);
    E().EditSource().SetTabStops(tabStops);
    LoadPicture(E(), u"\tfoo(");
    const int tab = E().EditSource().CharIndexToColumn(u"\t", 1);
    E().SetCaretPos({tab + 4, 0});
    E().SetCodeParamShortCut({vkSpace, ssShift});
    int asked = 0;
    E().OnCodeParamShortCut = [&](TCustomEasyEdit&, TVirtualKey, TShiftState, bool&) { ++asked; };
    QTest::keyClick(&widget, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_GE(asked, 1);
    // Shift+Space is consumed by the shortcut: neither the text nor the caret changes.
    EXPECT_EQ(E().Lines().GetRaw(0), u"\tfoo(");
    EXPECT_EQ(E().CaretPos(), (TPoint{tab + 4, 0}));
    QTest::keyClick(&widget, Qt::Key_Space);
    EXPECT_EQ(E().Lines().GetRaw(0), u"\tfoo( ") << "a space without Shift is typed";
    // The handler is cleared so that no handler holding a reference to the loop's local counter
    // stays installed.
    E().OnCodeParamShortCut = nullptr;
  }
}

TEST_F(EasyEditorTemplatesTest, AReadOnlyTextOffersNoTemplates) {
  AddTemplate(u"if", {u"if (|)"});
  LoadPicture(E(), u"if|");
  // With the text read-only, Ctrl+J neither inserts a template nor opens a list.
  E().SetReadOnly(true);
  CtrlJ();
  EXPECT_EQ(Picture(E()), u"if|");
  EXPECT_FALSE(E().PopupListVisible());
}

} // namespace
