// Incremental search typed into a real editor window: the match grows with each character, shrinks with
// Backspace, goes on from the text's start, and ends with Esc or a caret move.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "editor/control/EasyEditWidget.h"
#include "editor/control/EasyEditor.h"
#include "tests/editor/EditorPicture.h"

namespace {

// The text with '|' at the caret and { } around the search mark.
std::string MarkPicture(TCustomEasyEdit& e) {
  const TEasySelection mark = e.View().SearchMatch();
  const TPoint caret = e.CaretPos();
  std::string out;
  for (int y = 0; y < e.Lines().GetCount(); ++y) {
    const std::string line = Narrow(e.Lines().Get(y));
    if (y > 0)
      out += '\n';
    for (int x = 0; x <= static_cast<int>(line.size()); ++x) {
      if (mark.Mode != smNone && TPoint{x, y} == mark.End)
        out += '}';
      if (TPoint{x, y} == caret)
        out += '|';
      if (mark.Mode != smNone && TPoint{x, y} == mark.Start)
        out += '{';
      if (x < static_cast<int>(line.size()))
        out += line[static_cast<std::size_t>(x)];
    }
  }
  return out;
}

// Keys as "C+E", "Bksp", "Esc", "Enter", "Right", or 'text' to type.
void Keys(QWidget* w, const std::string& keys) {
  if (keys.front() == '\'') {
    QTest::keyClicks(w, QString::fromStdString(keys.substr(1, keys.size() - 2)));
    return;
  }
  const std::pair<const char*, std::pair<Qt::Key, Qt::KeyboardModifiers>> named[] = {
      {"C+E", {Qt::Key_E, Qt::ControlModifier}}, {"Bksp", {Qt::Key_Backspace, {}}},
      {"Esc", {Qt::Key_Escape, {}}},             {"Enter", {Qt::Key_Return, {}}},
      {"Right", {Qt::Key_Right, {}}},
  };
  for (const auto& [name, key] : named)
    if (keys == name) {
      QTest::keyClick(w, key.first, key.second);
      return;
    }
  FAIL() << keys;
}

struct SearchEditor {
  explicit SearchEditor(std::u16string_view picture) {
    widget.resize(500, 300);
    LoadPicture(Editor(), picture);
    Editor().OnSourceChanged = [this](TCustomEasyEdit&, TEasyEditSourceStates states) {
      if (states & csIncrementalSearchChanged)
        ++Reports;
    };
  }
  ~SearchEditor() { GetSearchSettings().Assign(saved); }
  TCustomEasyEdit& Editor() { return widget.Editor(); }
  void Step(const std::string& keys) { Keys(&widget, keys); }

  TEasySearchSettings saved = [] {
    TEasySearchSettings copy;
    copy.Assign(GetSearchSettings());
    return copy;
  }();
  TEasyEditWidget widget;
  int Reports = 0;
};

} // namespace

TEST(EasyEditorIncSearch, TheMatchGrowsShrinksWrapsAndEndsWithEsc) {
  struct TStep {
    const char* Keys;
    const char* Picture;
    const char* Text;
  };
  const TStep steps[] = {
      {"C+E", "|one ab\nxab abc\nab", ""},
      {"'a'", "one |{a}b\nxab abc\nab", "a"},
      {"'b'", "one |{ab}\nxab abc\nab", "ab"},        // grows where it stands
      {"'c'", "one ab\nxab |{abc}\nab", "abc"},       // moves on to the longer text
      {"'z'", "one ab\nxab |{abc}\nab", "abc"},       // not found: the character is not taken
      {"Bksp", "one ab\nxab |{ab}c\nab", "ab"},       // shorter, where it stands
      {"Bksp", "one ab\nxab |{a}bc\nab", "a"},
      {"Bksp", "one ab\nxab |abc\nab", ""},           // empty: the mark goes, the search stays
      {"'x'", "one ab\n|{x}ab abc\nab", "x"},         // none below the caret: from the start of the text
      {"Esc", "one ab\n|xab abc\nab", ""},
  };
  SearchEditor t(u"|one ab\nxab abc\nab");
  TCustomEasyEdit& e = t.Editor();
  for (const TStep& step : steps) {
    t.Step(step.Keys);
    EXPECT_EQ(MarkPicture(e), step.Picture) << step.Keys;
    EXPECT_EQ(Narrow(e.IncrementalSearchText()), step.Text) << step.Keys;
    EXPECT_EQ(e.IncrementalSearchActive(), std::string(step.Keys) != "Esc") << step.Keys;
  }
  EXPECT_FALSE(e.Modified());
  EXPECT_EQ(t.Reports, 2 + 7) << "start, end, and every change of the search text";
}

