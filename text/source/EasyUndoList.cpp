// Undo records: freeing their data.
#include "text/source/EasyUndoList.h"

void TEasyUndoList::FreeData(TEasyUndoRec& record) {
  if (record.Data == nullptr)
    return;
  if (record.Kind == ukCaret)
    delete static_cast<TPoint*>(record.Data);
  else
    delete static_cast<TStoreStringRec*>(record.Data);
  record.Data = nullptr;
}

void TEasyUndoList::DeleteLast() {
  FreeData(Last());
  SetCount(Count() - 1);
}

void TEasyUndoList::Clear() {
  for (int i = 0; i < Count(); ++i)
    FreeData(Items(i));
  TEasyRecordList::Clear();
}

bool TEasyUndoList::HasSteps() const {
  // Bare markers gather at the end, so the answer is almost always the last record.
  for (int i = Count() - 1; i >= 0; --i)
    if (!Items(i).IsBareMarker())
      return true;
  return false;
}
