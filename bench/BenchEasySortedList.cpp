// Sorted-list insert and find at a million items, to catch a quadratic path in the engine's base list.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "text/base/EasySortedList.h"

namespace {

constexpr int kItems = 1'000'000;

// Items arrive in order, as wrap rows and hidden lines do.
void BM_SortedListAddAscending(benchmark::State& state) {
  for (auto _ : state) {
    TEasySortedList<std::intptr_t> list;
    for (int i = 0; i < kItems; ++i)
      list.Add(i);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_SortedListAddAscending)->Unit(benchmark::kMillisecond);

void BM_SortedListFindRandom(benchmark::State& state) {
  TEasySortedList<std::intptr_t> list;
  for (int i = 0; i < kItems; ++i)
    list.Add(2 * i);
  std::mt19937 random(42);
  std::vector<std::intptr_t> keys(kItems);
  for (auto& key : keys)
    key = static_cast<std::intptr_t>(random() % (2 * kItems));
  for (auto _ : state) {
    int hits = 0;
    int index = 0;
    for (std::intptr_t key : keys)
      hits += list.Find(key, index);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_SortedListFindRandom)->Unit(benchmark::kMillisecond);

// One insert and one delete in the middle of a full list: the cost of an edit in a large document.
void BM_SortedListInsertDeleteMiddle(benchmark::State& state) {
  TEasySortedList<std::intptr_t> list;
  list.SetDuplicates(dupAccept);
  for (int i = 0; i < kItems; ++i)
    list.Add(i);
  for (auto _ : state) {
    const int index = list.Add(kItems / 2);
    list.Delete(index);
  }
}
BENCHMARK(BM_SortedListInsertDeleteMiddle)->Unit(benchmark::kMicrosecond);

} // namespace
