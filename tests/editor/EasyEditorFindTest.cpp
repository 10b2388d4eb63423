// Find, replace and go to line through the real dialogs, with the message boxes answered by a script.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTest>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "editor/popups/EasyBox.h"
#include "editor/control/EasyEditWidget.h"
#include "editor/dialogs/EasyGoToDlg.h"
#include "editor/dialogs/EasyHistoryList.h"
#include "editor/dialogs/EasyReplDlg.h"
#include "platform/qt/Seams.h"
#include "tests/editor/EditorPicture.h"

namespace {

// What the find and replace dialogs are filled with; unset fields keep what the dialog loaded.
struct TFindInput {
  // Fill writes every field into the dialog, defaults included, and the tables set these fields
  // with designated initializers, so the fields must stay in the order declared here.
  const char16_t* Text = u"";
  bool CaseSensitive = false;
  bool WholeWords = false;
  bool Mask = false;
  bool Backward = false;
  bool Selected = false;
  // Picks the entire-scope origin over searching from the cursor; the table cases show a forward
  // search then starting at the top and a backward one at the end.
  bool EntireScope = false;
  // Read only when the open dialog is a replace dialog; Fill skips this field and Prompt for a
  // plain find dialog.
  const char16_t* ReplaceWith = u"";
  // When checked, each match raises a message box, which the fixture answers from its scripted
  // queue.
  bool Prompt = false;
};

// Fixture for one case. It shows a real editor widget, sends message boxes to a script that
// records them, and resets the shared search settings. Its destructor puts the earlier box handler
// back.
struct FindEditor {
  FindEditor() {
    widget.resize(500, 300);
    widget.show();
    // Records each request in boxes, then answers with the front of answers, or IDOK once the
    // queue is empty; the handler it replaces is kept in previous for the destructor.
    previous = SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
      boxes.push_back(request);
      // An empty queue answers IDOK, so a case that never sets answers still gets past a box such
      // as not found.
      if (answers.empty())
        return static_cast<int>(IDOK);
      // Answers are used in order, one per box, so assigning {IDNO} before a SearchAgain scripts
      // exactly the next prompt.
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    });
    // GetSearchSettings is shared state that outlives the fixture; resetting it here keeps one
    // case's switched-off whole words or prompt from reaching the next case.
    TEasySearchSettings& settings = GetSearchSettings();
    settings.SetDefaults();
  }
  // The handler lambda captures this, so it must be swapped out before the vectors it writes into
  // are destroyed.
  ~FindEditor() { SetMessageBoxHandler(previous); }

  // Every case reaches the editor through the widget, so it is the same editor the dialogs act on.
  TCustomEasyEdit& Editor() { return widget.Editor(); }
  // Renders the editor as an 8-bit picture string with the caret as '|', the form the replace
  // expectations are written in.
  std::string Text() { return Narrow(Picture(Editor())); }
  // Box texts in the order the boxes were shown; cases compare the whole list, so an extra box
  // fails the case.
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const TMessageBoxRequest& box : boxes)
      texts.push_back(box.Text.toStdString());
    return texts;
  }

  // Runs a dialog command; Fill works on the open modal dialog and closes it.
  void RunDialog(TEasyCommandCode code, const std::function<void(QDialog&)>& fill) {
    // Set inside the timer; it stays false when ExecuteDialogCommand returns without any modal
    // dialog having been active.
    bool reached = false;
    // A zero-delay single shot fires from the event loop the open modal dialog runs, so fill sees
    // that dialog; ExecuteDialogCommand does not return before the dialog closes.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      // No modal dialog: the command opened none or showed it modeless, and the case then fails
      // through reached.
      if (!dialog)
        return;
      reached = true;
      fill(*dialog);
      // fill has to close the dialog; one left open would keep the modal loop running, so it is
      // rejected here after recording the failure.
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        dialog->reject();
      }
    });
    // Blocks until the timer's fill closes the dialog, so the command's effect is complete when
    // this returns.
    Editor().ExecuteDialogCommand(code);
    EXPECT_TRUE(reached) << "no dialog opened";
  }

  // Writes every field of in into the dialog's widgets. The replace dialog also casts to
  // TFrmFindDlg, so the same code fills both, and the replace-only fields are set just for a
  // TFrmReplDlg.
  static void Fill(QDialog& dialog, const TFindInput& in) {
    // A reference dynamic_cast throws std::bad_cast when the dialog is not a find dialog, so a
    // wrong command stops the case instead of filling nothing.
    auto& find = dynamic_cast<TFrmFindDlg&>(dialog);
    find.cbTextToFind->setCurrentText(QString::fromUtf16(in.Text));
    find.cbCaseSensitive->setChecked(in.CaseSensitive);
    find.cbWholeWord->setChecked(in.WholeWords);
    find.cbRegularExpr->setChecked(in.Mask);
    (in.Backward ? find.rbBackward : find.rbForward)->setChecked(true);
    (in.Selected ? find.rbScopeSelected : find.rbScopeGlobal)->setChecked(true);
    (in.EntireScope ? find.rbOriginEntire : find.rbOriginCursor)->setChecked(true);
    // Pointer cast: a plain find dialog gives null and skips the replace fields.
    if (auto* replace = dynamic_cast<TFrmReplDlg*>(&dialog)) {
      replace->cbReplaceWith->setCurrentText(QString::fromUtf16(in.ReplaceWith));
      replace->chbPromptOnReplace->setChecked(in.Prompt);
    }
  }

  // Fills the find dialog and presses OK, which runs the search before the modal loop ends.
  void FindThroughDialog(const TFindInput& in) {
    RunDialog(ecFind, [&](QDialog& dialog) {
      Fill(dialog, in);
      dynamic_cast<TFrmFindDlg&>(dialog).btOK->click();
    });
  }

  // all picks Replace All over OK. With OK only the first match is handled, and later ones come
  // from SearchAgain.
  void ReplaceThroughDialog(const TFindInput& in, bool all) {
    RunDialog(ecReplace, [&](QDialog& dialog) {
      Fill(dialog, in);
      auto& replace = dynamic_cast<TFrmReplDlg&>(dialog);
      (all ? replace.btReplaceAll : replace.btOK)->click();
    });
  }

  // Owns the editor; the other fields only record and script the message boxes its commands raise.
  TEasyEditWidget widget;
  std::vector<TMessageBoxRequest> boxes;
  // Scripted answers, taken from the front, one per box.
  std::deque<int> answers;
  // The handler in place before this fixture, put back by the destructor.
  TMessageBoxHandler previous;
};

// Formats the highlighted match as (startX,startY)-(endX,endY) in display columns and lines, or
// "none" without a match; "one" at the start of the first line gives (0,0)-(3,0).
std::string MatchText(TCustomEasyEdit& e) {
  const TEasySelection& m = e.View().SearchMatch();
  if (m.Mode == smNone)
    return "none";
  return "(" + std::to_string(m.Start.X) + "," + std::to_string(m.Start.Y) + ")-(" + std::to_string(m.End.X) + "," +
         std::to_string(m.End.Y) + ")";
}

} // namespace

