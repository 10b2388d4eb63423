// Heap room made in one step and advised for huge pages, through glibc's allocator limits.
#include "platform/core/HeapReserve.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#endif

namespace {

#if defined(__GLIBC__)
// Blocks as large as glibc lets come from the heap, so a load's large buffers land in the room too.
constexpr std::size_t kLargestHeapBlock = 32u << 20;
// Blocks that fill the heap's free top until the next one makes the heap grow; larger than most free holes in
// the heap, so that they come from the top.
constexpr std::size_t kGrowingBlock = kLargestHeapBlock - (1u << 20);
// A virtual reservation far beyond any document would only be address space, but is still accounted.
constexpr std::size_t kLargestReserve = 1u << 30;
constexpr int kDefaultTopPad = 128 * 1024;
// Where glibc's own sliding limit ends once a block of the largest heap size has been freed, as after any large
// load: setting a limit stops the sliding, so the reserve leaves it there.
constexpr std::size_t kTrimAfterwards = 2 * kLargestHeapBlock;

constexpr std::size_t kFaultStep = 2u << 20;

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
#endif

} // namespace

THeapReserve::THeapReserve([[maybe_unused]] std::size_t bytes) {
#if defined(__GLIBC__)
  if (bytes < MinimumBytes)
    return;
  bytes = std::min(bytes, kLargestReserve);
  // The room, freed, stays as the heap's free top instead of going straight back to the system.
  if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock)) == 0 ||
      mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<std::size_t>(2 * bytes, INT_MAX))) == 0)
    return;
  FMade = true;
  // The room starts where the heap's free top does.
  const std::uintptr_t brk = Address(sbrk(0));
  std::uintptr_t start = brk - std::min<std::uintptr_t>(mallinfo2().keepcost, brk);
  if (brk - start < bytes) {
    // The heap grows by the whole room at once when a block no longer fits in its free top: only the blocks'
    // first pages are written, so the rest can still be given huge pages when first touched.
    mallopt(M_TOP_PAD, static_cast<int>(bytes));
    std::array<void*, 4> blocks{};
    for (void*& block : blocks) {
      block = std::malloc(kGrowingBlock);
      if (block == nullptr || Address(sbrk(0)) != brk)
        break;
    }
    mallopt(M_TOP_PAD, kDefaultTopPad);
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
      std::free(*block);
  }
  const std::uintptr_t top = Address(sbrk(0));
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  start = (start + page - 1) / page * page;
  // A heap that could not grow in place has its blocks elsewhere: then there is no room to advise.
  if (start < top && top - start >= bytes &&
      madvise(reinterpret_cast<void*>(start), top - start, MADV_HUGEPAGE) == 0) {
    FRoom = start;
    FRoomSize = top - start;
  }
#endif
}

void THeapReserve::FaultInAhead() {
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
  if (FRoomSize == 0 || FFaulter.joinable())
    return;
  // Huge page by huge page, so that the reserve's end stops it soon. Without a thread the burst faults the
  // pages in itself, as it would anyway.
  try {
    FFaulter = std::thread([this] {
      for (std::size_t done = 0; done < FRoomSize && !FStop.load(std::memory_order_relaxed); done += kFaultStep)
        if (madvise(reinterpret_cast<void*>(FRoom + done), std::min(kFaultStep, FRoomSize - done),
                    MADV_POPULATE_WRITE) != 0)
          break;
    });
  } catch (const std::system_error&) {
  }
#endif
}

THeapReserve::~THeapReserve() {
  FStop = true;
  if (FFaulter.joinable())
    FFaulter.join();
#if defined(__GLIBC__)
  if (!FMade)
    return;
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kTrimAfterwards));
#endif
}
