// The selection of an editor seen as a list of lines, computed from the selection on every read so it is
// never out of step with the text.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/control/EasyEditViewState.h"
#include "text/base/EasyTypes.h"
#include "text/lines/EasyWideStrings.h"

class TCustomEasyEdit;
class TCustomEasyEditSource;

class TEasySelStrings : public TEasyWideStrings {
public:
  explicit TEasySelStrings(TCustomEasyEdit& editor) : FEditor(editor) {}

  // Lines are read with tabs expanded and columns taken as they are, instead of through the tab stops.
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool value) { FExpanded = value; }
  // Block rows shorter than the block are filled with blanks up to its width, and a tab that an edge of the
  // selection cuts gives the blanks of its part inside. A text search reads neither: only the characters
  // the selection holds whole.
  bool Padded() const { return FPadded; }
  void SetPadded(bool value) { FPadded = value; }

  // Where list line index begins in the text: Y the document line, X the position in that line's text, as
  // the list reads it, of the list line's first character. (-1, -1) for an index outside the list.
  TPoint Origin(int index) const;
  // The list line that holds the text point pos (a display column), -1 when none does.
  int IndexOf(TPoint pos) const;

  // A replace in a block pins its rows to the characters they hold: a replacement longer or shorter than
  // its match moves the rest of the line across the block's columns, and what moves in was not selected.
  // Pinned rows read as a search reads them (as stored, no blanks) until UnpinRows. With keep, the rows
  // pinned last are taken up again while the block and the text are as the last replace left them, so
  // that search again goes on with them; otherwise, and for a stream selection, the columns decide.
  void PinRows(bool keep);
  void UnpinRows();
  // A replacement at character index of line, delta characters longer than its match: the pinned row that
  // held the match ends delta further, and the rows behind it in the same line move by delta.
  void MovePinnedRows(int line, int index, int delta);

  // 0 without a selection; a block under word wrap counts wrap rows.
  int GetCount() const override;
  WideString Get(int index) const override;
  WideString GetRaw(int index) const override { return Get(index); }
  // A row that ends before its line's text does: its last characters are selected, blanks and tabs too.
  bool CutsLine(int index) const override;
  // Deletes the selection from the text, except while the editor is being destroyed.
  void Clear() override;
  // The selection is not edited through the list.
  void Put(int, WideString) override {}
  void Insert(int, WideString) override {}
  void Delete(int) override {}
  void Exchange(int, int) override {}

private:
  // The display columns From .. To (exclusive; WrapMaxCol: the end) of a line that list line index shows,
  // and the width Pad fills it up to (0: none).
  struct TSpan {
    int Line = -1;
    int From = 0;
    int To = 0;
    int Pad = 0;
  };
  TSpan SpanOf(int index) const;
  // The span's text; origin is set to where it begins in the line's text as read.
  WideString Slice(const TSpan& span, int* origin = nullptr) const;

  // The characters Begin .. End (exclusive) of line Line's stored text.
  struct TPinnedRow {
    int Line = 0;
    int Begin = 0;
    int End = 0;
  };
  TCustomEasyEdit& FEditor;
  bool FExpanded = false;
  bool FPadded = true;
  std::vector<TPinnedRow> FPinned;
  bool FPinActive = false;
  TEasySelection FPinnedSelection;
  const TCustomEasyEditSource* FPinnedSource = nullptr; // only compared, never followed
  std::uint32_t FPinnedState = 0;
};
