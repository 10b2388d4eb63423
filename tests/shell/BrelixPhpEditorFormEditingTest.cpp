/*
 * Drives the main editor window's editing commands on a fresh sheet, through its named actions,
 * its popup refreshes and key events sent to the editor widget. Start replaces the text and clears
 * undo, so each check counts undo steps from zero, and Text joins lines with "\r\n" for
 * comparison. Covered are the tag and symbol insertions, HTML to PHP, indent removal, block indent
 * enabling, case and comment enabling, and bracket jumps. The colour dialog is answered by polling
 * timers. Bookmarks are set, shown, jumped to, centred and removed.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QColorDialog>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>

#include "editor/control/EasyEditWidget.h"
#include "platform/qt/SeamRecorder.h"
#include "shell/window/BrelixPhpEditorForm.h"

namespace {

class BrelixPhpEditorFormEditing : public testing::Test {
protected:
  void SetUp() override {
    // Each test gets a new window with one new sheet, whose editor is the active one.
    Form = std::make_unique<TBrelixPhpEditorForm>();
    Form->NewSheet();
  }

  TCustomEasyEdit& Editor() { return *Form->GetActiveEditor(); }
  TCustomEasyEditSource& Source() { return Editor().EditSource(); }
  // Key events must go to the widget showing the active editor, which is found by comparing
  // editors. Returns null when none matches.
  TEasyEditWidget* Widget() {
    for (auto* widget : Form->findChildren<TEasyEditWidget*>())
      if (&widget->Editor() == &Editor())
        return widget;
    return nullptr;
  }
  // A document with the text and nothing to undo.
  void Start(const WideString& text) {
    Editor().Deselect();
    TEasyStrings lines;
    lines.SetTextStr(text);
    // Undo is cleared after the lines are set, so loading the text is not itself an undo step.
    Editor().SetLines(lines);
    Source().ClearUndo();
  }
  WideString Text() {
    WideString text;
    for (int i = 0; i < Editor().Lines().GetCount(); ++i)
      text += (i > 0 ? u"\r\n" : u"") + Editor().Lines().GetRaw(i);
    return text;
  }
  // A key pressed in the active document's editor.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(Widget(), &press);
  }
  void Trigger(const char* name) {
    QAction* item = Form->Item(name);
    // A misspelled action name fails the test here instead of crashing on a null pointer.
    ASSERT_NE(item, nullptr) << name;
    item->trigger();
  }

  // Declared before Form, so it is destroyed after the window and outlives every command the
  // window runs.
  TSeamRecorder Seams;
  std::unique_ptr<TBrelixPhpEditorForm> Form;
};

// One toolbar item's expected insertion. Open goes before the caret or selection, and Close after
// it. With NeedsSelection the item does nothing at a bare caret.
struct TInsertionCase {
  const char* Item;
  const char16_t* Open;
  const char16_t* Close; // null: the text replaces the selection
  bool NeedsSelection = false;
};

const TInsertionCase InsertionCases[] = {
    {"TBItemStrong", u"<b>", u"</b>"},
    {"TBItemItalic", u"<i>", u"</i>"},
    {"TBItemUnderLine", u"<u>", u"</u>"},
    {"TBItemParagraph", u"<p>", u"</p>"},
    {"TBItemBR", u"<br>", nullptr},
    {"TBItemLeft", u"<div align=\"left\">", u"</div>"},
    {"TBItemCenter", u"<div align=\"center\">", u"</div>"},
    {"TBItemRight", u"<div align=\"right\">", u"</div>"},
    {"TBItemImage", u"<img src=\"\" width=\"\" height=\"\" alt=\"\" border=0>", nullptr},
    {"TBItemHyperLink", u"<a href=\"\">", u"</a>"},
    {"TBItemMailTo", u"<a href=\"mailto:\">", u"</a>"},
    {"TBSubmenuItemH", u"<h1>", u"</h1>"},
    {"TBItemH1", u"<h1>", u"</h1>"},
    {"TBItemH2", u"<h2>", u"</h2>"},
    {"TBItemH3", u"<h3>", u"</h3>"},
    {"TBItemH4", u"<h4>", u"</h4>"},
    {"TBSubmenuItemForm", u"<form action=\"myscript.php\" method=\"post\">", u"</form>"},
    {"TBItemForm", u"<form action=\"myscript.php\" method=\"post\">", u"</form>"},
    {"TBItemButton", u"<input type=\"submit\" value=\"Send\">", nullptr},
    {"TBItemImgButton", u"<input type=\"image\" src=\"image.gif\" name=\"sub\">", nullptr},
    {"TBItemInput", u"<input type=\"text\" value=\"\">", nullptr},
    {"TBItemInputHidden", u"<input type=\"hidden\" value=\"\">", nullptr},
    {"TBItemInputPswd", u"<input type=\"password\" value=\"\">", nullptr},
    {"TBItemTextArea", u"<textarea rows=5 cols=20 wrap=\"off\">", u"</textarea>"},
    {"TBItemRadioButton", u"<input type=\"radio\" value=\"\" checked name=\"R\">", nullptr},
    {"TBItemCheckBox", u"<input type=\"checkbox\" name=\"Check\" value=\"ON\">", nullptr},
    {"TBItemDropDownMenu",
     u"<select size=\"1\" name=\"D\">\r\n  <option value=\"value1\">Item1</option>\r\n</select>", nullptr},
    {"TBItemBig", u"<big>", u"</big>"},
    {"TBItemSmall", u"<small>", u"</small>"},
    {"TBItemSubscript", u"<sub>", u"</sub>"},
    {"TBItemSupscript", u"<sup>", u"</sup>"},
    {"TBPHPTags", u"<?php\r\n", u"\r\n?>"},
    {"TBInsertQuote", u"\\\"", nullptr},
    {"TBCommentBlock", u"/*", u"*/", true},
    {"TBHTMLSymbNbsp", u"&nbsp;", nullptr},
    {"TBHTMLSymbCopy", u"&copy;", nullptr},
    {"TBHTMLSymbReg", u"&reg;", nullptr},
    {"TBHTMLSymbTrade", u"&trade;", nullptr},
    {"TBHTMLSymbEuro", u"&euro;", nullptr},
    {"TBHTMLSymbPound", u"&pound;", nullptr},
    {"TBHTMLSymbBdquo", u"&bdquo;", nullptr},
    {"TBHTMLSymbLdquo", u"&ldquo;", nullptr},
    {"TBHTMLSymbLaquo", u"&laquo;", nullptr},
    {"TBHTMLSymbRaquo", u"&raquo;", nullptr},
    {"TBHTMLSymbGt", u"&gt;", nullptr},
    {"TBHTMLSymbLt", u"&lt;", nullptr},
    {"TBHTMLSymbGe", u"&ge;", nullptr},
    {"TBHTMLSymbLe", u"&le;", nullptr},
    {"TBHTMLSymbAsymp", u"&asymp;", nullptr},
    {"TBHTMLSymbNe", u"&ne;", nullptr},
    {"TBHTMLSymbEquiv", u"&equiv;", nullptr},
    {"TBHTMLSymbSect", u"&sect;", nullptr},
    {"TBHTMLSymbAmp", u"&amp;", nullptr},
    {"TBHTMLSymbInfin", u"&infin;", nullptr},
};

} // namespace

