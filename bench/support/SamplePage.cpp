// The page the text benchmarks repeat into large documents.
#include "bench/support/SamplePage.h"

#include "text/lines/EasyStrings.h"

namespace {

constexpr std::u16string_view kPage[] = {
    u"<!DOCTYPE html>",
    u"<html lang=\"de\">",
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
    u"require_once 'lib/database.php';",
    u"",
    u"/**",
    u" * Totals the order lines of one customer.",
    u" */",
    u"function calculate_total(array $rows, $customerId, $tax = 0.19) {",
    u"    $sum = 0; // running total",
    u"    foreach ($rows as $row) {",
    u"        if ($row['customer'] != $customerId) { continue; }",
    u"        echo '<tr><td>' . htmlspecialchars($row['name']) . '</td><td>' . $row['price'] . \"</td></tr>\\n\";",
    u"        $sum += $row['price'] * $row['qty'] + 0x10 - 12.5;",
    u"        if ($row['qty'] > 100 && !isset($warned)) { $warned = true; # big order",
    u"        }",
    u"    }",
    u"    return $sum * (1 + $tax);",
    u"}",
    u"",
    u"/**",
    u" * Bestellungen eines Kunden: Prüfung der Eingabe, größer, kleiner, gleich; café, crème, déjà vu.",
    u" */",
    u"class OrderList extends Model implements Countable",
    u"{",
    u"    private $rows = array();",
    u"    protected $limit = 0x40;",
    u"",
    u"    public function load(PDO $db, $customerId)",
    u"    {",
    u"        // newest first",
    u"        $stmt = $db->prepare('SELECT id, name, price FROM orders WHERE customer = ? ORDER BY id DESC');",
    u"        $stmt->execute([$customerId]);",
    u"        foreach ($stmt->fetchAll() as $row) {",
    u"            $this->rows[] = $row; # keep it",
    u"            $this->total += $row['price'] * 1.19;",
    u"        }",
    u"        return count($this->rows) > 0 ? $this->total : 0;",
    u"    }",
    u"",
    u"    public function count(): int { return count($this->rows); }",
    u"}",
    u"?>",
    u"<p class=\"total\">Summe: <?php echo number_format(calculate_total($rows, $customerId), 2); ?> €</p>",
    u"<p class=\"note\">Alles in Ordnung — Größe, Maße, Übersicht</p>",
    u"",
    u"</body>",
    u"</html>",
};

constexpr int kPageLines = static_cast<int>(std::size(kPage));
// These asserts tie the foreach, echo and column constants to the page's text. If the page is
// edited so those lines move, the build fails.
static_assert(kPage[kSampleForeachLine].starts_with(u"    foreach"));
static_assert(kPage[kSampleEchoLine].substr(0, kSampleEchoStringColumn).ends_with(u"echo '<t"));

const std::vector<WideString>& WidePage() {
  static const std::vector<WideString> page(std::begin(kPage), std::end(kPage));
  return page;
}

// Each page line is converted to UTF-8 once. The byte counts then include multi-byte characters
// such as ü, é and €.
const std::vector<std::string>& Utf8Page() {
  static const std::vector<std::string> page = [] {
    std::vector<std::string> result;
    for (const WideString& line : WidePage())
      result.push_back(WideToUtf8(line));
    return result;
  }();
  return page;
}

} // namespace

std::span<const WideString> SamplePage() { return WidePage(); }

// Gives the first document line at or after line that falls on page line pageLine. C++ % can go
// negative, so the sum adds kPageLines and takes % again. With page length P, line = P+3 and
// pageLine = 1: (1-3) % P = -2, then (-2+P) % P = P-2, giving 2P+1. If line already falls on
// pageLine, line itself is returned.
int SampleDocumentLine(int line, int pageLine) {
  return line + ((pageLine - line % kPageLines) % kPageLines + kPageLines) % kPageLines;
}

// Adds whole pages until the byte total reaches utf8Bytes, counting one byte per line for LF. The
// total can pass the target by up to one page, and a target of 0 gives no lines.
TSampleLines SampleLines(std::size_t utf8Bytes) {
  TSampleLines sample;
  while (sample.Utf8Bytes < static_cast<std::int64_t>(utf8Bytes))
    for (int i = 0; i < kPageLines; ++i) {
      sample.Lines.emplace_back(kPage[i]);
      sample.Utf8Bytes += static_cast<std::int64_t>(Utf8Page()[static_cast<std::size_t>(i)].size()) + 1;
    }
  return sample;
}

// Stops only once the length reaches chars, counted in UTF-16 units. The text ends with a break
// and can exceed chars by one line and its break, and the reserve leaves 256 units of slack for
// that.
WideString SampleText(std::size_t chars, std::u16string_view lineBreak) {
  WideString text;
  text.reserve(chars + 256);
  for (std::size_t i = 0; text.size() < chars; ++i)
    text.append(kPage[i % std::size(kPage)]).append(lineBreak);
  return text;
}

// The same as SampleText, but in UTF-8 bytes from the converted page.
std::string SampleUtf8(std::size_t bytes, std::string_view lineBreak) {
  std::string text;
  text.reserve(bytes + 256);
  for (std::size_t i = 0; text.size() < bytes; ++i)
    text.append(Utf8Page()[i % std::size(kPage)]).append(lineBreak);
  return text;
}

// The adds are bracketed by BeginUpdate and EndUpdate. Lines repeat the page from its first line,
// and a count of 0 or less adds nothing.
void FillSampleLines(TEasyStrings& lines, int count) {
  lines.BeginUpdate();
  for (int i = 0; i < count; ++i)
    lines.Add(WideString(kPage[i % kPageLines]));
  lines.EndUpdate();
}
