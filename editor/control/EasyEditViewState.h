// What one editor view remembers besides its options: where it is scrolled to, the selection and the marks
// that follow the text, and the small flags the commands and painting share. No window, no source.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/control/EasyEditorTypes.h"
#include "text/base/EasyTypes.h"

// Two text positions and what they mean. Stream: Start precedes End; block: Start is the top-left corner.
struct TEasySelection {
  TPoint Start;
  TPoint End;
  TEasySelectionMode Mode = smNone;
  TEasyWrapPart StartWrapPart = 0;
  TEasyWrapPart EndWrapPart = 0;
  friend bool operator==(const TEasySelection&, const TEasySelection&) = default;
};

// A range of lines, -1 for none; Last may be EasyToEndOfText.
struct TEasyLineRange {
  int First = -1;
  int Last = -1;
  bool Empty() const { return First < 0; }
  void Widen(int first, int last);
  void Reset() { First = Last = -1; }
};

// Moves a position for text inserted or deleted at Place: positions before it stay; after it they move by
// the deltas (a position inside deleted text stays at the place), never below 0; a column of WrapMaxCol
// stays. The column delta applies on the place's line and, when lines go, on the line that joins it.
TPoint ShiftPosition(TPoint position, TPoint place, int colDelta, int lineDelta);

class TEasyEditViewState {
public:
  // First visible row (a pixel row in page layout) and first visible column (a pixel column there).
  int TopLine() const { return FTopLine; }
  void SetTopLine(int value) { FTopLine = value < 0 ? 0 : value; }
  int LeftCol() const { return FLeftCol; }
  void SetLeftCol(int value) { FLeftCol = value < 0 ? 0 : value; }

  const TEasySelection& Selection() const { return FSelection; }
  void SetSelection(const TEasySelection& value) { FSelection = value; }
  bool HasSelection() const { return FSelection.Mode != smNone; }
  void ClearSelection() { FSelection = {}; }
  // The last found text, painted with the search-match colours; Mode smNone when there is none.
  const TEasySelection& SearchMatch() const { return FSearchMatch; }
  void SetSearchMatch(const TEasySelection& value) { FSearchMatch = value; }
  void ClearSearchMatch() { FSearchMatch = {}; }
  TPoint BlockMark() const { return FBlockMark; }
  void SetBlockMark(TPoint value) { FBlockMark = value; }
  TEasyWrapPart CaretWrapPart() const { return FCaretWrapPart; }
  void SetCaretWrapPart(TEasyWrapPart value) { FCaretWrapPart = value; }

  // The pixel x (from the row's first column) vertical caret moves keep, from the first such move until
  // another command or an edit.
  bool HasRememberedColumn() const { return FHasRememberedX; }
  int RememberedX() const { return FRememberedX; }
  void SetRememberedX(int value) {
    FRememberedX = value;
    FHasRememberedX = true;
  }
  void ClearRememberedColumn() { FHasRememberedX = false; }

  // Lines changed since the longest line was last measured.
  TEasyLineRange& LongestLineChanges() { return FLongestLineChanges; }

  // Positions other parts store here so that edits move them; the index stays valid until removed.
  int AddStoredPosition(TPoint position);
  void RemoveStoredPosition(int index);
  TPoint StoredPosition(int index) const { return FPositions.at(static_cast<std::size_t>(index)).Position; }
  void SetStoredPosition(int index, TPoint value) { FPositions.at(static_cast<std::size_t>(index)).Position = value; }
  int StoredPositionCount() const { return static_cast<int>(FPositions.size()); }
  // Moves the stored positions and a stream selection for an edit at Place.
  void ShiftPositions(TPoint place, int colDelta, int lineDelta);

  // Raised while a command moves the caret and must keep the selection, the search mark, or the caret's
  // wrap part across the source's caret notification; they nest.
  enum TKeep { kpSelection, kpSearchMatch, kpCaretWrapPart, kpRememberedColumn };
  void BeginKeep(TKeep what) { ++FKeep[what]; }
  void EndKeep(TKeep what) { --FKeep[what]; }
  bool Keeps(TKeep what) const { return FKeep[what] > 0; }
  // Set while the editor's own wrap-aware caret movement runs, so the end-of-row query leaves it alone.
  bool OwnWrapMove() const { return FOwnWrapMove; }
  void SetOwnWrapMove(bool value) { FOwnWrapMove = value; }
  // Painting does nothing while the lock is taken; it nests.
  void LockPaint() { ++FPaintLock; }
  void UnlockPaint() { --FPaintLock; }
  bool PaintLocked() const { return FPaintLock > 0; }
  // The chord reached by multi-key commands; 0 for none.
  std::int32_t ChordState() const { return FChordState; }
  void SetChordState(std::int32_t value) { FChordState = value; }
  std::int16_t WheelAccumulator() const { return FWheelAccumulator; }
  void SetWheelAccumulator(std::int16_t value) { FWheelAccumulator = value; }
  // The character waiting for auto-correction after a key press.
  char16_t AutoCorrectChar() const { return FAutoCorrectChar; }
  void SetAutoCorrectChar(char16_t value) { FAutoCorrectChar = value; }

  // Print copies only: keep Color when the parser changes; paint a single page, without page shadows;
  // paint every run black on white.
  bool KeepColor() const { return FKeepColor; }
  void SetKeepColor(bool value) { FKeepColor = value; }
  bool SinglePage() const { return FSinglePage; }
  int SinglePageIndex() const { return FSinglePageIndex; }
  void SetSinglePage(bool value, int pageIndex) {
    FSinglePage = value;
    FSinglePageIndex = pageIndex;
  }
  bool NoPageShadows() const { return FNoPageShadows; }
  void SetNoPageShadows(bool value) { FNoPageShadows = value; }
  bool Monochrome() const { return FMonochrome; }
  void SetMonochrome(bool value) { FMonochrome = value; }

private:
  struct TSlot {
    TPoint Position{-1, -1};
    bool Used = false;
  };

  int FTopLine = 0;
  int FLeftCol = 0;
  TEasySelection FSelection;
  TEasySelection FSearchMatch;
  TPoint FBlockMark{-1, -1};
  TEasyWrapPart FCaretWrapPart = 0;
  int FRememberedX = 0;
  bool FHasRememberedX = false;
  TEasyLineRange FLongestLineChanges;
  std::vector<TSlot> FPositions;
  int FKeep[4] = {0, 0, 0, 0};
  bool FOwnWrapMove = false;
  int FPaintLock = 0;
  std::int32_t FChordState = 0;
  std::int16_t FWheelAccumulator = 0;
  char16_t FAutoCorrectChar = 0;
  bool FKeepColor = false;
  bool FSinglePage = false;
  int FSinglePageIndex = 0;
  bool FNoPageShadows = false;
  bool FMonochrome = false;
};
