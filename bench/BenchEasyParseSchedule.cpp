// One keystroke in the middle of a 100,000-line PHP file and the re-colouring the parsing schedule does for
// it before the screen is drawn: the cost must not depend on the size of the file.
#include <benchmark/benchmark.h>

#include "bench/support/SamplePage.h"
#include "platform/core/Paths.h"
#include "text/source/EasyEditSource.h"
#include "text/syntax/EasyParser.h"

namespace {

constexpr int kLines = 100'000;
constexpr int kScreenLines = 60;

struct TFixture {
  TEasyParser Parser;
  TEasyEditSource Source;

  TFixture() {
    Parser.LoadRulesFromFile(ProgramDir() + "SyntaxHighlighting.rules");
    FillSampleLines(Source.Lines(), kLines);
    Source.SetParser(&Parser);
    Source.ParseToLine(EasyToEndOfText); // the file was open and coloured before the user types
  }
};

TFixture& Fixture() {
  static TFixture fixture;
  return fixture;
}

// A keystroke as the editor makes it, then the painter's ParseToLine for the screen below the caret.
void TypeAndDraw(TEasyEditSource& source, int line, int column, const WideString& s) {
  source.BeginChange(ckInsert);
  source.SetCaretPos(column, line);
  source.InsertText(s);
  source.MoveCaret(static_cast<int>(s.size()), 0);
  source.EndChange();
  source.ParseToLine(line + kScreenLines);
}

void DeleteAndDraw(TEasyEditSource& source, int line, int column, int count) {
  source.SetCaretPos(column, line);
  source.DeleteChars(count);
  source.ParseToLine(line + kScreenLines);
}

// Typing inside a string: the line's end state stays, so only that line is tokenized. One iteration types
// a character and deletes it again, two keystrokes.
void BM_KeystrokeInStringThenScreen(benchmark::State& state) {
  TEasyEditSource& source = Fixture().Source;
  const int line = SampleDocumentLine(kLines / 2, kSampleEchoLine);
  for (auto _ : state) {
    TypeAndDraw(source, line, kSampleEchoStringColumn, u"x");
    DeleteAndDraw(source, line, kSampleEchoStringColumn, 1);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeystrokeInStringThenScreen)->Unit(benchmark::kMicrosecond)->Iterations(50'000);

// Opening a comment: every line on the screen below is coloured again, then closed the same way.
void BM_OpenCommentThenScreen(benchmark::State& state) {
  TEasyEditSource& source = Fixture().Source;
  const int line = SampleDocumentLine(kLines / 2, kSampleForeachLine);
  for (auto _ : state) {
    TypeAndDraw(source, line, 4, u"/*");
    DeleteAndDraw(source, line, 4, 2);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_OpenCommentThenScreen)->Unit(benchmark::kMicrosecond)->Iterations(5'000);

} // namespace
