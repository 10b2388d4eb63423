// Room on the heap, made in one step, for a burst of many small allocations such as a large document's lines.
// The room is advised to the system for huge pages, so its first touches fault once per 2 MB instead of once
// per 4 KB page; those faults were most of a large file's open, and they are dear under virtualisation.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

class THeapReserve {
public:
  // Below this a burst's page faults cost little, and the reserve is not made.
  static constexpr std::size_t MinimumBytes = 32u << 20;

  // Makes room for about `bytes` (at most 1 GB) on the process's main heap; without glibc it does nothing.
  // From then on blocks up to 32 MB come from the heap, as glibc would decide itself after a large load.
  explicit THeapReserve(std::size_t bytes);
  // Stops the fault-in; the room not used goes back to the system with the heap's next large release.
  ~THeapReserve();
  THeapReserve(const THeapReserve&) = delete;
  THeapReserve& operator=(const THeapReserve&) = delete;

  bool Made() const { return FMade; }
  // Faults the room's pages in on a thread of its own while the caller goes on (building a window, say), so
  // that the burst finds them ready. Contents are not touched, so the heap may be in use meanwhile.
  void FaultInAhead();

private:
  bool FMade = false;
  std::uintptr_t FRoom = 0;
  std::size_t FRoomSize = 0;
  std::atomic<bool> FStop{false};
  std::thread FFaulter;
};