// Table of single Find runs. Each case checks the match, the boxes shown, where the caret ends and
// whether a selection scope keeps the selection.
TEST(EasyEditorFind, FindDialogTable) {
  // The caret is the '|' of the picture; a selection is given as two corners.
  struct TCase {
    const char* Name;
    const char16_t* Picture;
    TFindInput Input;
    // An empty {} counts as no selection: the loop applies it only when Mode is not smNone.
    TEasySelection Selection;
    const char* Match; // the highlighted match, "none" when nothing was found
    const char* Box;   // the message shown, "" for none
  };
  // Most cases share one text: "one" stands at (0,0), (8,0) and (4,2), "One" at (0,1), and "tone"
  // and "one_two" hold it inside words. The block case spans columns 4 to 9 of the first two
  // lines, which cuts (8,0)-(11,0) but holds the "one" of "tone" at (5,1)-(8,1).
  const TCase cases[] = {
      {"[one] at the caret", u"|one two one\nOne tone one_two\ntwo one", {.Text = u"one"}, {}, "(0,0)-(3,0)", ""},
      {"forward after the caret", u"o|ne two one\nOne tone one_two\ntwo one", {.Text = u"one"}, {}, "(8,0)-(11,0)", ""},
      {"backward never at the caret", u"one two |one\nOne tone one_two\ntwo one", {.Text = u"one", .Backward = true},
       {}, "(0,0)-(3,0)", ""},
      {"backward reaching over the caret", u"one two o|ne\nOne tone one_two\ntwo one",
       {.Text = u"one", .Backward = true}, {}, "(8,0)-(11,0)", ""},
      {"case sensitive", u"|one two one\nOne tone one_two\ntwo one",
       {.Text = u"One", .CaseSensitive = true}, {}, "(0,1)-(3,1)", ""},
      {"whole words skip [t]one and one_two", u"one two one\nOne| tone one_two\ntwo one",
       {.Text = u"one", .WholeWords = true}, {}, "(4,2)-(7,2)", ""},
      {"mask", u"|one two one\nOne tone one_two\ntwo one", {.Text = u"t[a-z]+e", .Mask = true}, {}, "(4,1)-(8,1)", ""},
      {"entire scope starts at the top", u"one two one\nOne tone one_two\ntwo o|ne",
       {.Text = u"one", .EntireScope = true}, {}, "(0,0)-(3,0)", ""},
      {"entire scope backward starts at the end", u"|one two one\nOne tone one_two\ntwo one",
       {.Text = u"one", .Backward = true, .EntireScope = true}, {}, "(4,2)-(7,2)", ""},
      {"no wrap at the end", u"one two one\nOne tone one_two\ntwo o|ne", {.Text = u"one"}, {}, "none",
       "Search string 'one' not found"},
      {"no wrap at the start", u"|one two one\nOne tone one_two\ntwo one", {.Text = u"two", .Backward = true}, {},
       "none", "Search string 'two' not found"},
      {"selection: caret outside starts at its start", u"|one two one\nOne tone one_two\ntwo one",
       {.Text = u"one", .Selected = true}, {{5, 0}, {6, 1}, smStream}, "(8,0)-(11,0)", ""},
      {"selection: a match must lie inside", u"|one two one\nOne tone one_two\ntwo one",
       {.Text = u"one", .Selected = true}, {{9, 0}, {2, 1}, smStream}, "none",
       "Search string 'one' not found"},
      {"block selection", u"|one two one\nOne tone one_two\ntwo one", {.Text = u"one", .Selected = true},
       {{4, 0}, {9, 1}, smBlock}, "(5,1)-(8,1)", ""},
      {"selection scope without a selection", u"|one two one\nOne tone one_two\ntwo one",
       {.Text = u"one", .Selected = true}, {}, "none", "Tried to search selected text but no text is selected"},
      {"invalid mask: its error, no 'not found'", u"|one two one\nOne tone one_two\ntwo one",
       {.Text = u"[a", .Mask = true}, {}, "none", "[a is invalid mask at (3)"},
  };
  // A fresh fixture per case: its constructor resets the shared search settings and its destructor
  // restores the box handler.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FindEditor t;
    TCustomEasyEdit& e = t.Editor();
    LoadPicture(e, c.Picture);
    // Caret before the search, compared afterwards when nothing was found and no selection was
    // set.
    const TPoint caret = e.CaretPos();
    if (c.Selection.Mode != smNone)
      e.SetSelection(c.Selection.Start, c.Selection.End, c.Selection.Mode);
    t.FindThroughDialog(c.Input);
    EXPECT_EQ(MatchText(e), c.Match);
    // An empty Box means no box at all; otherwise exactly that one text.
    EXPECT_EQ(t.BoxTexts(), std::string(c.Box).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Box});
    const TEasySelection& m = e.View().SearchMatch();
    // A found match leaves the caret where a next search in that direction goes on: at its start
    // going backward, at its end going forward.
    if (m.Mode != smNone) {
      EXPECT_EQ(e.CaretPos(), c.Input.Backward ? m.Start : m.End);
    } else if (c.Selection.Mode == smNone) {
      EXPECT_EQ(e.CaretPos(), caret);
    }
    if (c.Selection.Mode != smNone) { // the next search stays inside
      EXPECT_EQ(e.Selection().Mode, c.Selection.Mode);
    }
  }
}

// One dialog search, then SearchAgain calls over "a b x a b / a b" until the end of the text.
TEST(EasyEditorFind, SearchAgainContinuesAndADelimiterEndsWholeWords) {
  FindEditor t;
  TCustomEasyEdit& e = t.Editor();
  LoadPicture(e, u"|a b x a b\na b");
  t.FindThroughDialog({.Text = u"a b", .WholeWords = true});
  EXPECT_EQ(MatchText(e), "(0,0)-(3,0)");
  // The text holds a delimiter, so whole words were switched off for good, and the dialog shows so.
  EXPECT_FALSE(GetSearchSettings().WholeWordsOnly);
  // Opens Find again only to read the whole-words box, then rejects it so that no search runs.
  t.RunDialog(ecFind, [](QDialog& dialog) {
    EXPECT_FALSE(dynamic_cast<TFrmFindDlg&>(dialog).cbWholeWord->isChecked());
    dialog.reject();
  });
  // SearchAgain uses the settings the dialog stored: from the caret at (3,0) the next "a b" starts
  // at column 6.
  e.SearchAgain(ecFind);
  EXPECT_EQ(MatchText(e), "(6,0)-(9,0)");
  e.SearchAgain(ecFind);
  EXPECT_EQ(MatchText(e), "(0,1)-(3,1)");
  // The third repeat finds nothing after (3,1). Its box is the only one shown in this case, and
  // the caret stays at the end of the last match.
  e.SearchAgain(ecFind);
  EXPECT_EQ(t.BoxTexts(), std::vector<std::string>{"Search string 'a b' not found"});
  EXPECT_EQ(e.CaretPos(), (TPoint{3, 1}));

  // A search that never reached the matcher leaves nothing to repeat.
  GetSearchSettings().FirstSearch = true;
  // Caret moved to the top so that a repeat which moved it would show.
  e.SetCaretPos({0, 0});
  e.SearchAgain(ecFind);
  EXPECT_EQ(e.CaretPos(), (TPoint{0, 0}));
}

