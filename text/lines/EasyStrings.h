// The line store of one document: a record per line with its text, parser states and block marks, the
// colours of the lines read last, change events with the range of lines touched, and the hidden lines of
// collapsed blocks.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>

#include "text/lines/EasyGapList.h"
#include "text/lines/EasyStringItem.h"
#include "text/lines/EasyStyleCache.h"
#include "text/lines/EasyVisibleLinesList.h"
#include "text/lines/EasyWideStrings.h"

// ChangedTo when the change runs to the end of the text.
inline constexpr int EasyToEndOfText = 0x7FFFFFFF;

// Indexes out of range never raise: reads give empty text, nil, 0 or EasyNoStyle, and changes do nothing.
// Every single-line change calls Changing before and Changed after it; inside BeginUpdate/EndUpdate they
// are silent and the brackets fire OnChanging and OnChange once each.
class TEasyStrings : public TEasyWideStrings {
public:
  TEasyStrings() = default;
  ~TEasyStrings() override;

  std::function<void(TEasyStrings& sender)> OnChange;
  std::function<void(TEasyStrings& sender)> OnChanging;
  // Sees every line read through Get (storing false) and every text stored by Put, Insert and Add
  // (storing true), and may rewrite it: the edit source converts tabs here.
  std::function<void(const TEasyStrings& sender, WideString& s, bool storing)> OnFilterLine;
  // Makes the style numbers of a line that has none kept: styles holds one cell per character of its
  // stored text (GetRaw), each to be written. false: the line has no numbers.
  std::function<bool(const TEasyStrings& sender, int index, std::span<std::uint16_t> styles)> OnColourLine;

  // When not 0, only lines holding this unit are read through OnFilterLine; the others read as stored. The
  // store notes which lines hold it as it stores them, so reading the others costs no look at their text.
  char16_t FilteredUnit() const { return FFilteredUnit; }
  void SetFilteredUnit(char16_t unit);

  WideString Get(int index) const override;
  // Lines are kept with 8 bits a unit where they fit, so a line read as UTF-16 is mostly widened: readers
  // of many lines pass one scratch to GetView or GetRawView.
  WideString GetRaw(int index) const override;
  std::u16string_view GetRawView(int index, WideString& scratch) const override;
  int GetRawLength(int index) const override { return InRange(index) ? FItems[index]->Text.Length() : 0; }
  void AppendRaw(int index, WideString& text) const override;
  int NextLineMayHold(int from, bool backward, std::u16string_view text, bool foldCase) const override;
  // The stored line copied into text, whose capacity it reuses; for readers that need the 0 after it.
  const WideString& CopyRaw(int index, WideString& text) const {
    text.clear();
    AppendRaw(index, text);
    return text;
  }
  // The 0-based unit pos of the stored line; 0 outside the line.
  char16_t GetRawUnit(int index, int pos) const;
  std::u16string_view GetView(int index, WideString& scratch) const override;
  int GetCount() const override { return FItems.Count(); }
  int GetCapacity() const override { return FItems.Capacity(); }
  void* GetObject(int index) const override;
  // The record of a line, for readers that want several of its fields; nullptr out of range. It stays
  // where it is while other lines are inserted or deleted.
  const TEasyStringItem* Items(int index) const { return InRange(index) ? FItems[index] : nullptr; }

  void Put(int index, WideString s) override;
  void PutObject(int index, void* object) override;
  // Never below the number of lines.
  void SetCapacity(int capacity) override;
  int Add(WideString s) override;
  // 0 <= index <= count; anything else does nothing.
  void Insert(int index, WideString s) override;
  void Delete(int index) override;
  // Swaps text and object, dropping both lines' style numbers; states, flags (hidden and read-only among
  // them), level and collapsed text stay with their index.
  void Exchange(int index1, int index2) override;
  void Clear() override;
  // Builds the records of all lines at once: the same lines, marks and change range as adding them one by
  // one, without the per-line bookkeeping.
  void SetTextStr(std::u16string_view text) override;