TEST_F(BrelixPhpEditorFormEditing, EachInsertionGoesAtTheCaretOrAroundTheSelectionAndOneUndoTakesItBack) {
  for (const TInsertionCase& c : InsertionCases) {
    const WideString open = c.Open;
    const WideString close = c.Close ? WideString(c.Close) : WideString();
    // At the caret: the tags meet, or the text goes in.
    Start(u"a|b");
    // Caret at column 1 of "a|b", between "a" and "|". For <b> the result is "a<b></b>|b".
    Editor().SetCaretPos({1, 0});
    Trigger(c.Item);
    EXPECT_EQ(Text(), c.NeedsSelection ? u"a|b" : u"a" + open + close + u"|b") << c.Item;
    Source().Undo();
    EXPECT_EQ(Text(), u"a|b") << c.Item << " undone";

    // A selection: wrapped, or replaced.
    Start(u"x word y");
    // Columns 2 to 6 select "word". An item with Close wraps it; one without replaces it.
    Editor().SetSelection({2, 0}, {6, 0}, smStream);
    Trigger(c.Item);
    EXPECT_EQ(Text(), u"x " + open + (c.Close ? u"word" : u"") + close + u" y") << c.Item << " on a selection";
    EXPECT_FALSE(Editor().HasSelection()) << c.Item;
    Source().Undo();
    EXPECT_EQ(Text(), u"x word y") << c.Item << " undone on a selection";
    // The whole insertion, selection removal included, must be exactly one undo step.
    EXPECT_FALSE(Source().CanUndo()) << c.Item;
  }
}

