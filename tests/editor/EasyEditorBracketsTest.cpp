// The highlighted bracket pair around the caret and the jump to a bracket's partner, in a real editor window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <random>
#include <string>
#include <vector>

#include "editor/control/EasyEditWidget.h"
#include "editor/control/EasyEditor.h"
#include "platform/qt/RecordingCanvas.h"
#include "tests/editor/EditorPicture.h"
#include "tests/editor/RecordingEditWindow.h"
#include "text/syntax/EasyEditorParser.h"

using testing::Contains;

namespace {

// The text with the two highlighted brackets shown as '#'.
std::string HighlightPicture(TCustomEasyEdit& e) {
  std::string out;
  for (int y = 0; y < e.Lines().GetCount(); ++y) {
    std::u16string line = e.Lines().GetRaw(y);
    for (const TPoint p : {e.HighlightedOpenBracket(), e.HighlightedCloseBracket()})
      if (p.Y == y)
        line[static_cast<std::size_t>(p.X)] = u'#';
    out += (y > 0 ? "\n" : "") + Narrow(line);
  }
  return out;
}

// An editor window with the program's PHP scheme and bracket highlighting on.
struct BracketEditor {
  BracketEditor() {
    parser.LoadRulesFromFile(AZAROD_RESOURCES_DIR "/SyntaxHighlighting.rules");
    Editor().SetParser(&parser);
    Editor().SetOptions(Editor().Options() | eoHighlightBrackets);
    widget.resize(500, 300);
  }
  ~BracketEditor() { Editor().SetParser(nullptr); }
  TCustomEasyEdit& Editor() { return widget.Editor(); }

  TEasyEditorParser parser;
  TEasyEditWidget widget;
};

std::u16string Repeat(std::u16string_view s, int n) {
  std::u16string out;
  for (int i = 0; i < n; ++i)
    out += s;
  return out;
}

} // namespace

TEST(EasyEditorBrackets, ThePairAroundTheCaretIsHighlighted) {
  struct TCase {
    std::u16string Picture; // '|' is the caret
    std::string Expected;   // '#' marks the highlighted pair
  };
  const TCase cases[] = {
      {u"<?php f($a, g[$b|]);", "<?php f($a, g#$b#);"},                       // [] inside () wins
      {u"<?php f($a|);", "<?php f#$a#;"},                                      // just before a closing one
      {u"<?php $x |($a);", "<?php $x ($a);"},                                  // just before an opening one
      {u"<?php { $x |($a); }", "<?php # $x ($a); #"},                          // ... only an enclosing pair
      {u"<?php f($a)|;", "<?php f($a);"},                                      // just after a closing one
      {u"<?php\nif ($a) {\n  f(|);\n}", "<?php\nif ($a) {\n  f##;\n}"},        // the innermost kind
      {u"<?php\nif ($a) {\n  |f();\n}", "<?php\nif ($a) #\n  f();\n#"},        // braces across lines
      {u"<?php f('(', |$a /* ) */);", "<?php f#'(', $a /* ) */#;"},             // string and comment skipped
      {u"<?php f(\"x)\",\n// )\n|$a\n);", "<?php f#\"x)\",\n// )\n$a\n#;"},    // ... across lines
  };
  BracketEditor t;
  TCustomEasyEdit& e = t.Editor();
  for (const TCase& c : cases) {
    LoadPicture(e, c.Picture);
    EXPECT_EQ(HighlightPicture(e), c.Expected) << Narrow(c.Picture);
  }
}

TEST(EasyEditorBrackets, AtMost31OpeningBracketsAreTriedBackFromTheCaret) {
  BracketEditor t;
  TCustomEasyEdit& e = t.Editor();
  for (const int closedPairs : {30, 31}) {
    // The enclosing "(" is the (closedPairs + 1)-th opening bracket counted back from the caret.
    LoadPicture(e, u"<?php ( " + Repeat(u"() ", closedPairs) + u"|)");
    const bool tried = closedPairs < 31;
    EXPECT_EQ(e.HighlightedOpenBracket(), (tried ? TPoint{6, 0} : TPoint{-1, -1})) << closedPairs;
  }
}

