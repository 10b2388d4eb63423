// Typing through the real window with Qt's key events, for each keyboard scheme.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <sstream>
#include <string>
#include <vector>

#include "editor/control/EasyEditWidget.h"
#include "tests/editor/EditorPicture.h"
#include "tests/editor/FocusedWindow.h"

namespace {

// Gives the name used in SCOPED_TRACE and failure messages. The enum value indexes the array
// directly, so scheme must be one of the five listed values, in this order.
const char* SchemeName(TEasyKeyMapping scheme) {
  static const char* names[] = {"Default", "Classic", "Brief", "Epsilon", "VisualStudio"};
  return names[scheme];
}

// Keys written as "C+K", "S+A+Right", "Enter", "KP*", or 'text' to type.
void Keys(QWidget* w, const std::string& spec) {
  // The spec is split on whitespace. A token that starts with a quote opens typed text, which may
  // span several tokens, so they are joined back with single spaces until one ends in a quote.
  // Thus "'echo \"Hi $name\";'" types echo "Hi $name"; and runs of spaces collapse to one.
  std::istringstream in(spec);
  std::string token;
  while (in >> token) {
    if (token.front() == '\'') {
      std::string text = token.substr(1);
      // A lone quote leaves text empty, so reading goes on until a token closes the quote; the
      // loop also stops when the spec runs out.
      while (text.empty() || text.back() != '\'') {
        std::string more;
        if (!(in >> more))
          break;
        text += ' ' + more;
      }
      text.pop_back();
      QTest::keyClicks(w, QString::fromStdString(text));
      continue;
    }
    // Modifier prefixes are peeled one at a time: C is Control, S is Shift and any other letter
    // Alt. "S+A+Right" gives Shift|Alt and leaves "Right", and "C+K" leaves "K" because peeling
    // needs more than two characters.
    Qt::KeyboardModifiers mods;
    while (token.size() > 2 && token[1] == '+') {
      mods |= token[0] == 'C' ? Qt::ControlModifier : token[0] == 'S' ? Qt::ShiftModifier : Qt::AltModifier;
      token = token.substr(2);
    }
    // Any token that is not in this table must be a single character.
    static const std::pair<const char*, Qt::Key> named[] = {
        {"Enter", Qt::Key_Return}, {"Tab", Qt::Key_Tab},     {"Bksp", Qt::Key_Backspace}, {"Del", Qt::Key_Delete},
        {"Ins", Qt::Key_Insert},   {"Home", Qt::Key_Home},   {"End", Qt::Key_End},        {"Up", Qt::Key_Up},
        {"Down", Qt::Key_Down},    {"Left", Qt::Key_Left},   {"Right", Qt::Key_Right},    {"Esc", Qt::Key_Escape},
        {"F9", Qt::Key_F9},        {"KP*", Qt::Key_Asterisk},
    };
    Qt::Key key = Qt::Key_unknown;
    for (const auto& [name, k] : named)
      if (token == name)
        key = k;
    // The keypad modifier goes with the asterisk key, which the Brief row expects to be bound so
    // that it types nothing.
    if (token == "KP*")
      mods |= Qt::KeypadModifier;
    // A single character becomes the key code of its upper-case form, since Qt's letter keys use
    // the upper-case Unicode values. Both "z" and "Z" give Qt::Key_Z, and case comes only from
    // Shift.
    if (key == Qt::Key_unknown && token.size() == 1)
      key = static_cast<Qt::Key>(QChar(token[0]).toUpper().unicode());
    // A fatal assertion in a void helper returns from Keys alone. An unknown token therefore drops
    // the rest of the spec, and the calling test carries on and fails.
    ASSERT_NE(key, Qt::Key_unknown) << token;
    // Qt delivers Shift+Tab as Key_Backtab, so S+Tab is sent in the form a real keyboard produces.
    if (key == Qt::Key_Tab && (mods & Qt::ShiftModifier))
      key = Qt::Key_Backtab;
    QTest::keyClick(w, key, mods);
  }
}

// One scheme, with Tab kept by the editor instead of moving focus and tab stops every 4 columns,
// so "ab" followed by Tab reaches column 4.
struct TypingEditor {
  explicit TypingEditor(TEasyKeyMapping scheme) {
    TCustomEasyEdit& e = widget.Editor();
    e.SetKeyMapping(scheme);
    e.SetWantTabs(true);
    e.EditSource().SetTabStops("4");
    widget.resize(500, 300);
  }
  TCustomEasyEdit& Editor() { return widget.Editor(); }
  TEasyEditWidget widget;
};

// A small page typed into a PHP file; each step shows the caret line afterwards and the number of lines.
TEST(EasyEditorTyping, APhpPageTypedInEachSchemeUndoesToTheSameBytes) {
  // CRLF line ends throughout, so the byte comparison after undoing everything also requires the
  // save to write them back.
  const std::string file = "<?php\r\n$title = \"Page\";\r\n?>\r\n<p><?= $title ?></p>\r\n";
  // Each step gives the keys, the caret line as Picture draws it ('|' at the caret, '[' ']' around
  // a selection), the caret's line index and the line count afterwards.
  struct Step {
    const char* Keys;
    const char* CaretLine;
    int Line;
    int Lines;
  };
  const Step steps[] = {
      {"Enter", "|", 2, 5},
      {"'function greet($name)'", "function greet($name)|", 2, 5},
      {"Enter '{' Enter", "|", 4, 7},
      {"Tab", "    |", 4, 7},
      {"'echo \"Hi $name\";'", "    echo \"Hi $name\";|", 4, 7},
      {"Enter", "    |", 5, 8},
      {"Bksp '}'", "}|", 5, 8},
      {"Left Left Left", "|}", 5, 8},
      {"S+Right", "[}]|", 5, 8},
      {"'x'", "x|", 5, 8},
      {"Bksp '}'", "}|", 5, 8},
  };
  // The lines are joined with "\n" and no trailing newline: the loaded file's final CRLF adds no
  // empty entry, so the 8 lines come out as exactly these 8 texts.
  const char* expected = "<?php\n$title = \"Page\";\nfunction greet($name)\n{\n    echo \"Hi $name\";\n}\n?>\n"
                         "<p><?= $title ?></p>";
  // The undo key of each scheme.
  const char* undoKeys[] = {"C+Z", "A+Bksp", "A+U", "C+F9", "C+Z"};
  // Each scheme gets a fresh editor, the same file and the same steps, then undoes with its own
  // key. undoKeys is indexed by the scheme value, so its order must match SchemeName's.
  for (TEasyKeyMapping scheme : {kmDefault, kmClassic, kmBrief, kmEpsilon, kmVisualStudio}) {
    SCOPED_TRACE(SchemeName(scheme));
    TypingEditor t(scheme);
    TCustomEasyEdit& e = t.Editor();
    // Needed by the 'x' step, which expects typing to replace the '}' selected by S+Right.
    e.SetOptions(e.Options() | eoOverwriteBlocks);
    std::istringstream in(file);
    e.EditSource().LoadFromStream(in);
    e.EditSource().SetCaretPos(16, 1);
    for (const Step& step : steps) {
      Keys(&t.widget, step.Keys);
      const std::u16string picture = Picture(e);
      // The caret line is cut out between the newlines around the '|' marker. On the first line
      // rfind gives npos, and npos + 1 wraps to 0. On the last line find gives npos, and substr
      // takes the rest.
      const std::size_t lineStart = picture.rfind(u'\n', picture.find(u'|'));
      const std::size_t lineEnd = picture.find(u'\n', picture.find(u'|'));
      EXPECT_EQ(Narrow(picture.substr(lineStart + 1, lineEnd - lineStart - 1)), step.CaretLine) << step.Keys;
      EXPECT_EQ(e.Lines().GetCount(), step.Lines) << step.Keys;
      EXPECT_EQ(e.CaretPos().Y, step.Line) << step.Keys;
    }
    std::u16string text;
    for (int i = 0; i < e.Lines().GetCount(); ++i)
      text += (i ? u"\n" : u"") + e.Lines().Get(i);
    EXPECT_EQ(Narrow(text), expected);
    EXPECT_TRUE(e.Modified());

    // Undo repeats while anything is left to undo, capped at 200 presses, so a scheme whose undo
    // key does nothing ends the loop instead of hanging. The saved bytes must then equal the file,
    // and Modified must be false again.
    for (int i = 0; i < 200 && e.EditSource().CanUndo(); ++i)
      Keys(&t.widget, undoKeys[scheme]);
    std::ostringstream out;
    e.EditSource().SaveToStream(out);
    EXPECT_EQ(out.str(), file);
    EXPECT_FALSE(e.Modified());
  }
}

// Keys of one scheme on a small text: the picture before and after.
TEST(EasyEditorTyping, KeySequencesOfEachScheme) {
  // Start and Expected are pictures: '|' marks the caret, '[' ']' a selection, and "\n" separates
  // lines.
  struct Row {
    const char* Case;
    unsigned Schemes; // bit per TEasyKeyMapping
    const char16_t* Start;
    const char* Keys;
    const char* Expected;
  };
  // Each bit is shifted by the scheme's enum value, so D | C | V runs a row only under Default,
  // Classic and VisualStudio.
  constexpr unsigned D = 1u << kmDefault, C = 1u << kmClassic, B = 1u << kmBrief, E = 1u << kmEpsilon,
                     V = 1u << kmVisualStudio, All = D | C | B | E | V;
  // Rows sharing a Case name, such as the three overwrite rows, describe one behaviour reached
  // through different keys per scheme. With stops every 4, Tab after "ab" adds two spaces to reach
  // column 4, while Shift+Tab from column 8 only moves the caret back to column 4 and leaves the
  // spaces. Backspace in an indent-only prefix before "}" removes the whole indent.
  const Row rows[] = {
      {"chord marks a block", D | C | V, u"|abc def", "C+K B Right Right Right C+K K", "[abc]| def"},
      {"chord cancelled by an unbound key", D | C | V, u"|abc", "C+K Z 'x'", "x|abc"},
      {"chord in another scheme", E, u"ab|", "'c' C+X U", "ab|"},
      {"bound keypad key never types", B, u"ab|", "'c' KP*", "ab|"},
      {"typing after Home's pending state", B, u"a|bc", "Home 'x'", "x|abc"},
      {"overwrite", D | V | E, u"a|bc", "Ins 'XYZ' Ins 'q'", "aXYZq|"},
      {"overwrite", C, u"a|bc", "C+V 'XYZ' C+V 'q'", "aXYZq|"},
      {"overwrite", B, u"a|bc", "A+I 'XYZ' A+I 'q'", "aXYZq|"},
      {"word moves", All, u"|$a = foo(1);\nnext", "C+Right C+Right C+Right C+Left", "$a = |foo(1);\nnext"},
      {"word move to the next line", All, u"$a = foo(1);|\nnext", "C+Right", "$a = foo(1);\n|next"},
      {"word selection", All, u"|$a = foo(1);", "C+S+Right C+S+Right", "[$a = ]|foo(1);"},
      {"block selection deleted", All, u"|abc\ndef\nghi", "S+A+Right S+A+Down Del", "|c\nf\nghi"},
      {"typing replaces a selection", All, u"|abc", "S+Right S+Right 'x'", "x|c"},
      {"Enter with auto-indent", All, u"    if ($a) {|", "Enter 'x'", "    if ($a) {\n    x|"},
      {"Enter at column 0 indents nothing", All, u"|    $a;", "Enter", "\n|    $a;"},
      {"Tab to the next stop", All, u"ab|", "Tab", "ab  |"},
      {"Backspace unindents", All, u"{\n    echo;\n    |}", "Bksp", "{\n    echo;\n|}"},
      {"Backspace joins lines", All, u"ab\n|cd", "Bksp", "ab|cd"},
      {"Shift+Tab moves back only", All, u"ab      |x", "S+Tab", "ab  |    x"},
      {"Delete joins at the line end", All, u"ab|\ncd", "Del", "ab|cd"},
      {"delete to the line end", D | V, u"ab|c d", "C+S+Y", "ab|"},
      {"undo and redo", D | V, u"|", "'ab' C+Z C+S+Z", "ab|"},
  };
  // Every row runs in a fresh editor, once for each scheme whose bit it carries.
  for (const Row& row : rows) {
    for (TEasyKeyMapping scheme : {kmDefault, kmClassic, kmBrief, kmEpsilon, kmVisualStudio}) {
      if (!(row.Schemes & (1u << scheme)))
        continue;
      TypingEditor t(scheme);
      TCustomEasyEdit& e = t.Editor();
      e.SetOptions(e.Options() | eoOverwriteBlocks);
      LoadPicture(e, row.Start);
      Keys(&t.widget, row.Keys);
      EXPECT_EQ(Narrow(Picture(e)), row.Expected) << row.Case << " (" << SchemeName(scheme) << "): " << row.Keys;
      e.SetOverwriteMode(false);
    }
  }
}

// A preedit string is only a composition and inserts nothing. A commit inserts its text, and its
// two UTF-16 units move the caret from column 2 to 4. The input-method cursor rectangle must then
// start at the caret's client x shifted by the viewport's offset inside the widget, and be one
// line tall.
TEST(EasyEditorTyping, InputMethodTextIsTypedAndTheCaretRectangleFollows) {
  TypingEditor t(kmDefault);
  TCustomEasyEdit& e = t.Editor();
  LoadPicture(e, u"ab|");
  QInputMethodEvent preedit(QStringLiteral("ni"), {});
  QApplication::sendEvent(&t.widget, &preedit);
  EXPECT_EQ(Narrow(Picture(e)), "ab|") << "composition is not text yet";
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf16(u"\u65E5\u672C"));
  QApplication::sendEvent(&t.widget, &commit);
  EXPECT_EQ(e.Lines().Get(0), u"ab\u65E5\u672C");
  EXPECT_EQ(e.CaretPos(), (TPoint{4, 0}));
  const QRect r = t.widget.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const TPoint p = e.TextPosToClient(e.CaretPos(), 0);
  EXPECT_EQ(r.left(), p.X + t.widget.viewport()->x());
  EXPECT_EQ(r.height(), e.LineHeight());
  EXPECT_TRUE(t.widget.testAttribute(Qt::WA_InputMethodEnabled));
}

