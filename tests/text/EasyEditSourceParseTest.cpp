// Edit source: the parsing schedule, hyperlink and spell-check marks.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/text/EasyEditSourceTestSupport.h"

using namespace sourcetest;

namespace {

// The comment scheme, logging which lines the tokenizer is run on.
class TCountingParser : public TEasyParser {
public:
  TCountingParser() {
    std::vector<WideString> rules;
    for (const std::string& line : CommentScheme())
      rules.push_back(Utf8ToWide(line));
    SetRules(std::move(rules));
  }
  int Tokenize(int& state, const WideString& line, int& pos) override {
    if (pos == 1)
      Tokenized.insert(ParseLine());
    return TEasyParser::Tokenize(state, line, pos);
  }
  std::set<int> Tokenized;
};

std::vector<std::string> Pictures(const TCustomEasyEditSource& source) {
  std::vector<std::string> pictures;
  for (int i = 0; i < source.Lines().GetCount(); ++i)
    pictures.push_back(StylePicture(source, i));
  return pictures;
}

} // namespace

TEST(EasyEditSourceParse, OnlyTheEditedLineAndLinesWhoseStartStateMovedAreColouredAgain) {
  struct TCase {
    const char* Name;
    void (*Edit)(TCustomEasyEditSource&);
    std::set<int> Tokenized;
    int ChangedLastLine;
  };
  const TCase cases[] = {
      {"typing code", [](TCustomEasyEditSource& s) { s.SetCaretPos(1, 2); s.InsertText(u"y"); }, {2}, 2},
      {"an unterminated string ends with its line",
       [](TCustomEasyEditSource& s) { s.SetCaretPos(1, 2); s.InsertText(u"\""); }, {2}, 2},
      {"opening a comment runs to the end",
       [](TCustomEasyEditSource& s) { s.SetCaretPos(1, 2); s.InsertText(u"/*"); }, {2, 3, 4, 5, 6, 7, 8},
       EasyToEndOfText},
      {"typing inside the comment", [](TCustomEasyEditSource& s) { s.SetCaretPos(5, 8); s.InsertText(u"z"); }, {8}, 8},
      {"deleting the comment's end", [](TCustomEasyEditSource& s) { s.SetCaretPos(5, 9); s.DeleteChars(1); },
       {9, 10, 11}, EasyToEndOfText},
      {"splitting a line", [](TCustomEasyEditSource& s) { s.SetCaretPos(2, 3); s.SplitLine(); }, {3, 4},
       EasyToEndOfText},
      {"joining two lines", [](TCustomEasyEditSource& s) { s.SetCaretPos(6, 3); s.JoinLines(); }, {3},
       EasyToEndOfText},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCountingParser parser;
    TEasyEditSource source;
    Load(source, "x = 1;\nx = 2;\nx = 3;\nx = 4;\nx = 5;\nx = 6;\nx = 7;\nx = 8;\n"
                 "/* one\ntwo */ x\nx = 9;\nx = 10;\n");
    source.SetParser(&parser);
    source.ParseToLine(EasyToEndOfText);
    parser.Tokenized.clear();
    c.Edit(source);
    source.ParseToLine(EasyToEndOfText);
    EXPECT_EQ(parser.Tokenized, c.Tokenized);
    EXPECT_EQ(source.ChangedLastLine(), c.ChangedLastLine);
  }
}

// A here-document's end marker travels in the line-end state, so typing in its body colours one line
// again, and spoiling the marker colours on only to where the states meet again.
TEST(EasyEditSourceParse, HereDocumentsAreColouredLineByLine) {
  TCountingParser parser;
  parser.SetRules(parsertest::MakePhpParser()->Rules());
  TEasyEditSource source;
  Load(source, "<?php\n$a = <<<EOT\none\n  EOTX two\n  EOT;\n$b = 1;\n$c = <<<'EOT'\n  EOT;\n");
  source.SetParser(&parser);
  source.ParseToLine(EasyToEndOfText);
  parser.Tokenized.clear();

  source.SetCaretPos(1, 2);
  source.InsertText(u"x");
  source.ParseToLine(EasyToEndOfText);
  EXPECT_EQ(parser.Tokenized, (std::set<int>{2}));
  EXPECT_EQ(source.ChangedLastLine(), 2);

  parser.Tokenized.clear();
  const std::string endLine = StylePicture(source, 4);
  source.SetCaretPos(5, 4);
  source.InsertText(u"Y"); // "  EOTY;" no longer ends it
  source.ParseToLine(EasyToEndOfText);
  // Line 6 now ends inside the heredoc, waiting for the same marker as the nowdoc it opened: line 7 stays.
  EXPECT_EQ(parser.Tokenized, (std::set<int>{4, 5, 6}));
  EXPECT_EQ(StylePicture(source, 7), endLine);
}