namespace {

// The pair a stack matcher gives for a caret at (X, Y): per kind, the nearest opening brackets before the
// caret (at most 31 of them) whose partner lies at or after it; a later kind's pair counts only inside the
// pair held.
std::pair<TPoint, TPoint> OraclePair(const std::vector<std::u16string>& lines, TPoint caret) {
  const auto before = [](TPoint a, TPoint b) { return a.Y < b.Y || (a.Y == b.Y && a.X < b.X); };
  std::pair<TPoint, TPoint> held{{-1, -1}, {-1, -1}};
  for (const std::u16string_view kind : {u"{}", u"()", u"[]", u"<>"}) {
    std::vector<TPoint> stack;
    std::vector<std::pair<TPoint, TPoint>> pairs; // every opening bracket with its partner or (-1, -1)
    for (int y = 0; y < static_cast<int>(lines.size()); ++y)
      for (int x = 0; x < static_cast<int>(lines[y].size()); ++x) {
        if (lines[y][x] == kind[0]) {
          stack.push_back({x, y});
          pairs.push_back({{x, y}, {-1, -1}});
        } else if (lines[y][x] == kind[1] && !stack.empty()) {
          for (auto& p : pairs)
            if (p.first == stack.back())
              p.second = {x, y};
          stack.pop_back();
        }
      }
    int tried = 0;
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
      if (!before(it->first, caret))
        continue;
      if (++tried > 31)
        break;
      if (it->second.Y < 0 || before(it->second, caret))
        continue;
      if (held.first.Y < 0 || (!before(it->first, held.first) && before(it->second, held.second)))
        held = *it;
      break;
    }
  }
  return held;
}

} // namespace

TEST(EasyEditorBrackets, AgreesWithAStackMatcherAtEveryCaretPosition) {
  TEasyEditWidget widget;
  TCustomEasyEdit& e = widget.Editor();
  e.SetOptions(e.Options() | eoHighlightBrackets);
  std::mt19937 random(24);
  const char16_t alphabet[] = u"((((())))){{}}[[]]<>x ";
  for (int round = 0; round < 40; ++round) {
    std::vector<std::u16string> lines(1 + random() % 4);
    TEasyStrings store;
    for (std::u16string& line : lines) {
      for (int i = random() % 40; i > 0; --i)
        line += alphabet[random() % (std::size(alphabet) - 1)];
      store.Add(line);
    }
    e.EditSource().SetLines(store);
    for (int y = 0; y < static_cast<int>(lines.size()); ++y)
      for (int x = 0; x <= static_cast<int>(lines[y].size()); ++x) {
        e.EditSource().SetCaretPos(x, y);
        const auto expected = OraclePair(lines, {x, y});
        ASSERT_EQ(e.HighlightedOpenBracket(), expected.first) << "caret " << x << "," << y << " round " << round;
        ASSERT_EQ(e.HighlightedCloseBracket(), expected.second) << "caret " << x << "," << y << " round " << round;
      }
  }
}

TEST(EasyEditorBrackets, ArrowKeysMoveTheHighlightAndThePaintFramesBothCells) {
  BracketEditor t;
  TCustomEasyEdit& e = t.Editor();
  LoadPicture(e, u"<?php\nif ($a) {\n  |f($b);\n}");
  EXPECT_EQ(HighlightPicture(e), "<?php\nif ($a) #\n  f($b);\n#");
  QTest::keyClick(&t.widget, Qt::Key_Right);
  QTest::keyClick(&t.widget, Qt::Key_Right);
  EXPECT_EQ(HighlightPicture(e), "<?php\nif ($a) {\n  f#$b#;\n}");
  // Typing keeps it up to date: the new bracket pairs with the old closing one.
  QTest::keyClicks(&t.widget, "g(");
  EXPECT_EQ(HighlightPicture(e), "<?php\nif ($a) {\n  f(g#$b#;\n}");

  RecordingEditWindow window;
  TEasyEdit painted;
  painted.SetWindow(&window);
  painted.SetOptions(painted.Options() | eoHighlightBrackets);
  LoadPicture(painted, u"f(|x)");
  RecordingCanvas canvas;
  painted.Paint(canvas, window.Client);
  const int cw = painted.CharWidth();
  const int lh = painted.LineHeight();
  const auto frame = [&](int column) {
    return "FrameRect(" + std::to_string(painted.TextLeft() + column * cw) + "," +
           std::to_string(painted.TextTop()) + " " + std::to_string(cw) + "x" + std::to_string(lh) + ")";
  };
  EXPECT_THAT(canvas.Calls(), Contains(frame(1)));
  EXPECT_THAT(canvas.Calls(), Contains(frame(3)));
  painted.SetWindow(nullptr);
}

