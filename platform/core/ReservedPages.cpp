// Anonymous private mappings, reserved without swap so that only written pages count.
#include "platform/core/ReservedPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <utility>

namespace {

// The page size is queried once and cached.
std::size_t PageSize() {
  static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

} // namespace

TReservedPages::TReservedPages(std::size_t bytes) {
  if (bytes == 0)
    return;
  // MAP_NORESERVE asks for no swap to be set aside, so only pages actually written take memory. On
  // failure the object stays empty with size 0.
  void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (pages == MAP_FAILED)
    return;
  FData = static_cast<char*>(pages);
  FSize = bytes;
}

TReservedPages::~TReservedPages() {
  if (FData)
    munmap(FData, FSize);
}

TReservedPages::TReservedPages(TReservedPages&& other) noexcept
    : FData(std::exchange(other.FData, nullptr)), FSize(std::exchange(other.FSize, 0)),
      FReleased(std::exchange(other.FReleased, 0)) {}

TReservedPages& TReservedPages::operator=(TReservedPages&& other) noexcept {
  if (this != &other) {
    // The current mapping is unmapped before the other's is taken over.
    if (FData)
      munmap(FData, FSize);
    FData = std::exchange(other.FData, nullptr);
    FSize = std::exchange(other.FSize, 0);
    FReleased = std::exchange(other.FReleased, 0);
  }
  return *this;
}

void TReservedPages::ReleaseBefore(std::size_t offset) {
  // The end is rounded down to a whole page unless offset reaches the end, in which case the whole
  // mapping goes. With 4096-byte pages, offset 10000 gives 8192.
  const std::size_t end = offset >= FSize ? FSize : offset / PageSize() * PageSize();
  // FReleased only grows, so each page is handed back at most once.
  if (FData && end > FReleased) {
    // mmap returns a page-aligned start and FReleased is a page multiple, so the range begins on a
    // page boundary as madvise needs.
    madvise(FData + FReleased, end - FReleased, MADV_DONTNEED);
    FReleased = end;
  }
}