TEST(EasyEditSourceParse, ClosingAnOpenedCommentRestoresTheColoursOnlyWhereTheyWereRedrawn) {
  TCountingParser parser;
  TEasyEditSource source;
  Load(source, "a \"s\" b\nc\nd\ne\nf\ng\n");
  source.SetParser(&parser);
  source.ParseToLine(EasyToEndOfText);
  const std::vector<std::string> before = Pictures(source);
  EXPECT_EQ(before, (std::vector<std::string>{"ccssscc", "c", "c", "c", "c", "c"}));
  parser.Tokenized.clear();

  source.SetCaretPos(1, 1);
  source.InsertText(u"/*");
  source.ParseToLine(3); // only the screen down to line 3 is drawn
  EXPECT_EQ(Pictures(source)[1], "cmm");
  EXPECT_EQ(Pictures(source)[3], "m");
  EXPECT_EQ(parser.Tokenized, (std::set<int>{1, 2, 3}));

  parser.Tokenized.clear();
  source.DeleteChars(2);
  source.ParseToLine(EasyToEndOfText);
  EXPECT_EQ(Pictures(source), before);
  // Lines 4 and 5 never saw the comment, so they still start where they did.
  EXPECT_EQ(parser.Tokenized, (std::set<int>{1, 2, 3}));
}

TEST(EasyEditSourceParse, LinksGetTheUrlStyle) {
  struct TCase {
    const char* Text;
    bool WithParser;
    const char* Picture;
  };
  const TCase cases[] = {
      {"go www.x.org now", false, "...uuuuuuuuu...."},
      {"HTTP://x", false, "uuuuuuuu"},
      {"http:/x", false, "......."},
      {"ftp://h/a b", false, "uuuuuuuuu.."},
      {"to me@x.org.", false, "...uuuuuuuuu"},
      {"me@x", false, "...."},
      {"mailto:me", false, "uuuuuuuuu"},
      // Runs on both sides of the line's 8-unit steps, several marks in one run, a run after a non-ASCII letter.
      {"a.b;c:: long words then http://x.org/p?q=1,www.y and \u00e9me@x.y", false,
       "........................uuuuuuuuuuuuuuuuuu.uuuuu......uuuuuu"},
      {"a \"www.x\" b", true, "ccsuuuuusc" "c"},
      {"/* http://x */", true, "mmmuuuuuuuummm"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    auto parser = MakeCommentParser();
    TEasyEditSource source;
    Load(source, c.Text);
    if (c.WithParser)
      source.SetParser(parser.get());
    source.ParseToLine(0);
    EXPECT_EQ(StylePicture(source, 0), c.Picture);
    EXPECT_EQ(source.GetUrlStyle(), c.WithParser ? 0x7FF7 : 8);
  }
}

TEST(EasyEditSourceParse, WithoutParserOrMarksNothingIsColoured) {
  TEasyEditSource source;
  source.SetOptions(EasyDefaultSourceOptions & ~srHighlightUrls);
  Load(source, "www.x.org\n");
  source.ParseToLine(0);
  EXPECT_EQ(StylePicture(source, 0), "");
}

namespace {

// Every word not in the dictionary is misspelt; the words asked are logged.
struct TSpeller {
  explicit TSpeller(TCustomEasyEditSource& source) {
    source.SetOptions(source.Options() | srLiveSpell);
    source.OnWordSpell = [this](TCustomEasyEditSource&, const WideString& word, bool& correct) {
      Asked.push_back(WideToUtf8(word));
      correct = Dictionary.count(Asked.back()) > 0;
    };
  }
  std::set<std::string> Dictionary{"ok", "hello", "world"};
  std::vector<std::string> Asked;
};

} // namespace

TEST(EasyEditSourceParse, TheWordBeingTypedIsNotMarkedMisspelt) {
  struct TCase {
    int Caret; // "ok wrld ok": the word wrld is [4, 7]
    const char* Picture;
  };
  const TCase cases[] = {
      {3, "...!!!!..."}, // just before the word: it is checked
      {4, ".........."},
      {7, ".........."},
      {8, "...!!!!..."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Caret);
    TEasyEditSource source;
    TSpeller speller(source);
    Load(source, "ok wrld ok\n");
    source.BeginChange(ckInsert);
    source.SetCaretPos(c.Caret, 0);
    source.MarkChangedRange(0, 0, true, 0, 0);
    source.ParseLine(0, true);
    EXPECT_EQ(StylePicture(source, 0), c.Picture);
    source.EndChange();
  }
}

TEST(EasyEditSourceParse, OnlyStringsCommentsAndPlainTextAreSpellChecked) {
  auto parser = MakeCommentParser();
  TEasyEditSource source;
  TSpeller speller(source);
  Load(source, "wrld \"wrld ok\" /* 'wrld', (hello)! */\n");
  source.SetParser(parser.get());
  source.ParseToLine(0);
  EXPECT_EQ(StylePicture(source, 0), "ccccc" "sSSSSssss" "c" "mmmMMMMMMmmmmmmmmmmmmm");
  // Code words are never asked; the others come without quotes, apostrophes and punctuation.
  EXPECT_EQ(speller.Asked, (std::vector<std::string>{"wrld", "ok", "wrld", "hello"}));
}