TEST(EasyEditorIncSearch, SearchingOnFindsTheNextOccurrenceRoundTheEnd) {
  SearchEditor t(u"ab\nab|\nxab");
  TCustomEasyEdit& e = t.Editor();
  t.Step("C+E");
  t.Step("'ab'");
  EXPECT_EQ(MarkPicture(e), "ab\nab\nx|{ab}");
  EXPECT_TRUE(e.IncrementalSearchNext());
  EXPECT_EQ(MarkPicture(e), "|{ab}\nab\nxab");
  EXPECT_TRUE(e.IncrementalSearchNext());
  EXPECT_EQ(MarkPicture(e), "ab\n|{ab}\nxab");

  // Backward, the text grows where it was found and the next one lies before it.
  GetSearchSettings().Direction = srBackward;
  t.Step("Esc");
  e.EditSource().SetCaretPos(3, 2);
  t.Step("C+E");
  t.Step("'a'");
  t.Step("'b'");
  EXPECT_EQ(MarkPicture(e), "ab\nab\nx|{ab}");
  EXPECT_TRUE(e.IncrementalSearchNext());
  EXPECT_EQ(MarkPicture(e), "ab\n|{ab}\nxab");
  e.IncrementalSearchNext();
  EXPECT_TRUE(e.IncrementalSearchNext());
  EXPECT_EQ(MarkPicture(e), "ab\nab\nx|{ab}");
}

TEST(EasyEditorIncSearch, KeysThatEndTheSearchLeaveTheTextAlone) {
  for (const char* key : {"Enter", "Right"}) {
    SearchEditor t(u"|abc abc");
    TCustomEasyEdit& e = t.Editor();
    t.Step("C+E");
    t.Step("'bc'");
    t.Step(key);
    EXPECT_FALSE(e.IncrementalSearchActive()) << key;
    EXPECT_EQ(e.View().SearchMatch().Mode, smNone) << key;
    EXPECT_EQ(Narrow(e.Lines().Get(0)), "abc abc") << key;
    // Typing goes into the text again.
    t.Step("'!'");
    EXPECT_EQ(Narrow(e.Lines().Get(0)), std::string(key) == "Enter" ? "a!bc abc" : "ab!c abc") << key;
  }
}

TEST(EasyEditorIncSearch, AReadOnlyEditorStillSearches) {
  SearchEditor t(u"|let total = subtotal;");
  TCustomEasyEdit& e = t.Editor();
  e.SetReadOnly(true);
  t.Step("C+E");
  t.Step("'TOTAL'"); // case is ignored unless the search settings ask for it
  EXPECT_EQ(MarkPicture(e), "let |{total} = subtotal;");
  t.Step("Bksp");
  EXPECT_EQ(Narrow(e.IncrementalSearchText()), "TOTA");
  EXPECT_TRUE(e.IncrementalSearchNext());
  EXPECT_EQ(MarkPicture(e), "let total = sub|{tota}l;");

  GetSearchSettings().CaseSensitive = true;
  t.Step("Esc");
  e.EditSource().SetCaretPos(0, 0);
  t.Step("C+E");
  t.Step("'TOTAL'");
  EXPECT_EQ(MarkPicture(e), "|let total = subtotal;");
  EXPECT_EQ(Narrow(e.IncrementalSearchText()), "");
}

// A regular-expression setting of Find does not make the typed text a mask, so a mask that would backtrack
// badly is only characters to find.
TEST(EasyEditorIncSearch, TheTypedTextIsSearchedAsPlainCharacters) {
  SearchEditor t(u"|" + std::u16string(5000, u'a') + u" (a*)*b");
  TCustomEasyEdit& e = t.Editor();
  GetSearchSettings().RegularExpr = true;
  t.Step("C+E");
  t.Step("'(a*)*b'");
  EXPECT_EQ(Narrow(e.IncrementalSearchText()), "(a*)*b");
  EXPECT_EQ(e.CaretPos(), (TPoint{5001, 0}));
}
