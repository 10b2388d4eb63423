// Line-number settings.
#include "editor/gutter/EasyLineNumbers.h"

#include <algorithm>
#include <limits>

// Each setter returns early when the value is unchanged, so the owner hears only real changes.
// Colours only need a repaint, while options, visibility, indents and the start number can change
// the column's width, so those send LineNumbersLayout.
void TEasyLineNumbers::SetColor(TColor value) {
  if (value == FColor)
    return;
  FColor = value;
  Changed(TEasyOptionChange::Repaint);
}

void TEasyLineNumbers::SetBackColor(TColor value) {
  if (value == FBackColor)
    return;
  FBackColor = value;
  Changed(TEasyOptionChange::Repaint);
}

void TEasyLineNumbers::SetOptions(TEasyLineNumbersOptions value) {
  // Only the two known option bits survive. For example, 0xFF becomes 0x03. The mask runs before
  // the comparison, so setting an unknown bit alone never counts as a change.
  value &= LineNumbersOptionBit(lnPaintOnGutter) | LineNumbersOptionBit(lnPaintBeyondEof);
  if (value == FOptions)
    return;
  FOptions = value;
  Changed(TEasyOptionChange::LineNumbersLayout);
}

void TEasyLineNumbers::SetVisible(bool value) {
  if (value == FVisible)
    return;
  FVisible = value;
  Changed(TEasyOptionChange::LineNumbersLayout);
}

void TEasyLineNumbers::SetAlignment(TEasyLineNumbersAlign value) {
  if (value == FAlignment)
    return;
  FAlignment = value;
  Changed(TEasyOptionChange::Repaint);
}

void TEasyLineNumbers::SetIndent(int value) {
  if (value == FIndent)
    return;
  FIndent = value;
  Changed(TEasyOptionChange::LineNumbersLayout);
}

void TEasyLineNumbers::SetLeftIndent(int value) {
  if (value == FLeftIndent)
    return;
  FLeftIndent = value;
  Changed(TEasyOptionChange::LineNumbersLayout);
}

void TEasyLineNumbers::SetStartFrom(int value) {
  // Clamping runs before the comparison, so setting -5 while the value is already 0 sends no
  // notification.
  value = std::max(value, 0);
  if (value == FStartFrom)
    return;
  FStartFrom = value;
  Changed(TEasyOptionChange::LineNumbersLayout);
}

// Copying through the setters means only fields that differ notify the owner, and it may get one
// notification per changed field.
void TEasyLineNumbers::Assign(const TEasyLineNumbers& source) {
  if (&source == this)
    return;
  SetColor(source.FColor);
  SetBackColor(source.FBackColor);
  SetOptions(source.FOptions);
  SetVisible(source.FVisible);
  SetAlignment(source.FAlignment);
  SetIndent(source.FIndent);
  SetLeftIndent(source.FLeftIndent);
  SetStartFrom(source.FStartFrom);
}

int TEasyLineNumbers::LargestNumber(int lineCount, int bottomLine, int lastPageLine) const {
  // The sum is done in long long so that a large start number cannot overflow. For example, 100
  // lines starting from 1 give 100, and starting from 0 give 99. With lnPaintBeyondEof the result
  // becomes max(101, bottomLine, lastPageLine), and it is then capped at INT_MAX.
  long long largest = static_cast<long long>(lineCount) + FStartFrom - 1;
  if (HasOption(lnPaintBeyondEof))
    largest = std::max({largest + 1, static_cast<long long>(bottomLine), static_cast<long long>(lastPageLine)});
  return static_cast<int>(std::min<long long>(largest, std::numeric_limits<int>::max()));
}

int TEasyLineNumbers::ColumnWidth(int charWidth, int largest) const {
  // For example, charWidth 8 and largest 1234 give 4 digits, so 32 + 2 + 0 = 34 pixels with the
  // default indents.
  return charWidth * DecimalDigits(largest) + FIndent + FLeftIndent;
}

void TEasyLineNumbers::GetProperties(TEasyPropertyList& list) {
  // Each entry pairs a getter with a setter that goes through the Set methods, so streamed values
  // are masked and clamped just like direct calls. Each default matches the field's initialiser.
  list.Color("Color", [this] { return FColor; }, [this](TColor v) { SetColor(v); }, clBlack);
  list.Color("BackColor", [this] { return FBackColor; }, [this](TColor v) { SetBackColor(v); }, clWindow);
  list.Set("Options", {"lnPaintOnGutter", "lnPaintBeyondEof"}, [this] { return std::uint64_t{FOptions}; },
           [this](std::uint64_t v) { SetOptions(static_cast<TEasyLineNumbersOptions>(v)); }, 0);
  list.Boolean("Visible", [this] { return FVisible; }, [this](bool v) { SetVisible(v); }, false);
  list.Enumeration("Alignment", {"lnLeft", "lnRight"}, [this] { return static_cast<int>(FAlignment); },
                   [this](int v) { SetAlignment(static_cast<TEasyLineNumbersAlign>(v)); }, lnLeft);
  list.Integer("Indent", [this] { return FIndent; }, [this](std::int64_t v) { SetIndent(StreamedInt(v)); }, 2);
  list.Integer("LeftIndent", [this] { return FLeftIndent; }, [this](std::int64_t v) { SetLeftIndent(StreamedInt(v)); }, 0);
  list.Integer("StartFrom", [this] { return FStartFrom; }, [this](std::int64_t v) { SetStartFrom(StreamedInt(v)); }, 0);
}

void TEasyLineNumbers::Changed(TEasyOptionChange change) {
  // Without an owner the new value is still stored, but nobody is told.
  if (FOwner)
    FOwner->OptionChanged(change);
}

// Dividing by 10 until the value is below 10 counts the digits: 9 gives 1, 10 gives 2 and 12345
// gives 5. Any value below 10, including a negative one, gives 1.
int DecimalDigits(long long value) {
  int digits = 1;
  for (; value >= 10; value /= 10)
    ++digits;
  return digits;
}
