// Edit source: bookmarks and line styles that follow the text, and bracket matching across lines.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/text/EasyEditSourceTestSupport.h"

using namespace sourcetest;

namespace {

// A plain copy of one mark's position and index. The defaulted == and the printer let gtest
// compare and show whole vectors.
struct TMark {
  int X, Y, Index;
  friend bool operator==(const TMark&, const TMark&) = default;
};
std::ostream& operator<<(std::ostream& os, const TMark& m) {
  return os << "(" << m.X << "," << m.Y << " #" << m.Index << ")";
}

// Copies marks in the list's own order. The expectations rely on that being text order, since the
// marks below are added bottom up.
std::vector<TMark> Marks(const TEasyBookMarkList& list) {
  std::vector<TMark> marks;
  for (const TEasyMarkRec* m : list)
    marks.push_back({m->X, m->Y, m->Index});
  return marks;
}

} // namespace

TEST(EasyBookMarkList, ShiftPositionsKeepsMarksOnTheirText) {
  // Marks at (2,1) #0, (5,1) #1, (0,2) #2, (3,3) #3; the edit is at (x, y).
  struct TCase {
    const char* Name;
    int X, Y, LineDelta, ColDelta;
    std::vector<TMark> Expected;
  };
  // Split at (4,1): the mark at column 5 goes to (1,2) and lower lines move down one. Join onto a
  // line of length 6: (0,2) becomes (6,1) and (3,3) becomes (3,2).
  const TCase cases[] = {
      {"insert 2 at (2,1): at and right of it move", 2, 1, 0, 2, {{4, 1, 0}, {7, 1, 1}, {0, 2, 2}, {3, 3, 3}}},
      {"delete 1 at (2,1): only right of it moves", 2, 1, 0, -1, {{2, 1, 0}, {4, 1, 1}, {0, 2, 2}, {3, 3, 3}}},
      {"delete 5 at (1,1): a mark inside stays at the point", 1, 1, 0, -5,
       {{1, 1, 0}, {1, 1, 1}, {0, 2, 2}, {3, 3, 3}}},
      {"split at (4,1): the right part goes down", 4, 1, 1, -4, {{2, 1, 0}, {1, 2, 1}, {0, 3, 2}, {3, 4, 3}}},
      {"split at (0,2): the whole line goes down", 0, 2, 1, 0, {{2, 1, 0}, {5, 1, 1}, {0, 3, 2}, {3, 4, 3}}},
      {"join line 2 onto 1 of length 6", 6, 1, -1, 6, {{2, 1, 0}, {5, 1, 1}, {6, 1, 2}, {3, 2, 3}}},
      {"join line 3 onto an empty line 2: its mark stays", 0, 2, -1, 0,
       {{2, 1, 0}, {5, 1, 1}, {0, 2, 2}, {3, 2, 3}}},
      {"an edit on another line", 0, 0, 0, 3, {{2, 1, 0}, {5, 1, 1}, {0, 2, 2}, {3, 3, 3}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEasyBookMarkList list;
    // The marks are added bottom up, so the expected order has to come from the list itself.
    list.AddMark({3, 3}, 3);
    list.AddMark({0, 2}, 2);
    list.AddMark({5, 1}, 1);
    list.AddMark({2, 1}, 0);
    list.AddMark({2, 1}, 0); // the very same mark once only
    list.ShiftPositions(c.X, c.Y, c.LineDelta, c.ColDelta);
    EXPECT_EQ(Marks(list), c.Expected);
    // Check must hold after every shift as well.
    EXPECT_TRUE(list.Check());
  }
}

TEST(EasyEditSourceMarks, BookmarksAreSetMovedToggledAndFound) {
  TEasyEditSource source;
  Load(source, "one\ntwo\nthree\n");
  std::vector<TEasyEditSourceStates> states;
  std::vector<bool> goingTo;
  int key = 0;
  // Only notifications without a record are logged, capturing the states and the going-to flag as
  // they stand during the call.
  source.RegisterClient(&key, [&](TCustomEasyEditSource& s, TEasySourceNotifyRec* rec) {
    if (!rec) {
      states.push_back(s.States());
      goingTo.push_back(s.GoingToBookmark());
    }
  });
  source.SetBookmark(3, {1, 0});
  // Each index holds one mark, so setting index 3 again moves it rather than adding a second.
  source.SetBookmark(3, {2, 2}); // moves it
  EXPECT_EQ(Marks(source.BookMarks()), (std::vector<TMark>{{2, 2, 3}}));
  EXPECT_EQ(states.back(), csBookMarkChanged);
  EXPECT_EQ(source.ChangedFirstLine(), 0); // both lines are repainted
  EXPECT_EQ(source.ChangedLastLine(), 2);

  TPoint pos;
  EXPECT_TRUE(source.GetBookmark(3, pos));
  EXPECT_EQ(pos, (TPoint{2, 2}));
  // A missing bookmark returns false and leaves pos at (-1, -1).
  EXPECT_FALSE(source.GetBookmark(4, pos));
  EXPECT_EQ(pos, (TPoint{-1, -1}));

  EXPECT_TRUE(source.GotoBookmark(3));
  EXPECT_EQ(source.Caret(), (TPoint{2, 2}));
  // The flag is set while clients are notified of the jump and cleared once GotoBookmark returns.
  EXPECT_TRUE(goingTo.back());
  EXPECT_FALSE(source.GoingToBookmark());
  EXPECT_FALSE(source.GotoBookmark(7));

  source.ToggleBookmark(3, {0, 2}); // on its line: removed
  EXPECT_TRUE(Marks(source.BookMarks()).empty());
  source.ToggleBookmark(3, {0, 1});
  EXPECT_EQ(Marks(source.BookMarks()), (std::vector<TMark>{{0, 1, 3}}));
  // Clear also empties the bookmark list.
  source.Clear();
  EXPECT_TRUE(Marks(source.BookMarks()).empty());
}

TEST(EasyEditSourceMarks, MarksFollowEditsSplitsAndJoins) {
  TEasyEditSource source;
  Load(source, "abcdef\n\nxyz\n");
  source.SetBookmark(1, {3, 0});
  source.SetBookmark(2, {0, 1});
  source.SetLineStyle(2, 5);
  const auto before = Marks(source.BookMarks());

  source.SetCaretPos(1, 0);
  // Inserting at column 1 shifts the mark at column 3 to 5. The insert at column 6 lies to the
  // right of the mark and leaves it in place.
  source.InsertText(u"++"); // left of bookmark 1
  source.SetCaretPos(6, 0);
  source.InsertText(u"--"); // right of it
  EXPECT_EQ(Marks(source.BookMarks()), (std::vector<TMark>{{5, 0, 1}, {0, 1, 2}}));
  source.SetCaretPos(0, 0);
  source.SplitLine(); // a new line above everything
  EXPECT_EQ(Marks(source.BookMarks()), (std::vector<TMark>{{5, 1, 1}, {0, 2, 2}}));
  // The line style moves down with its line, from 2 to 3.
  EXPECT_EQ(source.GetLineStyle(3), 5);
  // Delete at the end of the empty line that holds bookmark 2: the line below joins it, the mark stays.
  source.SetCaretPos(0, 2);
  source.JoinLines();
  EXPECT_EQ(Marks(source.BookMarks()), (std::vector<TMark>{{5, 1, 1}, {0, 2, 2}}));
  EXPECT_EQ(source.GetLineStyle(2), 5); // moved up with its text
  // -1 is what GetLineStyle returns for a line without a style.
  EXPECT_EQ(source.GetLineStyle(3), -1);

  // Undoing every step brings back both the text and the line style.
  while (source.CanUndo())
    source.Undo();
  EXPECT_EQ(Text(source), u"abcdef\n\nxyz\n");
  EXPECT_EQ(source.GetLineStyle(2), 5);
  // Undoing the join splits the empty line at column 0, which takes a mark there down with the text.
  EXPECT_EQ(Marks(source.BookMarks()), (std::vector<TMark>{before[0], {0, 2, 2}}));
}

TEST(EasyEditSourceMarks, LineStylesAndATemporaryOneThatGoesWithTheNextCaretMove) {
  TEasyEditSource source;
  Load(source, "a\nb\nc\n");
  source.SetLineStyle(1, 4);
  // A second style for the same line replaces the first rather than adding an entry.
  source.SetLineStyle(1, 6);
  EXPECT_EQ(source.GetLineStyle(1), 6);
  EXPECT_EQ(source.LineStyles().Count(), 1);
  source.SetTempLineStyle(1, 9);
  source.SetTempLineStyle(2, 9); // the first temporary style goes back at once
  EXPECT_EQ(source.GetLineStyle(1), 6);
  EXPECT_EQ(source.GetLineStyle(2), 9);
  source.SetCaretPos(0, 1);
  EXPECT_EQ(source.GetLineStyle(2), -1);
  EXPECT_EQ(source.GetLineStyle(1), 6);
  // Setting -1 removes the style.
  source.SetLineStyle(1, -1);
  EXPECT_EQ(source.GetLineStyle(1), -1);
}

namespace {

// The partner of the bracket at pos by a plain scan, skipping characters whose style is a string or a
// comment; (-1, -1) when there is none.
TPoint ReferenceMatch(const TCustomEasyEditSource& source, TPoint pos) {
  // open and close are aligned by kind, so the index k found in one picks the partner character
  // from the other.
  const WideChar open[] = u"([{<";
  const WideChar close[] = u")]}>";
  const WideChar ch = source.Lines().GetRaw(pos.Y)[static_cast<std::size_t>(pos.X)];
  const auto kind = std::u16string_view(open).find(ch);
  const bool forward = kind != std::u16string_view::npos;
  const std::size_t k = forward ? kind : std::u16string_view(close).find(ch);
  const auto ignored = [&](int y, int x) {
    // Column x + 1 is passed for the character at index x. Styles 1 and 2 are the ones treated as
    // string or comment here.
    const std::uint16_t s = source.Lines().GetCharStyle(y, x + 1);
    return s == 1 || s == 2;
  };
  // Every bracket of this kind outside strings and comments, in text order.
  std::vector<std::pair<TPoint, bool>> items;
  for (int y = 0; y < source.Lines().GetCount(); ++y) {
    const WideString& t = source.Lines().GetRaw(y);
    for (int x = 0; x < static_cast<int>(t.size()); ++x)
      if ((t[x] == open[k] || t[x] == close[k]) && !ignored(y, x))
        items.push_back({{x, y}, t[x] == open[k]});
  }
  // start stays -1 when pos is not among the counted brackets, and the loop below then returns
  // (-1, -1).
  int start = -1;
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    if (items[i].first == pos)
      start = i;
  int depth = 0;
  // The starting bracket counts 1, and the first return to depth 0 is its partner; going backward,
  // closing brackets add 1 instead. In "f(a, g(b))" from (1,0): ( gives 1, ( at 6 gives 2, ) at 8
  // gives 1, and ) at 9 gives 0.
  for (int i = start; i >= 0 && i < static_cast<int>(items.size()); i += forward ? 1 : -1) {
    depth += items[i].second == forward ? 1 : -1;
    if (depth == 0)
      return items[i].first;
  }
  return {-1, -1};
}

} // namespace

TEST(EasyEditSourceMarks, BracketsMatchAcrossLinesAndSkipStringsAndComments) {
  struct TCase {
    const char* Text;
    TPoint From;
    bool Found;
    TPoint To;
  };
  const TCase cases[] = {
      {"f(a, g(b))", {1, 0}, true, {9, 0}},
      {"f(a, g(b))", {9, 0}, true, {1, 0}},
      {"f(\"(\"\n/* ) */ x)", {1, 0}, true, {9, 1}},
      {"if (a) {\n  b[\"]\"];\n}", {7, 0}, true, {0, 2}},
      {"if (a) {\n  b[\"]\"];\n}", {3, 1}, true, {7, 1}},
      {"x[1\n", {1, 0}, false, {1, 0}}, // no partner: pos unchanged
      {"a)", {1, 0}, false, {1, 0}},
      {"abc", {1, 0}, false, {1, 0}}, // not a bracket
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    auto parser = MakeCommentParser();
    TEasyEditSource source;
    Load(source, c.Text);
    source.SetParser(parser.get());
    const WideChar ch = source.Lines().GetRaw(c.From.Y)[static_cast<std::size_t>(c.From.X)];
    TPoint pos = c.From;
    const bool opening = ch == u'(' || ch == u'[' || ch == u'{' || ch == u'<';
    // 'b' is routed to FindClosingBracket as the not-a-bracket case, which must fail and leave pos
    // as it was.
    const bool found = opening || ch == u'b' ? source.FindClosingBracket(ch, pos) : source.FindOpeningBracket(ch, pos);
    EXPECT_EQ(found, c.Found);
    EXPECT_EQ(pos, c.To);
  }
}

TEST(EasyEditSourceMarks, BracketMatchingAgreesWithAPlainScanOnRandomText) {
  std::mt19937 random(7);
  // Quotes, comment openers and newlines are drawn too, so strings and comments cut through
  // brackets and span lines.
  const char alphabet[] = "(()){}[]<>\"x /*\n";
  for (int round = 0; round < 60; ++round) {
    std::string text;
    for (int i = 0; i < 120; ++i)
      text += alphabet[random() % (sizeof alphabet - 1)];
    auto parser = MakeCommentParser();
    TEasyEditSource source;
    Load(source, text);
    source.SetParser(parser.get());
    source.SetTrackBrackets(true);
    source.ParseToLine(EasyToEndOfText);
    for (int y = 0; y < source.Lines().GetCount(); ++y) {
      const WideString line = source.Lines().GetRaw(y);
      for (int x = 0; x < static_cast<int>(line.size()); ++x) {
        const WideChar ch = line[static_cast<std::size_t>(x)];
        // Only brackets the source itself does not ignore are matched.
        if (std::u16string_view(u"()[]{}<>").find(ch) == std::u16string_view::npos || source.IsIgnoredBracket(y, x))
          continue;
        SCOPED_TRACE(text + " at " + std::to_string(x) + "," + std::to_string(y));
        TPoint pos{x, y};
        const bool opening = std::u16string_view(u"([{<").find(ch) != std::u16string_view::npos;
        const bool found = opening ? source.FindClosingBracket(ch, pos) : source.FindOpeningBracket(ch, pos);
        const TPoint expected = ReferenceMatch(source, {x, y});
        EXPECT_EQ(found, expected.X >= 0);
        // On failure the position must come back unchanged.
        EXPECT_EQ(pos, found ? expected : (TPoint{x, y}));
        if (opening) {
          // The bracket list finds the same partner.
          const auto kind = static_cast<TEasyBracketKind>(std::u16string_view(u"{([<").find(ch));
          // FindClosing starts one past the opening bracket and, on success, moves listPos to the
          // partner.
          TPoint listPos{x + 1, y};
          EXPECT_EQ(source.BracketsList(kind)->FindClosing(listPos), found);
          if (found) {
            EXPECT_EQ(listPos, expected);
          }
        }
      }
    }
  }
}

TEST(EasyEditSourceMarks, BracketMatchingColoursTheLinesItReads) {
  auto parser = MakeCommentParser();
  TEasyEditSource source;
  Load(source, "f(\nx\n\")\"\n)\n");
  source.SetParser(parser.get());
  TPoint pos{1, 0};
  EXPECT_TRUE(source.FindClosingBracket(u'(', pos)); // nothing was drawn yet
  EXPECT_EQ(pos, (TPoint{0, 3}));
  EXPECT_EQ(StylePicture(source, 2), "sss");
}
