// The record of one line of a document: its text, the colouring the parser left on it, and the block and
// read-only marks the editor keeps per line; and the pool the line store takes records from.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/WideString.h"

// The style number of a character that has none.
inline constexpr std::uint16_t EasyNoStyle = 0xFFFF;

// Bits of TEasyStringItem::Flags.
enum TEasyLineFlag : std::uint8_t {
  lfParsed = 1,
  lfInBlock = 4,       // belongs to the body of the block above
  lfExpandedHead = 8,  // heads a block whose body is shown
  lfCollapsedHead = 16 // heads a block whose body is hidden
};

// One 16-bit style number per character. Empty until the line is first coloured, so plain lines carry
// only a null pointer.
class TEasyStyleBuffer {
public:
  TEasyStyleBuffer() = default;
  TEasyStyleBuffer(TEasyStyleBuffer&&) noexcept = default;
  TEasyStyleBuffer& operator=(TEasyStyleBuffer&&) noexcept = default;

  int Length() const { return static_cast<int>(FLength); }
  std::span<std::uint16_t> View() { return {FData.get(), FLength}; }
  std::span<const std::uint16_t> View() const { return {FData.get(), FLength}; }

  // Keeps the first min(old, new) numbers; new cells have no style.
  void Resize(int length);

private:
  std::unique_ptr<std::uint16_t[]> FData;
  std::uint32_t FLength = 0;
};

struct TEasyStringItem {
  WideString Text;
  TEasyStyleBuffer Styles;
  std::int32_t EndState = 0;   // parser state after the line
  std::int32_t StartState = 0; // state the line was last parsed with
  void* Object = nullptr;      // the caller's; never freed by the store
  std::unique_ptr<WideString> CollapsedText; // rare, so kept out of line
  std::uint8_t Flags = 0;                    // TEasyLineFlag bits
  std::uint8_t Hidden = 0;                   // 1 while a collapsed head hides the line
  std::uint8_t Level = 0;                    // block nesting level
  std::uint8_t ReadOnly = 0;                 // nonzero: the edit source leaves the line alone
};

// Hands out records from blocks, so a million lines cost a few hundred allocations besides their texts.
// Freed records are reused first. Release drops the blocks; every record must have been freed by then.
class TEasyStringItemPool {
public:
  TEasyStringItemPool() = default;
  TEasyStringItemPool(const TEasyStringItemPool&) = delete;
  TEasyStringItemPool& operator=(const TEasyStringItemPool&) = delete;
  ~TEasyStringItemPool() { Release(); }

  TEasyStringItem* New(WideString text);
  void Free(TEasyStringItem* item);
  void Release();

private:
  union TSlot {
    TSlot() {}
    ~TSlot() {}
    TSlot* Next;
    TEasyStringItem Item;
  };

  std::vector<std::unique_ptr<TSlot[]>> FBlocks;
  TSlot* FFree = nullptr;
  int FUsedInLast = 0;
  int FLastSize = 0;
};
