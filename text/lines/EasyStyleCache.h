// The style numbers of the lines read last. A line's colours follow from its text and its start state, so
// the line store keeps them only for a bounded number of lines and has the others made again when read.
#pragma once

#include <cstdint>
#include <vector>

#include "text/lines/EasyStringItem.h"

// Entries are found through the record's StyleSlot, so a lookup costs no hashing and a record that holds
// no entry costs nothing to drop. Whoever frees a record or changes its text drops its entry first, so a
// reused record never finds another line's numbers. When full, a new entry takes the least recently used
// one's place.
class TEasyStyleCache {
public:
  static constexpr int kDefaultLines = 4096;

  // lines: 1 .. 65535, the most entries kept at once.
  explicit TEasyStyleCache(int lines = kDefaultLines);
  TEasyStyleCache(const TEasyStyleCache&) = delete;
  TEasyStyleCache& operator=(const TEasyStyleCache&) = delete;

  int Lines() const { return FLines; }
  int Count() const { return FCount; }

  // The numbers of item, made the most recent; nullptr when it holds no entry.
  std::vector<std::uint16_t>* Find(TEasyStringItem& item);
  // The entry of item, made the most recent and sized to length; new cells hold anything.
  std::vector<std::uint16_t>& Take(TEasyStringItem& item, std::size_t length);
  void Drop(TEasyStringItem& item);
  // Drops every entry; the records holding them must still be alive.
  void Clear();
  // The record an entry is kept for; nullptr for a free or unknown slot.
  const TEasyStringItem* ItemOf(std::uint16_t slot) const {
    return slot < FEntries.size() ? FEntries[slot].Item : nullptr;
  }

private:
  struct TEntry {
    TEasyStringItem* Item = nullptr;
    std::uint16_t Prev = 0;
    std::uint16_t Next = 0;
    std::vector<std::uint16_t> Styles;
  };

  void Unlink(std::uint16_t slot);
  void LinkFirst(std::uint16_t slot);

  // Entry 0 heads the ring of used entries, most recent first; free entries are chained through Next.
  std::vector<TEntry> FEntries;
  std::uint16_t FFree = 0;
  int FLines;
  int FCount = 0;
};
