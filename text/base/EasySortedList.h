// Lists kept in order by virtual comparisons, with a choice of what to do with equal items and a one-entry
// cache of the last found position. Bookmarks, brackets, hidden lines, wrap rows, key bindings and fonts
// live in descendants.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "text/base/EasyError.h"
#include "text/base/EasyQuickSort.h"

// What Add does with an item that compares equal to one already in a sorted list.
enum TEasyDuplicates : std::uint8_t { dupIgnore = 0, dupAccept = 1, dupError = 2 };

// -1, 0 or 1 from a three-way comparison; never a subtraction, which truncates pointers and overflows.
template <class A, class B>
constexpr int EasyCompareValues(const A& a, const B& b) {
  const auto order = std::compare_three_way{}(a, b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Item is what the list holds: a pointer to a record, or a number (line indexes). Key is what FindKey
// searches with; a descendant whose Key differs from Item overrides CompareKey. Compare and CompareKey
// return negative, 0 or positive as the item sorts before, with or after the other value.
//
// Every index is checked: a bad one raises EEasyListError "List Index out of bounds Index: %d".
template <class Item, class Key = Item>
class TEasySortedList {
public:
  using TItem = Item;
  using TKey = Key;

  TEasySortedList() = default;
  TEasySortedList(const TEasySortedList&) = delete;
  TEasySortedList& operator=(const TEasySortedList&) = delete;
  // A descendant that frees items in FreeItem calls Clear in its own destructor; here it would be too late.
  virtual ~TEasySortedList() = default;

  virtual int Compare(const Item& item1, const Item& item2) const { return EasyCompareValues(item1, item2); }
  virtual int CompareKey(const Item& item, const Key& key) const {
    if constexpr (std::three_way_comparable_with<Item, Key>)
      return EasyCompareValues(item, key);
    else
      throw EEasyError("CompareKey is not defined for this list");
  }

  int Count() const { return static_cast<int>(FItems.size()); }
  const Item& Items(int index) const {
    CheckIndex(index);
    return FItems[static_cast<std::size_t>(index)];
  }
  const Item& operator[](int index) const { return Items(index); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

  // Replaces an item in place without moving it; the caller keeps the order (shifting line numbers).
  void SetItem(int index, Item item) {
    CheckIndex(index);
    FItems[static_cast<std::size_t>(index)] = std::move(item);
  }

  bool Sorted() const { return FSorted; }
  // Switching sorting on sorts the list.
  void SetSorted(bool value) {
    if (value == FSorted)
      return;
    FSorted = value;
    if (value)
      Sort();
  }
  TEasyDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TEasyDuplicates value) { FDuplicates = value; }
  // Index of the item the last Find or FindKey matched, -1 before any; checked again before it is trusted.
  int LastFound() const { return FLastFound; }
  // Index of the item FindNearest is comparing right now, so a Compare can weigh an item by its position.
  int ProbeIndex() const { return FProbeIndex; }

  int Capacity() const { return static_cast<int>(FItems.capacity()); }
  void SetCapacity(int capacity) {
    if (capacity > Count())
      FItems.reserve(static_cast<std::size_t>(capacity));
  }

  // Unsorted: appends. Sorted: inserts at Find's position; an equal item is left out with dupIgnore (the
  // existing index is returned), raises "List does not allow duplicates" with dupError, goes in before the
  // first equal one with dupAccept.
  int Add(Item item) {
    bool inserted = false;
    return AddItem(std::move(item), inserted);
  }

  // Inserts at a position the caller found (Find, FindKey); no order check.
  void Insert(int index, Item item) {
    if (index < 0 || index > Count())
      RaiseListIndexError(index);
    FItems.insert(FItems.begin() + index, std::move(item));
  }

  void Delete(int index) { DeleteRange(index, 1); }
  // Deletes count items from index on with one move of the rest.
  void DeleteRange(int index, int count) {
    if (count <= 0)
      return;
    if (index < 0 || index >= Count())
      RaiseListIndexError(index);
    if (count > Count() - index)
      RaiseListIndexError(index + count - 1);
    const auto first = FItems.begin() + index;
    for (auto it = first; it != first + count; ++it)
      FreeItem(*it);
    FItems.erase(first, first + count);
  }
  void Clear() {
    for (Item& item : FItems)
      FreeItem(item);
    FItems.clear();
    FItems.shrink_to_fit();
    FLastFound = -1;
  }

  // Deletes the item Find finds and returns its index; -1 when there is none.
  int Remove(const Item& item) {
    int index = 0;
    if (!Find(item, index))
      return -1;
    Delete(index);
    return index;
  }

  // Sorted: bisection with Compare. Found: index of the first equal item (the leftmost with dupAccept).
  // Not found: the position that keeps the order. Unsorted: identity search, index -1 when absent.
  bool Find(const Item& item, int& index) const {
    if (!FSorted)
      return IdentitySearch(item, index);
    return Search([&](const Item& probe) { return Compare(probe, item); }, index);
  }

  // As Find, with CompareKey; unsorted, a linear scan for the first item whose CompareKey is 0.
  bool FindKey(const Key& key, int& index) const {
    if (!FSorted) {
      for (int i = 0; i < Count(); ++i)
        if (CompareKey(FItems[static_cast<std::size_t>(i)], key) == 0) {
          index = i;
          return true;
        }
      index = -1;
      return false;
    }
    return Search([&](const Item& probe) { return CompareKey(probe, key); }, index);
  }

  // A looser bisection that sets ProbeIndex before each Compare. On a miss, index is an item near the
  // searched one but not necessarily below it (items [1, 5] searching 5 answer 0, not found), so callers
  // correct it by scanning. Unsorted: identity search.
  bool FindNearest(const Item& item, int& index) const {
    if (!FSorted)
      return IdentitySearch(item, index);
    index = 0;
    if (FItems.empty())
      return false;
    int lo = 0;
    int hi = Count() - 1;
    for (;;) {
      const int mid = lo + (hi - lo) / 2;
      FProbeIndex = mid;
      const int c = Compare(FItems[static_cast<std::size_t>(mid)], item);
      if (c >= 0) {
        hi = mid;
        if (c == 0) {
          index = mid;
          return true;
        }
      } else {
        lo = mid;
      }
      if (hi - lo < 2 || lo > hi) {
        index = lo;
        return false;
      }
    }
  }

  int IndexOf(const Item& item) const {
    int index = 0;
    return Find(item, index) ? index : -1;
  }
  int IndexOfKey(const Key& key) const {
    int index = 0;
    return FindKey(key, index) ? index : -1;
  }

  // The invariant, for tests of descendants: when sorted, each item compares at or after the one before
  // (strictly after unless duplicates are accepted).
  bool Check() const {
    if (!FSorted)
      return true;
    for (std::size_t i = 1; i < FItems.size(); ++i) {
      const int c = Compare(FItems[i - 1], FItems[i]);
      if (c > 0 || (c == 0 && FDuplicates != dupAccept))
        return false;
    }
    return true;
  }

  // Quicksort by Compare; equal items may change their order.
  void Sort() {
    easy_detail::QuickSort(
        0, Count() - 1,
        [this](int i, int j) {
          return Compare(FItems[static_cast<std::size_t>(i)], FItems[static_cast<std::size_t>(j)]);
        },
        [this](int i, int j) { std::swap(FItems[static_cast<std::size_t>(i)], FItems[static_cast<std::size_t>(j)]); });
  }

protected:
  // Called for every item that leaves the list through Delete, Remove or Clear; owning lists free it here.
  virtual void FreeItem(Item& item) { (void)item; }

  // Add that also tells whether the item went in.
  int AddItem(Item item, bool& inserted) {
    inserted = false;
    int index = Count();
    if (FSorted && Find(item, index)) {
      if (FDuplicates == dupIgnore)
        return index;
      if (FDuplicates == dupError)
        RaiseDuplicateError(ItemValue(item));
    }
    FItems.insert(FItems.begin() + index, std::move(item));
    inserted = true;
    return index;
  }

  // Takes the item out without FreeItem.
  Item ExtractItem(int index) {
    CheckIndex(index);
    Item item = std::move(FItems[static_cast<std::size_t>(index)]);
    FItems.erase(FItems.begin() + index);
    return item;
  }

private:
  void CheckIndex(int index) const {
    if (index < 0 || index >= Count())
      RaiseListIndexError(index);
  }

  bool IdentitySearch(const Item& item, int& index) const {
    for (int i = 0; i < Count(); ++i)
      if (FItems[static_cast<std::size_t>(i)] == item) {
        index = i;
        return true;
      }
    index = -1;
    return false;
  }

  // The bisection of Find and FindKey; compare(probe) orders an item against the searched value.
  template <class CompareProbe>
  bool Search(CompareProbe compare, int& index) const {
    if (FDuplicates != dupAccept && FLastFound >= 0 && FLastFound < Count() &&
        compare(FItems[static_cast<std::size_t>(FLastFound)]) == 0) {
      index = FLastFound;
      return true;
    }
    bool found = false;
    int lo = 0;
    int hi = Count() - 1;
    while (lo <= hi) {
      const int mid = lo + (hi - lo) / 2;
      const int c = compare(FItems[static_cast<std::size_t>(mid)]);
      if (c < 0) {
        lo = mid + 1;
      } else {
        hi = mid - 1;
        if (c == 0) {
          found = true;
          if (FDuplicates != dupAccept) {
            FLastFound = mid;
            lo = mid;
          }
        }
      }
    }
    index = lo;
    return found;
  }

  static std::uintmax_t ItemValue(const Item& item) {
    if constexpr (std::is_pointer_v<Item>)
      return reinterpret_cast<std::uintptr_t>(item);
    else if constexpr (std::is_integral_v<Item> || std::is_enum_v<Item>)
      return static_cast<std::uintmax_t>(item);
    else
      return 0;
  }

  std::vector<Item> FItems;
  bool FSorted = true;
  TEasyDuplicates FDuplicates = dupIgnore;
  mutable int FLastFound = -1;
  mutable int FProbeIndex = 0;
};

// A sorted list of objects it owns: an item is freed when it leaves the list (Delete, Remove, Clear) and
// with the list. Add takes ownership; an item Add leaves out as a duplicate is freed at once.
template <class T, class Key = T*>
class TEasyObjectSortedList : public TEasySortedList<T*, Key> {
  using Base = TEasySortedList<T*, Key>;

public:
  ~TEasyObjectSortedList() override { Base::Clear(); }

  int Add(std::unique_ptr<T> item) {
    bool inserted = false;
    const int index = Base::AddItem(item.get(), inserted);
    if (inserted)
      item.release();
    return index;
  }
  void Insert(int index, std::unique_ptr<T> item) {
    Base::Insert(index, item.get());
    item.release();
  }
  // Takes an item out of the list without freeing it.
  std::unique_ptr<T> Extract(int index) { return std::unique_ptr<T>(Base::ExtractItem(index)); }

protected:
  void FreeItem(T*& item) override {
    delete item;
    item = nullptr;
  }

private:
  // Raw pointers would bypass ownership.
  using Base::SetItem;
};
