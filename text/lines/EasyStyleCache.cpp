// The bounded cache of style numbers, least recently used out first.
#include "text/lines/EasyStyleCache.h"

#include <algorithm>

namespace {

// A buffer grown for a very long line is given back when its entry goes to a much shorter one, so that a
// few long lines read once do not keep their size in every entry they pass through.
constexpr std::size_t kKeptSpareUnits = 4096;

} // namespace

TEasyStyleCache::TEasyStyleCache(int lines) : FLines(std::clamp(lines, 1, 0xFFFF)) { FEntries.resize(1); }

std::vector<std::uint16_t>* TEasyStyleCache::Find(TEasyStringItem& item) {
  if (item.StyleSlot == 0)
    return nullptr;
  Unlink(item.StyleSlot);
  LinkFirst(item.StyleSlot);
  return &FEntries[item.StyleSlot].Styles;
}

std::vector<std::uint16_t>& TEasyStyleCache::Take(TEasyStringItem& item, std::size_t length) {
  std::uint16_t slot = item.StyleSlot;
  if (slot != 0) {
    Unlink(slot);
  } else if (FFree != 0) {
    slot = FFree;
    FFree = FEntries[slot].Next;
  } else if (static_cast<int>(FEntries.size()) <= FLines) {
    slot = static_cast<std::uint16_t>(FEntries.size());
    FEntries.emplace_back();
  } else {
    slot = FEntries[0].Prev; // the least recent
    Unlink(slot);
    FEntries[slot].Item->StyleSlot = 0;
    --FCount;
  }
  if (item.StyleSlot == 0) {
    item.StyleSlot = slot;
    FEntries[slot].Item = &item;
    ++FCount;
  }
  LinkFirst(slot);
  std::vector<std::uint16_t>& styles = FEntries[slot].Styles;
  if (styles.capacity() > kKeptSpareUnits && length < styles.capacity() / 4)
    std::vector<std::uint16_t>().swap(styles);
  styles.resize(length);
  return styles;
}

void TEasyStyleCache::Drop(TEasyStringItem& item) {
  const std::uint16_t slot = item.StyleSlot;
  if (slot == 0)
    return;
  Unlink(slot);
  item.StyleSlot = 0;
  FEntries[slot].Item = nullptr;
  FEntries[slot].Next = FFree;
  FFree = slot;
  --FCount;
}

void TEasyStyleCache::Clear() {
  for (std::uint16_t slot = FEntries[0].Next; slot != 0; slot = FEntries[slot].Next)
    FEntries[slot].Item->StyleSlot = 0;
  FEntries.clear();
  FEntries.resize(1);
  FFree = 0;
  FCount = 0;
}

void TEasyStyleCache::Unlink(std::uint16_t slot) {
  TEntry& entry = FEntries[slot];
  FEntries[entry.Prev].Next = entry.Next;
  FEntries[entry.Next].Prev = entry.Prev;
}

void TEasyStyleCache::LinkFirst(std::uint16_t slot) {
  TEntry& entry = FEntries[slot];
  entry.Prev = 0;
  entry.Next = FEntries[0].Next;
  FEntries[entry.Next].Prev = slot;
  FEntries[0].Next = slot;
}
