// The selection of an editor seen as a list of lines, computed from the selection on every read so it is
// never out of step with the text.
#pragma once

#include "text/lines/EasyWideStrings.h"

class TCustomEasyEdit;

class TEasySelStrings : public TEasyWideStrings {
public:
  explicit TEasySelStrings(TCustomEasyEdit& editor) : FEditor(editor) {}

  // Lines are read with tabs expanded and columns taken as they are, instead of through the tab stops.
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool value) { FExpanded = value; }
  // Block rows shorter than the block are filled with blanks up to its width; a text search reads them
  // without.
  bool Padded() const { return FPadded; }
  void SetPadded(bool value) { FPadded = value; }

  // 0 without a selection; a block under word wrap counts wrap rows.
  int GetCount() const override;
  WideString Get(int index) const override;
  // The line last read, kept until the next read.
  const WideString& GetRaw(int index) const override;
  // Deletes the selection from the text, except while the editor is being destroyed.
  void Clear() override;
  // The selection is not edited through the list.
  void Put(int, WideString) override {}
  void Insert(int, WideString) override {}
  void Delete(int) override {}
  void Exchange(int, int) override {}

private:
  // Display columns From .. To (exclusive; WrapMaxCol: the end) of a line, padded with spaces to To when Pad.
  // A tab that an edge cuts gives the blanks of its part inside, so the slice shows what the columns show.
  WideString Slice(int line, int from, int to, bool pad) const;

  TCustomEasyEdit& FEditor;
  bool FExpanded = false;
  bool FPadded = true;
  mutable WideString FLast;
};