// With eoFindTextAtCursor, Find opens with the word at the caret. Replace opens with the
// selection, which runs from column 6 of the first line to the start of the second, so it holds
// "beta" and the line end, and the box still shows "beta".
TEST(EasyEditorFind, FindTakesTheWordAtTheCaretOrTheSelection) {
  FindEditor t;
  TCustomEasyEdit& e = t.Editor();
  e.SetOptions(e.Options() | eoFindTextAtCursor);
  LoadPicture(e, u"alpha be|ta\ngamma");
  t.RunDialog(ecFind, [](QDialog& dialog) {
    EXPECT_EQ(dynamic_cast<TFrmFindDlg&>(dialog).cbTextToFind->currentText(), "beta");
    dialog.reject();
  });
  e.SetSelection({6, 0}, {0, 1}, smStream);
  t.RunDialog(ecReplace, [](QDialog& dialog) {
    EXPECT_EQ(dynamic_cast<TFrmFindDlg&>(dialog).cbTextToFind->currentText(), "beta");
    dialog.reject();
  });
}

// After a prompted replace, each SearchAgain asks once more, and the queued answer decides that
// match and where the caret lands.
TEST(EasyEditorFind, PromptAnswersYesNoCancelThenAll) {
  FindEditor t;
  TCustomEasyEdit& e = t.Editor();
  LoadPicture(e, u"|a a a\na a a");
  // Without Replace All a command replaces one match; search again repeats the replace.
  t.answers = {IDYES};
  // A single-step replace answered Yes turns the first "a" into "bb" and leaves the caret after
  // it.
  t.ReplaceThroughDialog({.Text = u"a", .ReplaceWith = u"bb", .Prompt = true}, false);
  EXPECT_EQ(t.Text(), "bb| a a\na a a");
  ASSERT_EQ(t.boxes.size(), 1u);
  EXPECT_EQ(t.boxes[0].Text.toStdString(), "Replace this occurence of 'a'?");
  EXPECT_EQ(t.boxes[0].Flags & 0xF, MB_YESNOCANCELALL);
  // The box carries a position as well as a text.
  EXPECT_TRUE(t.boxes[0].Position.has_value());
  // No keeps the match at (3,0) unchanged and moves the caret past it.
  t.answers = {IDNO};
  e.SearchAgain(ecFind);
  EXPECT_EQ(t.Text(), "bb a| a\na a a");
  // Cancel also keeps this match, yet the caret still moves past it, to the end of the first line.
  t.answers = {IDCANCEL};
  e.SearchAgain(ecFind);
  EXPECT_EQ(t.Text(), "bb a a|\na a a");
  // Yes replaces the next match, the first one on the second line.
  t.answers = {IDYES};
  e.SearchAgain(ecFind);
  EXPECT_EQ(t.Text(), "bb a a\nbb| a a");

  // All replaces the rest without asking, as one undo step, and the prompt stays off.
  t.boxes.clear();
  // All answers this prompt and replaces every match left without another box, so boxes ends with
  // one entry.
  t.answers = {IDALL};
  e.SearchAgain(ecFind);
  EXPECT_EQ(t.Text(), "bb a a\nbb bb bb|");
  EXPECT_EQ(t.boxes.size(), 1u);
  // Answering All switches the shared settings to replace all without a prompt, and the next
  // Replace dialog opens with the prompt box unchecked.
  EXPECT_FALSE(GetSearchSettings().PromptOnReplace);
  EXPECT_TRUE(GetSearchSettings().ReplaceAll);
  // One Undo takes back every replacement made by All and keeps the earlier single replaces;
  // GetTextStr ends each line with CR LF.
  e.EditSource().Undo();
  EXPECT_EQ(Narrow(e.Lines().GetTextStr()), "bb a a\r\nbb a a\r\n");
  t.RunDialog(ecReplace, [](QDialog& dialog) {
    EXPECT_FALSE(dynamic_cast<TFrmReplDlg&>(dialog).chbPromptOnReplace->isChecked());
    dialog.reject();
  });
}

