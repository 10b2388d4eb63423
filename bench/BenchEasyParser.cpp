// Colouring with the program's PHP-in-HTML scheme: a 10 MB mixed PHP/HTML document line by line from the
// start state, as opening a large file does, and one line again, as a keystroke does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Paths.h"
#include "text/EasyParser.h"

namespace {

// One page of a typical template: markup, a script block, PHP with strings, comments and numbers.
const char16_t* const kPage[] = {
    u"<!DOCTYPE html>",
    u"<html lang=\"en\">",
    u"<head>",
    u"  <meta charset=\"utf-8\" name='viewport' content=\"width=device-width, initial-scale=1\">",
    u"  <title><?= htmlspecialchars($title, ENT_QUOTES) ?></title>",
    u"  <!-- page styles live in the theme folder -->",
    u"  <script type=\"text/javascript\">",
    u"    var total = 0, rate = 1.25;",
    u"    function add(x) { /* running sum */ total += x * rate; return this; }",
    u"    if (typeof window !== 'undefined') { document.title = \"Orders (\" + total + \")\"; } // done",
    u"  </script>",
    u"</head>",
    u"<body bgcolor=#FFFFFF width=100>",
    u"<?php",
    u"/**",
    u" * Lists the orders of the current customer, newest first.",
    u" */",
    u"include_once 'lib/database.php';",
    u"$rows = $db->query(\"SELECT id, name, price, qty FROM orders WHERE customer = $customerId\");",
    u"foreach ($rows as $row) {",
    u"    // one table row per order",
    u"    echo '<tr><td>' . htmlspecialchars($row['name']) . '</td><td>' . $row['price'] . \"</td></tr>\\n\";",
    u"    $sum += $row['price'] * $row['qty'] + 0x10 - 12.5;",
    u"    if ($row['qty'] > 100 && !isset($warned)) { $warned = true; # big order",
    u"    }",
    u"}",
    u"?>",
    u"<p class=\"total\">Total: <?php echo number_format($sum, 2); ?> EUR</p>",
    u"",
    u"</body>",
    u"</html>",
};

struct Document {
  std::vector<WideString> Lines;
  std::int64_t Bytes = 0;
};

const Document& LargeDocument() {
  static const Document document = [] {
    Document d;
    while (d.Bytes < 10'000'000)
      for (const char16_t* line : kPage) {
        d.Lines.emplace_back(line);
        d.Bytes += static_cast<std::int64_t>(WideToUtf8(line).size()) + 1;
      }
    return d;
  }();
  return document;
}

TEasyParser& PhpParser() {
  static TEasyParser parser;
  static const bool loaded = (parser.LoadRulesFromFile(ProgramDir() + "SyntaxHighlighting.rules"), true);
  (void)loaded;
  return parser;
}

void BM_ColourLargeDocument(benchmark::State& state) {
  const Document& document = LargeDocument();
  TEasyParser& parser = PhpParser();
  std::vector<std::uint16_t> styles(4096);
  for (auto _ : state) {
    int lineState = 0;
    for (std::size_t i = 0; i < document.Lines.size(); ++i)
      lineState = TokenizeLine(parser, static_cast<int>(i), lineState, document.Lines[i], styles);
    benchmark::DoNotOptimize(lineState);
  }
  state.SetBytesProcessed(state.iterations() * document.Bytes);
  state.counters["lines"] = static_cast<double>(document.Lines.size());
}
BENCHMARK(BM_ColourLargeDocument)->Unit(benchmark::kMillisecond);

void BM_ColourOneLine(benchmark::State& state) {
  TEasyParser& parser = PhpParser();
  const WideString line = kPage[21];
  std::vector<std::uint16_t> styles(line.size());
  const int phpState = parser.IndexOfState(u"shtmlPHP");
  for (auto _ : state)
    benchmark::DoNotOptimize(TokenizeLine(parser, 21, phpState, line, styles));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_ColourOneLine);

} // namespace