  // The lines touched since the outermost BeginUpdate opened: -1, -1 for none; ChangedTo may be
  // EasyToEndOfText.
  // Taken anew by every change of the lines, so that a reader can tell the text it read from one changed
  // since: no two stores, and no two states of one store, share a stamp.
  std::uint64_t ChangeStamp() const { return FChangeStamp; }
  int ChangedFrom() const { return FChangedFrom; }
  int ChangedTo() const { return FChangedTo; }
  void MarkChanged(int first, int last);
  void ResetChangedRange() { FChangedFrom = FChangedTo = -1; }

  // The text of a line as stored (GetRaw).
  WideString GetLineText(int index) const { return GetRaw(index); }
  bool IsLineReadOnly(int index) const { return InRange(index) && (FItems[index]->Flags & lfReadOnly) != 0; }
  void SetLineReadOnly(int index, bool value);

  // Parser states and the parsed flag, written by the colouring pass.
  std::int32_t GetLineState(int index) const { return InRange(index) ? FItems[index]->EndState : 0; }
  std::int32_t GetLineStartState(int index) const { return InRange(index) ? FItems[index]->StartState : 0; }
  void SetLineStates(int index, std::int32_t startState, std::int32_t endState);
  bool IsLineParsed(int index) const {
    return InRange(index) && index < FUnparsedFrom && (FItems[index]->Flags & lfParsed) != 0;
  }
  void SetLineParsed(int index, bool value);
  // Clears the parsed flag of first .. last, limited to the text. A range that runs to the end (every
  // edit that adds or removes lines) costs nothing: it only lowers the line from which all read unparsed.
  void ClearParsedFlags(int first, int last);

  // Style numbers, one per character from the line's first. They are made when read: the store keeps them
  // for the lines read or coloured last (StyleCacheLines of them) and has OnColourLine make any other line's.
  // A span handed out stays valid until the line's text changes, the line goes, the colouring pass colours
  // it again, or the numbers of StyleCacheLines other lines have been made since; reading lines whose
  // numbers are kept makes none. Readers hold one line's span while they read at most a few others.
  std::span<const std::uint16_t> GetLineStyles(int index) const;
  // EasyNoStyle out of range or where the line has no numbers.
  std::uint16_t GetCharStyle(int line, int pos) const;
  int StyleCacheLines() const { return FStyleCache.Lines(); }
  // The colouring pass's buffer for the line's numbers, sized to its text; it writes every cell. Empty out
  // of range.
  std::span<std::uint16_t> LineStylesForOverwrite(int index);
  // Writes style into count numbers from the 1-based character pos, clipped to the line: the line's numbers
  // as a reader gets them, no style where there are none.
  void SetCharStyles(int line, int pos, std::uint16_t style, int count);

  // Collapsible blocks.
  bool IsOutsideBlock(int index) const { return !InRange(index) || (FItems[index]->Flags & lfInBlock) == 0; }
  bool IsLineVisible(int index) const { return !FHiddenLinesEnabled || !FHiddenLines.Contains(index); }
  bool IsLineExpanded(int index) const { return HasFlag(index, lfExpandedHead); }
  bool IsLineCollapsed(int index) const { return HasFlag(index, lfCollapsedHead); }
  // true makes the line an expanded (collapsed) head, false makes it no head; the block body is shown or
  // hidden to match.
  void SetLineExpanded(int index, bool value);
  void SetLineCollapsed(int index, bool value);
  // outside true takes the line out of any block and shows it; false puts it into the block above, hidden
  // when that block's lines are hidden there.
  void SetLineInBlock(int index, bool outside);
  std::uint8_t GetLineLevel(int index) const { return InRange(index) ? FItems[index]->Level : 0; }
  void SetLineLevel(int index, std::uint8_t level);
  // Expands the nearest collapsed head above index.
  void ExpandAbove(int index);
  // Shown after a collapsed head; views show "..." while it is empty.
  WideString GetCollapsedText(int index) const;
  void SetCollapsedText(int index, WideString text);
  // Set while a block is collapsed or expanded, so that listeners tell it from an edit.
  bool CollapseBusy() const { return FCollapseBusy; }