// Replace All per case, checking the text after it, the number of boxes, and that one Undo gives
// back the text before.
TEST(EasyEditorFind, ReplaceAllTable) {
  struct TCase {
    const char* Name;
    const char16_t* Before;
    TFindInput Input;
    const char* After;
    int Boxes;
  };
  // New text is not searched again: "a" by "aa" on "|a ba / aa" gives "aa baa / aaaa" and ends.
  // The "x*" case matches empty strings and only has to end, so its After is null.
  const TCase cases[] = {
      {"a by aa forward stops after the last old a", u"|a ba\naa",
       {.Text = u"a", .EntireScope = true, .ReplaceWith = u"aa"},
       "aa baa\naaaa", 0},
      {"a by aa backward", u"a ba\naa|",
       {.Text = u"a", .Backward = true, .EntireScope = true, .ReplaceWith = u"aa"}, "aa baa\naaaa", 0},
      {"empty replacement deletes", u"|xaxbx\nx", {.Text = u"x", .EntireScope = true, .ReplaceWith = u""}, "ab\n", 0},
      {"mask", u"|$a = $bc;\n$d", {.Text = u"\\$[a-z]+", .Mask = true, .EntireScope = true, .ReplaceWith = u"VAR"},
       "VAR = VAR;\nVAR", 0},
      {"line start mask", u"|one\n\nthree", {.Text = u"^", .Mask = true, .EntireScope = true, .ReplaceWith = u"// "},
       "// one\n// \n// three", 0},
      {"empty matches end", u"|ab\nc",
       {.Text = u"x*", .Mask = true, .EntireScope = true, .ReplaceWith = u"-"}, nullptr, 0},
      {"whole words only", u"|cat concat cat_\ncat",
       {.Text = u"cat", .WholeWords = true, .EntireScope = true, .ReplaceWith = u"dog"},
       "dog concat cat_\ndog", 0},
      {"nothing found is reported once", u"|abc", {.Text = u"zz", .EntireScope = true, .ReplaceWith = u"y"}, "abc", 1},
      {"only inside the selection", u"|a a a a\na a",
       {.Text = u"a", .Selected = true, .EntireScope = true, .ReplaceWith = u"b"},
       "a b b a\na a", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FindEditor t;
    TCustomEasyEdit& e = t.Editor();
    LoadPicture(e, c.Before);
    // Cases with Selected get a stream selection of columns 2 to 5 on the first line; in "a a a a"
    // it holds the a's at 2 and 4, which become "b".
    if (c.Input.Selected)
      e.SetSelection({2, 0}, {5, 0}, smStream);
    // Text before the replace, compared after Undo to show the replace was a single undo step.
    const WideString before = e.Lines().GetTextStr();
    t.ReplaceThroughDialog(c.Input, true);
    std::string after = Narrow(e.Lines().GetTextStr());
    // CRs are dropped so the expectations can use bare line breaks; the text also ends its last
    // line with a break, hence the appended "\n", e.g. "ab" and an empty line give "ab\n\n".
    after.erase(std::remove(after.begin(), after.end(), '\r'), after.end());
    if (c.After) { // else only that it ends
      EXPECT_EQ(after, std::string(c.After) + "\n");
    }
    // Only a search that finds nothing shows a box, and just once.
    EXPECT_EQ(static_cast<int>(t.boxes.size()), c.Boxes);
    // One undo step gives the text back exactly.
    e.EditSource().Undo();
    EXPECT_EQ(Narrow(e.Lines().GetTextStr()), Narrow(before));
  }
}

// Undo must give back the text exactly, tabs and trailing blanks included; on a read-only editor
// Replace All changes nothing and shows no box.
TEST(EasyEditorFind, ReplaceAllUndoIsByteExactAndNothingHappensReadOnly) {
  FindEditor t;
  TCustomEasyEdit& e = t.Editor();
  // Tabs and trailing blanks on the lines the replace walks over must survive its undo.
  LoadPicture(e, u"|\tfoo = foo;   \nbar\t\n  foo\t \n");
  const WideString before = e.Lines().GetTextStr();
  // Clears earlier undo steps, so CanUndo being false after one Undo shows the replace was a
  // single step.
  e.EditSource().ClearUndo();
  t.ReplaceThroughDialog({.Text = u"foo", .EntireScope = true, .ReplaceWith = u"quux"}, true);
  EXPECT_NE(e.Lines().GetTextStr(), before);
  e.EditSource().Undo();
  EXPECT_EQ(e.Lines().GetTextStr(), before);
  EXPECT_FALSE(e.EditSource().CanUndo());

  // Read-only: the same replace must neither edit the text nor raise a not-found box.
  e.SetReadOnly(true);
  t.ReplaceThroughDialog({.Text = u"foo", .EntireScope = true, .ReplaceWith = u"quux"}, true);
  EXPECT_EQ(e.Lines().GetTextStr(), before);
  EXPECT_TRUE(t.boxes.empty());
}

// Tab-indented lines, one indented with blanks, and a tab in the middle of line 3.
const char16_t* const TabFixture = u"\t\t$text = 1;\n    $text = 2;\n\tif ($a) {\n\t\t$b\t= 3;\n\t}";

// Turns srUseTab on and sets the tab stop width before loading the fixture, so the tabs stay tab
// characters in the lines.
void KeepTabs(TCustomEasyEdit& e, int tabWidth) {
  e.EditSource().SetOptions(e.EditSource().Options() | srUseTab);
  e.EditSource().SetTabStops(std::to_string(tabWidth));
  LoadPicture(e, TabFixture);
}

// Every case runs at tab widths 4 and 8; match positions are display columns, so they depend on w.
TEST(EasyEditorFind, ATabMatchesOnlyATabAndBlanksOnlyBlanksInEveryScope) {
  for (const int w : {4, 8}) {
    // The first tab stop after a column: with w 4, column 10 gives 12; with w 8, column 10 gives
    // 16.
    const auto stop = [w](int column) { return (column / w + 1) * w; };
    struct TCase {
      const char* Name;
      TPoint Caret;
      TFindInput Input;
      TEasySelection Selection;
      TPoint Columns; // the match, from column X to column Y of MatchLine
      int MatchLine;
    };
    const TCase cases[] = {
        {"[\\t]\\t$text: a pasted tab", {0, 0}, {.Text = u"\t"}, {}, {0, w}, 0},
        {"[    $text] only where blanks stand", {0, 0}, {.Text = u"    $text"}, {}, {0, 9}, 1},
        {"$b[\\t= 3]: a tab inside the line", {0, 0}, {.Text = u"\t= 3"}, {}, {2 * w + 2, stop(2 * w + 2) + 3}, 3},
        {"mask [#9}]: a tab by its code", {0, 0}, {.Text = u"#9\\}", .Mask = true}, {}, {0, w + 1}, 4},
        {"backward [\\t]}", {w + 1, 4}, {.Text = u"\t", .Backward = true}, {}, {0, w}, 4},
        {"block: \\t[\\t$]text", {0, 0}, {.Text = u"\t$", .Selected = true}, {{w, 0}, {2 * w + 1, 3}, smBlock},
         {w, 2 * w + 1}, 0},
        {"block: a tab its edge cuts holds no blanks", {0, 0}, {.Text = u" ", .Selected = true},
         {{1, 0}, {w + 2, 1}, smBlock}, {1, 2}, 1},
        {"stream: [\\t]if", {w + 1, 0}, {.Text = u"\t", .Selected = true}, {{3, 1}, {3, 3}, smStream}, {0, w}, 2},
    };
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + ", tab width " + std::to_string(w));
      FindEditor t;
      TCustomEasyEdit& e = t.Editor();
      KeepTabs(e, w);
      // The caret is placed first; cases with a selection then search inside it.
      e.SetCaretPos(c.Caret);
      if (c.Selection.Mode != smNone)
        e.SetSelection(c.Selection.Start, c.Selection.End, c.Selection.Mode);
      t.FindThroughDialog(c.Input);
      const TEasySelection& m = e.View().SearchMatch();
      const std::string line = std::to_string(c.MatchLine);
      EXPECT_EQ(MatchText(e), "(" + std::to_string(c.Columns.X) + "," + line + ")-(" + std::to_string(c.Columns.Y) + "," +
                                  line + ")");
      // Every case finds its match, so no box may appear.
      EXPECT_TRUE(t.boxes.empty());
      if (m.Mode != smNone) {
        EXPECT_EQ(e.CaretPos(), c.Input.Backward ? m.Start : m.End);
      }
    }
  }
}

