// Random masks and texts: a mask compiles or raises the mask error, and matching stays inside the text.
// This file also builds alone under AddressSanitizer (test_text_masks_asan).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string_view>

#include "text/search/EasyRegExpr.h"

namespace {

// A text in a heap block of exactly its size, with no terminating 0 after it, so that a read past the
// end is caught by the sanitizer.
class TExactText {
public:
  TExactText(std::mt19937& random, int length) : FData(new char16_t[static_cast<std::size_t>(length)]), FLength(length) {
    static constexpr char16_t Chars[] = u"ab x#1-\\{}*\u0141\u00FF\u0000";
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(Chars)) - 2);
    for (int i = 0; i < length; ++i)
      FData[i] = Chars[pick(random)];
  }
  std::u16string_view View() const { return {FData.get(), static_cast<std::size_t>(FLength)}; }

private:
  std::unique_ptr<char16_t[]> FData;
  int FLength;
};

WideString RandomMask(std::mt19937& random) {
  static constexpr char16_t Chars[] = u"ab.^$*+|\\![]{}#-019x\u0141";
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(Chars)) - 2);
  WideString mask;
  for (int n = std::uniform_int_distribution<int>(0, 10)(random); n > 0; --n)
    mask += Chars[pick(random)];
  return mask;
}

} // namespace

TEST(EasyRegExprFuzz, RandomMasksCompileOrRaiseAndMatchWithinTheText) {
  std::mt19937 random(7);
  int compiled = 0;
  for (int round = 0; round < 20000; ++round) {
    const WideString mask = RandomMask(random);
    std::unique_ptr<TEasyRegExpr> expr;
    try {
      expr = std::make_unique<TEasyRegExpr>(mask, round % 2 == 0);
    } catch (const EEasyMaskError& error) {
      ASSERT_NE(std::string_view(error.what()).find(" is invalid mask at ("), std::string_view::npos);
      continue;
    }
    ++compiled;
    for (int t = 0; t < 3; ++t) {
      const TExactText text(random, std::uniform_int_distribution<int>(0, 8)(random));
      const std::u16string_view view = text.View();
      const int n = static_cast<int>(view.size());
      for (int index = 0; index <= n; ++index) {
        int len = 0;
        if (expr->MatchAt(view, index, index == 0, len)) {
          ASSERT_GE(len, 1) << WideToUtf8(mask);
          ASSERT_LE(len, std::max(1, n - index)) << WideToUtf8(mask);
        }
      }
      for (int start = -1; start <= n + 1; ++start)
        for (const bool forward : {true, false}) {
          int pos = start, len = -1;
          if (expr->Search(view, pos, len, forward)) {
            ASSERT_GE(pos, 0) << WideToUtf8(mask);
            ASSERT_LE(pos, n + 1) << WideToUtf8(mask);
            ASSERT_GE(len, 0) << WideToUtf8(mask);
            ASSERT_LE(pos + len, n + 1) << WideToUtf8(mask);
          } else {
            ASSERT_EQ(pos, 0);
            ASSERT_EQ(len, 0);
          }
        }
    }
  }
  EXPECT_GT(compiled, 3000);
}
