// Editor view state: stored positions and the way edits move them.
#include "editor/control/EasyEditViewState.h"

#include <algorithm>

#include "text/lines/EasyWrapList.h"

// A negative first adds nothing; otherwise the range grows to cover both, e.g. {3,5} widened by
// (7,9) becomes {3,9}, and an empty range becomes (first,last).
void TEasyLineRange::Widen(int first, int last) {
  if (first < 0)
    return;
  First = First < 0 ? first : std::min(First, first);
  Last = std::max(Last, last);
}

TPoint ShiftPosition(TPoint p, TPoint place, int colDelta, int lineDelta) {
  // Columns equal to WrapMaxCol keep their value; others move by colDelta but never below 0.
  const auto moveColumn = [&](int x) { return x == WrapMaxCol ? x : std::max(x + colDelta, 0); };
  if (lineDelta > 0) {
    if (p.Y > place.Y)
      p.Y += lineDelta;
    else if (p.Y == place.Y && p.X >= place.X) {
      p.X = moveColumn(p.X);
      p.Y += lineDelta;
    }
  } else if (lineDelta < 0) {
    if (p.Y > place.Y) {
      if (p.Y + lineDelta <= place.Y)
        p.X = moveColumn(p.X);
      // Lines inside the deleted span settle on the place's line, e.g. Y 5 with lineDelta -4 at
      // place Y 2 ends on 2.
      p.Y = std::max(p.Y + lineDelta, place.Y);
    }
  } else if (p.Y == place.Y && p.X != WrapMaxCol && (colDelta >= 0 ? p.X >= place.X : p.X > place.X)) {
    p.X = std::max(p.X + colDelta, place.X);
  }
  return p;
}

// The first freed slot is reused, so indices held elsewhere stay valid; a new slot is appended
// only when none is free.
int TEasyEditViewState::AddStoredPosition(TPoint position) {
  for (std::size_t i = 0; i < FPositions.size(); ++i)
    if (!FPositions[i].Used) {
      FPositions[i] = {position, true};
      return static_cast<int>(i);
    }
  FPositions.push_back({position, true});
  return static_cast<int>(FPositions.size()) - 1;
}

// Out-of-range indices are ignored; the reset slot reads as unused, so a later add takes it.
void TEasyEditViewState::RemoveStoredPosition(int index) {
  if (index >= 0 && index < StoredPositionCount())
    FPositions[static_cast<std::size_t>(index)] = {};
}

void TEasyEditViewState::ShiftPositions(TPoint place, int colDelta, int lineDelta) {
  if (colDelta == 0 && lineDelta == 0)
    return;
  // Freed slots and unset positions, whose Y is negative, are skipped.
  for (TSlot& slot : FPositions)
    if (slot.Used && slot.Position.Y >= 0)
      slot.Position = ShiftPosition(slot.Position, place, colDelta, lineDelta);
  // Only a stream selection moves; a block selection keeps its corners.
  if (FSelection.Mode == smStream) {
    FSelection.Start = ShiftPosition(FSelection.Start, place, colDelta, lineDelta);
    FSelection.End = ShiftPosition(FSelection.End, place, colDelta, lineDelta);
  }
}
