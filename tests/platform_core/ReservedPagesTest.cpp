#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/core/ReservedPages.h"

namespace {

// Only whole pages before the offset go: the page the offset falls in keeps its bytes, and a release never
// reaches back over pages it gave already or beyond the end.
TEST(ReservedPages, ReleasesOnlyWholePagesBeforeTheOffset) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  TReservedPages pages(3 * page + 100);
  ASSERT_NE(pages.Data(), nullptr);
  std::fill(pages.Data(), pages.Data() + pages.Size(), 'x');

  pages.ReleaseBefore(page + 10);
  EXPECT_EQ(std::count(pages.Data(), pages.Data() + page, '\0'), static_cast<std::ptrdiff_t>(page));
  EXPECT_EQ(std::count(pages.Data() + page, pages.Data() + pages.Size(), 'x'),
            static_cast<std::ptrdiff_t>(pages.Size() - page));

  pages.Data()[0] = 'y'; // touched again after its release: it stays, as it is before the mark
  pages.ReleaseBefore(page);
  EXPECT_EQ(pages.Data()[0], 'y');

  TReservedPages moved = std::move(pages);
  EXPECT_EQ(pages.Data(), nullptr);
  moved.ReleaseBefore(moved.Size() + 1);
  EXPECT_EQ(std::count(moved.Data() + page, moved.Data() + moved.Size(), '\0'),
            static_cast<std::ptrdiff_t>(moved.Size() - page));
}

} // namespace
