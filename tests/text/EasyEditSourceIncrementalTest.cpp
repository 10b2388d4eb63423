// Edit source: after any edit, the lazily re-coloured document equals the same text coloured from scratch
// (styles, parser states and recorded brackets), on real PHP files with the program's own scheme.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/text/EasyEditSourceTestSupport.h"

using namespace sourcetest;

namespace {

// Copies every recorded bracket: kinds from bkBraces to bkAngle in enum order, and each list in
// its own order. Two sources then yield directly comparable sequences.
std::vector<TEasyBracketItem> Brackets(const TCustomEasyEditSource& source) {
  std::vector<TEasyBracketItem> items;
  for (int kind = bkBraces; kind <= bkAngle; ++kind)
    for (const TEasyBracketItem* item : *source.BracketsList(static_cast<TEasyBracketKind>(kind)))
      items.push_back(*item);
  return items;
}

// Stops at the first line that differs, naming it.
void ExpectColouredAlike(const TCustomEasyEditSource& incremental, const TCustomEasyEditSource& fresh, int step) {
  const TEasyStrings& a = incremental.Lines();
  const TEasyStrings& b = fresh.Lines();
  // Asserted first so the loop below can index both documents by the same line numbers.
  ASSERT_EQ(a.GetCount(), b.GetCount()) << "step " << step;
  for (int i = 0; i < a.GetCount(); ++i) {
    const auto sa = a.GetLineStyles(i);
    const auto sb = b.GetLineStyles(i);
    ASSERT_EQ(std::vector<std::uint16_t>(sa.begin(), sa.end()), std::vector<std::uint16_t>(sb.begin(), sb.end()))
        << "step " << step << ", line " << i << ": " << WideToUtf8(a.GetRaw(i));
    // Both states are compared because equal styles with a different line-end state would colour
    // the following lines differently on the next edit.
    ASSERT_EQ(a.GetLineStartState(i), b.GetLineStartState(i)) << "step " << step << ", line " << i;
    ASSERT_EQ(a.GetLineState(i), b.GetLineState(i)) << "step " << step << ", line " << i;
  }
  const auto ba = Brackets(incremental);
  const auto bb = Brackets(fresh);
  // Brackets are compared by position and open flag only, in the order Brackets returns them.
  ASSERT_EQ(ba.size(), bb.size()) << "step " << step;
  for (std::size_t i = 0; i < ba.size(); ++i)
    ASSERT_TRUE(ba[i].X == bb[i].X && ba[i].Y == bb[i].Y && ba[i].IsOpen == bb[i].IsOpen)
        << "step " << step << ", bracket " << i << " at (" << ba[i].X << ", " << ba[i].Y << ") against ("
        << bb[i].X << ", " << bb[i].Y << ")";
}

// Both documents get the same parser and bracket tracking, so a difference can only come from the
// incremental re-colouring.
void Prepare(TCustomEasyEditSource& source, TCustomEasyParser& parser) {
  source.SetParser(&parser);
  source.SetTrackBrackets(true);
}

} // namespace

TEST(EasyEditSourceIncremental, RandomEditsOfRealPhpFilesColourLikeAFreshDocument) {
  std::string text;
  // The three fixtures are joined into one text so that edits can carry a construct from one
  // file's code into the next.
  for (const char* name : {"mixed.php", "classes.php", "strings.php"})
    text += parsertest::ReadFile(std::string(AZAROD_FIXTURES_DIR) + "/scheme/" + name);
  auto parser = parsertest::MakePhpParser();
  TEasyEditSource source;
  Load(source, text);
  Prepare(source, *parser);
  source.ParseToLine(EasyToEndOfText);

  // Pieces that open and close PHP blocks, strings, comments and heredocs, and plain typing.
  const std::vector<std::u16string> pieces = {u"/*", u"*/", u"\"", u"'", u"<?php ", u"?>", u"//", u"#", u"x",
                                              u" ", u"{", u"}", u"(", u")", u"<<<EOT", u"EOT;", u"<!--", u"-->",
                                              u"<script language=\"php\">", u"http://a.b/c ", u"\\"};
  // A fixed seed makes the failing step reproducible, and every message names that step.
  std::mt19937 random(20240611);
  // The result lies in [0, n-1]. max keeps n = 0 from a modulo by zero, so pick(0) and pick(1)
  // both give 0.
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(std::max(n, 1))); };
  for (int step = 0; step < 600; ++step) {
    const int lines = source.Lines().GetCount();
    const int y = pick(lines);
    const int x = pick(source.LineDisplayLength(y) + 1);
    // Cases 0 to 2 insert, so insertions take 3 of 8 draws. Delete, split, join, undo and redo
    // take one draw each.
    switch (pick(8)) {
    case 0:
    case 1:
    case 2:
      source.SetCaretPos(x, y);
      source.InsertText(pieces[static_cast<std::size_t>(pick(static_cast<int>(pieces.size())))]);
      break;
    case 3:
      source.SetCaretPos(x, y);
      source.DeleteChars(1 + pick(4));
      break;
    case 4:
      source.SetCaretPos(x, y);
      source.SplitLine();
      break;
    case 5:
      // The caret goes to the end of line y so that JoinLines pulls the next line up onto it.
      source.SetCaretPos(source.LineDisplayLength(y), y);
      source.JoinLines();
      break;
    case 6:
      source.Undo();
      break;
    default:
      source.Redo();
      break;
    }
    // The views draw some screen somewhere before the whole text is compared.
    if (pick(2) == 0)
      source.ParseToLine(pick(source.Lines().GetCount()));
    // Half the time a partial parse runs first, so the full parse has to resume from a partly
    // coloured document.
    source.ParseToLine(EasyToEndOfText);

    TEasyEditSource fresh;
    Load(fresh, WideToUtf8(Text(source)));
    Prepare(fresh, *parser);
    fresh.ParseToLine(EasyToEndOfText);
    ExpectColouredAlike(source, fresh, step);
    // An ASSERT failure inside the helper only leaves the helper. This check ends the test so
    // later steps do not pile errors onto a broken state.
    if (HasFatalFailure())
      return;
  }
}
