// One keystroke in the middle of a 100,000-line PHP file and the re-colouring the parsing schedule does for
// it before the screen is drawn: the cost must not depend on the size of the file.
#include <benchmark/benchmark.h>

#include "platform/core/Paths.h"
#include "text/EasyEditSource.h"
#include "text/EasyParser.h"

namespace {

constexpr int kLines = 100'000;
constexpr int kScreenLines = 60;

const char16_t* const kFunction[] = {
    u"/**",
    u" * Totals the order lines of one customer.",
    u" */",
    u"function orderTotal(array $rows, $customerId) {",
    u"    $sum = 0; // running total",
    u"    foreach ($rows as $row) {",
    u"        if ($row['customer'] != $customerId) { continue; }",
    u"        $sum += $row['price'] * $row['qty'] + 0x10 - 12.5;",
    u"        echo \"<tr><td>{$row['name']}</td><td>\" . number_format($sum, 2) . '</td></tr>';",
    u"    }",
    u"    return $sum; # done",
    u"}",
    u"",
};

struct TFixture {
  TEasyParser Parser;
  TEasyEditSource Source;

  TFixture() {
    Parser.LoadRulesFromFile(ProgramDir() + "SyntaxHighlighting.rules");
    WideString text = u"<?php\r\n";
    for (int i = 1; i < kLines;)
      for (const char16_t* line : kFunction) {
        text += line;
        text += u"\r\n";
        ++i;
      }
    Source.Lines().SetTextStr(text);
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
  const int line = kLines / 2 - (kLines / 2) % 13 + 9; // the echo line of a function
  for (auto _ : state) {
    TypeAndDraw(source, line, 20, u"x");
    DeleteAndDraw(source, line, 20, 1);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeystrokeInStringThenScreen)->Unit(benchmark::kMicrosecond)->Iterations(50'000);

// Opening a comment: every line on the screen below is coloured again, then closed the same way.
void BM_OpenCommentThenScreen(benchmark::State& state) {
  TEasyEditSource& source = Fixture().Source;
  const int line = kLines / 2 - (kLines / 2) % 13 + 5;
  for (auto _ : state) {
    TypeAndDraw(source, line, 4, u"/*");
    DeleteAndDraw(source, line, 4, 2);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_OpenCommentThenScreen)->Unit(benchmark::kMicrosecond)->Iterations(5'000);

} // namespace
