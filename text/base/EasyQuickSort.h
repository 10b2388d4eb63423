// The quicksort shared by the sorted lists: middle item as pivot, exchanges from both ends, not stable.
#pragma once

namespace easy_detail {

// Sorts positions lo..hi through compareAt(i, j) -> int and swapAt(i, j), so it serves lists whose items
// cannot be copied. The pivot is followed by position when it is exchanged. Recursing into the smaller part
// keeps the stack depth logarithmic; the scan bounds keep a comparison that is not a consistent order from
// running off the range (the result is then merely unsorted).
template <class CompareAt, class SwapAt>
void QuickSort(int lo, int hi, CompareAt compareAt, SwapAt swapAt) {
  while (lo < hi) {
    int i = lo;
    int j = hi;
    int pivot = lo + (hi - lo) / 2;
    do {
      while (i < hi && compareAt(i, pivot) < 0)
        ++i;
      while (j > lo && compareAt(j, pivot) > 0)
        --j;
      if (i <= j) {
        if (i != j) {
          swapAt(i, j);
          if (pivot == i)
            pivot = j;
          else if (pivot == j)
            pivot = i;
        }
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - lo < hi - i) {
      if (lo < j)
        QuickSort(lo, j, compareAt, swapAt);
      lo = i;
    } else {
      if (i < hi)
        QuickSort(i, hi, compareAt, swapAt);
      hi = j;
    }
  }
}

} // namespace easy_detail
