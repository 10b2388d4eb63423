// A sorted list of 8-bit strings, each with an object, compared with or without ASCII case and with an
// optional prefix lookup; keyword lists of the syntax parser and control words of the rich-text reader.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/base/EasyError.h"
#include "text/base/EasyQuickSort.h"

// Byte-wise three-way comparisons (-1, 0, 1); the Folded forms fold a..z to A..Z in both operands.
int FastCompareItems(std::string_view item1, std::string_view item2);
int FastCompareItemsFolded(std::string_view item1, std::string_view item2);
// The first min(length) bytes, then the shorter one first: a key that is a proper prefix of the item is
// smaller.
int FastCompareKey(std::string_view item, std::string_view key);
int FastCompareKeyFolded(std::string_view item, std::string_view key);

// Object is what each string carries: a pointer, a number, or a std::unique_ptr for owned objects.
// Always sorted; an equal string is not added twice. A bad index raises EEasyListError.
template <class Object>
class TFastStringList {
public:
  explicit TFastStringList(bool caseSensitive) : FCaseSensitive(caseSensitive) {}

  bool CaseSensitive() const { return FCaseSensitive; }
  // In prefix mode Find compares through MatchPrefix, so an item also matches a key it begins.
  bool PrefixMode() const { return FPrefixMode; }
  void SetPrefixMode(bool value) { FPrefixMode = value; }

  int Count() const { return static_cast<int>(FItems.size()); }
  const std::string& Strings(int index) const { return At(index).Text; }
  Object& Objects(int index) { return At(index).Data; }
  const Object& Objects(int index) const { return At(index).Data; }

  // Inserts in order; when an equal string is there, returns its index and drops text and object.
  int Add(std::string text, Object object = Object()) {
    int index = 0;
    if (Find(text, index))
      return index;
    Insert(index, std::move(text), std::move(object));
    return index;
  }
  // Inserts at the position Find gave; no order check.
  void Insert(int index, std::string text, Object object = Object()) {
    if (index < 0 || index > Count())
      RaiseListIndexError(index);
    FItems.insert(FItems.begin() + index, TEntry{std::move(text), std::move(object)});
  }
  void Delete(int index) {
    At(index);
    FItems.erase(FItems.begin() + index);
  }
  void Clear() { FItems.clear(); }

  // Bisection for key. Found: the index of an equal item (in prefix mode, of an item that MatchPrefix
  // accepts). Not found: the position that keeps the order.
  bool Find(std::string_view key, int& index) const {
    bool found = false;
    int lo = 0;
    int hi = Count() - 1;
    while (lo <= hi) {
      const int mid = lo + (hi - lo) / 2;
      int len = 0;
      const int c = FPrefixMode ? MatchPrefix(mid, key, len) : CompareKey(FItems[mid].Text, key);
      if (c < 0) {
        lo = mid + 1;
      } else {
        hi = mid - 1;
        if (c == 0) {
          found = true;
          lo = mid;
        }
      }
    }
    index = lo;
    return found;
  }
  int IndexOf(std::string_view key) const {
    int index = 0;
    return Find(key, index) ? index : -1;
  }

  void Sort() {
    easy_detail::QuickSort(
        0, Count() - 1, [this](int i, int j) { return CompareItems(FItems[i].Text, FItems[j].Text); },
        [this](int i, int j) { std::swap(FItems[i], FItems[j]); });
  }

  // Compares item index with the first len characters of key, len first raised to min(key length, item
  // length); when the key goes on with a word character there (so the match would end inside a word) and
  // it is below key length - 1, one more character is taken. On a match (0) len is the matched length.
  int MatchPrefix(int index, std::string_view key, int& len) const {
    const std::string& item = At(index).Text;
    const int keyLength = static_cast<int>(key.size());
    int n = std::max(len, std::min(keyLength, static_cast<int>(item.size())));
    if (n < keyLength - 1 && IsWordByte(key[static_cast<std::size_t>(n)]))
      ++n;
    n = std::min(n, keyLength);
    const int c = CompareKey(item, key.substr(0, static_cast<std::size_t>(n)));
    if (c == 0)
      len = n;
    return c;
  }

  // From index on, moves past every item that MatchPrefix accepts, keeping the last matched length in len;
  // returns the first non-zero comparison, or 0 at the end of the list.
  int FindLongestMatch(std::string_view key, int& index, int& len) const {
    while (index < Count()) {
      int n = len;
      const int c = MatchPrefix(index, key, n);
      if (c != 0)
        return c;
      len = n;
      ++index;
    }
    return 0;
  }

  int CompareItems(std::string_view item1, std::string_view item2) const {
    return FCaseSensitive ? FastCompareItems(item1, item2) : FastCompareItemsFolded(item1, item2);
  }
  int CompareKey(std::string_view item, std::string_view key) const {
    return FCaseSensitive ? FastCompareKey(item, key) : FastCompareKeyFolded(item, key);
  }

private:
  struct TEntry {
    std::string Text;
    Object Data;
  };

  static bool IsWordByte(char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_';
  }

  const TEntry& At(int index) const {
    if (index < 0 || index >= Count())
      RaiseListIndexError(index);
    return FItems[static_cast<std::size_t>(index)];
  }
  TEntry& At(int index) {
    if (index < 0 || index >= Count())
      RaiseListIndexError(index);
    return FItems[static_cast<std::size_t>(index)];
  }

  std::vector<TEntry> FItems;
  bool FCaseSensitive;
  bool FPrefixMode = false;
};
