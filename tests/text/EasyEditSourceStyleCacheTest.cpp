// Edit source: colours are kept only for the lines read last and made again from a line's start state when
// read, so a kept line must never show colours of a text, a start state or a record it no longer has, and a
// line made again must read as the colouring pass wrote it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/text/EasyEditSourceTestSupport.h"

using namespace sourcetest;

namespace {

using TStyles = std::vector<std::uint16_t>;

TStyles StylesOf(const TCustomEasyEditSource& source, int line) {
  const std::span<const std::uint16_t> styles = source.Lines().GetLineStyles(line);
  return {styles.begin(), styles.end()};
}

void Prepare(TCustomEasyEditSource& source, TCustomEasyParser& parser, TEasySourceOptions extra, int tabWidth) {
  source.SetOptions(source.Options() | extra);
  source.SetTabStops(std::to_string(tabWidth));
  source.SetParser(&parser);
  source.SetTrackBrackets(true);
}

// What the pass writes for each line of text in a fresh document, read as it goes.
std::vector<TStyles> PassColours(const WideString& text, TCustomEasyParser& parser, TEasySourceOptions extra,
                                 int tabWidth) {
  TEasyEditSource fresh;
  Prepare(fresh, parser, extra, tabWidth);
  fresh.Lines().SetTextStr(text);
  std::vector<TStyles> colours;
  for (int i = 0; i < fresh.Lines().GetCount(); ++i) {
    fresh.ParseToLine(i);
    colours.push_back(StylesOf(fresh, i));
  }
  return colours;
}

// Reads every line as the painter does, parsing down to it first.
void ExpectLikeFresh(TCustomEasyEditSource& source, TCustomEasyParser& parser, TEasySourceOptions extra, int tabWidth,
                     const std::string& when) {
  const std::vector<TStyles> fresh = PassColours(Text(source), parser, extra, tabWidth);
  ASSERT_EQ(static_cast<int>(fresh.size()), source.Lines().GetCount()) << when;
  for (int i = 0; i < source.Lines().GetCount(); ++i) {
    source.ParseToLine(i);
    ASSERT_EQ(StylesOf(source, i), fresh[static_cast<std::size_t>(i)])
        << when << ", line " << i << ": " << WideToUtf8(source.Lines().GetRaw(i));
  }
}

const char* const kTabbedPhp = "<?php\n"
                               "// see http://example.org/docs\n"
                               "class A {\n"
                               "\tfunction f($a) {\n"
                               "\t\t$s = \"text\";\n"
                               "\t\tif ($a) {\n"
                               "\t\t\treturn $s . 'x';\n"
                               "\t\t}\n"
                               "\t}\n"
                               "}\n";

} // namespace

// Every keystroke changes the line's text, so colours kept for the text before it must not be read.
TEST(EasyEditSourceStyleCache, TypingIntoATabIndentedLineReadsLikeAFreshDocument) {
  auto parser = parsertest::MakePhpParser();
  for (const TEasySourceOptions tabs : {TEasySourceOptions{srUseTab}, TEasySourceOptions{0}}) {
    for (const int tabWidth : {4, 8}) {
      const std::string name = std::string(tabs != 0 ? "kept tabs" : "tabs made spaces") + ", width " +
                               std::to_string(tabWidth);
      TEasyEditSource source;
      Prepare(source, *parser, tabs, tabWidth);
      Load(source, kTabbedPhp);
      ExpectLikeFresh(source, *parser, tabs, tabWidth, name + ", loaded");
      // After the two tabs of `$s = "text";`, then inside the first tab.
      for (const int column : {2 * tabWidth, 1}) {
        source.SetCaretPos(column, 4);
        for (const char16_t c : std::u16string(u"$t = \"http://x.y/z\"; /* c ")) {
          source.InsertText(WideString(1, c));
          ExpectLikeFresh(source, *parser, tabs, tabWidth, name + ", column " + std::to_string(column) + " after '" +
                                                               WideToUtf8(WideString(1, c)) + "'");
        }
      }
      source.SetCaretPos(0, 4);
      source.DeleteChars(EasyToEndOfText);
      ExpectLikeFresh(source, *parser, tabs, tabWidth, name + ", line emptied");
    }
  }
}

