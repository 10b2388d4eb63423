// Tables of formatted text: a table of rows, each row a paragraph with cells. A row's look follows its
// table and a cell's look follows its row until a value of its own is set.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/GraphicsTypes.h"
#include "text/richtext/EasyRichText.h"

enum TEasyVertAlignment : std::uint8_t { algTop, algMiddle, algBottom, algBaseLine };

using TEasyTableFrames = std::uint8_t;
enum TEasyTableFrame : TEasyTableFrames { tfAbove = 1, tfBelow = 2, tfLeftSide = 4, tfRightSide = 8 };
inline constexpr TEasyTableFrames tfAllSides = tfAbove | tfBelow | tfLeftSide | tfRightSide;

// The values of an HTML table's frame attribute, in the attribute's own spelling.
enum TEasyHtmlFrame : std::uint8_t { thfvoid, thfabove, thfbelow, thfhsides, thflhs, thfrhs, thfvsides, thfbox, thfborder };

// The look that a table, its rows and its cells share.
struct TEasyTableLook {
  TEasyAlignment Alignment = algLeft;
  TEasyVertAlignment VertAlignment = algTop;
  TColor BorderColor = clBlack;
  TColor InActiveBorderColor = clGray;
  TColor BackColor = clNoColor;
  int LeftMargin = 4;
  int RightMargin = 4;
  int TopMargin = 2;
  int BottomMargin = 2;
  int BorderWidth = 1;
  TEasyTableFrames Frame = tfAllSides;
};

// The parts of the look that a row or cell can take from above; a set of them says which follow.
using TEasyLookItems = std::uint16_t;
enum TEasyLookItem : TEasyLookItems {
  liAlignment = 0x1,
  liVertAlignment = 0x2,
  liBorderColor = 0x4,
  liInActiveBorderColor = 0x8,
  liBackColor = 0x10,
  liLeftMargin = 0x20,
  liRightMargin = 0x40,
  liTopMargin = 0x80,
  liBottomMargin = 0x100,
  liBorderWidth = 0x200,
  liFrame = 0x400,
};
inline constexpr TEasyLookItems liRowItems = 0x7FF;
// A cell has no inactive border colour and no border width of its own.
inline constexpr TEasyLookItems liCellItems = liRowItems & ~(liInActiveBorderColor | liBorderWidth);

class TCustomEasyTable;
class TCustomEasyTableRow;

class TCustomEasyTableDataCell {
public:
  explicit TCustomEasyTableDataCell(TCustomEasyTableRow* row = nullptr) : FRow(row) {}
  TCustomEasyTableDataCell(const TCustomEasyTableDataCell&) = delete;
  TCustomEasyTableDataCell& operator=(const TCustomEasyTableDataCell&) = delete;

  TCustomEasyTableRow* Row() const { return FRow; }

  TEasyAlignment Alignment() const { return Value(&TEasyTableLook::Alignment, liAlignment); }
  TEasyVertAlignment VertAlignment() const { return Value(&TEasyTableLook::VertAlignment, liVertAlignment); }
  TColor BorderColor() const { return Value(&TEasyTableLook::BorderColor, liBorderColor); }
  TColor BackColor() const { return Value(&TEasyTableLook::BackColor, liBackColor); }
  int LeftMargin() const { return Value(&TEasyTableLook::LeftMargin, liLeftMargin); }
  int RightMargin() const { return Value(&TEasyTableLook::RightMargin, liRightMargin); }
  int TopMargin() const { return Value(&TEasyTableLook::TopMargin, liTopMargin); }
  int BottomMargin() const { return Value(&TEasyTableLook::BottomMargin, liBottomMargin); }
  TEasyTableFrames Frame() const { return Value(&TEasyTableLook::Frame, liFrame); }
  int Width() const { return FWidth; }
  int ColSpan() const { return FColSpan; }
  int RowSpan() const { return FRowSpan; }

  // A value of its own stops the item from following the row.
  void SetAlignment(TEasyAlignment value) { Own(&TEasyTableLook::Alignment, liAlignment, value); }
  void SetVertAlignment(TEasyVertAlignment value) { Own(&TEasyTableLook::VertAlignment, liVertAlignment, value); }
  void SetBorderColor(TColor value) { Own(&TEasyTableLook::BorderColor, liBorderColor, value); }
  void SetBackColor(TColor value) { Own(&TEasyTableLook::BackColor, liBackColor, value); }
  void SetLeftMargin(int value) { Own(&TEasyTableLook::LeftMargin, liLeftMargin, value); }
  void SetRightMargin(int value) { Own(&TEasyTableLook::RightMargin, liRightMargin, value); }
  void SetTopMargin(int value) { Own(&TEasyTableLook::TopMargin, liTopMargin, value); }
  void SetBottomMargin(int value) { Own(&TEasyTableLook::BottomMargin, liBottomMargin, value); }
  void SetFrame(TEasyTableFrames value) { Own(&TEasyTableLook::Frame, liFrame, value); }
  void SetWidth(int value) { FWidth = value; }
  void SetColSpan(int value) { FColSpan = value; }
  void SetRowSpan(int value) { FRowSpan = value; }

