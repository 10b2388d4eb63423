#include <gtest/gtest.h>

// The reserve works through glibc's heap, which a sanitizer's allocator replaces.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define AZAROD_GLIBC_HEAP 1
#endif

#if defined(AZAROD_GLIBC_HEAP)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#endif

#include "platform/core/HeapReserve.h"

namespace {

#if defined(AZAROD_GLIBC_HEAP)

constexpr std::size_t kMegabyte = 1u << 20;

std::size_t FreeHeapTop() { return mallinfo2().keepcost; }

// The smaps block of the mapping that holds the address.
std::string MappingOf(std::uintptr_t address) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  std::string block;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(' ') != std::string::npos) {
      if (inside)
        break;
      inside = from <= address && address < to;
    }
    if (inside)
      block += line + "\n";
  }
  return block;
}

// The resident kilobytes of an smaps block.
std::size_t ResidentKb(const std::string& mapping) {
  std::smatch match;
  return std::regex_search(mapping, match, std::regex("\\nRss:\\s+(\\d+) kB")) ? std::stoul(match[1]) : 0;
}

bool PopulatingSupported() {
  void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  const bool supported = madvise(page, 4096, MADV_POPULATE_WRITE) == 0;
  munmap(page, 4096);
  return supported;
}

bool HugePagesOff() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string text;
  std::getline(setting, text);
  return text.empty() || text.find("[never]") != std::string::npos;
}

TEST(HeapReserve, BelowTheMinimumNothingIsReserved) {
  const THeapReserve reserve(THeapReserve::MinimumBytes - 1);
  EXPECT_FALSE(reserve.Made());
}

// A load's many small blocks come out of the room: the heap does not grow while they are made.
TEST(HeapReserve, SmallBlocksComeFromTheRoom) {
  const std::size_t room = 64 * kMegabyte;
  const THeapReserve reserve(room);
  ASSERT_TRUE(reserve.Made());
  EXPECT_GE(FreeHeapTop(), room);
  const std::size_t heap = mallinfo2().arena;
  std::vector<std::unique_ptr<char[]>> lines;
  lines.reserve(room / 2 / 64);
  for (std::size_t made = 0; made < room / 2; made += 64)
    lines.push_back(std::make_unique<char[]>(40));
  EXPECT_EQ(mallinfo2().arena, heap);
}

// A free top left by an earlier load holds part of the room: the heap still grows to hold all of it.
TEST(HeapReserve, RoomIsWholeWhenTheFreeTopHoldsPartOfIt) {
  {
    const THeapReserve earlier(64 * kMegabyte);
    ASSERT_GE(FreeHeapTop(), 64 * kMegabyte);
  }
  const THeapReserve reserve(128 * kMegabyte);
  ASSERT_TRUE(reserve.Made());
  EXPECT_GE(FreeHeapTop(), 128 * kMegabyte);
}

// The room was made with the heap's trimming held back; once the reserve ends, releasing a large block gives
// the unused top back to the system again.
TEST(HeapReserve, UnusedRoomGoesBackAfterTheReserveEnds) {
  {
    const THeapReserve reserve(128 * kMegabyte);
    ASSERT_TRUE(reserve.Made());
    ASSERT_GE(FreeHeapTop(), 128 * kMegabyte);
  }
  void* volatile block = std::malloc(kMegabyte);
  std::free(block);
  EXPECT_LT(FreeHeapTop(), 64 * kMegabyte);
}

TEST(HeapReserve, RoomIsAdvisedForHugePages) {
  if (HugePagesOff())
    GTEST_SKIP() << "transparent huge pages are off";
  const THeapReserve reserve(64 * kMegabyte);
  ASSERT_TRUE(reserve.Made());
  const std::string mapping = MappingOf(reinterpret_cast<std::uintptr_t>(sbrk(0)) - 1);
  EXPECT_TRUE(std::regex_search(mapping, std::regex("THPeligible:\\s+1"))) << mapping;
}

// The room's pages are faulted in beside the caller, so the burst that follows finds them resident.
TEST(HeapReserve, FaultInAheadMakesTheRoomResident) {
  if (!PopulatingSupported())
    GTEST_SKIP() << "the system cannot fault pages in ahead";
  const std::size_t room = 64 * kMegabyte;
  THeapReserve reserve(room);
  ASSERT_TRUE(reserve.Made());
  reserve.FaultInAhead();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::size_t resident = 0;
  while ((resident = ResidentKb(MappingOf(reinterpret_cast<std::uintptr_t>(sbrk(0)) - 1))) * 1024 < room &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(resident * 1024, room);
}

#endif

} // namespace