// Replace All at widths 4 and 8 must change only the characters matched; every other tab and blank
// in the raw lines stays.
TEST(EasyEditorFind, ReplaceAllChangesTheCharactersFoundAndNoOthers) {
  struct TCase {
    const char* Name;
    TFindInput Input;
    TEasySelection Selection;
    std::vector<std::u16string> After;
  };
  const TCase cases[] = {
      {"[    $text] -> X leaves \\t\\t$text alone",
       {.Text = u"    $text", .EntireScope = true, .ReplaceWith = u"X"},
       {},
       {u"\t\t$text = 1;", u"X = 2;", u"\tif ($a) {", u"\t\t$b\t= 3;", u"\t}"}},
      {"[\\t] -> two blanks",
       {.Text = u"\t", .EntireScope = true, .ReplaceWith = u"  "},
       {},
       {u"    $text = 1;", u"    $text = 2;", u"  if ($a) {", u"    $b  = 3;", u"  }"}},
      {"[\\t\\t] -> \\t",
       {.Text = u"\t\t", .EntireScope = true, .ReplaceWith = u"\t"},
       {},
       {u"\t$text = 1;", u"    $text = 2;", u"\tif ($a) {", u"\t$b\t= 3;", u"\t}"}},
      {"[\\t] -> nothing in lines 2-3",
       {.Text = u"\t", .Selected = true, .EntireScope = true, .ReplaceWith = u""},
       {{0, 2}, {0, 4}, smStream},
       {u"\t\t$text = 1;", u"    $text = 2;", u"if ($a) {", u"$b= 3;", u"\t}"}},
  };
  for (const int w : {4, 8})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + ", tab width " + std::to_string(w));
      FindEditor t;
      TCustomEasyEdit& e = t.Editor();
      KeepTabs(e, w);
      // Undo history starts empty, so the single Undo below must restore the raw text exactly.
      e.EditSource().ClearUndo();
      const WideString before = e.Lines().GetRawTextStr();
      if (c.Selection.Mode != smNone)
        e.SetSelection(c.Selection.Start, c.Selection.End, c.Selection.Mode);
      t.ReplaceThroughDialog(c.Input, true);
      std::vector<std::u16string> after;
      for (int i = 0; i < e.Lines().GetCount(); ++i)
        after.push_back(e.Lines().GetRaw(i));
      EXPECT_EQ(after, c.After);
      EXPECT_TRUE(t.boxes.empty());
      e.EditSource().Undo();
      EXPECT_EQ(e.Lines().GetRawTextStr(), before) << "one undo step";
    }
}

