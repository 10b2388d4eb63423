// The line-number column's settings and the width it takes.
#pragma once

#include <cstdint>
#include <functional>

#include "editor/control/EasyEditorOptionsOwner.h"
#include "platform/core/GraphicsTypes.h"
#include "text/settings/EasyPersistent.h"

enum TEasyLineNumbersOption : std::uint8_t { lnPaintOnGutter, lnPaintBeyondEof };
using TEasyLineNumbersOptions = std::uint8_t; // bit = option
enum TEasyLineNumbersAlign : std::uint8_t { lnLeft, lnRight };

constexpr TEasyLineNumbersOptions LineNumbersOptionBit(TEasyLineNumbersOption option) {
  return static_cast<TEasyLineNumbersOptions>(1u << option);
}

class TEasyLineNumbers : public TEasyPersistent {
public:
  explicit TEasyLineNumbers(TEasyEditorOptionsOwner* owner = nullptr) : FOwner(owner) {}
  TEasyLineNumbers(const TEasyLineNumbers&) = delete;
  TEasyLineNumbers& operator=(const TEasyLineNumbers&) = delete;

  TColor Color() const { return FColor; }
  TColor BackColor() const { return FBackColor; }
  TEasyLineNumbersOptions Options() const { return FOptions; }
  bool HasOption(TEasyLineNumbersOption option) const { return FOptions & LineNumbersOptionBit(option); }
  bool Visible() const { return FVisible; }
  TEasyLineNumbersAlign Alignment() const { return FAlignment; }
  int Indent() const { return FIndent; }
  int LeftIndent() const { return FLeftIndent; }
  int StartFrom() const { return FStartFrom; }

  void SetColor(TColor value);
  void SetBackColor(TColor value);
  void SetOptions(TEasyLineNumbersOptions value);
  void SetVisible(bool value);
  void SetAlignment(TEasyLineNumbersAlign value);
  void SetIndent(int value);
  void SetLeftIndent(int value);
  // Below 0 becomes 0.
  void SetStartFrom(int value);
  // Copies all eight settings.
  void Assign(const TEasyLineNumbers& source);

  // The number shown for line index Line.
  int NumberOf(int line) const { return FStartFrom + line; }
  // The largest number the column must hold: that of the last line, with lnPaintBeyondEof one more and at
  // least BottomLine (the line at the window's bottom) and LastPageLine (the last page's last line, or -1).
  int LargestNumber(int lineCount, int bottomLine, int lastPageLine) const;
  // Character width times the digits of Largest, plus both indents.
  int ColumnWidth(int charWidth, int largest) const;

  // Color, BackColor, Options, Visible, Alignment, Indent, LeftIndent, StartFrom.
  void GetProperties(TEasyPropertyList& list) override;

private:
  void Changed(TEasyOptionChange change);

  TEasyEditorOptionsOwner* FOwner;
  TColor FColor = clBlack;
  TColor FBackColor = clWindow;
  TEasyLineNumbersOptions FOptions = 0;
  bool FVisible = false;
  TEasyLineNumbersAlign FAlignment = lnLeft;
  int FIndent = 2;
  int FLeftIndent = 0;
  int FStartFrom = 0;
};

// The number of decimal digits of Value; 1 for 0 and below.
int DecimalDigits(long long value);
