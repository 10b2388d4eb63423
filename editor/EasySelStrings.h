// The selection of an editor seen as a list of lines, computed from the selection on every read so it is
// never out of step with the text.
#pragma once

#include "text/EasyWideStrings.h"

class TCustomEasyEdit;

class TEasySelStrings : public TEasyWideStrings {
public:
  explicit TEasySelStrings(TCustomEasyEdit& editor) : FEditor(editor) {}

  // Lines are read with tabs expanded and columns taken as they are, instead of through the tab stops.
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool value) { FExpanded = value; }
  // Lines are read as stored: no tab expansion and no blanks that pad block rows. A text search reads so.
  bool Raw() const { return FRaw; }
  void SetRaw(bool value) { FRaw = value; }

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
  WideString Slice(int line, int from, int to, bool pad) const;

  TCustomEasyEdit& FEditor;
  bool FExpanded = false;
  bool FRaw = false;
  mutable WideString FLast;
};
