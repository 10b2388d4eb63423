// Golden files: each sample in fixtures/scheme has a ".styled" twin with the token name written wherever
// the style changes. A mismatch writes ".new" beside it for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/text/EasyParserTestSupport.h"
#include "text/syntax/EasySourceParser.h"

using namespace parsertest;

namespace {

// Samples and their .styled goldens sit in the scheme folder under the fixtures directory.
const std::string kFolder = AZAROD_FIXTURES_DIR "/scheme";

// Writes each line unit by unit, opening a {token name} marker wherever the style changes; an
// unstyled unit, stored as 0xFFFF, shows as {-1}.
std::string Render(const TEasyParser& parser, const std::vector<WideString>& lines, const TColouredDocument& doc) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // -2 matches no style, so every non-empty line opens with a marker even when it continues the
    // previous line's style.
    int current = -2;
    for (std::size_t c = 0; c < lines[i].size(); ++c) {
      const int style = doc.Styles[i][c] == 0xFFFF ? -1 : doc.Styles[i][c];
      if (style != current) {
        out += "{" + (style >= 0 ? WideToUtf8(parser.TokenName(style)) : std::string("-1")) + "}";
        current = style;
      }
      out += WideToUtf8(lines[i].substr(c, 1));
    }
    out += "\n";
  }
  return out;
}

// Only .php files are samples; sorting fixes the order, which directory_iterator leaves
// unspecified.
std::vector<std::string> Samples() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kFolder))
    if (entry.path().extension() == ".php")
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Rejoins the split lines with the given break after each one, the last included.
std::u16string WithLineBreak(std::u16string_view text, std::u16string_view lineBreak) {
  std::u16string result;
  for (const WideString& line : SplitLines(text))
    result += line + std::u16string(lineBreak);
  return result;
}

} // namespace

TEST(EasyParserFixtures, SamplesMatchTheirGoldenStyledFiles) {
  auto parser = MakePhpParser();
  const auto samples = Samples();
  ASSERT_FALSE(samples.empty());
  for (const std::string& name : samples) {
    const std::string path = kFolder + "/" + name;
    const auto lines = SplitLines(Utf8ToWide(ReadFile(path)));
    const std::string styled = Render(*parser, lines, ColourDocument(*parser, lines));
    const std::string golden = ReadFile(path + ".styled");
    if (styled != golden) {
      std::ofstream(path + ".styled.new", std::ios::binary) << styled;
      ADD_FAILURE() << name << " differs from its .styled file; see " << path << ".styled.new";
    } else {
      // A match deletes any .new left by an earlier failing run.
      std::filesystem::remove(path + ".styled.new");
    }
  }
}

// Files with \r\n or \r breaks must render exactly as with \n.
TEST(EasyParserFixtures, LineBreaksDoNotChangeTheColours) {
  auto parser = MakePhpParser();
  for (const std::string& name : Samples()) {
    const std::u16string text = Utf8ToWide(ReadFile(kFolder + "/" + name));
    const auto lf = SplitLines(WithLineBreak(text, u"\n"));
    const auto reference = Render(*parser, lf, ColourDocument(*parser, lf));
    for (std::u16string_view lineBreak : {u"\r\n", u"\r"}) {
      const auto other = SplitLines(WithLineBreak(text, lineBreak));
      EXPECT_EQ(Render(*parser, other, ColourDocument(*parser, other)), reference) << name;
    }
  }
}

// An editor re-colours single lines from their stored start state, in any order; the result must be what
// colouring the whole file gave, and the token cursor must walk the same tokens.
TEST(EasyParserFixtures, LineByLineEqualsWholeFile) {
  auto parser = MakePhpParser();
  for (const std::string& name : Samples()) {
    const auto lines = SplitLines(Utf8ToWide(ReadFile(kFolder + "/" + name)));
    const TColouredDocument whole = ColourDocument(*parser, lines);
    // Walks from the last line back, so each line is coloured only from its stored start state and
    // never follows a call on the line before.
    for (std::size_t i = lines.size(); i-- > 0;) {
      // 0xEEEE marks units TokenizeLine never wrote, so any left unstyled fail the comparison.
      std::vector<std::uint16_t> styles(lines[i].size(), 0xEEEE);
      const int end = TokenizeLine(*parser, static_cast<int>(i), whole.StartStates[i], lines[i], styles);
      EXPECT_EQ(styles, whole.Styles[i]) << name << " line " << i + 1;
      if (i + 1 < lines.size()) {
        // The state a line ends in must be the next line's stored start state.
        EXPECT_EQ(end, whole.StartStates[i + 1]) << name << " line " << i + 1;
      }
    }

    TEasySourceParser cursor;
    cursor.SetRules(parser->Rules());
    cursor.SetStrings(&lines);
    cursor.Reset();
    // A negative token ends the walk; columns from TokenStart up to Position are 1-based, hence c
    // - 1.
    for (int token = cursor.NextToken(); token >= 0; token = cursor.NextToken()) {
      const auto& styles = whole.Styles[static_cast<std::size_t>(cursor.LineIndex())];
      for (int c = cursor.TokenStart(); c < cursor.Position(); ++c) {
        ASSERT_EQ(styles[static_cast<std::size_t>(c - 1)], static_cast<std::uint16_t>(token))
            << name << " line " << cursor.LineIndex() + 1 << " column " << c;
      }
    }
  }
}
