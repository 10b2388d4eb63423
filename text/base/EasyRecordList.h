// A growable array of fixed-size records stored inline, for stacks that push and pop many small records
// (undo records, the mask matcher's backtracking stack) and allocate only when the block grows.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

#include "text/base/EasyError.h"

// The capacity after one growth step of the engine's arrays: +4 while below 9, +16 while below 65, then a
// quarter more.
constexpr int EasyGrowCapacity(int capacity) {
  return capacity + (capacity < 9 ? 4 : (capacity < 65 ? 16 : capacity / 4));
}

// Record is a plain struct; records are copied bytewise and new slots are zero-filled.
// A bad index raises EEasyListError "List Index out of bounds Index: %d".
template <class Record>
class TEasyRecordList {
  static_assert(std::is_trivially_copyable_v<Record> && std::is_trivially_default_constructible_v<Record>,
                "records are moved as bytes");

public:
  TEasyRecordList() = default;
  TEasyRecordList(const TEasyRecordList&) = delete;
  TEasyRecordList& operator=(const TEasyRecordList&) = delete;
  // A descendant whose records own data releases it in an overridden Clear, called from its own destructor.
  virtual ~TEasyRecordList() = default;

  int Count() const { return FCount; }
  int Capacity() const { return FCapacity; }

  // Appends a zero-filled record; returns its index.
  int Add() {
    Record* slot = GetItem(FCount);
    std::memset(static_cast<void*>(slot), 0, sizeof(Record));
    return FCount++;
  }
  int Add(const Record& record) {
    Record* slot = GetItem(FCount);
    std::memcpy(static_cast<void*>(slot), &record, sizeof(Record));
    return FCount++;
  }

  // Record index (0 .. Count-1).
  Record& Items(int index) {
    CheckIndex(index);
    return FData[index];
  }
  const Record& Items(int index) const {
    CheckIndex(index);
    return FData[index];
  }
  Record& operator[](int index) { return Items(index); }
  const Record& operator[](int index) const { return Items(index); }
  Record& Last() { return Items(FCount - 1); }

  // Address of record index; index = Count is the free slot after the last record, grown first when the
  // block is full, so a caller may fill it and then SetCount(Count + 1).
  Record* GetItem(int index) {
    if (index < 0 || index > FCount)
      Error(index);
    if (index == FCapacity)
      Grow();
    return &FData[index];
  }

  // Removes record index and moves the following ones down.
  void Delete(int index) {
    CheckIndex(index);
    --FCount;
    std::memmove(static_cast<void*>(&FData[index]), &FData[index + 1],
                 static_cast<std::size_t>(FCount - index) * sizeof(Record));
  }

  // Reallocates the block to capacity records; records beyond it are dropped.
  void SetCapacity(int capacity) {
    if (capacity < 0)
      Error(capacity);
    if (capacity == FCapacity)
      return;
    std::unique_ptr<Record[]> data;
    if (capacity > 0) {
      data.reset(new Record[static_cast<std::size_t>(capacity)]()); // zeroed
      if (FCount > 0) // memcpy from the empty block's null pointer is undefined even for 0 bytes
        std::memcpy(static_cast<void*>(data.get()), FData.get(),
                    static_cast<std::size_t>(std::min(FCount, capacity)) * sizeof(Record));
    }
    FData = std::move(data);
    FCapacity = capacity;
    FCount = std::min(FCount, capacity);
  }

  // Sets the number of records without growing: count must lie within the capacity.
  void SetCount(int count) {
    if (count < 0 || count > FCapacity)
      Error(count);
    FCount = count;
  }

  virtual void Clear() {
    SetCapacity(0);
    FCount = 0;
  }

protected:
  void Grow() { SetCapacity(EasyGrowCapacity(FCapacity)); }

  [[noreturn]] void Error(int index) const { RaiseListIndexError(index); }

private:
  void CheckIndex(int index) const {
    if (index < 0 || index >= FCount)
      Error(index);
  }

  int FCount = 0;
  int FCapacity = 0;
  std::unique_ptr<Record[]> FData;
};