TEST_F(BrelixPhpEditorFormEditing, AnInsertionIsItsOwnUndoStepAndLeavesTheCaretBehindIt) {
  Start(u"");
  Editor().InsertTypedText(u"ab");
  Trigger("TBItemStrong");
  EXPECT_EQ(Text(), u"ab<b></b>");
  // The caret ends after the closing tag: 2 for "ab", plus 3 for "<b>", plus 4 for "</b>" gives 9.
  EXPECT_EQ(Editor().CaretPos().X, 9);
  Editor().InsertTypedText(u"c");
  // The first undo removes only "c" and the second only the tags, so typing before and after stays
  // in its own undo steps.
  Source().Undo();
  EXPECT_EQ(Text(), u"ab<b></b>");
  Source().Undo();
  EXPECT_EQ(Text(), u"ab") << "the typing before stays";
  Source().Redo();
  EXPECT_EQ(Text(), u"ab<b></b>");

  // A snippet of several lines leaves the caret after its last line.
  Start(u"");
  Trigger("TBItemDropDownMenu");
  EXPECT_EQ(Editor().CaretPos().Y, 2);
  EXPECT_EQ(Editor().CaretPos().X, 9);
}

TEST_F(BrelixPhpEditorFormEditing, HtmlToPhpReplacesTheSelectionWithAPrintStatement) {
  Start(u"<a href=\"x\">$n</a>");
  Editor().SelectAll();
  Trigger("TBHTMLtoPHP");
  // Double quotes and "$" get a backslash, and a "\n" escape is added before the closing quote
  // inside print "...";.
  EXPECT_EQ(Text(), u"print \"<a href=\\\"x\\\">\\$n</a>\\n\";");
  Source().Undo();
  EXPECT_EQ(Text(), u"<a href=\"x\">$n</a>");
}

TEST_F(BrelixPhpEditorFormEditing, RemoveIndentationStripsTheSelectedLinesOrTheCaretLine) {
  Start(u"  a\r\n\tb\r\n    c\r\nd");
  Editor().SetSelection({0, 0}, {5, 2}, smStream);
  Trigger("TBRemoveIndent");
  // Leading spaces and tabs go from every line the selection touches, while "d" outside it keeps
  // its place. The selection then spans the stripped lines.
  EXPECT_EQ(Text(), u"a\r\nb\r\nc\r\nd");
  EXPECT_EQ(Editor().SelText(), u"a\r\nb\r\nc");
  Source().Undo();
  EXPECT_EQ(Text(), u"  a\r\n\tb\r\n    c\r\nd");

  Start(u"x\r\n    echo 1;");
  Editor().SetCaretPos({6, 1});
  Trigger("TBRemoveIndent");
  EXPECT_EQ(Text(), u"x\r\necho 1;");
  // With no selection only the caret line is stripped, and the caret moves left by the 4 removed
  // blanks: column 6 becomes 2.
  EXPECT_EQ(Editor().CaretPos().X, 2);
  EXPECT_EQ(Editor().CaretPos().Y, 1);
  Source().Undo();
  EXPECT_EQ(Text(), u"x\r\n    echo 1;");
}

