// libFuzzer target: the mask compiler and matcher. The input is a mask, a NUL, then the text to search.
#include "text/search/EasyRegExpr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t split = 0;
  while (split < size && data[split] != 0)
    ++split;
  const WideString mask(data, data + split);
  const WideString text(data + std::min(split + 1, size), data + size);
  for (bool caseSensitive : {false, true}) {
    try {
      TEasyRegExpr expr(mask, caseSensitive);
      for (bool forward : {true, false}) {
        int pos = forward ? 1 : static_cast<int>(text.size()) + 1;
        int len = 0;
        // An anchor found in an empty text is at 0, "$" is found after the last character.
        const int n = static_cast<int>(text.size());
        if (expr.Search(text, pos, len, forward) &&
            (pos < 0 || pos > n + 1 || len < 0 || (pos == 0 ? len != 0 : pos - 1 + len > n)))
          std::abort();
      }
      for (size_t index = 0; index < text.size() && index < 64; ++index) {
        int len = 0;
        if (expr.MatchAt(text, static_cast<int>(index), index == 0, len) && index + len > text.size())
          std::abort();
      }
    } catch (const EEasyMaskError&) {
    }
  }
  return 0;
}
