// Memory in pages of its own, outside the allocator: pages never written cost nothing, pages can be given
// back to the system while the rest stays where it is, and all of it goes back when the object goes.
#pragma once

#include <cstddef>

class TReservedPages {
public:
  TReservedPages() = default;
  // Reserves at least bytes; Data() is null when the system refuses.
  explicit TReservedPages(std::size_t bytes);
  ~TReservedPages();
  TReservedPages(TReservedPages&& other) noexcept;
  TReservedPages& operator=(TReservedPages&& other) noexcept;
  TReservedPages(const TReservedPages&) = delete;
  TReservedPages& operator=(const TReservedPages&) = delete;

  char* Data() const { return FData; }
  std::size_t Size() const { return FSize; }
  // The whole pages before offset go back to the system, and read as zeros if touched again.
  void ReleaseBefore(std::size_t offset);

private:
  char* FData = nullptr;
  std::size_t FSize = 0;
  std::size_t FReleased = 0;
};
