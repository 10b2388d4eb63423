// The record pool of the line store.
#include "text/lines/EasyStringItem.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// Blocks start small for short documents and stop growing where a block is a few hundred kilobytes.
constexpr int kFirstBlockSize = 16;
constexpr int kLargestBlockSize = 4096;

// A document's memory is mostly its records and its texts.
static_assert(sizeof(TEasyStringItem) <= 24);

} // namespace

TEasyStringItem* TEasyStringItemPool::New() {
  TSlot* slot = FFree;
  if (slot != nullptr) {
    FFree = slot->Next;
  } else {
    if (FBlocks.empty() || FUsedInLast == FLastSize) {
      FLastSize = FBlocks.empty() ? kFirstBlockSize : std::min(FLastSize * 2, kLargestBlockSize);
      FBlocks.push_back(std::make_unique<TSlot[]>(static_cast<std::size_t>(FLastSize)));
      FUsedInLast = 0;
    }
    slot = &FBlocks.back()[static_cast<std::size_t>(FUsedInLast++)];
  }
  return new (&slot->Item) TEasyStringItem();
}

void TEasyStringItemPool::Free(TEasyStringItem* item) {
  item->~TEasyStringItem();
  // The record is the union's member, so its address is the slot's.
  TSlot* slot = reinterpret_cast<TSlot*>(item);
  slot->Next = FFree;
  FFree = slot;
}

void TEasyStringItemPool::Release() {
  FBlocks.clear();
  FFree = nullptr;
  FUsedInLast = 0;
  FLastSize = 0;
}