// The lines below keep their texts but start in a comment: their kept colours are stale.
TEST(EasyEditSourceStyleCache, OpeningAndClosingACommentAboveColoursTheLinesBelowAgain) {
  auto parser = parsertest::MakePhpParser();
  for (const int tabWidth : {4, 8}) {
    SCOPED_TRACE(tabWidth);
    TEasyEditSource source;
    Prepare(source, *parser, srUseTab, tabWidth);
    Load(source, kTabbedPhp);
    ExpectLikeFresh(source, *parser, srUseTab, tabWidth, "loaded");
    source.SetCaretPos(tabWidth, 3);
    source.InsertText(u"/*");
    ExpectLikeFresh(source, *parser, srUseTab, tabWidth, "comment opened");
    source.SetCaretPos(source.LineDisplayLength(6), 6);
    source.InsertText(u"*/");
    ExpectLikeFresh(source, *parser, srUseTab, tabWidth, "comment closed below");
    source.SetCaretPos(tabWidth, 3);
    source.DeleteChars(2);
    ExpectLikeFresh(source, *parser, srUseTab, tabWidth, "comment opening deleted");
  }
}

// More lines than the cache holds, with comments and strings that run over lines: a line whose colours were
// let go is made again from the state it starts in, and reads exactly as the pass wrote it.
TEST(EasyEditSourceStyleCache, ALineReadAgainAfterItsColoursWereLetGoReadsAsThePassWroteIt) {
  auto parser = parsertest::MakePhpParser();
  std::string text = "<?php\n";
  for (int block = 0; text.size() < 400000; ++block) {
    text += "\t/* a comment\n\t\tover http://lines.org/x */ $a = 'and a string\n\tthat runs on'; echo \"x\";\n";
    text += "\tfunction f" + std::to_string(block) + "($b) { return $b; } // www.example.com\n";
  }
  TEasyEditSource source;
  Prepare(source, *parser, srUseTab, 4);
  Load(source, text);
  const int count = source.Lines().GetCount();
  ASSERT_GT(count, 2 * source.Lines().StyleCacheLines());
  const std::vector<TStyles> fresh = PassColours(Text(source), *parser, srUseTab, 4);
  source.ParseToLine(EasyToEndOfText);
  // Every line read once from the top lets the first ones go; reading them again makes them again.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(StylesOf(source, i), fresh[static_cast<std::size_t>(i)]) << "round " << round << ", line " << i;
}

// Records of deleted lines are reused by the next lines made: a new line must show its own colours, also
// when the deleted line's colours were kept and after the cache has gone round.
TEST(EasyEditSourceStyleCache, ALineInAReusedRecordNeverShowsTheDeletedLinesColours) {
  auto parser = parsertest::MakePhpParser();
  for (const int tabWidth : {4, 8}) {
    SCOPED_TRACE(tabWidth);
    TEasyEditSource source;
    Prepare(source, *parser, srUseTab, tabWidth);
    Load(source, kTabbedPhp);
    ExpectLikeFresh(source, *parser, srUseTab, tabWidth, "loaded");
    for (const char* line : {"\t\t/* comment */", "\t\t$u = \"http://a.b/c\";", "\t\t'quoted'"}) {
      // Joining frees the record of the line below the emptied one; the inserted line takes it.
      source.SetCaretPos(0, 1);
      source.DeleteChars(EasyToEndOfText);
      source.JoinLines();
      source.InsertLine(5, Utf8ToWide(line));
      ExpectLikeFresh(source, *parser, srUseTab, tabWidth, line);
    }
  }
}

namespace {

// Every word not in the dictionary is misspelt.
struct TSpeller {
  explicit TSpeller(TCustomEasyEditSource& source) {
    source.SetOptions(source.Options() | srLiveSpell);
    source.OnWordSpell = [](TCustomEasyEditSource&, const WideString& word, bool& correct) {
      correct = word == u"ok";
    };
  }
};

} // namespace

// The pass leaves the word being typed unmarked; a line made again after its colours were let go must too,
// until the pass colours the line again.
TEST(EasyEditSourceStyleCache, TheWordBeingTypedStaysUnmarkedWhenItsLineIsMadeAgain) {
  TEasyEditSource source;
  TSpeller speller(source);
  std::string text;
  for (int i = 0; i <= source.Lines().StyleCacheLines(); ++i)
    text += "\tok ok\n";
  source.SetOptions(source.Options() | srUseTab);
  Load(source, text);
  source.SetCaretPos(source.LineDisplayLength(0), 0);
  source.InsertText(u" wrl"); // the caret stands before the word
  ASSERT_EQ(StylePicture(source, 0), ".......!!!");
  source.SetCaretPos(source.LineDisplayLength(0), 0);
  source.InsertText(u"d");
  ASSERT_EQ(StylePicture(source, 0), "...........");
  for (int i = 1; i < source.Lines().GetCount(); ++i)
    (void)source.Lines().GetLineStyles(i);
  EXPECT_EQ(StylePicture(source, 0), "...........");
  source.ParseLine(0, true); // the caret has left the word
  EXPECT_EQ(StylePicture(source, 0), ".......!!!!");
}
