// Scaling by a fraction with a 64-bit intermediate, as the editor's layout arithmetic expects.
#pragma once

#include <cstdint>
#include <limits>

// Number * Numerator / Denominator, rounded half away from zero. Returns -1 when Denominator is 0 or the
// result does not fit in an int, so that callers that divide by a measured size never trap.
constexpr int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0)
    return -1;
  const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  const std::uint64_t magnitude = product < 0 ? -static_cast<std::uint64_t>(product)
                                              : static_cast<std::uint64_t>(product);
  const std::uint64_t divisor = denominator < 0 ? -static_cast<std::uint64_t>(static_cast<std::int64_t>(denominator))
                                                : static_cast<std::uint64_t>(denominator);
  const std::uint64_t quotient = (magnitude + divisor / 2) / divisor;
  if (quotient > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
    return -1;
  return negative ? -static_cast<int>(quotient) : static_cast<int>(quotient);
}
