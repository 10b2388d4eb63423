/*
 * Checks that MulDiv scales number by numerator over denominator with rounding half away from
 * zero, and gives -1 for a zero divisor or a result too large for int.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/MulDiv.h"

TEST(MulDiv, ScalesWithRoundingHalfAwayFromZero) {
  struct Case { const char* picture; int number, numerator, denominator, expected; };
  // 10 × 96 / 72 is 13.33 and gives 13, and 5 × 3 / -2 is -7.5 and rounds away to -8. In the
  // 100000 case the product is 10^10, which does not fit 32 bits, yet the result still comes out
  // as 100000.
  const Case cases[] = {
      {"10pt at 96 dpi", 10, 96, 72, 13},
      {"9pt at 96 dpi", 9, 96, 72, 12},
      {"half rounds up", 1, 1, 2, 1},
      {"negative half rounds down", -1, 1, 2, -1},
      {"negative divisor", 5, 3, -2, -8},
      {"below half", 1, 1, 3, 0},
      {"product beyond 32 bits", 100000, 100000, 100000, 100000},
      {"two thirds of 16", 16, 2, 3, 11},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected) << c.picture;
}

TEST(MulDiv, ZeroDivisorAndOverflowGiveMinusOne) {
  EXPECT_EQ(MulDiv(5, 7, 0), -1);
  EXPECT_EQ(MulDiv(std::numeric_limits<int>::max(), 4, 1), -1);
}