TEST_F(BrelixPhpEditorFormEditing, BlockIndentNeedsASelectionOverLines) {
  Start(u"if ($a) {\r\nx;\r\n}");
  // This selection lies within one line. The tab items are disabled, and triggering them anyway
  // changes nothing and leaves no undo step.
  Editor().SetSelection({0, 1}, {2, 1}, smStream);
  Form->UpdateToolbarStates();
  EXPECT_FALSE(Form->Item("TBTabRight")->isEnabled());
  Trigger("TBTabRight");
  Trigger("TBTabLeft");
  EXPECT_EQ(Text(), u"if ($a) {\r\nx;\r\n}");
  EXPECT_FALSE(Source().CanUndo());
  Editor().SetSelection({0, 0}, {1, 1}, smStream);
  Form->UpdateToolbarStates();
  EXPECT_TRUE(Form->Item("TBTabRight")->isEnabled());
  EXPECT_TRUE(Form->Item("TBTabLeft")->isEnabled());
}

TEST_F(BrelixPhpEditorFormEditing, CaseAndCommentItemsFollowTheSelectedText) {
  Start(u"abc\r\n");
  // TBEditPopup refreshes the items' enabled state. With nothing selected, the case and comment
  // items are off.
  Form->TBEditPopup();
  EXPECT_FALSE(Form->Item("TBUppercase")->isEnabled());
  EXPECT_FALSE(Form->Item("TBCommentBlock")->isEnabled());
  Editor().SetSelection({1, 0}, {2, 0}, smStream);
  Form->TBEditPopup();
  EXPECT_TRUE(Form->Item("TBUppercase")->isEnabled());
  EXPECT_TRUE(Form->Item("TBLowercase")->isEnabled());
  EXPECT_TRUE(Form->Item("TBCommentBlock")->isEnabled());
  // Beyond the line's end nothing is selected but the line break counts.
  Editor().SetSelection({5, 0}, {7, 0}, smStream);
  Form->TBEditPopup();
  EXPECT_FALSE(Form->Item("TBUppercase")->isEnabled());
  Editor().SetSelection({3, 0}, {0, 1}, smStream);
  Form->TBEditPopup();
  EXPECT_TRUE(Form->Item("TBUppercase")->isEnabled());
}

TEST_F(BrelixPhpEditorFormEditing, BracketCommandsGoToThePartnerOrLeaveTheCaret) {
  Start(u"function f() {\r\n  if (1) { x(); }\r\n}\r\n{ open");
  Editor().SetCaretPos({13, 0});
  Trigger("TBFindCloseBracket");
  EXPECT_EQ(Editor().CaretPos().X, 0);
  EXPECT_EQ(Editor().CaretPos().Y, 2);
  Trigger("TBFindOpenBracket");
  EXPECT_EQ(Editor().CaretPos().X, 13);
  EXPECT_EQ(Editor().CaretPos().Y, 0);
  // No partner, or no bracket at the caret: the caret stays.
  for (const TPoint start : {TPoint{0, 3}, TPoint{2, 1}}) {
    Editor().SetCaretPos(start);
    Trigger("TBFindCloseBracket");
    Trigger("TBFindOpenBracket");
    EXPECT_EQ(Editor().CaretPos().X, start.X);
    EXPECT_EQ(Editor().CaretPos().Y, start.Y);
  }
}

