/*
 * Tests text search over line stores, through the bare FindTextInLines and through
 * TEasySearchSettings.Search, which also keeps FirstSearch, Origin and Direction between calls; it
 * also tests the settings' defaults, copying and storage. Positions are TPoint with a 1-based
 * column X and a 0-based line Y. Find wraps one FindTextInLines call into a comparable TFound, and
 * SearchAll repeats Search the way the find dialog does. Random rounds check plain search against
 * a brute-force scanner, case-folding search against upper-cased copies, and the edit source's
 * store against a plain vector of the same raw lines.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/TestEnvironment.h"
#include "text/source/EasyEditSource.h"
#include "text/search/EasyRegExpr.h"
#include "text/search/EasySearchSettings.h"
#include "text/lines/EasyStrings.h"
#include "text/base/EasyUtils.h"

namespace {

// The source's word delimiters: #0, #2..#32 and the usual punctuation.
const TEasyCharSet Delimiters = TEasyCharSet().Include(0).Include(2, 32).Include("!\"#$%&'()*+,-./:;<=>?@[\\]^`{|}~");

std::unique_ptr<TEasyStrings> Lines(const std::vector<WideString>& lines) {
  auto strings = std::make_unique<TEasyStrings>();
  for (const WideString& line : lines)
    strings->Add(line);
  return strings;
}

// Makes one search result comparable: the defaulted operator== checks all three fields, and
// operator<< prints the result when a check fails.
struct TFound {
  bool Found;
  TPoint Pos;
  int Len;
  bool operator==(const TFound&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TFound& f) {
  return out << (f.Found ? "found" : "none") << " (" << f.Pos.X << ", " << f.Pos.Y << ") len " << f.Len;
}

// FindTextInLines moves from onto the hit and sets len. A miss reports length 0, so a length left
// behind by a failed search never breaks equality. Pos keeps whatever from was left holding, and
// the table expects X to be 0 there.
TFound Find(const TEasyWideStrings& lines, const WideString& text, int options, TPoint from) {
  int len = -1;
  const bool found = FindTextInLines(text, lines, options, Delimiters, from, len);
  return {found, from, found ? len : 0};
}

// Repeats a search the way the find dialog does: forward from just after the last hit, backward from its
// start column (0-based, so the position before it).
std::vector<TPoint> SearchAll(TEasySearchSettings& settings, const TEasyWideStrings& lines) {
  // With Origin sgEntireScope and FirstSearch set, the first call starts at the edge of the text,
  // so the starting value of pos does not matter.
  std::vector<TPoint> hits;
  TPoint pos;
  settings.FirstSearch = true;
  settings.Origin = sgEntireScope;
  // Stops after 100 hits, so a search that never moves on fails the test instead of hanging.
  for (int guard = 0; guard < 100; ++guard) {
    int len = 0;
    if (!settings.Search(lines, Delimiters, pos, len))
      break;
    hits.push_back(pos);
    // Forward, the next search starts at the hit's column plus its length: a hit at column 1 of
    // length 4 resumes at 5. Backward, it starts one column before the hit: a hit at 17 resumes at
    // 16. An empty forward match leaves the column unchanged, so progress then rests on Search
    // itself.
    if (settings.Direction == srForward)
      pos.X = pos.X - 1 + len + 1; // caret after the hit, plus one
    else
      pos.X = pos.X - 1;
  }
  return hits;
}

} // namespace

TEST(EasySearchSettings, PlainSearchTable) {
  const auto lines = Lines({u"Find the string in",   // 0
                            u"in    ",               // 1: trailing blanks
                            u"",                     // 2
                            u"\u0416\u0443\u043a \u0436\u0443\u043a",  // 3: Cyrillic
                            u"\u65e5\u672c\u8a9e\U0001F600x"});        // 4: Japanese and a surrogate pair
  constexpr int F = soForward, C = soCaseSensitive, W = soWholeWords;
  struct Case {
    const char* picture;
    WideString text;
    int options;
    TPoint from;
    TFound want;
  };
  const Case cases[] = {
      {"[find] any case", u"find", F, {1, 0}, {true, {1, 0}, 4}},
      {"[find] case-sensitive misses Find", u"find", F | C, {1, 0}, {false, {0, 0}, 0}},
      {"F[in]d first without whole words", u"in", F, {1, 0}, {true, {2, 0}, 2}},
      {"whole word skips F[in]d and str[in]g for [in]", u"in", F | W, {1, 0}, {true, {17, 0}, 2}},
      {"from past a hit goes to the next line", u"in", F | W, {18, 0}, {true, {1, 1}, 2}},
      {"trailing blanks never match", u"in ", F, {1, 0}, {false, {0, 4}, 0}},
      {"an empty line is passed", u"\u0436\u0443\u043a", F, {1, 2}, {true, {1, 3}, 3}},
      {"Cyrillic case folding", u"\u0416\u0423\u041a", F | W, {2, 3}, {true, {5, 3}, 3}},
      {"Cyrillic case-sensitive", u"\u0416\u0443\u043a", F | C, {2, 3}, {false, {0, 5}, 0}},
      {"Japanese", u"\u8a9e", F, {1, 0}, {true, {3, 4}, 1}},
      {"a surrogate pair counts two units", u"\U0001F600x", F, {1, 4}, {true, {4, 4}, 3}},
      {"backward finds the last at or before", u"in", 0, {17, 0}, {true, {17, 0}, 2}},
      {"backward hit may extend past the start", u"string", 0, {11, 0}, {true, {10, 0}, 6}},
      {"backward whole word", u"in", W, {16, 0}, {false, {0, -1}, 0}},
      {"backward from a later line", u"in", W, {1, 2}, {true, {1, 1}, 2}},
      {"backward from past the end", u"x", 0, {99, 99}, {true, {6, 4}, 1}},
  };
  for (const Case& c : cases) {
    TFound got = Find(*lines, c.text, c.options, c.from);
    if (!got.Found)
      got.Pos.Y = c.want.Pos.Y; // the line where a failed search stops is not part of the contract
    EXPECT_EQ(got, c.want) << c.picture;
  }
}

// Neither an empty store nor an empty search text finds anything. Neither failed call moves pos
// off {2, 0}, and Search on an empty store fails as well.
TEST(EasySearchSettings, EmptyTextOrNoLinesFindNothing) {
  const auto empty = Lines({});
  const auto some = Lines({u"abc"});
  TPoint pos{2, 0};
  int len = 0;
  EXPECT_FALSE(FindTextInLines(u"a", *empty, soForward, Delimiters, pos, len));
  EXPECT_FALSE(FindTextInLines(u"", *some, soForward, Delimiters, pos, len));
  EXPECT_EQ(pos, (TPoint{2, 0}));
  TEasySearchSettings settings;
  settings.TextToFind = u"a";
  EXPECT_FALSE(settings.Search(*empty, Delimiters, pos, len));
}

TEST(EasySearchSettings, PlainSearchAgreesWithABruteForceFinder) {
  // A fixed seed keeps every round reproducible; the blank and the dot are the alphabet's
  // delimiters.
  std::mt19937 random(7);
  const auto randomText = [&](int length) {
    WideString s;
    for (int i = 0; i < length; ++i)
      s += u"ab ."[random() % 4];
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<WideString> text;
    for (int i = 0; i < 4; ++i)
      text.push_back(randomText(static_cast<int>(random() % 12)));
    const auto lines = Lines(text);
    const WideString needle = randomText(1 + static_cast<int>(random() % 3));
    const bool whole = random() % 2;
    // X runs from 1 to 8, so the start may lie past the end of a short line; the reference then
    // simply moves on to the next line.
    TPoint pos{static_cast<int>(random() % 8) + 1, static_cast<int>(random() % 4)};
    // Reference: scan every start position in reading order.
    TFound want{false, {0, 0}, 0};
    for (int y = pos.Y; y < 4 && !want.Found; ++y) {
      const WideString line = TrimRightW(text[y]);
      // X is 1-based, so pos.X - 1 is the 0-based index where the first line's scan begins; later
      // lines start at 0.
      for (std::size_t at = y == pos.Y ? pos.X - 1 : 0; at + needle.size() <= line.size(); ++at) {
        if (line.compare(at, needle.size(), needle) != 0)
          continue;
        const std::size_t end = at + needle.size();
        const auto delim = [](char16_t c) { return c == u' ' || c == u'.'; };
        // Each end counts as bounded when it is the line edge, when a delimiter stands beside the
        // match, or when the match itself ends in a delimiter there. For the needle '.a', only the
        // end after 'a' needs checking.
        if (whole && !((at == 0 || delim(line[at - 1]) || delim(line[at])) &&
                       (end == line.size() || delim(line[end]) || delim(line[end - 1]))))
          continue;
        want = {true, {static_cast<int>(at) + 1, y}, static_cast<int>(needle.size())};
        break;
      }
    }
    TFound got = Find(*lines, needle, soForward | soCaseSensitive | (whole ? soWholeWords : 0), pos);
    // When both searches miss, Pos is copied from the reference, so only Found and Len decide.
    if (!got.Found)
      got.Pos = want.Pos;
    ASSERT_EQ(got, want) << "round " << round;
  }
}

// Ignoring case compares in place, eight units at a time; it must find what a search of the upper-cased copies
// finds, forwards and backwards, on lines longer than the vector width, with letters whose upper case is
// shared (s, long s; k, Kelvin sign) and tabs, which the edit source expands for readers.
TEST(EasySearchSettings, AnyCaseSearchAgreesWithSearchingUpperCasedCopies) {
  std::mt19937 random(11);
  const std::u16string_view alphabet = u"sSk\u017FK\u212A\u00DF \t.x";
  const auto randomText = [&](int length) {
    WideString s;
    for (int i = 0; i < length; ++i)
      s += alphabet[random() % alphabet.size()];
    return s;
  };
  const auto upper = [](WideString s) {
    WideUpperCaseInPlace(s);
    return s;
  };
  for (int round = 0; round < 400; ++round) {
    std::vector<WideString> text;
    for (int i = 0; i < 4; ++i)
      text.push_back(randomText(static_cast<int>(random() % 40)));
    TEasyEditSource source;
    for (const WideString& line : text)
      source.Lines().Add(line);
    std::vector<WideString> folded;
    for (int i = 0; i < 4; ++i)
      folded.push_back(upper(source.Lines().Get(i)));
    const auto foldedLines = Lines(folded);
    const WideString needle = randomText(1 + static_cast<int>(random() % 3));
    const bool forward = random() % 2;
    const bool whole = random() % 4 == 0;
    const int options = (forward ? soForward : 0) | (whole ? soWholeWords : 0);
    const TPoint pos{static_cast<int>(random() % 30) + 1, static_cast<int>(random() % 4)};
    // The needle is upper-cased too and searched case-sensitively, so both sides fold the same
    // way.
    const TFound want = Find(*foldedLines, upper(needle), options | soCaseSensitive, pos);
    const TFound got = Find(source.Lines(), needle, options, pos);
    ASSERT_EQ(got, want) << "round " << round;
  }
}

TEST(EasySearchSettings, ATabMatchesOnlyATabAndBlanksOnlyBlanks) {
  // A document that keeps its tabs shows them expanded; a search compares the characters the lines hold.
  struct Case {
    const char* picture;
    WideString text;
    bool mask;
    bool backward;
    std::vector<TPoint> want; // with the length of the text, or of the mask's match below
    int length;
  };
  const Case cases[] = {
      {"[\\t]\\t$text", u"\t", false, false, {{1, 0}, {2, 0}, {1, 2}}, 1},
      {"[\\t]\\t$text backward", u"\t", false, true, {{1, 2}, {2, 0}, {1, 0}}, 1},
      {"\\t[\\t$text]", u"\t$text", false, false, {{2, 0}}, 6},
      {"4 blanks only where blanks stand", u"    $text", false, false, {{5, 1}}, 9},
      {"8 blanks", u"        ", false, false, {{1, 1}}, 8},
      {"mask: a tab by its code", u"#9#9\\$text", true, false, {{1, 0}}, 7},
      {"mask: a tab at the line start", u"^#9", true, false, {{1, 0}, {1, 2}}, 1},
      {"mask: blanks are no tab", u"[ ]+\\$", true, false, {{1, 1}}, 9},
  };
  for (const char* tabWidth : {"4", "8"}) {
    TEasyEditSource source;
    source.SetOptions(source.Options() | srUseTab);
    source.SetTabStops(tabWidth);
    for (const WideString& line : {WideString(u"\t\t$text = 1;"), WideString(u"        $text = 2;"), WideString(u"\t}")})
      source.Lines().Add(line);
    ASSERT_EQ(source.Lines().GetRaw(0), u"\t\t$text = 1;");
    ASSERT_NE(source.Lines().Get(0), source.Lines().GetRaw(0)) << "the tabs are shown expanded";
    for (const Case& c : cases) {
      TEasySearchSettings settings;
      settings.TextToFind = c.text;
      settings.RegularExpr = c.mask;
      settings.Direction = c.backward ? srBackward : srForward;
      // SearchAll walks the whole scope, so want lists every hit in order; the backward case
      // expects the forward list reversed.
      const std::vector<TPoint> hits = SearchAll(settings, source.Lines());
      EXPECT_EQ(hits, c.want) << c.picture << ", tab width " << tabWidth;
      // A fresh forward search from the start checks the match length. Backward cases skip it,
      // because the condition tests c.backward before Search runs.
      TPoint pos{1, 0};
      int len = 0;
      settings.Direction = srForward;
      settings.FirstSearch = true;
      if (!c.backward && settings.Search(source.Lines(), Delimiters, pos, len)) {
        EXPECT_EQ(len, c.length) << c.picture;
      }
    }
  }
}

TEST(EasySearchSettings, FirstSearchStartsAtTheEdgeOfTheText) {
  const auto lines = Lines({u"one two", u"two one"});
  TEasySearchSettings settings;
  settings.TextToFind = u"one";
  settings.FirstSearch = true;
  settings.Direction = srBackward;
  TPoint pos{3, 0}; // the caret, ignored for the entire scope
  int len = 0;
  ASSERT_TRUE(settings.Search(*lines, Delimiters, pos, len));
  EXPECT_EQ(pos, (TPoint{5, 1}));
  EXPECT_FALSE(settings.FirstSearch);

  settings.FirstSearch = true;
  settings.Origin = sgFromCursor;
  settings.Direction = srForward;
  pos = {2, 0};
  ASSERT_TRUE(settings.Search(*lines, Delimiters, pos, len));
  EXPECT_EQ(pos, (TPoint{5, 1})) << "from the cursor the caret holds";
}

TEST(EasySearchSettings, AnchorMasksVisitEveryLineOnce) {
  // '$' hits the column just past the last unit, such as 3 on 'ab'. Every hit has length 0, so
  // SearchAll's forward step leaves the column where it was; the lists show that Search then moves
  // to the next line rather than returning the same spot.
  const auto lines = Lines({u"ab", u"", u"c", u""});
  struct Case {
    const char* mask;
    TEasySearchDirection direction;
    std::vector<TPoint> want;
  };
  const Case cases[] = {
      {"^", srForward, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
      {"$", srForward, {{3, 0}, {1, 1}, {2, 2}, {1, 3}}},
      {"^$", srForward, {{1, 1}, {1, 3}}},
      {"^", srBackward, {{1, 3}, {1, 2}, {1, 1}, {1, 0}}},
      {"$", srBackward, {{1, 3}, {2, 2}, {1, 1}, {3, 0}}},
  };
  for (const Case& c : cases) {
    TEasySearchSettings settings;
    settings.RegularExpr = true;
    settings.TextToFind = Utf8ToWide(c.mask);
    settings.Direction = c.direction;
    const std::vector<TPoint> hits = SearchAll(settings, *lines);
    ASSERT_EQ(hits.size(), c.want.size()) << c.mask << (c.direction == srForward ? " forward" : " backward");
    for (std::size_t i = 0; i < hits.size(); ++i)
      EXPECT_EQ(hits[i], c.want[i]) << c.mask << " hit " << i;
  }
}

TEST(EasySearchSettings, MaskSearches) {
  const auto lines = Lines({u"int x = in(1);", u"print integer"});
  TEasySearchSettings settings;
  settings.RegularExpr = true;
  settings.TextToFind = u"in.";
  EXPECT_EQ(SearchAll(settings, *lines), (std::vector<TPoint>{{1, 0}, {9, 0}, {3, 1}, {7, 1}}));
  // Whole words judge the match, not the mask's own length; a match that ends in a delimiter ends a word.
  settings.WholeWordsOnly = true;
  EXPECT_EQ(SearchAll(settings, *lines), (std::vector<TPoint>{{1, 0}, {9, 0}}));
  settings.TextToFind = u"in{t}*";
  EXPECT_EQ(SearchAll(settings, *lines), (std::vector<TPoint>{{1, 0}, {9, 0}}));
}

TEST(EasySearchSettings, EmptyMatchesMakeProgress) {
  const auto lines = Lines({u"ab", u"c"});
  TEasySearchSettings settings;
  settings.RegularExpr = true;
  settings.TextToFind = u"x*";
  const std::vector<TPoint> hits = SearchAll(settings, *lines);
  EXPECT_GE(hits.size(), 3u);
  EXPECT_LT(hits.size(), 100u) << "repeated searches must end";
  EXPECT_EQ(hits.back().Y, 1);
}

TEST(EasySearchSettings, AnInvalidMaskRaises) {
  const auto lines = Lines({u"abc"});
  TEasySearchSettings settings;
  settings.RegularExpr = true;
  // '[a' opens a set it never closes, so Search throws instead of returning false.
  settings.TextToFind = u"[a";
  TPoint pos{1, 0};
  int len = 0;
  EXPECT_THROW(settings.Search(*lines, Delimiters, pos, len), EEasyMaskError);
}

// After the defaults are checked, every stored field is changed. WritePersistent's output then
// serves as one fingerprint that Assign, and a Save and Load round trip through a scratch file,
// must reproduce.
TEST(EasySearchSettings, DefaultsAssignAndStorage) {
  TEasySearchSettings settings;
  EXPECT_FALSE(settings.CaseSensitive);
  EXPECT_EQ(settings.Direction, srForward);
  EXPECT_EQ(settings.Origin, sgEntireScope);
  EXPECT_TRUE(settings.PromptOnReplace);
  EXPECT_TRUE(settings.ShowNotFound);
  EXPECT_EQ(settings.Target, stDirectories);
  EXPECT_EQ(settings.GetName(), "SearchSettings");

  TEasySearchSettings changed;
  changed.CaseSensitive = changed.WholeWordsOnly = changed.RegularExpr = true;
  changed.Direction = srBackward;
  changed.Scope = scSelectedText;
  changed.Origin = sgFromCursor;
  changed.PromptOnReplace = false;
  changed.TextToFind = u"\u0416 it's";
  changed.ReplaceWith = u"\u65e5";
  changed.FirstSearch = changed.InReplace = changed.ReplaceAll = true;
  changed.ShowNotFound = false;
  changed.GotoLineNumber = 4711;
  changed.Target = stOpenedDocs;
  changed.FileMask = u"*.php";
  changed.IncludeSubDirs = true;
  const std::string stored = WritePersistent(changed);

  TEasySearchSettings assigned;
  assigned.Assign(changed);
  EXPECT_EQ(WritePersistent(assigned), stored);

  const std::string fileName = testsupport::MakeScratchDir("search") + "/EasySettings.txt";
  changed.SetSettingsFileName(fileName);
  ASSERT_TRUE(changed.Save());
  TEasySearchSettings loaded;
  loaded.SetSettingsFileName(fileName);
  loaded.Load();
  EXPECT_EQ(WritePersistent(loaded), stored);
  EXPECT_EQ(loaded.TextToFind, u"\u0416 it's");
  EXPECT_EQ(loaded.GotoLineNumber, 4711);
}

TEST(EasySearchSettings, TheGlobalInstanceLoadsTheSharedFile) {
  TEasySearchSettings stored;
  stored.TextToFind = u"needle";
  stored.Save();
  // Save with no file name set writes the file that the global instance reads; GetSearchSettings
  // returns the same object on every call.
  TEasySearchSettings& global = GetSearchSettings();
  EXPECT_EQ(&global, &GetSearchSettings());
  EXPECT_EQ(global.TextToFind, u"needle");
}

// A mask that backtracks without end on a long line stops the search with its own error instead of hanging;
// a mask that walks the same line in linear time, or one that backtracks on short lines, still finds.
TEST(EasySearchSettings, MaskSearchKeepsToAStepBudget) {
  const WideString longLine(10000, u'a');
  TEasySearchSettings settings;
  settings.RegularExpr = true;
  settings.FirstSearch = true;
  // Search reaches the long line after 'first' and must throw EEasyMaskBudgetError there, with a
  // message quoting the mask as typed.
  settings.TextToFind = u"a*a*a*a*b";
  auto lines = Lines({u"first", longLine, u"ab"});
  TPoint pos{1, 0};
  int len = 0;
  try {
    settings.Search(*lines, Delimiters, pos, len);
    FAIL() << "the search ran to its end";
  } catch (const EEasyMaskBudgetError& error) {
    EXPECT_STREQ(error.what(), "Search stopped: the mask 'a*a*a*a*b' is too complex for this text");
  }

  struct TCase {
    const char16_t* Mask;
    std::vector<WideString> Text;
    TFound Expected;
  };
  // [a-z]+b covers the whole 10001-unit line in one match. The backtracking mask stays within
  // budget on a 20-unit line and finds aab on the next line. x.*y starts at column 10001, just
  // after the first run of a's, and spans 10002 units.
  const TCase cases[] = {
      {u"[a-z]+b", {longLine + u"b"}, {true, {1, 0}, 10001}},
      {u"a*a*a*a*b", {u"aaaaaaaaaaaaaaaaaaaa", u"aab"}, {true, {1, 1}, 3}},
      {u"x.*y", {longLine + u"x" + longLine + u"y"}, {true, {10001, 0}, 10002}},
  };
  for (const TCase& c : cases) {
    settings.TextToFind = c.Mask;
    // FirstSearch and pos are reset for each case, so every search starts at the start of its own
    // text.
    settings.FirstSearch = true;
    auto text = Lines(c.Text);
    pos = {1, 0};
    const bool found = settings.Search(*text, Delimiters, pos, len);
    EXPECT_EQ((TFound{found, pos, found ? len : 0}), c.Expected) << WideToUtf8(c.Mask);
  }
}

namespace {

// Lines kept as plain strings, which a search reads whole: the reference for a store that passes over lines.
class TPlainLines : public TEasyWideStrings {
public:
  // A read-only store over a plain vector: Get and GetRaw return the same line, so no tab is ever
  // expanded, and every change is ignored.
  explicit TPlainLines(std::vector<WideString> lines) : FLines(std::move(lines)) {}
  WideString Get(int index) const override { return FLines[static_cast<std::size_t>(index)]; }
  WideString GetRaw(int index) const override { return Get(index); }
  int GetCount() const override { return static_cast<int>(FLines.size()); }
  void Put(int, WideString) override {}
  void Insert(int, WideString) override {}
  void Delete(int) override {}
  void Exchange(int, int) override {}
  void Clear() override {}

private:
  std::vector<WideString> FLines;
};

} // namespace

// The store passes over 8-bit lines that cannot hold the text without reading them; it must find what a
// search reading every line finds, with either case, in tab-indented lines of Latin-1 letters (no unit from
// 0x80 to 0xFF has an ASCII letter for its other case) and a few lines of 16-bit units.
TEST(EasySearchSettings, PassingOverLinesFindsWhatReadingEveryLineFinds) {
  std::mt19937 random(17);
  // é and É form a case pair inside Latin-1, while the upper case of µ is U+039C and that of ÿ is
  // U+0178, both beyond 0xFF. Wide lines and needles may hold U+039C, so folding can make an 8-bit
  // unit match a 16-bit one.
  const std::u16string_view alphabet = u"sSkK\u00E9\u00C9\u00B5\u00FF\u00DF \t.x";
  const auto randomText = [&](int length, bool wide) {
    WideString s;
    for (int i = 0; i < length; ++i)
      s += wide && random() % 4 == 0 ? u'\u039C' : alphabet[random() % alphabet.size()];
    return s;
  };
  for (const char* stops : {"4", "8"})
    for (int round = 0; round < 400; ++round) {
      TEasyEditSource source;
      source.SetTabStops(stops);
      source.SetOptions(EasyDefaultSourceOptions | srUseTab);
      std::vector<WideString> text;
      for (int i = 0; i < 5; ++i) {
        const WideString indent(random() % 3, u'\t');
        source.Lines().Add(indent + randomText(static_cast<int>(random() % 30), random() % 4 == 0));
        // The plain copy holds the raw lines with their tabs, so equal results also show that the
        // source's search reads stored characters, not the expanded view.
        text.push_back(source.Lines().GetRaw(i));
      }
      const TPlainLines plain(text);
      const WideString needle = randomText(1 + static_cast<int>(random() % 3), random() % 6 == 0);
      const int options = (random() % 2 ? soForward : 0) | (random() % 4 == 0 ? soWholeWords : 0) |
                          (random() % 2 ? soCaseSensitive : 0);
      const TPoint pos{static_cast<int>(random() % 30) + 1, static_cast<int>(random() % 5)};
      ASSERT_EQ(Find(source.Lines(), needle, options, pos), Find(plain, needle, options, pos))
          << "tab stops " << stops << ", round " << round;
    }
}
