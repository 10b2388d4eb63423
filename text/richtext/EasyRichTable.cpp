// Tables of formatted text.
#include "text/richtext/EasyRichTable.h"

#include "text/base/EasyError.h"

// Unlike the row's SetParent, no change notice is sent; a value set earlier stays stored and is
// read again once the item stops following.
void TCustomEasyTableDataCell::SetParent(TEasyLookItem item, bool follow) {
  if (follow)
    FParents |= item;
  else
    FParents &= ~item;
}

TCustomEasyTableDataCell& TEasyTableDataCells::Items(int index) const {
  if (index < 0 || index >= Count())
    RaiseListIndexError(index);
  return *FItems[static_cast<std::size_t>(index)];
}

TCustomEasyTableDataCell& TEasyTableDataCells::Add() {
  // Each new cell points at this list's row, so its items can follow it.
  FItems.push_back(std::make_unique<TCustomEasyTableDataCell>(&FRow));
  return *FItems.back();
}

bool TCustomEasyTableRow::IsFirstRow() const {
  return FTable && FTable->Rows().IndexOf(*this) == 0;
}

bool TCustomEasyTableRow::IsLastRow() const {
  if (!FTable)
    return false;
  const int index = FTable->Rows().IndexOf(*this);
  // The index >= 0 test keeps a row outside an empty table (IndexOf -1, Count - 1 also -1) from
  // counting as last.
  return index >= 0 && index == FTable->Rows().Count() - 1;
}

TEasyAlignment TCustomEasyTableRow::Alignment() const {
  return IsParent(liAlignment) && FTable ? FTable->Alignment() : TCustomEasyParagraph::Alignment();
}

void TCustomEasyTableRow::SetAlignment(TEasyAlignment value) {
  // Only a row that was following sends the change notice here; the value itself goes to the
  // paragraph base.
  if (IsParent(liAlignment)) {
    FParents &= ~liAlignment;
    NotifyChanged();
  }
  TCustomEasyParagraph::SetAlignment(value);
}

void TCustomEasyTableRow::SetParent(TEasyLookItem item, bool follow) {
  // Returning early sends no change notice when nothing changes.
  if (IsParent(item) == follow)
    return;
  if (follow)
    FParents |= item;
  else
    FParents &= ~item;
  NotifyChanged();
}

TEasyTableRowItem& TEasyTableRows::Items(int index) const {
  if (index < 0 || index >= Count())
    RaiseListIndexError(index);
  return *FItems[static_cast<std::size_t>(index)];
}

TEasyTableRowItem& TEasyTableRows::Add() {
  FItems.push_back(std::make_unique<TEasyTableRowItem>(&FTable));
  return *FItems.back();
}

// Rows are matched by address, not by content.
int TEasyTableRows::IndexOf(const TCustomEasyTableRow& row) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (&FItems[i]->Row() == &row)
      return static_cast<int>(i);
  return -1;
}

TEasyHtmlFrame HtmlFrameForSides(TEasyTableFrames sides) {
  // Bits outside the four sides are ignored; e.g. tfAbove | tfLeftSide (5) names no HTML value and
  // falls to thfbox.
  switch (sides & tfAllSides) {
  case 0:
    return thfvoid;
  case tfAbove:
    return thfabove;
  case tfBelow:
    return thfbelow;
  case tfAbove | tfBelow:
    return thfhsides;
  case tfLeftSide:
    return thflhs;
  case tfRightSide:
    return thfrhs;
  case tfLeftSide | tfRightSide:
    return thfvsides;
  default:
    return thfbox;
  }
}

TEasyHtmlFrame TCustomEasyTable::GetHtmlFrame() const {
  const TCustomEasyTableRow* first = nullptr;
  const TCustomEasyTableRow* last = nullptr;
  bool left = true;
  bool right = true;
  for (int i = 0; i < FRows.Count(); ++i) {
    const TCustomEasyTableRow& row = FRows.Items(i).Row();
    const TEasyTableDataCells& cells = row.Cells();
    // Rows without cells are skipped: left and right are judged on the first and last cell of each
    // other row, above and below on the first and last such row.
    if (cells.Count() == 0)
      continue;
    if (!first)
      first = &row;
    last = &row;
    left = left && (cells.Items(0).Frame() & tfLeftSide);
    right = right && (cells.Items(cells.Count() - 1).Frame() & tfRightSide);
  }
  if (!first)
    return HtmlFrameForSides(Frame());

  const auto everyCell = [](const TCustomEasyTableRow& row, TEasyTableFrame side) {
    for (int i = 0; i < row.Cells().Count(); ++i)
      if (!(row.Cells().Items(i).Frame() & side))
        return false;
    return true;
  };
  TEasyTableFrames sides = 0;
  if (everyCell(*first, tfAbove))
    sides |= tfAbove;
  if (everyCell(*last, tfBelow))
    sides |= tfBelow;
  if (left)
    sides |= tfLeftSide;
  if (right)
    sides |= tfRightSide;
  // E.g. when every cell frames only its left and right side, sides is tfLeftSide | tfRightSide
  // and the result thfvsides.
  return HtmlFrameForSides(sides);
}