TEST_F(BrelixPhpEditorFormEditing, TheColourDialogInsertsTheCodeOrNothingWhenCancelled) {
  int answered = 0;
  // After the event loop resumes, a 10 ms timer parented to Form polls until the dialog named
  // HTMLColorDialog is visible. It then sets red and accepts or cancels, and counts the answer.
  // The timer stops and deletes itself after answering once.
  const auto answer = [this, &answered](bool accept) {
    QTimer::singleShot(0, Form.get(), [this, accept, &answered] {
      // Polled: the dialog shows once its own event loop runs.
      auto* timer = new QTimer(Form.get());
      QObject::connect(timer, &QTimer::timeout, Form.get(), [this, timer, accept, &answered] {
        auto* dialog = Form->findChild<QColorDialog*>("HTMLColorDialog");
        if (!dialog || !dialog->isVisible())
          return;
        timer->stop();
        timer->deleteLater();
        dialog->setCurrentColor(QColor(255, 0, 0));
        accept ? dialog->accept() : dialog->reject();
        ++answered;
      });
      timer->start(10);
    });
  };
  Start(u"color: word;");
  Editor().SetSelection({7, 0}, {11, 0}, smStream);
  answer(false);
  Trigger("TBItemColor");
  // The toolbar button's dialog opens once the click has finished.
  ASSERT_TRUE(QTest::qWaitFor([&] { return answered == 1; }, 5000));
  // Cancelling changes neither the text nor the selection.
  EXPECT_EQ(Text(), u"color: word;");
  EXPECT_EQ(Editor().SelText(), u"word");
  answer(true);
  // Unlike the toolbar item, this one returns with the dialog answered, so the text is checked at
  // once. Red is written as "#FF0000" in place of the selection.
  Trigger("TBItemColor2");
  EXPECT_EQ(Text(), u"color: #FF0000;");
}

// The colour picked last and the custom colours come back in the next run's dialog.
TEST_F(BrelixPhpEditorFormEditing, TheColourDialogOffersTheLastRunsColours) {
  const QColor picked(0x12, 0x34, 0x56);
  const QColor custom(0xab, 0xcd, 0xef);
  QColor offered;
  QColor offeredCustom;
  const auto pick = [&](TBrelixPhpEditorForm& form, const QColor& color) {
    QTimer::singleShot(0, &form, [&form, &offered, &offeredCustom, color] {
      auto* timer = new QTimer(&form);
      QObject::connect(timer, &QTimer::timeout, &form, [&form, timer, &offered, &offeredCustom, color] {
        auto* dialog = form.findChild<QColorDialog*>("HTMLColorDialog");
        if (!dialog || !dialog->isVisible())
          return;
        timer->stop();
        timer->deleteLater();
        offered = dialog->currentColor();
        offeredCustom = QColorDialog::customColor(3);
        dialog->setCurrentColor(color);
        dialog->accept();
      });
      timer->start(10);
    });
  };
  Start(u"color: ;");
  Editor().SetCaretPos({7, 0});
  pick(*Form, picked);
  // Called directly, the command runs the dialog before it returns, so the inserted code is
  // checked at once.
  Form->TBItemColorClick();
  EXPECT_EQ(Text(), u"color: #123456;");
  QColorDialog::setCustomColor(3, custom);
  // The placement is saved after custom colour 3 is set. The form is then destroyed and the colour
  // reset to white, so the next dialog can only have it back through the restored placement.
  Form->FormStorageSavePlacement();
  Form.reset();
  QColorDialog::setCustomColor(3, Qt::white);

  Form = std::make_unique<TBrelixPhpEditorForm>();
  Form->FormStorageRestorePlacement();
  Form->NewSheet();
  Start(u"color: ;");
  Editor().SetCaretPos({7, 0});
  pick(*Form, Qt::black);
  Form->TBItemColorClick();
  // The next form's dialog opens on the colour picked last, not on the black picked in it.
  EXPECT_EQ(offered, picked);
  EXPECT_EQ(offeredCustom, custom);
}

