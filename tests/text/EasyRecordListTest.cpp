/*
 * Tests TEasyRecordList, a growable array of plain records whose count and capacity are managed
 * separately. It checks the sequence of growth steps, zero-filling by Add(), Delete shifting later
 * records down, and GetItem on the slot past the last record. It also checks the error text for
 * bad indexes with the list left untouched, and that Clear and shrinking release storage.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "text/base/EasyRecordList.h"

namespace {

// A plain struct, so zero-filling and byte copies apply to it.
struct TRec {
  std::uint8_t Kind;
  std::int32_t Data;
};

using TRecList = TEasyRecordList<TRec>;

std::vector<int> DataOf(const TRecList& list) {
  std::vector<int> data;
  for (int i = 0; i < list.Count(); ++i)
    data.push_back(list[i].Data);
  return data;
}

} // namespace

TEST(EasyRecordList, GrowsBySmallStepsThenByAQuarter) {
  TRecList list;
  std::vector<int> capacities{list.Capacity()};
  for (int i = 0; i < 200; ++i) {
    list.Add(TRec{1, i});
    if (list.Capacity() != capacities.back())
      capacities.push_back(list.Capacity());
  }
  // Capacity grows from 0 in steps of 4 up to 12, then in steps of 16 up to 76, then by a quarter:
  // 76 + 19 = 95, 95 + 23 = 118, 118 + 29 = 147, 147 + 36 = 183, 183 + 45 = 228.
  EXPECT_EQ(capacities, (std::vector<int>{0, 4, 8, 12, 28, 44, 60, 76, 95, 118, 147, 183, 228}));
  for (int i = 0; i < 200; ++i)
    ASSERT_EQ(list[i].Data, i);
}

TEST(EasyRecordList, AddCopiesOrZeroFillsAndDeleteMovesTheRestDown) {
  TRecList list;
  list.Add(TRec{7, 10});
  list.Add(TRec{7, 20});
  list.SetCount(0); // leaves dirty bytes behind in the block
  list.Add(TRec{7, 30});
  // Add() with no record returns the new index, 1, and zero-fills the slot even though it held 20
  // before.
  EXPECT_EQ(list.Add(), 1);
  EXPECT_EQ(list[1].Kind, 0);
  EXPECT_EQ(list[1].Data, 0);
  list.Add(TRec{2, 40});
  // Removing index 0 drops the 30 and moves the zeroed record and the 40 down.
  list.Delete(0);
  EXPECT_EQ(DataOf(list), (std::vector<int>{0, 40}));
  list.Delete(1);
  EXPECT_EQ(DataOf(list), std::vector<int>{0});
}

TEST(EasyRecordList, TheSlotAfterTheLastIsUsableThroughGetItem) {
  TRecList list;
  for (int i = 0; i < 4; ++i)
    list.Add(TRec{0, i});
  ASSERT_EQ(list.Capacity(), 4);
  // GetItem accepts an index equal to the count; when the block is full it grows from 4 to 8
  // before returning the pointer that is written next.
  TRec* slot = list.GetItem(list.Count()); // full block: grows first
  EXPECT_EQ(list.Capacity(), 8);
  slot->Data = 99;
  // Raising the count keeps the bytes already written in slot 4, so Last sees 99.
  list.SetCount(5);
  EXPECT_EQ(list.Last().Data, 99);
}

TEST(EasyRecordList, BadIndexesRaiseAndChangeNothing) {
  struct Case {
    const char* picture;
    void (*act)(TRecList&);
    const char* text;
  };
  // With two records, GetItem(3) fails although GetItem(2) would be allowed. SetCount(5) fails
  // because two Adds leave a capacity of 4.
  const Case cases[] = {
      {"Delete(count)", [](TRecList& l) { l.Delete(2); }, "List Index out of bounds Index: 2"},
      {"Delete(-1)", [](TRecList& l) { l.Delete(-1); }, "List Index out of bounds Index: -1"},
      {"GetItem(count + 1)", [](TRecList& l) { l.GetItem(3); }, "List Index out of bounds Index: 3"},
      {"Items(count)", [](TRecList& l) { (void)l.Items(2); }, "List Index out of bounds Index: 2"},
      {"SetCount beyond the capacity", [](TRecList& l) { l.SetCount(5); }, "List Index out of bounds Index: 5"},
      {"SetCapacity(-1)", [](TRecList& l) { l.SetCapacity(-1); }, "List Index out of bounds Index: -1"},
  };
  for (const Case& c : cases) {
    TRecList list;
    list.Add(TRec{0, 1});
    list.Add(TRec{0, 2});
    try {
      c.act(list);
      ADD_FAILURE() << c.picture << ": no error";
    } catch (const EEasyListError& e) {
      EXPECT_STREQ(e.what(), c.text) << c.picture;
    }
    EXPECT_EQ(DataOf(list), (std::vector<int>{1, 2})) << c.picture;
  }
}

TEST(EasyRecordList, ClearAndShrinkingReleaseTheBlock) {
  TRecList list;
  for (int i = 0; i < 10; ++i)
    list.Add(TRec{0, i});
  // Shrinking the capacity below the count also cuts the count to 3.
  list.SetCapacity(3);
  EXPECT_EQ(DataOf(list), (std::vector<int>{0, 1, 2}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
  // After Clear, the first Add returns index 0.
  EXPECT_EQ(list.Add(TRec{0, 5}), 0);
}