// A selection that ends in tabs holds them: Find, search again, Replace and Replace All read its last
// characters up to the selection's edge, which is a display column, not a count of characters. A replace
// in a block keeps to the characters each row held when it began, however the replacements move the rest.
TEST(EasyEditorFind, SearchAndReplaceKeepToTheCharactersSelected) {
  // Per width, the find cases run first, then the replace cases.
  for (const int w : {4, 8}) {
    const auto stop = [w](int column) { return (column / w + 1) * w; };
    // Builds the MatchText form for two points so the expected matches read the same way.
    const auto match = [](TPoint a, TPoint b) {
      return "(" + std::to_string(a.X) + "," + std::to_string(a.Y) + ")-(" + std::to_string(b.X) + "," +
             std::to_string(b.Y) + ")";
    };
    struct TFindCase {
      const char* Name;
      TFindInput Input;
      TEasySelection Selection;
      std::vector<std::string> Matches; // the first search, then each search again until nothing is found
    };
    const TFindCase finds[] = {
        {"[\\t]\\t$text", {.Text = u"\t", .Selected = true}, {{0, 0}, {w, 0}, smStream}, {match({0, 0}, {w, 0})}},
        {"[\\t]\\t$text backward", {.Text = u"\t", .Backward = true, .Selected = true, .EntireScope = true},
         {{0, 0}, {w, 0}, smStream}, {match({0, 0}, {w, 0})}},
        {"[\\t\\t]$text", {.Text = u"\t\t", .Selected = true}, {{0, 0}, {2 * w, 0}, smStream},
         {match({0, 0}, {2 * w, 0})}},
        {"[\\t\\t]$b and again", {.Text = u"\t", .Selected = true, .EntireScope = true},
         {{0, 3}, {2 * w, 3}, smStream}, {match({0, 3}, {w, 3}), match({w, 3}, {2 * w, 3})}},
        {"[\\t\\t]$b backward and again", {.Text = u"\t", .Backward = true, .Selected = true, .EntireScope = true},
         {{0, 3}, {2 * w, 3}, smStream}, {match({w, 3}, {2 * w, 3}), match({0, 3}, {w, 3})}},
        {"\\t\\t[$b\\t]= 3", {.Text = u"\t", .Selected = true}, {{2 * w, 3}, {stop(2 * w + 2), 3}, smStream},
         {match({2 * w + 2, 3}, {stop(2 * w + 2), 3})}},
        {"stream from inside a tab to [\\t]}", {.Text = u"\t", .Selected = true, .EntireScope = true},
         {{3, 2}, {w, 4}, smStream},
         {match({0, 3}, {w, 3}), match({w, 3}, {2 * w, 3}), match({2 * w + 2, 3}, {stop(2 * w + 2), 3}),
          match({0, 4}, {w, 4})}},
        {"block [\\t] of two lines", {.Text = u"\t", .Selected = true, .EntireScope = true},
         {{0, 2}, {w - 1, 3}, smBlock}, {match({0, 2}, {w, 2}), match({0, 3}, {w, 3})}},
    };
    for (const TFindCase& c : finds) {
      SCOPED_TRACE(std::string(c.Name) + ", tab width " + std::to_string(w));
      FindEditor t;
      TCustomEasyEdit& e = t.Editor();
      KeepTabs(e, w);
      // Every find case has a selection, so it is set without a check.
      e.SetSelection(c.Selection.Start, c.Selection.End, c.Selection.Mode);
      // A search that finds nothing says so and leaves the last match highlighted.
      const auto result = [&] { return t.boxes.empty() ? MatchText(e) : t.BoxTexts().back(); };
      t.FindThroughDialog(c.Input);
      std::vector<std::string> found{result()};
      // Repeats until a box appears, with at most one repeat more than the matches expected, so a
      // search that never fails still ends and the lists then differ.
      while (t.boxes.empty() && found.size() <= c.Matches.size()) {
        e.SearchAgain(ecFind);
        found.push_back(result());
      }
      std::vector<std::string> expected = c.Matches;
      // Each case ends with the not-found text for the string searched.
      expected.push_back("Search string '" + Narrow(c.Input.Text) + "' not found");
      EXPECT_EQ(found, expected);
    }

    struct TReplaceCase {
      const char* Name;
      TFindInput Input;
      TEasySelection Selection;
      bool All; // else Replace answered Yes, then search again answered Yes until nothing is found
      std::vector<std::u16string> After;
      const char16_t* Fixture = nullptr; // else TabFixture
    };
    // Block rows: at any width the a's begin at column w, after one tab, and "zz" lies below the
    // block's two rows.
    const char16_t* const aRows = u"\taaaaaa\n\taaaaaa\n\tzz";
    const TReplaceCase replaces[] = {
        {"\\t[\\t$text .. \\t]\\t$b: \\t -> ->", {.Text = u"\t", .Selected = true, .ReplaceWith = u"->"},
         {{w, 0}, {w, 3}, smStream}, true,
         {u"\t->$text = 1;", u"    $text = 2;", u"->if ($a) {", u"->\t$b\t= 3;", u"\t}"}},
        {"[\\t\\t]$b\\t: \\t -> nothing", {.Text = u"\t", .Selected = true, .ReplaceWith = u""},
         {{0, 3}, {2 * w, 3}, smStream}, true, {u"\t\t$text = 1;", u"    $text = 2;", u"\tif ($a) {", u"$b\t= 3;", u"\t}"}},
        {"[\\t\\t]$b\\t: \\t -> blank backward",
         {.Text = u"\t", .Backward = true, .Selected = true, .EntireScope = true, .ReplaceWith = u" "},
         {{0, 3}, {2 * w, 3}, smStream}, true, {u"\t\t$text = 1;", u"    $text = 2;", u"\tif ($a) {", u"  $b\t= 3;", u"\t}"}},
        {"[\\t\\t]$b\\t: \\t -> \\t\\t", {.Text = u"\t", .Selected = true, .ReplaceWith = u"\t\t"},
         {{0, 3}, {2 * w, 3}, smStream}, true,
         {u"\t\t$text = 1;", u"    $text = 2;", u"\tif ($a) {", u"\t\t\t\t$b\t= 3;", u"\t}"}},
        {"[\\t\\t]$b\\t: \\t -> blank, asked", {.Text = u"\t", .Selected = true, .ReplaceWith = u" ", .Prompt = true},
         {{0, 3}, {2 * w, 3}, smStream}, false,
         {u"\t\t$text = 1;", u"    $text = 2;", u"\tif ($a) {", u"  $b\t= 3;", u"\t}"}},
        {"block \\t[aa]aaaa: aa -> nothing", {.Text = u"aa", .Selected = true, .EntireScope = true},
         {{w, 0}, {w + 1, 1}, smBlock}, true, {u"\taaaa", u"\taaaa", u"\tzz"}, aRows},
        {"block \\t[aa]aaaa: aa -> nothing, asked", {.Text = u"aa", .Selected = true, .EntireScope = true, .Prompt = true},
         {{w, 0}, {w + 1, 1}, smBlock}, false, {u"\taaaa", u"\taaaa", u"\tzz"}, aRows},
        {"block \\t[aaaa]aa: aa -> b", {.Text = u"aa", .Selected = true, .EntireScope = true, .ReplaceWith = u"b"},
         {{w, 0}, {w + 3, 1}, smBlock}, true, {u"\tbbaa", u"\tbbaa", u"\tzz"}, aRows},
        {"block \\t[aaaa]aa: aa -> b backward",
         {.Text = u"aa", .Backward = true, .Selected = true, .EntireScope = true, .ReplaceWith = u"b"},
         {{w, 0}, {w + 3, 1}, smBlock}, true, {u"\tbbaa", u"\tbbaa", u"\tzz"}, aRows},
        {"block \\t[aa]aaaa: a -> bb", {.Text = u"a", .Selected = true, .EntireScope = true, .ReplaceWith = u"bb"},
         {{w, 0}, {w + 1, 1}, smBlock}, true, {u"\tbbbbaaaa", u"\tbbbbaaaa", u"\tzz"}, aRows},
        {"block [\\t]\\t: mask #9 -> <T>",
         {.Text = u"#9", .Mask = true, .Selected = true, .EntireScope = true, .ReplaceWith = u"<T>"},
         {{0, 0}, {w - 1, 3}, smBlock}, true,
         {u"<T>\t$text = 1;", u"    $text = 2;", u"<T>if ($a) {", u"<T>\t$b\t= 3;", u"\t}"}},
        {"block [\\t]\\t: mask #9 -> <T>, asked",
         {.Text = u"#9", .Mask = true, .Selected = true, .EntireScope = true, .ReplaceWith = u"<T>", .Prompt = true},
         {{0, 0}, {w - 1, 3}, smBlock}, false,
         {u"<T>\t$text = 1;", u"    $text = 2;", u"<T>if ($a) {", u"<T>\t$b\t= 3;", u"\t}"}},
        {"block [\\t]\\t: mask #9 -> <T> backward, asked",
         {.Text = u"#9", .Mask = true, .Backward = true, .Selected = true, .EntireScope = true, .ReplaceWith = u"<T>",
          .Prompt = true},
         {{0, 0}, {w - 1, 3}, smBlock}, false,
         {u"<T>\t$text = 1;", u"    $text = 2;", u"<T>if ($a) {", u"<T>\t$b\t= 3;", u"\t}"}},
    };
    for (const TReplaceCase& c : replaces) {
      SCOPED_TRACE(std::string(c.Name) + ", tab width " + std::to_string(w));
      FindEditor t;
      TCustomEasyEdit& e = t.Editor();
      KeepTabs(e, w);
      if (c.Fixture)
        LoadPicture(e, c.Fixture);
      const WideString before = e.Lines().GetRawTextStr();
      e.SetSelection(c.Selection.Start, c.Selection.End, c.Selection.Mode);
      // Eight Yes answers, so every prompt and every search again is answered Yes.
      t.answers.assign(8, IDYES);
      t.ReplaceThroughDialog(c.Input, c.All);
      // Without All, four SearchAgain calls follow, each answered from the queue, and the prompted
      // replace goes on through the selection.
      for (int i = 0; i < 4 && !c.All; ++i)
        e.SearchAgain(ecFind);
      std::vector<std::u16string> after;
      for (int i = 0; i < e.Lines().GetCount(); ++i)
        after.push_back(e.Lines().GetRaw(i));
      EXPECT_EQ(after, c.After);
      // Only the All cases are undone, each as one step.
      if (c.All) {
        e.EditSource().Undo();
        EXPECT_EQ(e.Lines().GetRawTextStr(), before) << "one undo step";
      }
    }
  }
}

// Search again goes on with the characters the block held when the replace began; a new replace reads
// the block's columns as they are now.
TEST(EasyEditorFind, ANewReplaceInABlockReadsItsColumnsAgain) {
  // Two Replace All runs of "aa" by nothing in one block: the first removes one "aa" per row, and
  // the second reads columns w to w+1 again, now over the next "aa", leaving "\taa" on each row.
  for (const int w : {4, 8}) {
    SCOPED_TRACE("tab width " + std::to_string(w));
    FindEditor t;
    TCustomEasyEdit& e = t.Editor();
    KeepTabs(e, w);
    LoadPicture(e, u"\taaaaaa\n\taaaaaa");
    e.SetSelection({w, 0}, {w + 1, 1}, smBlock);
    const TFindInput input{.Text = u"aa", .Selected = true, .EntireScope = true};
    t.ReplaceThroughDialog(input, true);
    t.ReplaceThroughDialog(input, true);
    EXPECT_EQ(Narrow(e.Lines().GetRawTextStr()), "\taa\r\n\taa\r\n");
    EXPECT_TRUE(t.boxes.empty());
  }
}