  // Whether the item follows its row (all of them do at first).
  bool IsParent(TEasyLookItem item) const { return (FParents & item) != 0; }
  void SetParent(TEasyLookItem item, bool follow);

private:
  template <typename T>
  T Value(T TEasyTableLook::*member, TEasyLookItem item) const;
  template <typename T>
  void Own(T TEasyTableLook::*member, TEasyLookItem item, T value) {
    FLook.*member = value;
    FParents &= ~item;
  }

  TCustomEasyTableRow* FRow;
  TEasyTableLook FLook;
  TEasyLookItems FParents = liCellItems;
  int FWidth = 60;
  int FColSpan = 1;
  int FRowSpan = 1;
};

class TEasyTableDataCells {
public:
  explicit TEasyTableDataCells(TCustomEasyTableRow& row) : FRow(row) {}

  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EEasyListError "List Index out of bounds Index: %d" for a bad index.
  TCustomEasyTableDataCell& Items(int index) const;
  TCustomEasyTableDataCell& Add();
  void Clear() { FItems.clear(); }

private:
  TCustomEasyTableRow& FRow;
  std::vector<std::unique_ptr<TCustomEasyTableDataCell>> FItems;
};

// A row is a paragraph of the table; its alignment is the paragraph's.
class TCustomEasyTableRow : public TCustomEasyParagraph {
public:
  explicit TCustomEasyTableRow(TCustomEasyTable* table = nullptr) : FTable(table), FCells(*this) {}
  TCustomEasyTableRow(const TCustomEasyTableRow&) = delete;
  TCustomEasyTableRow& operator=(const TCustomEasyTableRow&) = delete;

  TCustomEasyTable* Table() const { return FTable; }
  bool IsFirstRow() const;
  bool IsLastRow() const;
  int Height() const { return FHeight; }
  void SetHeight(int value) { FHeight = value; }
  TEasyTableDataCells& Cells() { return FCells; }
  const TEasyTableDataCells& Cells() const { return FCells; }

  TEasyAlignment Alignment() const override;
  void SetAlignment(TEasyAlignment value) override;
  TEasyVertAlignment VertAlignment() const { return Value(&TEasyTableLook::VertAlignment, liVertAlignment); }
  TColor BorderColor() const { return Value(&TEasyTableLook::BorderColor, liBorderColor); }
  TColor InActiveBorderColor() const { return Value(&TEasyTableLook::InActiveBorderColor, liInActiveBorderColor); }
  TColor BackColor() const { return Value(&TEasyTableLook::BackColor, liBackColor); }
  int LeftMargin() const { return Value(&TEasyTableLook::LeftMargin, liLeftMargin); }
  int RightMargin() const { return Value(&TEasyTableLook::RightMargin, liRightMargin); }
  int TopMargin() const { return Value(&TEasyTableLook::TopMargin, liTopMargin); }
  int BottomMargin() const { return Value(&TEasyTableLook::BottomMargin, liBottomMargin); }
  int BorderWidth() const { return Value(&TEasyTableLook::BorderWidth, liBorderWidth); }
  TEasyTableFrames Frame() const { return Value(&TEasyTableLook::Frame, liFrame); }

  // A value of its own stops the item from following the table.
  void SetVertAlignment(TEasyVertAlignment value) { Own(&TEasyTableLook::VertAlignment, liVertAlignment, value); }
  void SetBorderColor(TColor value) { Own(&TEasyTableLook::BorderColor, liBorderColor, value); }
  void SetInActiveBorderColor(TColor value) {
    Own(&TEasyTableLook::InActiveBorderColor, liInActiveBorderColor, value);
  }
  void SetBackColor(TColor value) { Own(&TEasyTableLook::BackColor, liBackColor, value); }
  void SetLeftMargin(int value) { Own(&TEasyTableLook::LeftMargin, liLeftMargin, value); }
  void SetRightMargin(int value) { Own(&TEasyTableLook::RightMargin, liRightMargin, value); }
  void SetTopMargin(int value) { Own(&TEasyTableLook::TopMargin, liTopMargin, value); }
  void SetBottomMargin(int value) { Own(&TEasyTableLook::BottomMargin, liBottomMargin, value); }
  void SetBorderWidth(int value) { Own(&TEasyTableLook::BorderWidth, liBorderWidth, value); }
  void SetFrame(TEasyTableFrames value) { Own(&TEasyTableLook::Frame, liFrame, value); }