TEST_F(BrelixPhpEditorFormEditing, TheBookmarksPaletteSetsShowsGoesToAndRemovesBookmarks) {
  Start(u"a\r\nb\r\nc\r\nd");
  Editor().SetCaretPos({1, 2});
  Form->BookmarksMenuPopup();
  EXPECT_EQ(Form->Item("TBSetBookmark3")->text(), "Set Bookmark #3");
  EXPECT_FALSE(Form->Item("TBGotoBookmark3")->isEnabled());
  Trigger("TBSetBookmark3");
  Form->BookmarksMenuPopup();
  // Once set, the set item reads "Remove", and the items show their Shift+Ctrl and Shift+Alt
  // shortcuts.
  EXPECT_EQ(Form->Item("TBSetBookmark3")->text(), "Remove Bookmark #3");
  EXPECT_TRUE(Form->Item("TBSetBookmark3")->iconText().contains("Shift+Ctrl+3"));
  EXPECT_TRUE(Form->Item("TBGotoBookmark3")->isEnabled());
  EXPECT_TRUE(Form->Item("TBGotoBookmark3")->iconText().contains("Shift+Alt+3"));
  EXPECT_FALSE(Form->Item("TBGotoBookmark4")->isEnabled());

  Editor().SetCaretPos({0, 0});
  Trigger("TBGotoBookmark3");
  EXPECT_EQ(Editor().CaretPos().Y, 2);
  // Shift+Alt and the digit in the editor go there too.
  Editor().SetCaretPos({0, 3});
  Press(Qt::Key_3, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(Editor().CaretPos().Y, 2);

  // Column 0 on a set bookmark removes it, wherever the caret is.
  Editor().SetCaretPos({0, 0});
  Trigger("TBSetBookmark3");
  TPoint pos;
  // GetBookmark reports false once the bookmark is removed.
  EXPECT_FALSE(Source().GetBookmark(3, pos));
  Form->BookmarksMenuPopup();
  EXPECT_EQ(Form->Item("TBSetBookmark3")->text(), "Set Bookmark #3");
  EXPECT_FALSE(Form->Item("TBGotoBookmark3")->isEnabled());
}

// From the menu or the keys, a bookmark out of view is shown in the middle of the window; one in view is not
// scrolled to.
TEST_F(BrelixPhpEditorFormEditing, GoingToABookmarkOutOfViewCentresItsLine) {
  Form->resize(800, 600);
  Form->show();
  WideString text = u"<?php";
  // 399 more lines after "<?php", indented by 1 to 3 tabs.
  for (int line = 1; line < 400; ++line)
    text += u"\r\n" + WideString(static_cast<std::size_t>(1 + line % 3), u'\t') + u"$a[] = 1;";
  Start(text);
  const int rows = Editor().VisibleRows();
  ASSERT_GT(rows, 4);
  Source().SetBookmark(1, {0, 300});
  Editor().SetCaretPos({0, 0});
  Form->BookmarksMenuPopup();
  Trigger("TBGotoBookmark1");
  EXPECT_EQ(Editor().CaretPos().Y, 300);
  // The bookmark's line becomes the middle row. With 25 visible rows the top line is 300 - 12 =
  // 288.
  EXPECT_EQ(Editor().TopLine(), 300 - (rows - 1) / 2);

  Editor().SetCaretPos({0, 399});
  Press(Qt::Key_1, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_EQ(Editor().CaretPos().Y, 300);
  EXPECT_EQ(Editor().TopLine(), 300 - (rows - 1) / 2);

  Editor().SetTopLine(297);
  Trigger("TBGotoBookmark1");
  EXPECT_EQ(Editor().TopLine(), 297);
}

TEST_F(BrelixPhpEditorFormEditing, ShiftCtrlSpaceInsertsANonBreakingSpace) {
  Start(u"ab");
  Editor().SetCaretPos({1, 0});
  // Shift+Ctrl+Space types the entity text "&nbsp;" instead of a space.
  Press(Qt::Key_Space, Qt::ShiftModifier | Qt::ControlModifier, " ");
  EXPECT_EQ(Text(), u"a&nbsp;b");
}
