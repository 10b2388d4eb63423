// Collapsible blocks of the line store: head and body marks, showing and hiding bodies, and the mapping
// between line indexes and the rows views show.
#include "text/lines/EasyStrings.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Sets a flag for the duration of a block change, also when a listener raises.
class TBusyScope {
public:
  explicit TBusyScope(bool& busy) : FBusy(busy) { FBusy = true; }
  ~TBusyScope() { FBusy = false; }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

private:
  bool& FBusy;
};

constexpr std::uint8_t kHeadFlags = lfExpandedHead | lfCollapsedHead;

} // namespace

void TEasyStrings::SetLineExpanded(int index, bool value) { SetLineState(index, value, false); }

void TEasyStrings::SetLineCollapsed(int index, bool value) { SetLineState(index, false, value); }

void TEasyStrings::SetLineState(int index, bool expanded, bool collapsed) {
  if (!InRange(index))
    return;
  TBusyScope busy(FCollapseBusy);
  Changing();
  std::uint8_t& flags = FItems[index]->Flags;
  flags &= static_cast<std::uint8_t>(~kHeadFlags);
  if (expanded)
    flags |= lfExpandedHead;
  else if (collapsed)
    flags |= lfCollapsedHead;
  UpdateBlock(index);
  MarkChanged(index, EasyToEndOfText);
  Changed();
}

// The body of head runs over the following in-block lines down to the first one below the level of the
// first; an expanded head shows its own level and lets each nested head decide for its body.
void TEasyStrings::UpdateBlock(int head) {
  const bool expanded = IsLineExpanded(head);
  int i = head + 1;
  if (IsOutsideBlock(i))
    return;
  const std::uint8_t base = FItems[i]->Level;
  for (; !IsOutsideBlock(i) && FItems[i]->Level >= base; ++i) {
    if (!expanded) {
      SetLineHidden(i, true);
    } else if (FItems[i]->Level == base) {
      SetLineHidden(i, false);
      // Only a deeper next line makes a body of its own; this also bounds the recursion by the levels.
      if ((FItems[i]->Flags & kHeadFlags) != 0 && !IsOutsideBlock(i + 1) && FItems[i + 1]->Level > base)
        UpdateBlock(i);
    }
  }
}

void TEasyStrings::SetLineInBlock(int index, bool outside) {
  if (!InRange(index))
    return;
  TBusyScope busy(FCollapseBusy);
  Changing();
  TEasyStringItem& item = *FItems[index];
  if (outside) {
    item.Flags &= static_cast<std::uint8_t>(~lfInBlock);
    SetLineHidden(index, false);
  } else {
    item.Flags |= lfInBlock;
    // Line 0 has no head above that could show it again, so it stays visible.
    if (index > 0 && ((FItems[index - 1]->Flags & lfHidden) != 0 || IsLineCollapsed(index - 1)))
      SetLineHidden(index, true);
  }
  MarkChanged(index, EasyToEndOfText);
  Changed();
}

void TEasyStrings::SetLineLevel(int index, std::uint8_t level) {
  if (InRange(index))
    FItems[index]->Level = level;
}

void TEasyStrings::ExpandAbove(int index) {
  for (int i = std::min(index, GetCount()) - 1; i >= 0; --i)
    if (IsLineCollapsed(i)) {
      SetLineExpanded(i, true);
      return;
    }
}

WideString TEasyStrings::GetCollapsedText(int index) const {
  if (!InRange(index))
    return {};
  const TEasyStringExtra* extra = FindExtra(*FItems[index]);
  return extra != nullptr ? extra->CollapsedText : WideString();
}

void TEasyStrings::SetCollapsedText(int index, WideString text) {
  if (!InRange(index))
    return;
  TEasyStringItem& item = *FItems[index];
  if (text.empty() && (item.Flags & lfHasExtra) == 0)
    return;
  Extra(item).CollapsedText = std::move(text);
  DropExtraIfEmpty(item);
}

void TEasyStrings::SetLineHidden(int index, bool hidden) {
  TEasyStringItem& item = *FItems[index];
  if (((item.Flags & lfHidden) != 0) == hidden)
    return;
  item.Flags = static_cast<std::uint8_t>(hidden ? item.Flags | lfHidden : item.Flags & ~lfHidden);
  if (!FHiddenLinesEnabled)
    return;
  if (hidden)
    FHiddenLines.Add(index);
  else
    FHiddenLines.Remove(index);
}

void TEasyStrings::SetHiddenLinesEnabled(bool value) {
  if (value == FHiddenLinesEnabled)
    return;
  FHiddenLinesEnabled = value;
  RebuildHiddenLines();
}

void TEasyStrings::RebuildHiddenLines() {
  FHiddenLines.Clear();
  if (!FHiddenLinesEnabled)
    return;
  for (int i = 0; i < GetCount(); ++i)
    if ((FItems[i]->Flags & lfHidden) != 0)
      FHiddenLines.Insert(FHiddenLines.Count(), i); // ascending, so at the end
}

int TEasyStrings::LineToVisibleIndex(int line) const {
  if (GetHiddenCount() == 0)
    return line;
  return line - FHiddenLines.CountBefore(line);
}

int TEasyStrings::VisibleIndexToLine(int row) const {
  if (GetHiddenCount() == 0)
    return row;
  return FHiddenLines.LineOfRow(row);
}

bool TEasyStrings::Check() const {
  if (!FHiddenLines.Check())
    return false;
  int cached = 0;
  for (int i = 0; i < GetCount(); ++i) {
    const TEasyStringItem* item = FItems[i];
    if (item->StyleSlot == 0)
      continue;
    if (FStyleCache.ItemOf(item->StyleSlot) != item)
      return false;
    ++cached;
  }
  if (cached != FStyleCache.Count())
    return false;
  if (!FHiddenLinesEnabled)
    return FHiddenLines.Count() == 0;
  int listed = 0;
  for (int i = 0; i < GetCount(); ++i) {
    if ((FItems[i]->Flags & lfHidden) == 0)
      continue;
    if (listed >= FHiddenLines.Count() || FHiddenLines[listed] != i)
      return false;
    ++listed;
  }
  return listed == FHiddenLines.Count();
}
