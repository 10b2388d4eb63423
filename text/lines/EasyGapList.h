// An indexed array with a movable gap: inserting or deleting next to the last edit moves nothing, so typing
// line breaks in the middle of a million-line document costs the same as at its end.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

#include "text/base/EasyRecordList.h"

// Item is moved as bytes (pointers, numbers). Indexes are not checked; the owner checks them.
// Layout: items [0, gap) | free slots | items [gap, count) stored at the top of the block.
template <class Item>
class TEasyGapList {
  static_assert(std::is_trivially_copyable_v<Item>, "items are moved as bytes");

public:
  TEasyGapList() = default;
  TEasyGapList(const TEasyGapList&) = delete;
  TEasyGapList& operator=(const TEasyGapList&) = delete;

  int Count() const { return FCount; }
  int Capacity() const { return FCapacity; }

  Item& operator[](int index) { return FData[Physical(index)]; }
  const Item& operator[](int index) const { return FData[Physical(index)]; }

  // Grows by the engine's step rule when full.
  void Insert(int index, Item item) {
    if (FCount == FCapacity)
      SetCapacity(EasyGrowCapacity(FCapacity));
    MoveGap(index);
    FData[FGap++] = item;
    ++FCount;
  }

  void Delete(int index) {
    MoveGap(index);
    --FCount; // the slot after the gap joins it
  }

  // Reallocates to capacity slots, never fewer than Count; the gap ends up at the end.
  void SetCapacity(int capacity) {
    capacity = std::max(capacity, FCount);
    if (capacity == FCapacity)
      return;
    std::unique_ptr<Item[]> data;
    if (capacity > 0) {
      data.reset(new Item[static_cast<std::size_t>(capacity)]);
      CopyOut(data.get());
    }
    FData = std::move(data);
    FCapacity = capacity;
    FGap = FCount;
  }

  // Drops every item and the block.
  void Clear() {
    FData.reset();
    FCapacity = FCount = FGap = 0;
  }

private:
  int GapLength() const { return FCapacity - FCount; }
  int Physical(int index) const { return index < FGap ? index : index + GapLength(); }

  void MoveGap(int index) {
    const int length = GapLength();
    if (index < FGap)
      std::memmove(&FData[index + length], &FData[index], static_cast<std::size_t>(FGap - index) * sizeof(Item));
    else if (index > FGap)
      std::memmove(&FData[FGap], &FData[FGap + length], static_cast<std::size_t>(index - FGap) * sizeof(Item));
    FGap = index;
  }

  void CopyOut(Item* target) const {
    if (FCount == 0)
      return;
    std::memcpy(target, FData.get(), static_cast<std::size_t>(FGap) * sizeof(Item));
    std::memcpy(target + FGap, FData.get() + FGap + GapLength(), static_cast<std::size_t>(FCount - FGap) * sizeof(Item));
  }

  std::unique_ptr<Item[]> FData;
  int FCapacity = 0;
  int FCount = 0;
  int FGap = 0; // index of the first free slot: the items before it are stored in place
};
