// Looking for one UTF-16 unit in a text, eight units at a time where the processor allows.
#include "text/search/EasyUnitFind.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::size_t FindUnit(std::u16string_view text, char16_t unit) {
  const char16_t* const data = text.data();
  const std::size_t size = text.size();
#if defined(__SSE2__)
  if (size >= 8) {
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(unit));
    // Two mask bits per unit.
    const auto hits = [&](std::size_t at) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, wanted)));
    };
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8)
      if (const unsigned mask = hits(i); mask != 0)
        return i + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
    if (i == size)
      return std::u16string_view::npos;
    // The last eight units: those already looked at hold no match.
    const std::size_t at = size - 8;
    const unsigned mask = hits(at);
    return mask != 0 ? at + static_cast<std::size_t>(__builtin_ctz(mask)) / 2 : std::u16string_view::npos;
  }
#endif
  for (std::size_t i = 0; i < size; ++i)
    if (data[i] == unit)
      return i;
  return std::u16string_view::npos;
}
