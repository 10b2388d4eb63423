// The record of one line of a document: its text, the parser states the colouring pass left on it, and the
// block and read-only marks the editor keeps per line; and the pool the line store takes records from.
#pragma once

#include <cstdint>
#include <memory>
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
  lfHasExtra = 32,       // the store keeps an object or collapsed text for the line in its side table
  lfHidden = 64,         // a collapsed head hides the line
  lfReadOnly = 128       // the edit source leaves the line alone
};

// The line's style numbers are not kept here: the store makes them when they are read (TEasyStyleCache).
// 24 bytes on a 64-bit system.
struct TEasyStringItem {
  // The store's arena holds the text; the state fills the handle's tail.
  [[no_unique_address]] TEasyLineText Text;
  std::int32_t EndState = 0;   // parser state after the line
  std::int32_t StartState = 0; // state the line was last parsed with
  std::uint8_t Flags = 0;      // TEasyLineFlag bits
  std::uint8_t Level = 0;      // block nesting level
  std::uint16_t StyleSlot = 0; // the style cache's entry of the line, 0 for none
};

// Fields few lines use, kept beside the records (lfHasExtra) so that every record stays small.
struct TEasyStringExtra {
  void* Object = nullptr; // the caller's; never freed by the store
  WideString CollapsedText;
};

// Hands out records from blocks, so a million lines cost a few hundred allocations besides their texts.
// Freed records are reused first. Release drops the blocks; every record must have been freed by then.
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