// Incremental search at widths 4 and 8 matches the characters the lines hold, a typed tab only a
// tab, and reports display columns.
TEST(EasyEditorFind, IncrementalSearchFindsTheCharactersTheLineHolds) {
  for (const int w : {4, 8}) {
    SCOPED_TRACE("tab width " + std::to_string(w));
    FindEditor t;
    TCustomEasyEdit& e = t.Editor();
    KeepTabs(e, w);
    // Each IncrementalSearchStep adds one character to the search text and must succeed.
    e.StartIncrementalSearch(0);
    ASSERT_TRUE(e.IncrementalSearchStep(u'$', false));
    EXPECT_EQ(MatchText(e), "(" + std::to_string(2 * w) + ",0)-(" + std::to_string(2 * w + 1) + ",0)");
    ASSERT_TRUE(e.IncrementalSearchStep(u'b', false));
    ASSERT_TRUE(e.IncrementalSearchStep(u'\t', false));
    // Column where the tab after "$b" ends, the first stop after 2w+2: 12 for w 4, 24 for w 8.
    const int tabEnd = (2 * w + 2) / w * w + w;
    EXPECT_EQ(MatchText(e), "(" + std::to_string(2 * w) + ",3)-(" + std::to_string(tabEnd) + ",3)");
    // The caret stays at the start of the incremental match.
    EXPECT_EQ(e.CaretPos(), (TPoint{2 * w, 3}));
    e.SetCaretPos({0, 0}); // a caret move ends the incremental search
    e.StartIncrementalSearch(0);
    ASSERT_TRUE(e.IncrementalSearchStep(u'\t', false));
    EXPECT_EQ(MatchText(e), "(0,0)-(" + std::to_string(w) + ",0)");
    e.SearchAgain(ecFind);
    EXPECT_EQ(MatchText(e), "(" + std::to_string(w) + ",0)-(" + std::to_string(2 * w) + ",0)");
    e.SearchAgain(ecFind);
    EXPECT_EQ(MatchText(e), "(0,2)-(" + std::to_string(w) + ",2)") << "line 1 holds blanks, no tab";
  }
}

// Each case types a line number and presses OK. The caret goes to that line, 0-based and clamped
// to the text, and keeps column 1; an entry that is no integer raises a box and leaves the caret.
TEST(EasyEditorFind, GoToLineDialog) {
  FindEditor t;
  TCustomEasyEdit& e = t.Editor();
  LoadPicture(e, u"l1\nl2\nl|3\nl4\nl5");
  struct TCase {
    const char* Input;
    int Line;
    const char* Box;
  };
  const TCase cases[] = {
      {"4", 3, ""},  {"1", 0, ""},  {"99999", 4, ""}, {"0", 0, ""}, {"-7", 0, ""},
      {" 2 ", 1, ""}, {"abc", 1, "'abc' is not a valid integer value"}, {"", 1, "'' is not a valid integer value"},
  };
  // The box shows the number entered last (clamped or not), not the caret's line.
  std::vector<std::string> shown;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Input);
    t.boxes.clear();
    t.RunDialog(ecGotoLine, [&](QDialog& dialog) {
      auto& go = dynamic_cast<TFrmGoToDlg&>(dialog);
      // Records what the box showed when it opened, before the input is typed over it.
      shown.push_back(go.cbNewLineNumber->currentText().toStdString());
      go.cbNewLineNumber->setCurrentText(c.Input);
      go.btOk->click();
    });
    EXPECT_EQ(e.CaretPos().Y, c.Line);
    EXPECT_EQ(e.CaretPos().X, 1);
    EXPECT_EQ(t.BoxTexts(), std::string(c.Box).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Box});
  }
  // The box opens with "0", then with each earlier entry as typed, " 2 " as "2"; after an entry
  // that is no integer, the last valid one stays.
  EXPECT_EQ(shown, (std::vector<std::string>{"0", "4", "1", "99999", "0", "-7", "2", "2"}));
  t.RunDialog(ecGotoLine, [&](QDialog& dialog) { dialog.reject(); });
  EXPECT_EQ(e.CaretPos().Y, 1);
}

// Typing into a dialog that opens with the text entered last replaces that text instead of adding to it.
TEST(EasyEditorFind, TheDialogsOfferTheirRememberedTextsSelected) {
  FindEditor t;
  TCustomEasyEdit& e = t.Editor();
  std::u16string text = u"|";
  for (int i = 1; i <= 30; ++i)
    text += u"line " + Utf8ToWide(std::to_string(i)) + u"\n";
  LoadPicture(e, text);
  // A remembered line number of 16; typing "19" must replace it, giving line index 18.
  GetSearchSettings().GotoLineNumber = 16;
  t.RunDialog(ecGotoLine, [](QDialog& dialog) {
    auto& go = dynamic_cast<TFrmGoToDlg&>(dialog);
    QTest::keyClicks(go.cbNewLineNumber->lineEdit(), "19");
    go.btOk->click();
  });
  EXPECT_EQ(e.CaretPos().Y, 18) << "19, not 1619";

  // Remembered find and replace texts; typing into each box must replace them, so the box then
  // holds only what was typed.
  GetSearchSettings().TextToFind = u"old";
  GetSearchSettings().ReplaceWith = u"was";
  for (const TEasyCommandCode code : {ecFind, ecReplace})
    t.RunDialog(code, [](QDialog& dialog) {
      auto& find = dynamic_cast<TFrmFindDlg&>(dialog);
      QTest::keyClicks(find.cbTextToFind->lineEdit(), "new");
      EXPECT_EQ(find.cbTextToFind->currentText(), "new");
      if (auto* replace = dynamic_cast<TFrmReplDlg*>(&dialog)) {
        QTest::keyClicks(replace->cbReplaceWith->lineEdit(), "is");
        EXPECT_EQ(replace->cbReplaceWith->currentText(), "is");
      }
      dialog.reject();
    });
}