  bool HiddenLinesEnabled() const { return FHiddenLinesEnabled; }
  void SetHiddenLinesEnabled(bool value);
  int GetHiddenCount() const { return FHiddenLinesEnabled ? FHiddenLines.Count() : 0; }
  // Line minus the hidden lines before it.
  int LineToVisibleIndex(int line) const;
  // The visible line with row visible lines before it.
  int VisibleIndexToLine(int row) const;

  // The break style the user chose for the document; saving writes it after every line.
  TEasyLineBreak LineBreak() const { return FLineBreak; }
  void SetLineBreak(TEasyLineBreak value) { FLineBreak = value; }

  // The invariants, for tests: with hidden lines on, the list holds exactly the lines whose hidden flag is
  // set, in ascending order; the style cache holds entries only for live lines, each found from its line.
  bool Check() const;

protected:
  void SetUpdateState(bool updating) override;
  // Sized once and written in place: saving a large document costs no step per line beyond its units.
  void AppendRawLines(WideString& text, std::u16string_view lineBreak) const override;
  std::u16string_view SaveLineBreak() const override { return LineBreakChars(FLineBreak); }
  void LoadedLineBreak(TEasyLineBreak lineBreak) override { FLineBreak = lineBreak; }
  virtual void Changed();
  virtual void Changing();

private:
  bool InRange(int index) const { return index >= 0 && index < FItems.Count(); }
  bool ReadsThroughFilter(const TEasyStringItem& item) const {
    return OnFilterLine && (FFilteredUnit == 0 || (item.Flags & lfHoldsFilteredUnit) != 0);
  }
  void NoteFilteredUnit(TEasyStringItem& item) const;
  bool HasFlag(int index, TEasyLineFlag flag) const { return InRange(index) && (FItems[index]->Flags & flag) != 0; }
  void InsertItem(int index, WideString s);
  // A record holding text as given: the caller ran it through the filter.
  TEasyStringItem* NewItem(std::u16string_view text, bool packed = false);
  void FilterStored(WideString& s) const {
    if (OnFilterLine)
      OnFilterLine(*this, s, true);
  }
  void FreeItem(TEasyStringItem* item);
  // The side fields of a line; Extra makes them when missing, FindExtra gives nullptr then.
  TEasyStringExtra& Extra(TEasyStringItem& item);
  const TEasyStringExtra* FindExtra(const TEasyStringItem& item) const;
  void DropExtraIfEmpty(TEasyStringItem& item);
  static std::uint64_t NewChangeStamp();

  void SetLineState(int index, bool expanded, bool collapsed);
  void UpdateBlock(int head);
  void SetLineHidden(int index, bool hidden);
  void RebuildHiddenLines();

  TEasyGapList<TEasyStringItem*> FItems;
  TEasyStringItemPool FPool;
  // Reading makes numbers, so the cache changes under const readers.
  mutable TEasyStyleCache FStyleCache;
  TEasyTextArena FTextArena;
  std::unordered_map<const TEasyStringItem*, TEasyStringExtra> FExtras;
  // Lines from here on read as unparsed whatever their flag says; the colouring pass moves it down the text.
  int FUnparsedFrom = EasyToEndOfText;
  int FChangedFrom = -1;
  int FChangedTo = -1;
  std::uint64_t FChangeStamp = NewChangeStamp();
  bool FHiddenLinesEnabled = false;
  TEasyVisibleLinesList FHiddenLines;
  bool FCollapseBusy = false;
  TEasyLineBreak FLineBreak = lbCRLF;
  char16_t FFilteredUnit = 0;
};
