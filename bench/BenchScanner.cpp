// The code explorer's scan: a 10 MB PHP file tokenized with the explorer's settings, as each refresh does.
#include <benchmark/benchmark.h>

#include <string>

#include "shell/Scanner.h"

namespace {

const char* const kClass = R"(<?php
/**
 * Orders of one customer.
 */
require_once 'lib/database.php';

class OrderList extends Model implements Countable
{
    private $rows = array();
    protected $limit = 0x40;

    public function load(PDO $db, $customerId)
    {
        // newest first
        $stmt = $db->prepare('SELECT id, name, price FROM orders WHERE customer = ? ORDER BY id DESC');
        $stmt->execute([$customerId]);
        foreach ($stmt->fetchAll() as $row) {
            $this->rows[] = $row; # keep it
            $total += $row['price'] * 1.19;
        }
        return count($this->rows) > 0 ? $total : 0;
    }
}
?>
<p>Orders: <?php echo count($list); ?></p>
)";

void BM_ScanLargePhpFile(benchmark::State& state) {
  std::string text;
  while (text.size() < 10u * 1024 * 1024)
    text += kClass;
  TScanner scanner;
  SetupPhpScanner(scanner);
  for (auto _ : state) {
    scanner.Scan(text);
    benchmark::DoNotOptimize(scanner.TokenCount());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
  state.counters["tokens"] = scanner.TokenCount();
}
BENCHMARK(BM_ScanLargePhpFile)->Unit(benchmark::kMillisecond);

} // namespace