// A remembered text that begins with what is typed does not take its place.
TEST(EasyEditorFind, TheDialogsUseWhatIsTypedNotARememberedText) {
  FindEditor t;
  TCustomEasyEdit& e = t.Editor();
  std::u16string text = u"|";
  for (int i = 1; i <= 30; ++i)
    text += u"\tline " + Utf8ToWide(std::to_string(i)) + u"\n";
  e.SetSourceOptions(e.SourceOptions() | srUseTab);
  LoadPicture(e, text);
  // History entries that begin with what will be typed: "22" for "2", "line" for "LI", "FUNC" for
  // "F".
  SaveHistoryList("FrmGoToDlgcbNewLineNumber", {"22"});
  SaveHistoryList("FrmReplDlgcbTextToFind", {"line"});
  SaveHistoryList("FrmReplDlgcbReplaceWith", {"FUNC"});
  // A completer works in the box that has the focus.
  const auto focus = [](QDialog& dialog, TEasyHistoryEditor* box) {
    QApplication::setActiveWindow(&dialog);
    box->lineEdit()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(box->lineEdit()->hasFocus());
  };
  t.RunDialog(ecGotoLine, [&](QDialog& dialog) {
    auto* box = dynamic_cast<TFrmGoToDlg&>(dialog).cbNewLineNumber;
    focus(dialog, box);
    QTest::keyClicks(box->lineEdit(), "2");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  });
  EXPECT_EQ(e.CaretPos().Y, 1);
  t.RunDialog(ecReplace, [&](QDialog& dialog) {
    auto& replace = dynamic_cast<TFrmReplDlg&>(dialog);
    // Entire scope and no prompt, so Replace All runs over every line without a box.
    replace.rbOriginEntire->setChecked(true);
    replace.chbPromptOnReplace->setChecked(false);
    focus(dialog, replace.cbTextToFind);
    QTest::keyClicks(replace.cbTextToFind->lineEdit(), "LI");
    focus(dialog, replace.cbReplaceWith);
    QTest::keyClicks(replace.cbReplaceWith->lineEdit(), "F");
    replace.btReplaceAll->click();
  });
  EXPECT_EQ(GetSearchSettings().TextToFind, u"LI");
  EXPECT_EQ(GetSearchSettings().ReplaceWith, u"F");
  // The search ignored case: "li" in "\tline 30" became "F", giving "\tFne 30".
  EXPECT_EQ(e.Lines().GetRaw(29), u"\tFne 30");
}

// A mask that backtracks over 10000 a's is stopped with its own message: no match and the caret
// stays at the top.
TEST(EasyEditorFind, MaskThatBacktracksWithoutEndIsStoppedWithAMessage) {
  FindEditor t;
  TCustomEasyEdit& e = t.Editor();
  LoadPicture(e, u"|" + std::u16string(10000, u'a') + u"\nab");
  t.FindThroughDialog({.Text = u"a*a*a*a*b", .Mask = true});
  EXPECT_EQ(MatchText(e), "none");
  EXPECT_EQ(t.BoxTexts(),
            std::vector<std::string>{"Search stopped: the mask 'a*a*a*a*b' is too complex for this text"});
  EXPECT_EQ(e.CaretPos(), (TPoint{0, 0}));
}

// OnBeforeCreateDialog supplies a dialog whose RunsModeless answers true; ExecuteDialogCommand
// shows it, and OnAfterCreateDialog still receives the command.
TEST(EasyEditorFind, ADialogSuppliedModelessIsShownAndKept) {
  FindEditor t;
  TCustomEasyEdit& e = t.Editor();
  // Derives from both QDialog and TEasyEditorDialog, so the editor can ask it how it runs.
  struct TModeless : QDialog, TEasyEditorDialog {
    bool RunsModeless(TCustomEasyEdit&, TEasyCommandCode) override { return true; }
  };
  // QPointer becomes null if the dialog is deleted, which the assert checks before using it.
  QPointer<QDialog> made;
  e.OnBeforeCreateDialog = [&](TCustomEasyEdit&, TEasyCommandCode, QDialog*& form, QWidget*&, bool&, bool& handled) {
    form = new TModeless;
    made = form;
    handled = true;
  };
  TEasyCommandCode after = 0;
  e.OnAfterCreateDialog = [&](TCustomEasyEdit&, TEasyCommandCode code, QDialog*) { after = code; };
  e.ExecuteDialogCommand(ecFind);
  ASSERT_FALSE(made.isNull());
  EXPECT_TRUE(made->isVisible());
  EXPECT_EQ(after, ecFind);
  // The dialog was left open and alive, so the case deletes it itself.
  delete made.data();
}

// During an incremental search, search again looks for its text, not for the find dialog's.
TEST(EasyEditorFind, SearchAgainFollowsAnIncrementalSearch) {
  FindEditor t;
  TCustomEasyEdit& e = t.Editor();
  LoadPicture(e, u"|ab x ab\nab");
  // A different find text in the shared settings, which SearchAgain must not use while the
  // incremental search is on.
  GetSearchSettings().TextToFind = u"x";
  e.StartIncrementalSearch(0);
  ASSERT_TRUE(e.IncrementalSearchStep(u'a', false));
  ASSERT_TRUE(e.IncrementalSearchStep(u'b', false));
  EXPECT_EQ(MatchText(e), "(0,0)-(2,0)");
  e.SearchAgain(ecFind);
  EXPECT_EQ(MatchText(e), "(5,0)-(7,0)");
  e.SearchAgain(ecFind);
  EXPECT_EQ(MatchText(e), "(0,1)-(2,1)");
  EXPECT_TRUE(t.boxes.empty());
}

// BRIEF's Ctrl+F5 and Ctrl+F6 flip the shared search options: the next search and the Find dialog follow.
TEST(EasyEditorFind, BriefKeysToggleCaseSensitiveAndMaskSearch) {
  FindEditor t;
  TCustomEasyEdit& e = t.Editor();
  e.SetKeyMapping(kmBrief);
  e.SetSourceOptions(e.SourceOptions() | srUseTab); // the tabs stay tabs
  LoadPicture(e, u"|\tFoo\n\t\tfoo");
  // Sends a key down and up; the BRIEF mapping must take the key, setting it to vkNone.
  const auto press = [&](TVirtualKey key, TShiftState shift) {
    TVirtualKey k = key;
    e.KeyDown(k, shift);
    EXPECT_EQ(k, vkNone) << "the key is BRIEF's";
    e.KeyUp(k, shift);
  };
  t.FindThroughDialog({.Text = u"foo"});
  EXPECT_EQ(MatchText(e), "(8,0)-(11,0)"); // columns, a tab being 8 wide

  press(vkFunction(5), ssCtrl);
  EXPECT_TRUE(GetSearchSettings().CaseSensitive);
  e.SetCaretPos({0, 0});
  press(vkFunction(5), ssShift); // search again
  EXPECT_EQ(MatchText(e), "(16,1)-(19,1)");

  // Ctrl+F6 turns mask search on, and the Find dialog opens with both boxes checked because it
  // reads the same settings.
  press(vkFunction(6), ssCtrl);
  EXPECT_TRUE(GetSearchSettings().RegularExpr);
  t.RunDialog(ecFind, [](QDialog& dialog) {
    auto& find = dynamic_cast<TFrmFindDlg&>(dialog);
    EXPECT_TRUE(find.cbCaseSensitive->isChecked());
    EXPECT_TRUE(find.cbRegularExpr->isChecked());
    dialog.reject();
  });
  // A second press of each key switches its option back off.
  press(vkFunction(5), ssCtrl);
  press(vkFunction(6), ssCtrl);
  EXPECT_FALSE(GetSearchSettings().CaseSensitive);
  EXPECT_FALSE(GetSearchSettings().RegularExpr);
  // The key presses left the text and its tabs unchanged.
  EXPECT_EQ(e.Lines().GetRaw(0), u"\tFoo");
  EXPECT_EQ(e.Lines().GetRaw(1), u"\t\tfoo");
}
