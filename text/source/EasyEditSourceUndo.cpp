// Edit source: recording undo records, undo and redo, and the text states that tell a saved text.
#include <utility>

#include "text/source/EasyEditSource.h"
#include "text/source/EasyEditSourceScopes.h"

namespace {

// Counts up while it lives: the swap of the lists during Redo and the depth of reversals.
class TCounterScope {
public:
  explicit TCounterScope(int& counter) : FCounter(counter) { ++FCounter; }
  ~TCounterScope() { --FCounter; }
  TCounterScope(const TCounterScope&) = delete;
  TCounterScope& operator=(const TCounterScope&) = delete;

private:
  int& FCounter;
};

class TSwapScope {
public:
  explicit TSwapScope(bool& swapped) : FSwapped(swapped) { FSwapped = !FSwapped; }
  ~TSwapScope() { FSwapped = !FSwapped; }
  TSwapScope(const TSwapScope&) = delete;
  TSwapScope& operator=(const TSwapScope&) = delete;

private:
  bool& FSwapped;
};

class TUpdateScope {
public:
  explicit TUpdateScope(TCustomEasyEditSource& source) : FSource(source) { FSource.BeginUpdate(); }
  ~TUpdateScope() noexcept(false) { FSource.EndUpdate(); }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
  TCustomEasyEditSource& FSource;
};

} // namespace

void TCustomEasyEditSource::NewState() { FState = ++FLastState; }

std::uint32_t TCustomEasyEditSource::TopState() const {
  return FUndoList.Count() > 0 ? FUndoList.Items(FUndoList.Count() - 1).State : FUndoBaseState;
}

void TCustomEasyEditSource::DropHistory() {
  NewState();
  FStateSettled = true;
  ClearUndo();
  ClearRedo();
}

void TCustomEasyEditSource::ClearUndo() {
  FUndoList.Clear();
  FUndoBaseState = FState;
}

void TCustomEasyEditSource::ClearRedo() { FRedoList.Clear(); }

void TCustomEasyEditSource::AddUndo(TEasyUndoKind kind, std::int32_t number, void* data) {
  TEasyUndoRec record{};
  record.Kind = kind;
  record.Data = data;
  if (!HasOption(srAllowUndo)) {
    TEasyUndoList::FreeData(record);
    return;
  }
  record.ChangeKind = FChangeKind;
  record.InBlock = FUndoBlockDepth > 0;
  record.First = FFirstRecordPending;
  record.Number = number;
  FFirstRecordPending = false;
  if (Undoing()) {
    record.State = FReversedState;
  } else {
    if (record.IsRealEdit()) {
      NewState();
      FStateSettled = true;
    }
    record.State = FState;
  }
  GetUndoList().Push(record);
}

void TCustomEasyEditSource::AddUndoWithCaret(TEasyUndoKind kind, std::int32_t number) {
  if (!GetUndoList().CarryPositions()) {
    AddUndo(kind, number);
    return;
  }
  auto* store = new TStoreStringRec;
  store->X = FCaret.X;
  store->Y = FCaret.Y;
  store->Data = number;
  AddUndo(kind, number, store);
}

void TCustomEasyEditSource::BeginUndoBlock() {
  if (FUndoBlockDepth++ == 0)
    FUndoCountAtBlockStart = GetUndoList().Count();
}

void TCustomEasyEditSource::EndUndoBlock() {
  if (FUndoBlockDepth <= 0)
    return;
  if (--FUndoBlockDepth == 0 && HasOption(srAllowUndo) && GetUndoList().Count() > FUndoCountAtBlockStart)
    AddUndo(ukGroupMark, 0);
}

bool TCustomEasyEditSource::CanUndo() const {
  return HasOption(srAllowUndo) && (FListsSwapped ? FRedoList : FUndoList).HasSteps();
}

bool TCustomEasyEditSource::CanRedo() const {
  return HasOption(srAllowUndo) && (FListsSwapped ? FUndoList : FRedoList).HasSteps();
}

void TCustomEasyEditSource::Undo() {
  if (!HasOption(srAllowUndo) || GetUndoList().Count() == 0 || GetReadOnly())
    return;
  TSwapScope swap(FListsSwapped);
  RunUndo();
}

void TCustomEasyEditSource::Redo() {
  if (!HasOption(srAllowUndo))
    return;
  TSwapScope swap(FListsSwapped);
  Undo();
}

// Reads from GetRedoList, which the swap made the list being undone; reversals record into GetUndoList.
void TCustomEasyEditSource::RunUndo() {
  TEasyUndoList& from = GetRedoList();
  UndoBareMarkers();
  if (from.Count() == 0)
    return;
  const TEasyChangeKind kind = static_cast<TEasyChangeKind>(from.Last().ChangeKind);
  // A step that starts at a group mark takes back exactly that block, and records its reversals as a block
  // again, with the mark on top, so that one Redo brings the whole block back.
  const bool block = from.Last().Kind == ukGroupMark;
  TChangeScope change(*this, kind);
  TUpdateScope update(*this);
  {
    TCounterScope undoing(FUndoDepth);
    if (block)
      BeginUndoBlock();
    // Once per call, so the reversals form one step in the other list and one Redo takes back what one
    // Undo did.
    FFirstRecordPending = true;
    bool veryFirst = true;
    while (from.Count() > 0) {
      FStates |= csUndo;
      const TEasyUndoRec record = from.Last();
      if (record.Kind == ukGroupMark ? !veryFirst
                                     : (block ? !record.InBlock : record.ChangeKind != kind && !record.InBlock))
        break;
      FReversedState = record.State;
      if (record.Kind != ukGroupMark)
        ApplyUndoRecord(record);
      from.DeleteLast();
      veryFirst = false;
      if (record.First && !HasOption(srGroupUndo) && !record.InBlock)
        break;
    }
    if (block)
      EndUndoBlock();
  }
  FState = TopState();
  FStateSettled = true;
}

void TCustomEasyEditSource::UndoBareMarkers() {
  TEasyUndoList& from = GetRedoList();
  if (from.Count() == 0 || !from.Last().IsBareMarker())
    return;
  TChangeScope change(*this, ckCaret);
  TCounterScope undoing(FUndoDepth);
  while (from.Count() > 0 && from.Last().IsBareMarker()) {
    FReversedState = from.Last().State;
    ApplyUndoRecord(from.Last());
    from.DeleteLast();
  }
}

void TCustomEasyEditSource::ApplyUndoRecord(const TEasyUndoRec& record) {
  const TStoreStringRec* store = record.Store();
  // Records that carry the caret put it back first; the others rely on the caret records between them.
  const bool placed =
      store != nullptr && record.Kind != ukLineText && (record.Kind != ukDelete || GetRedoList().CarryPositions());
  if (placed)
    PlaceCaret(store->X, store->Y);
  switch (record.Kind) {
  case ukCaret:
    if (const TPoint* delta = record.Delta())
      MoveCaret(-delta->X, -delta->Y);
    else
      AddUndo(ukCaret, 0);
    break;
  case ukInsert:
    DeleteChars(store ? store->Data : record.Number);
    break;
  case ukDelete:
    if (store)
      InsertTextEx(store->Text, store->Styles);
    break;
  case ukJoin:
    SplitLine();
    break;
  case ukSplit:
    JoinLines();
    break;
  case ukLineText:
    if (store && store->Y < FLines->GetCount()) {
      TEditScope edit(*this);
      ReplaceLineText(store->Y, store->Text);
      ReparseEditedLine(store->Y);
    }
    break;
  case ukGroupMark:
    AddUndo(ukGroupMark, 0);
    break;
  default:
    break;
  }
}
