// Style buffers and the record pool of the line store.
#include "text/lines/EasyStringItem.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

// Blocks start small for short documents and stop growing where a block is a few hundred kilobytes.
constexpr int kFirstBlockSize = 16;
constexpr int kLargestBlockSize = 4096;

// A document's memory is mostly its records, its texts and their style cells.
static_assert(sizeof(TEasyStringItem) <= 40);

} // namespace

void TEasyStyleBuffer::Resize(int length) {
  const auto newLength = static_cast<std::uint32_t>(std::max(length, 0));
  if (newLength == FLength)
    return;
  TEasyStyleBuffer resized;
  if (newLength > 0) {
    resized.FData = new std::uint16_t[newLength];
    resized.FLength = resized.FCapacity = newLength;
    const std::uint32_t kept = std::min(FLength, newLength);
    std::copy_n(FData, kept, resized.FData);
    std::fill(resized.FData + kept, resized.FData + newLength, EasyNoStyle);
  }
  Swap(resized);
}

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
  ReturnStyleCells(item->Styles);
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
  FStyleBlocks.clear();
  FStyleUsedInLast = FStyleLastSize = 0;
  FStyleFree.fill(nullptr);
}

void TEasyStringItemPool::SizeStyles(TEasyStringItem& item, int length, bool keep) {
  TEasyStyleBuffer& styles = item.Styles;
  const auto newLength = static_cast<std::uint32_t>(std::max(length, 0));
  if (newLength == styles.FLength)
    return;
  if (newLength <= styles.FCapacity && newLength > 0) {
    if (keep && newLength > styles.FLength)
      std::fill(styles.FData + styles.FLength, styles.FData + newLength, EasyNoStyle);
    styles.FLength = newLength;
    return;
  }
  TEasyStyleBuffer resized;
  if (newLength > 0) {
    const std::uint32_t classIndex = (newLength + kStyleClassUnits - 1) / kStyleClassUnits;
    if (classIndex <= kStyleClasses) {
      resized.FData = TakeStyleCells(classIndex);
      resized.FCapacity = classIndex * kStyleClassUnits;
      resized.FPooled = 1;
    } else {
      resized.FData = new std::uint16_t[newLength];
      resized.FCapacity = newLength;
    }
    resized.FLength = newLength;
    if (keep) {
      const std::uint32_t kept = std::min(styles.FLength, newLength);
      std::copy_n(styles.FData, kept, resized.FData);
      std::fill(resized.FData + kept, resized.FData + newLength, EasyNoStyle);
    }
  }
  ReturnStyleCells(styles);
  styles.Swap(resized);
}

std::uint16_t* TEasyStringItemPool::TakeStyleCells(std::uint32_t classIndex) {
  std::uint16_t*& head = FStyleFree[classIndex];
  if (head != nullptr) {
    std::uint16_t* cells = head;
    std::memcpy(&head, cells, sizeof head);
    return cells;
  }
  const std::uint32_t units = classIndex * kStyleClassUnits;
  if (FStyleLastSize - FStyleUsedInLast < units) {
    FStyleLastSize = FStyleBlocks.empty() ? kFirstStyleBlockUnits : std::min(FStyleLastSize * 2, kStyleBlockUnits);
    FStyleBlocks.push_back(std::make_unique_for_overwrite<std::uint16_t[]>(FStyleLastSize));
    FStyleUsedInLast = 0;
  }
  std::uint16_t* cells = FStyleBlocks.back().get() + FStyleUsedInLast;
  FStyleUsedInLast += units;
  return cells;
}

void TEasyStringItemPool::ReturnStyleCells(TEasyStyleBuffer& styles) {
  if (!styles.FPooled)
    return;
  std::uint16_t*& head = FStyleFree[styles.FCapacity / kStyleClassUnits];
  std::memcpy(styles.FData, &head, sizeof head);
  head = styles.FData;
  styles.FData = nullptr;
  styles.FLength = styles.FCapacity = 0;
  styles.FPooled = 0;
}
