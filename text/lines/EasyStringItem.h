// The record of one line of a document: its text, the colouring the parser left on it, and the block and
// read-only marks the editor keeps per line; and the pool the line store takes records from.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/WideString.h"
#include "text/lines/EasyTextArena.h"

// The style number of a character that has none.
inline constexpr std::uint16_t EasyNoStyle = 0xFFFF;

// Bits of TEasyStringItem::Flags.
enum TEasyLineFlag : std::uint8_t {
  lfParsed = 1,
  lfHoldsFilteredUnit = 2, // the text holds the unit that sends it through the store's read filter
  lfInBlock = 4,       // belongs to the body of the block above
  lfExpandedHead = 8,  // heads a block whose body is shown
  lfCollapsedHead = 16, // heads a block whose body is hidden
  lfHasExtra = 32        // the store keeps an object or collapsed text for the line in its side table
};

// One 16-bit style number per character. Empty until the line is first coloured, so plain lines carry
// only a null pointer. The line store's pool lends the cells of its lines; a buffer sized on its own keeps
// them on the heap.
class TEasyStyleBuffer {
public:
  TEasyStyleBuffer() = default;
  TEasyStyleBuffer(TEasyStyleBuffer&& other) noexcept { Swap(other); }
  TEasyStyleBuffer& operator=(TEasyStyleBuffer&& other) noexcept {
    Swap(other);
    return *this;
  }
  ~TEasyStyleBuffer() {
    if (!FPooled)
      delete[] FData;
  }

  int Length() const { return static_cast<int>(FLength); }
  std::span<std::uint16_t> View() { return {FData, FLength}; }
  std::span<const std::uint16_t> View() const { return {FData, FLength}; }

  // Keeps the first min(old, new) numbers; new cells have no style.
  void Resize(int length);

private:
  friend class TEasyStringItemPool;
  void Swap(TEasyStyleBuffer& other) noexcept {
    std::swap(FData, other.FData);
    std::swap(FLength, other.FLength);
    const std::uint32_t capacity = FCapacity;
    const std::uint32_t pooled = FPooled;
    FCapacity = other.FCapacity;
    FPooled = other.FPooled;
    other.FCapacity = capacity;
    other.FPooled = pooled;
  }

  std::uint16_t* FData = nullptr;
  std::uint32_t FLength = 0;
  std::uint32_t FCapacity : 31 = 0;
  std::uint32_t FPooled : 1 = 0; // the cells belong to a pool, which takes them back
};

struct TEasyStringItem {
  // The store's arena holds the text; the state fills the handle's tail.
  [[no_unique_address]] TEasyLineText Text;
  std::int32_t EndState = 0;   // parser state after the line
  TEasyStyleBuffer Styles;
  std::int32_t StartState = 0; // state the line was last parsed with
  std::uint8_t Flags = 0;      // TEasyLineFlag bits
  std::uint8_t Hidden = 0;     // 1 while a collapsed head hides the line
  std::uint8_t Level = 0;      // block nesting level
  std::uint8_t ReadOnly = 0;   // nonzero: the edit source leaves the line alone
};

// Fields few lines use, kept beside the records (lfHasExtra) so that every record stays small.
struct TEasyStringExtra {
  void* Object = nullptr; // the caller's; never freed by the store
  WideString CollapsedText;
};

// Hands out records from blocks, so a million lines cost a few hundred allocations besides their texts, and
// lends the records' style cells from blocks too, in sizes rounded up to a class. Freed records and cells
// are reused first. Release drops the blocks; every record must have been freed by then.
class TEasyStringItemPool {
public:
  TEasyStringItemPool() = default;
  TEasyStringItemPool(const TEasyStringItemPool&) = delete;
  TEasyStringItemPool& operator=(const TEasyStringItemPool&) = delete;
  ~TEasyStringItemPool() { Release(); }

  // A record with no text; the store's arena gives it one.
  TEasyStringItem* New();
  void Free(TEasyStringItem* item);
  void Release();
  // TEasyStyleBuffer::Resize with cells from the pool; growing within the cells' class moves nothing.
  // Without keep, the caller writes every cell next, so the cells are left as they come.
  void SizeStyles(TEasyStringItem& item, int length, bool keep = true);

private:
  union TSlot {
    TSlot() {}
    ~TSlot() {}
    TSlot* Next;
    TEasyStringItem Item;
  };

  // Cells come in classes of kStyleClassUnits; longer lines take theirs from the heap.
  // Classes of 4 units (8 bytes, enough to link a free run) waste 3 bytes a line on average.
  static constexpr std::uint32_t kStyleClassUnits = 4;
  static constexpr std::uint32_t kStyleClasses = 128;
  // Blocks start small for short documents; the first holds the longest class.
  static constexpr std::uint32_t kFirstStyleBlockUnits = 1024;
  static constexpr std::uint32_t kStyleBlockUnits = 32768;

  std::uint16_t* TakeStyleCells(std::uint32_t classIndex);
  void ReturnStyleCells(TEasyStyleBuffer& styles);

  std::vector<std::unique_ptr<TSlot[]>> FBlocks;
  TSlot* FFree = nullptr;
  int FUsedInLast = 0;
  int FLastSize = 0;
  std::vector<std::unique_ptr<std::uint16_t[]>> FStyleBlocks;
  std::uint32_t FStyleUsedInLast = 0;
  std::uint32_t FStyleLastSize = 0;
  // Free cells of each class, linked through their first bytes.
  std::array<std::uint16_t*, kStyleClasses + 1> FStyleFree{};
};
