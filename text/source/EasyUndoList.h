// The undo and redo records of an edit source: what reverses each text operation and caret move, and the
// list that owns their data.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/WideString.h"
#include "text/base/EasyRecordList.h"
#include "text/base/EasyTypes.h"

// Record kinds: what a record reverses.
enum TEasyUndoKind : std::uint8_t {
  ukCaret = 0,     // Data: TPoint* delta, or nullptr for a bare marker
  ukInsert = 1,    // Number: characters inserted
  ukDelete = 2,    // Data: TStoreStringRec* with the deleted text
  ukJoin = 3,
  ukSplit = 4,
  ukLineText = 5,  // Data: TStoreStringRec* with the line's whole text before it was rewritten, and its line
  ukGroupMark = 9, // ends an undo block
};

// Change kinds given to BeginChange; each undo record keeps the kind of its outermost transaction.
enum TEasyChangeKind : std::uint8_t {
  ckCaret = 0,
  ckInsert = 1,
  ckDelete = 2,
  ckJoin = 3,
  ckSplit = 4,
  ckInsertLines = 5,
  ckDeleteSelection = 6,
  ckOther = 8,
};

// Deleted text with its colouring and the caret where it was deleted; with srUndoOnlyChanges also the
// caret of an insertion, join or split, whose number then goes into Data.
struct TStoreStringRec {
  WideString Text;
  std::vector<std::uint16_t> Styles;
  int X = 0;
  int Y = 0;
  int Data = 0;
};

struct TEasyUndoRec {
  std::uint8_t Kind;
  std::uint8_t ChangeKind;
  bool InBlock;
  bool First; // first record of its change transaction
  std::int32_t Number;
  // The text state the record leads to when it is the top of its list; equal states mean equal text, so
  // the source knows it is back at the saved text.
  std::uint32_t State;
  void* Data; // owned; see TEasyUndoKind

  bool IsBareMarker() const { return Kind == ukCaret && Data == nullptr; }
  // A record that changes the text.
  bool IsRealEdit() const { return Kind != ukCaret && Kind != ukGroupMark; }
  const TPoint* Delta() const { return Kind == ukCaret ? static_cast<const TPoint*>(Data) : nullptr; }
  const TStoreStringRec* Store() const {
    return Kind != ukCaret && Kind != ukGroupMark ? static_cast<const TStoreStringRec*>(Data) : nullptr;
  }
};

class TEasyUndoList : public TEasyRecordList<TEasyUndoRec> {
public:
  ~TEasyUndoList() override { Clear(); }

  // Mirrors srUndoOnlyChanges: records of kinds 1, 3 and 4 then point to a TStoreStringRec with the caret.
  bool CarryPositions() const { return FCarryPositions; }
  void SetCarryPositions(bool value) { FCarryPositions = value; }

  // Takes ownership of record.Data.
  void Push(const TEasyUndoRec& record) { Add(record); }
  // Removes the last record and frees its data.
  void DeleteLast();
  // Frees every record's data and empties the list.
  void Clear() override;

  // A record other than a bare caret marker.
  bool HasSteps() const;

  // Frees the data a record owns; for a record that never entered a list.
  static void FreeData(TEasyUndoRec& record);

private:

  bool FCarryPositions = false;
};