// With Control held, the key's position decides the command rather than the layout's character.
// The Cyrillic letter on the Z key undoes the typed "ab", and the same key without Control types
// the letter.
TEST(EasyEditorTyping, CtrlLettersOnANonLatinLayoutUseTheUsKeyAtTheSamePlace) {
  TypingEditor t(kmDefault);
  TCustomEasyEdit& e = t.Editor();
  LoadPicture(e, u"|");
  QTest::keyClicks(&t.widget, QStringLiteral("ab"));
  // The Z key of a Russian layout types "я" (evdev code 44, X key code 52).
  QKeyEvent press(QEvent::KeyPress, 0x042F, Qt::ControlModifier, 52, 0x06d1, 0, QString::fromUtf16(u"\u044F"));
  QApplication::sendEvent(&t.widget, &press);
  EXPECT_EQ(Narrow(Picture(e)), "|") << "Ctrl+Z undid the typing and typed nothing";
  QKeyEvent typed(QEvent::KeyPress, 0x042F, Qt::NoModifier, 52, 0x06d1, 0, QString::fromUtf16(u"\u044F"));
  QApplication::sendEvent(&t.widget, &typed);
  EXPECT_EQ(e.Lines().Get(0), u"\u044F");
}

// The window's shortcuts see a key first, even one the editor binds; the second key of a pending chord and an
// Alt key the editor binds go to the editor first.
TEST(EasyEditorTyping, WindowShortcutsComeFirstExceptForAPendingChordAndAltKeys) {
  // The widget goes into a layout, so the window owns and deletes it. QActions on the window claim
  // Ctrl+K, Ctrl+S and Alt+Backspace.
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* widget = new TEasyEditWidget;
  layout->addWidget(widget);
  int markCommands = 0;
  int saveCommands = 0;
  int altCommands = 0;
  // Each action is parented to the window, and its counter is captured by reference, so the
  // counters must stay alive while the actions can fire.
  const auto shortcut = [&](QKeySequence keys, int& count) {
    auto* action = new QAction(&window);
    action->setShortcut(keys);
    QObject::connect(action, &QAction::triggered, [&count] { ++count; });
    window.addAction(action);
  };
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_K), markCommands);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), saveCommands);
  shortcut(QKeySequence(Qt::ALT | Qt::Key_Backspace), altCommands);
  // Without keyboard focus no key reaches the widget, so the test skips rather than fails.
  if (!ShowFocused(window, widget))
    GTEST_SKIP() << "the platform gives no focus";
  LoadPicture(widget->Editor(), u"|abc");
  // Ctrl+S is sent first as a probe. If no shortcut fires, the platform does not deliver shortcuts
  // to these events and the later counts could not be judged. The probe also makes saveCommands
  // start at 1.
  QTest::keyClick(widget, Qt::Key_S, Qt::ControlModifier);
  if (saveCommands == 0)
    GTEST_SKIP() << "the platform delivers no shortcuts";
  QTest::keyClick(widget, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(markCommands, 1) << "the window's shortcut, though Ctrl+K starts an editor chord";
  // A chord state of 0 means nothing is pending: the window's action took Ctrl+K, so the editor
  // never started its chord.
  EXPECT_EQ(widget->Editor().View().ChordState(), 0);
  // Ctrl+Q is expected to start an editor chord, so the following Ctrl+S is that chord's second
  // key and never reaches the save action.
  QTest::keyClick(widget, Qt::Key_Q, Qt::ControlModifier);
  QTest::keyClick(widget, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saveCommands, 1) << "the chord's second key belongs to the chord";
  QTest::keyClick(widget, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saveCommands, 2) << "with no chord pending the window's shortcut runs again";
  // The editor binds Alt+Backspace and gets it before the window's action. With nothing typed,
  // that undo leaves the text at "|abc".
  QTest::keyClick(widget, Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(altCommands, 0) << "the editor's Alt+Backspace (undo) goes first";
  EXPECT_EQ(Narrow(Picture(widget->Editor())), "|abc");
}

// BRIEF's marking after Alt+A and the state after Home are no chords: a key the editor does not take in them
// ends them first and then belongs to the window, whether a shortcut takes it or not.
TEST(EasyEditorTyping, AKeyTheEditorDoesNotTakeEndsBriefsPendingStateAndGoesToTheWindow) {
  // Runs with tab stops 4 and 8. Every column is computed through CharIndexToColumn, so the checks
  // do not depend on one tab width; srLeaveTabs keeps the tab characters, which GetRaw checks.
  for (const char* tabStops : {"4", "8"}) {
    SCOPED_TRACE(tabStops);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* widget = new TEasyEditWidget;
    layout->addWidget(widget);
    int saveCommands = 0;
    auto* save = new QAction(&window);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QObject::connect(save, &QAction::triggered, [&saveCommands] { ++saveCommands; });
    window.addAction(save);
    if (!ShowFocused(window, widget))
      GTEST_SKIP() << "the platform gives no focus";
    TCustomEasyEdit& e = widget->Editor();
    e.SetKeyMapping(kmBrief);
    e.SetSourceOptions(e.SourceOptions() | srLeaveTabs);
    e.EditSource().SetTabStops(tabStops);
    LoadPicture(e, u"\tabc\n\tdef");
    // The column just past the leading tab: 4 or 8, depending on the stops.
    const int tab = e.EditSource().CharIndexToColumn(u"\t", 1);
    e.SetCaretPos({tab, 0});
    // Probe as in the previous test; it makes the count 1, so the later expectations are 2 and 3.
    QTest::keyClick(widget, Qt::Key_S, Qt::ControlModifier);
    if (saveCommands == 0)
      GTEST_SKIP() << "the platform delivers no shortcuts";

    // Alt+A starts BRIEF marking, and Right extends it over "a". Ctrl+S is no marking key, so it
    // ends the marking and goes to the window as the second save. The next Right then only moves
    // the caret, to tab + 2.
    Keys(widget, "A+A Right");
    ASSERT_EQ(e.SelText(), u"a");
    Keys(widget, "C+S");
    EXPECT_EQ(saveCommands, 2);
    EXPECT_EQ(e.View().ChordState(), 0) << "the menu command ended the marking";
    Keys(widget, "Right");
    EXPECT_NE(e.SelText(), u"ab") << "the arrow key moves, it does not mark";
    EXPECT_EQ(e.CaretPos(), (TPoint{tab + 2, 0}));

    // Del during marking is not taken either: it ends the marking and goes to the window, which
    // has no Delete shortcut, so the line keeps "\tabc".
    Keys(widget, "A+A Right Del");
    EXPECT_EQ(e.View().ChordState(), 0);
    EXPECT_EQ(e.Lines().GetRaw(0), u"\tabc") << "a key unbound while marking is the window's, not Delete's";

    e.SetCaretPos({tab + 1, 1});
    Keys(widget, "Home C+S Home");
    EXPECT_EQ(saveCommands, 3);
    EXPECT_EQ(e.CaretPos(), (TPoint{0, 1})) << "the second Home after the menu command is a first one again";
  }
}

// Without WantReturns Enter and Esc are the dialog's: its default button and its cancel; Ctrl+Enter still
// breaks the line.
TEST(EasyEditorTyping, WithoutWantReturnsEnterAndEscReachTheDialogsButtons) {
  // Runs with tab stops 4 and 8. srUseTab makes the auto-indent of Ctrl+Enter write a real tab.
  // Without WantReturns, Enter clicks the default OK button and Esc rejects the dialog; neither
  // touches the text or the caret.
  for (const char* tabStops : {"4", "8"}) {
    SCOPED_TRACE(tabStops);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* widget = new TEasyEditWidget;
    layout->addWidget(widget);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    layout->addWidget(ok);
    int okClicks = 0;
    int cancels = 0;
    QObject::connect(ok, &QPushButton::clicked, [&okClicks] { ++okClicks; });
    QObject::connect(&dialog, &QDialog::rejected, [&cancels] { ++cancels; });
    TCustomEasyEdit& e = widget->Editor();
    e.SetWantReturns(false);
    e.SetSourceOptions(e.SourceOptions() | srLeaveTabs | srUseTab);
    e.EditSource().SetTabStops(tabStops);
    LoadPicture(e, u"\tif ($a) {");
    const int tab = e.EditSource().CharIndexToColumn(u"\t", 1);
    // Just after "if ($a) {", the nine characters that follow the tab column.
    e.SetCaretPos({tab + 9, 0});
    if (!ShowFocused(dialog, widget))
      GTEST_SKIP() << "the platform gives no focus";

    Keys(widget, "Enter");
    EXPECT_EQ(okClicks, 1);
    Keys(widget, "Esc");
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(e.Lines().GetCount(), 1);
    EXPECT_EQ(e.CaretPos(), (TPoint{tab + 9, 0}));

    // Esc's reject hid the dialog, so it must be shown and focused again before more keys can
    // reach the widget.
    if (!ShowFocused(dialog, widget))
      GTEST_SKIP() << "the platform gives no focus";
    // Ctrl+Enter still breaks the line. Auto-indent copies the tab to the new line and leaves the
    // caret at the tab's column.
    Keys(widget, "C+Enter");
    EXPECT_EQ(e.Lines().GetRaw(1), u"\t");
    EXPECT_EQ(e.CaretPos(), (TPoint{tab, 1}));
    // With WantReturns back on, plain Enter adds a third line and the default button is not
    // clicked again.
    e.SetWantReturns(true);
    Keys(widget, "Enter");
    EXPECT_EQ(e.Lines().GetCount(), 3);
    EXPECT_EQ(okClicks, 1) << "with WantReturns the editor keeps Enter";
  }
}

} // namespace
