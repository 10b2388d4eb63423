/*
 * Checks a sorted list template against plain vectors kept in order with std::lower_bound and
 * std::sort, covering its duplicate modes, the cached last-found index, index errors, unsorted
 * mode, nearest and key searches, and an owning list of objects. Fill puts values in through Add,
 * so the list's own ordering and duplicate rules decide where each lands, and Contents reads the
 * stored order back through the iterators. Derived lists change the order by overriding Compare,
 * and CompareKey for key searches. TCounted's shared counter lets the owning-list checks see which
 * objects were freed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "text/base/EasySortedList.h"

namespace {

using TIntList = TEasySortedList<int>;

std::vector<int> Contents(const TIntList& list) { return {list.begin(), list.end()}; }

// Returns the same list so a filled list can be passed straight on; with duplicates ignored a
// repeated value is not added, so the list can hold fewer items than values.
TIntList& Fill(TIntList& list, const std::vector<int>& values) {
  for (int v : values)
    list.Add(v);
  return list;
}

// A mark record ordered by line, then column, and searched by line, as bookmarks are.
struct TMark {
  int X;
  int Y;
};

class TMarkList : public TEasyObjectSortedList<TMark, int> {
public:
  int Compare(TMark* const& a, TMark* const& b) const override {
    return a->Y != b->Y ? EasyCompareValues(a->Y, b->Y) : EasyCompareValues(a->X, b->X);
  }
  // Compares only the line, so all records of one line match the same key; they sit next to each
  // other because Compare sorts by line first.
  int CompareKey(TMark* const& item, const int& line) const override { return EasyCompareValues(item->Y, line); }
};

// Counts the live objects of the owning list's tests.
struct TCounted {
  // Shared by every TCounted, raised by each construction and lowered by each destruction, so it
  // reads zero once all have been freed.
  static inline int Live = 0;
  int Value;
  explicit TCounted(int value) : Value(value) { ++Live; }
  ~TCounted() { --Live; }
};

class TCountedList : public TEasyObjectSortedList<TCounted> {
public:
  int Compare(TCounted* const& a, TCounted* const& b) const override { return EasyCompareValues(a->Value, b->Value); }
};

} // namespace

// Each Add must return the lower-bound position of its value in the oracle. With duplicates
// ignored, a value already present returns that index and the oracle stays as it was; with
// duplicates accepted, the value goes into the oracle at that position too.
TEST(EasySortedList, AddAndFindAgreeWithTheStandardAlgorithmsInEveryDuplicatesMode) {
  // A fixed seed keeps the 3000 values in 0..499 the same on every run, so a failure repeats.
  std::mt19937 random(1234);
  for (TEasyDuplicates mode : {dupIgnore, dupAccept}) {
    TIntList list;
    list.SetDuplicates(mode);
    std::vector<int> oracle;
    for (int i = 0; i < 3000; ++i) {
      const int v = static_cast<int>(random() % 500);
      const auto at = std::lower_bound(oracle.begin(), oracle.end(), v);
      const bool present = at != oracle.end() && *at == v;
      const int index = list.Add(v);
      ASSERT_EQ(index, at - oracle.begin()) << "mode " << int(mode) << " value " << v;
      if (mode == dupAccept || !present)
        oracle.insert(at, v);
    }
    ASSERT_EQ(Contents(list), oracle);
    EXPECT_TRUE(list.Check());
    // The range reaches one past each end of the value range, so misses before the first item,
    // after the last and in gaps are all checked.
    for (int v = -1; v <= 501; ++v) {
      const auto at = std::lower_bound(oracle.begin(), oracle.end(), v);
      // Starts at -7, so a Find that left the index unwritten would show.
      int index = -7;
      const bool found = list.Find(v, index);
      EXPECT_EQ(found, at != oracle.end() && *at == v) << v;
      EXPECT_EQ(index, at - oracle.begin()) << "leftmost match or insertion point of " << v;
      EXPECT_EQ(list.IndexOf(v), found ? index : -1);
    }
  }
}

TEST(EasySortedList, EqualItemsFollowTheDuplicatesMode) {
  TIntList ignore;
  Fill(ignore, {5, 1, 9});
  // Duplicates are ignored by default: adding 5 again returns the index of the 5 already stored
  // and adds nothing.
  EXPECT_EQ(ignore.Add(5), 1);
  EXPECT_EQ(Contents(ignore), (std::vector<int>{1, 5, 9}));

  TIntList accept;
  accept.SetDuplicates(dupAccept);
  Fill(accept, {7, 3, 7, 1, 7});
  int index = 0;
  EXPECT_TRUE(accept.Find(7, index));
  EXPECT_EQ(index, 2) << "the first of three equal items";
  EXPECT_EQ(accept.LastFound(), -1) << "accepted duplicates never use the cache";

  TIntList error;
  error.SetDuplicates(dupError);
  Fill(error, {10, 255});
  try {
    error.Add(255);
    FAIL() << "no error";
  } catch (const EEasyListError& e) {
    // The refused value appears in hexadecimal: 255 gives $0ff.
    EXPECT_STREQ(e.what(), "List does not allow duplicates ($0ff)");
  }
  EXPECT_EQ(error.Count(), 2);
}

// Find remembers the index of its last match. Once an Insert shifts the items, that index holds
// another value, so Find must search afresh rather than report it.
TEST(EasySortedList, FindTrustsTheLastFoundItemOnlyWhileItStillMatches) {
  TIntList list;
  Fill(list, {10, 20, 30, 40});
  int index = 0;
  ASSERT_TRUE(list.Find(30, index));
  EXPECT_EQ(list.LastFound(), 2);
  list.Insert(0, 5); // the cached position now holds 20
  ASSERT_TRUE(list.Find(30, index));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(list.LastFound(), 3);
}

TEST(EasySortedList, RemoveDeleteAndBadIndexes) {
  TIntList list;
  Fill(list, {4, 2, 8, 6});
  // Remove takes a value, not an index, and answers -1 when the value is absent; Remove(6) on {2 4
  // 6 8} answers 2.
  EXPECT_EQ(list.Remove(3), -1);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Remove(6), 2);
  // Removes the two items from index 0, the 2 and the 4, leaving {8}.
  list.DeleteRange(0, 2);
  EXPECT_EQ(Contents(list), std::vector<int>{8});

  struct Case {
    const char* picture;
    void (*act)(TIntList&);
    const char* text;
  };
  // Each call uses an index below zero or at or past the end of the one-item list. The message
  // must name the bad index, which for DeleteRange(0, 2) is 1, the first index past the end.
  const Case cases[] = {
      {"Items(count)", [](TIntList& l) { (void)l.Items(1); }, "List Index out of bounds Index: 1"},
      {"Items(-1)", [](TIntList& l) { (void)l.Items(-1); }, "List Index out of bounds Index: -1"},
      {"Delete(count)", [](TIntList& l) { l.Delete(1); }, "List Index out of bounds Index: 1"},
      {"DeleteRange past the end", [](TIntList& l) { l.DeleteRange(0, 2); }, "List Index out of bounds Index: 1"},
      {"Insert(count + 1)", [](TIntList& l) { l.Insert(2, 0); }, "List Index out of bounds Index: 2"},
      {"SetItem(count)", [](TIntList& l) { l.SetItem(1, 0); }, "List Index out of bounds Index: 1"},
  };
  for (const Case& c : cases) {
    try {
      c.act(list);
      ADD_FAILURE() << c.picture << ": no error";
    } catch (const EEasyListError& e) {
      EXPECT_STREQ(e.what(), c.text) << c.picture;
    }
    // A refused call must leave the list as it was.
    EXPECT_EQ(Contents(list), std::vector<int>{8}) << c.picture;
  }
}

TEST(EasySortedList, UnsortedListAppendsAndSearchesByIdentityUntilSortingIsSwitchedOn) {
  TIntList list;
  // With sorting off, Add appends in arrival order and Find scans linearly, so a miss in FindKey
  // reports -1 instead of an insertion point.
  list.SetSorted(false);
  Fill(list, {3, 1, 3, 2});
  EXPECT_EQ(Contents(list), (std::vector<int>{3, 1, 3, 2}));
  int index = 0;
  EXPECT_TRUE(list.Find(2, index));
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(list.FindKey(9, index));
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(list.FindKey(3, index));
  EXPECT_EQ(index, 0) << "the first match of the linear scan";
  EXPECT_TRUE(list.Check()) << "an unsorted list has no order to keep";
  // Switching sorting back on orders the items, keeping both 3s, which Check then reports as
  // breaking the ignore-duplicates rule.
  list.SetSorted(true);
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 2, 3, 3}));
  EXPECT_FALSE(list.Check()) << "equal items while duplicates are ignored";
}

TEST(EasySortedList, SortMatchesStdSortOnAwkwardInputs) {
  std::mt19937 random(99);
  // The inputs are an empty list, one item, a reversed pair, all-equal items, runs already in
  // order and in reverse, an organ pipe rising from 0 to 499 then falling from 500 to 0, and 5000
  // values from 0..49 with many repeats.
  std::vector<std::vector<int>> inputs = {{}, {1}, {2, 1}, {5, 5, 5, 5, 5}};
  std::vector<int> ascending(1000), descending(1000), organ(1001), randomValues(5000);
  for (int i = 0; i < 1000; ++i) {
    ascending[i] = i;
    descending[i] = 1000 - i;
  }
  for (int i = 0; i <= 1000; ++i)
    organ[i] = i < 500 ? i : 1000 - i;
  for (int& v : randomValues)
    v = static_cast<int>(random() % 50);
  inputs.insert(inputs.end(), {ascending, descending, organ, randomValues});
  for (const auto& input : inputs) {
    TIntList list;
    // Sorting is off, so Fill keeps the input order and only Sort orders the items.
    list.SetSorted(false);
    Fill(list, input);
    list.Sort();
    auto expected = input;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Contents(list), expected) << "input of " << input.size();
  }
}

TEST(EasySortedList, SortSurvivesAComparisonThatIsNoOrder) {
  class TChaoticList : public TIntList {
  public:
    // Returns -1, 0 or 1 at random, so the comparison is inconsistent; Sort must still end and
    // keep every item exactly once.
    int Compare(const int&, const int&) const override { return static_cast<int>(FRandom() % 3) - 1; }
    // Mutable so the const Compare can advance the generator.
    mutable std::mt19937 FRandom{7};
  };
  TChaoticList list;
  list.SetSorted(false);
  for (int i = 0; i < 2000; ++i)
    list.Add(i);
  list.Sort();
  // The list's order means nothing here; sorting a copy and expecting 0..1999 shows that nothing
  // was lost or doubled.
  std::vector<int> values(list.begin(), list.end());
  std::sort(values.begin(), values.end());
  for (int i = 0; i < 2000; ++i)
    ASSERT_EQ(values[i], i) << "items lost or duplicated";
}

TEST(EasySortedList, PointersCompareByValueNotByTruncatedDifference) {
  TEasySortedList<const void*> list;
  // The addresses differ by 0xFFFFFFFF, whose low 32 bits read as an int give -1, which would put
  // high first. The list must instead put low first and have Compare(high, low) above zero.
  const auto low = reinterpret_cast<const void*>(std::uintptr_t{0x1});
  const auto high = reinterpret_cast<const void*>(std::uintptr_t{0x100000000});
  list.Add(high);
  list.Add(low);
  EXPECT_EQ(list[0], low);
  EXPECT_GT(list.Compare(high, low), 0);
}

TEST(EasySortedList, FindNearestAnswersANeighbourAndShowsEachProbe) {
  struct Case {
    const char* picture;
    std::vector<int> items;
    int searched;
    bool found;
    int index;
  };
  // In a list of more than one item, a match in the last place is reported as not found. This
  // gives index 2 for 7 in {1 3 5 7} and index 0 for 5 in {1 5}, while the single 5 of {5} is
  // found. A miss such as 4 gives the index of the item below it.
  const Case cases[] = {
      {"empty", {}, 4, false, 0},
      {"[1 3 5 7] 3", {1, 3, 5, 7}, 3, true, 1},
      {"[1 3 5 7] 7: the last item is not reached", {1, 3, 5, 7}, 7, false, 2},
      {"[1 3 5 7] 4", {1, 3, 5, 7}, 4, false, 1},
      {"[1 5] 5", {1, 5}, 5, false, 0},
      {"[5] 5", {5}, 5, true, 0},
  };
  for (const Case& c : cases) {
    TIntList list;
    Fill(list, c.items);
    int index = -1;
    EXPECT_EQ(list.FindNearest(c.searched, index), c.found) << c.picture;
    EXPECT_EQ(index, c.index) << c.picture;
  }

  class TProbeList : public TIntList {
  public:
    int Compare(const int& a, const int& b) const override {
      // Records ProbeIndex() at every comparison, showing which items the search visits and in
      // what order.
      Probes.push_back(ProbeIndex());
      return EasyCompareValues(a, b);
    }
    mutable std::vector<int> Probes;
  };
  TProbeList probed;
  for (int v : {10, 20, 30, 40, 50, 60, 70})
    probed.Add(v);
  // Drops the entries recorded while the Adds placed the values, so only FindNearest's comparisons
  // remain.
  probed.Probes.clear();
  int index = 0;
  EXPECT_TRUE(probed.FindNearest(60, index));
  // For 60 among seven items, the search here visits the middle index 3, then 4, then 5, where 60
  // sits.
  EXPECT_EQ(probed.Probes, (std::vector<int>{3, 4, 5}));
}

TEST(EasySortedList, FindKeySearchesRecordsByTheirKey) {
  TMarkList marks;
  marks.SetDuplicates(dupAccept);
  for (TMark m : {TMark{4, 2}, TMark{0, 7}, TMark{1, 2}, TMark{9, 0}})
    marks.Add(std::make_unique<TMark>(m));
  int index = 0;
  ASSERT_TRUE(marks.FindKey(2, index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(marks[index]->X, 1) << "leftmost record of line 2";
  EXPECT_FALSE(marks.FindKey(5, index));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(marks.IndexOfKey(5), -1);
}

TEST(EasySortedList, OwningListFreesWhatLeavesIt) {
  {
    TCountedList list;
    for (int v : {3, 1, 2, 4})
      list.Add(std::make_unique<TCounted>(v));
    // The new 2 equals the stored 2 while duplicates are ignored, so Add answers its index 1 in {1
    // 2 3 4} and frees the new object, leaving four alive.
    EXPECT_EQ(list.Add(std::make_unique<TCounted>(2)), 1) << "equal item left out";
    EXPECT_EQ(TCounted::Live, 4) << "and freed";
    // Delete frees the removed object, the 1.
    list.Delete(0);
    EXPECT_EQ(TCounted::Live, 3);
    // Extract hands the object over instead of freeing it, so it stays alive outside the list.
    std::unique_ptr<TCounted> taken = list.Extract(0);
    EXPECT_EQ(taken->Value, 2);
    EXPECT_EQ(TCounted::Live, 3);
    TCounted probe(4);
    // Remove looks for an item equal to the probe, the stored 4 at index 1 of {3 4}, and frees
    // that one, not the probe.
    EXPECT_EQ(list.Remove(&probe), 1);
    EXPECT_EQ(TCounted::Live, 3) << "the taken item and the probe remain";
    list.SetDuplicates(dupError);
    // With duplicates an error, the refused 3 is still freed even though Add throws.
    EXPECT_THROW(list.Add(std::make_unique<TCounted>(3)), EEasyListError);
    EXPECT_EQ(TCounted::Live, 3) << "refused item freed";
  }
  // Leaving the block destroys the list with its last item, the taken object and the probe.
  EXPECT_EQ(TCounted::Live, 0);
}