TEST(EasyEditorBrackets, CtrlBracketJumpsToThePartner) {
  struct TCase {
    std::u16string Picture;
    TPoint Caret;
  };
  const TCase cases[] = {
      {u"<?php f($a, g(|$b));", {14, 0}},          // a letter: nothing
      {u"<?php f($a, g($b)|);", {7, 0}},           // closing to opening
      {u"<?php f|($a, g($b));", {17, 0}},          // opening to closing
      {u"<?php\nf|(')',\n/* ) */ $a\n);", {0, 3}}, // across lines, past a string and a comment
      {u"<?php\n$a = |[1, 2;", {5, 1}},            // no partner: nothing
  };
  BracketEditor t;
  TCustomEasyEdit& e = t.Editor();
  for (const TCase& c : cases) {
    LoadPicture(e, c.Picture);
    QTest::keyClick(&t.widget, Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_EQ(e.CaretPos(), c.Caret) << Narrow(c.Picture);
  }
}

// Typing in a long file reads a window of lines around the caret, not the file: pairs reaching further than
// 2,000 lines are not shown.
TEST(EasyEditorBrackets, InALongFileOnlyLinesNearTheCaretAreRead) {
  BracketEditor t;
  TCustomEasyEdit& e = t.Editor();
  TEasyStrings lines;
  lines.Add(u"<?php");
  lines.Add(u"$a = [(");
  for (int i = 2; i < 100'000; ++i)
    lines.Add(i == 1500 ? u"  )," : i == 4000 ? u"];" : u"  f($b[1], 'x)'), // (");
  e.EditSource().SetLines(lines);
  e.EditSource().SetCaretPos(2, 5);
  EXPECT_EQ(e.HighlightedOpenBracket(), (TPoint{6, 1}));
  EXPECT_EQ(e.HighlightedCloseBracket(), (TPoint{2, 1500}));
  QTest::keyClicks(&t.widget, "x");
  EXPECT_EQ(e.HighlightedCloseBracket(), (TPoint{2, 1500}));
  EXPECT_LT(e.EditSource().ParsedUpTo(), 2'100);

  e.EditSource().SetCaretPos(2, 1600); // inside "[", whose "]" lies 2,400 lines below
  EXPECT_EQ(e.HighlightedOpenBracket(), (TPoint{-1, -1}));
  EXPECT_LT(e.EditSource().ParsedUpTo(), 3'700);
}

// Where tabs stay characters, the caret's display column and the brackets' character indexes differ.
TEST(EasyEditorBrackets, KeptTabsAreOneCharacterButSeveralColumns) {
  BracketEditor t;
  TCustomEasyEdit& e = t.Editor();
  e.SetSourceOptions(e.SourceOptions() | srUseTab);
  e.EditSource().SetTabStops("4");
  TEasyStrings lines;
  lines.Add(u"\tf(\t$x);");
  e.EditSource().SetLines(lines);
  e.EditSource().SetCaretPos(8, 0); // on "$", after the second tab
  EXPECT_EQ(e.HighlightedOpenBracket(), (TPoint{2, 0}));
  EXPECT_EQ(e.HighlightedCloseBracket(), (TPoint{6, 0}));
  e.EditSource().SetCaretPos(5, 0); // on "("
  QTest::keyClick(&t.widget, Qt::Key_BracketLeft, Qt::ControlModifier);
  EXPECT_EQ(e.CaretPos(), (TPoint{10, 0}));
}