  // Whether the item follows the table (all of them do at first).
  bool IsParent(TEasyLookItem item) const { return (FParents & item) != 0; }
  void SetParent(TEasyLookItem item, bool follow);

private:
  friend class TCustomEasyTableDataCell;
  template <typename T>
  T Value(T TEasyTableLook::*member, TEasyLookItem item) const;
  template <typename T>
  void Own(T TEasyTableLook::*member, TEasyLookItem item, T value) {
    FLook.*member = value;
    FParents &= ~item;
    NotifyChanged();
  }

  TCustomEasyTable* FTable;
  TEasyTableLook FLook;
  TEasyLookItems FParents = liRowItems;
  int FHeight = 0;
  TEasyTableDataCells FCells;
};

class TEasyTableRowItem {
public:
  explicit TEasyTableRowItem(TCustomEasyTable* table) : FRow(std::make_unique<TCustomEasyTableRow>(table)) {}
  TCustomEasyTableRow& Row() const { return *FRow; }

private:
  std::unique_ptr<TCustomEasyTableRow> FRow;
};

class TEasyTableRows {
public:
  explicit TEasyTableRows(TCustomEasyTable& table) : FTable(table) {}

  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EEasyListError "List Index out of bounds Index: %d" for a bad index.
  TEasyTableRowItem& Items(int index) const;
  TEasyTableRowItem& Add();
  void Clear() { FItems.clear(); }
  // -1 when the row is not one of these.
  int IndexOf(const TCustomEasyTableRow& row) const;

private:
  TCustomEasyTable& FTable;
  std::vector<std::unique_ptr<TEasyTableRowItem>> FItems;
};

class TCustomEasyTable {
public:
  TCustomEasyTable() : FRows(*this) {}
  TCustomEasyTable(const TCustomEasyTable&) = delete;
  TCustomEasyTable& operator=(const TCustomEasyTable&) = delete;
  virtual ~TCustomEasyTable() = default;

  const TEasyTableLook& Look() const { return FLook; }
  TEasyAlignment Alignment() const { return FLook.Alignment; }
  TEasyVertAlignment VertAlignment() const { return FLook.VertAlignment; }
  TColor BorderColor() const { return FLook.BorderColor; }
  TColor InActiveBorderColor() const { return FLook.InActiveBorderColor; }
  TColor BackColor() const { return FLook.BackColor; }
  int LeftMargin() const { return FLook.LeftMargin; }
  int RightMargin() const { return FLook.RightMargin; }
  int TopMargin() const { return FLook.TopMargin; }
  int BottomMargin() const { return FLook.BottomMargin; }
  int BorderWidth() const { return FLook.BorderWidth; }
  TEasyTableFrames Frame() const { return FLook.Frame; }

  void SetAlignment(TEasyAlignment value) { FLook.Alignment = value; }
  void SetVertAlignment(TEasyVertAlignment value) { FLook.VertAlignment = value; }
  void SetBorderColor(TColor value) { FLook.BorderColor = value; }
  void SetInActiveBorderColor(TColor value) { FLook.InActiveBorderColor = value; }
  void SetBackColor(TColor value) { FLook.BackColor = value; }
  void SetLeftMargin(int value) { FLook.LeftMargin = value; }
  void SetRightMargin(int value) { FLook.RightMargin = value; }
  void SetTopMargin(int value) { FLook.TopMargin = value; }
  void SetBottomMargin(int value) { FLook.BottomMargin = value; }
  void SetBorderWidth(int value) { FLook.BorderWidth = value; }
  void SetFrame(TEasyTableFrames value) { FLook.Frame = value; }

  TEasyTableRows& Rows() { return FRows; }
  const TEasyTableRows& Rows() const { return FRows; }

  // The frame of the whole table from its cells: a side is framed when every outer cell on that side frames
  // it. Side sets that HTML cannot name (three sides, or one horizontal and one vertical) give the box. A
  // table without cells takes its own Frame.
  TEasyHtmlFrame GetHtmlFrame() const;

private:
  TEasyTableLook FLook;
  TEasyTableRows FRows;
};

template <typename T>
T TCustomEasyTableRow::Value(T TEasyTableLook::*member, TEasyLookItem item) const {
  return IsParent(item) && FTable ? FTable->Look().*member : FLook.*member;
}

template <typename T>
T TCustomEasyTableDataCell::Value(T TEasyTableLook::*member, TEasyLookItem item) const {
  if (!IsParent(item) || !FRow)
    return FLook.*member;
  if (item == liAlignment)
    return static_cast<T>(FRow->Alignment());
  return FRow->Value(member, item);
}

// Which HTML frame value draws exactly these outer sides, or the box when none does.
TEasyHtmlFrame HtmlFrameForSides(TEasyTableFrames sides);
