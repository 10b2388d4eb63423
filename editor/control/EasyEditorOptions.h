// The editor's smaller option objects: right margin, colours, line divider, completion popup settings and
// rulers. Each tells its owner editor what changed; the editor repaints or lays out again.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "editor/control/EasyEditorOptionsOwner.h"
#include "editor/paint/EasyGraphics.h"
#include "editor/paint/EasyImageList.h"
#include "platform/core/GraphicsTypes.h"
#include "platform/core/WideString.h"
#include "text/syntax/EasyEditorColors.h"
#include "text/settings/EasyPersistent.h"

class TEasyEditorMargin : public TEasyPersistent {
public:
  explicit TEasyEditorMargin(TEasyEditorOptionsOwner* owner = nullptr);
  TEasyEditorMargin(const TEasyEditorMargin&) = delete;
  TEasyEditorMargin& operator=(const TEasyEditorMargin&) = delete;

  TEasyPen& Pen() { return FPen; }
  const TEasyPen& Pen() const { return FPen; }
  // The column of the right margin.
  int Position() const { return FPosition; }
  void SetPosition(int value);
  void Assign(const TEasyEditorMargin& source);

  // Pen, Position.
  void GetProperties(TEasyPropertyList& list) override;

  std::function<void()> OnChange;

private:
  void Changed();

  TEasyEditorOptionsOwner* FOwner;
  TEasyPen FPen;
  int FPosition = 80;
};

struct TEasySelectionColors {
  TColor Color;
  TColor BackColor;
};

class TEasyEditorColors : public TCustomEasyEditorColors, public TEasyPersistent {
public:
  explicit TEasyEditorColors(TEasyEditorOptionsOwner* owner = nullptr) : FOwner(owner) {}
  TEasyEditorColors(const TEasyEditorColors&) = delete;
  TEasyEditorColors& operator=(const TEasyEditorColors&) = delete;

  void SetSelColor(TColor value) override;
  void SetSelBackColor(TColor value) override;
  void SetInActiveSelColor(TColor value) override;
  void SetInActiveSelBackColor(TColor value) override;
  void SetSearchMatchColor(TColor value) override;
  void SetSearchMatchBackColor(TColor value) override;
  void SetReadOnlyColor(TColor value) override;
  void SetDisabledColor(TColor value) override;
  void SetLiveSpellColor(TColor value) override;
  void SetHyperStringColor(TColor value) override;
  void SetFmtMarkColor(TColor value) override;
  void SetCollapseLineColor(TColor value) override;
  // Copies all twelve through the setters.
  void Assign(const TCustomEasyEditorColors& source);

  // The selection's colours: the inactive pair while the editor does not have the focus.
  TEasySelectionColors SelectionColors(bool focused) const;

  // The twelve colours in the order above; InActiveSelBackColor is always stored.
  void GetProperties(TEasyPropertyList& list) override;

  // Raised after each change; the editor copies the colours into its parser's special styles.
  std::function<void()> OnChange;

private:
  void Store(TColor& field, TColor value, TEasyOptionChange change);

  TEasyEditorOptionsOwner* FOwner;
};

enum TEasyLineDividerOption : std::uint8_t {
  ldSeparateLines,
  ldSeparateWrapLines,
  ldHighlightCurrentLine,
  ldAlwaysHighlight
};
using TEasyLineDividerOptions = std::uint8_t; // bit = option

constexpr TEasyLineDividerOptions LineDividerOptionBit(TEasyLineDividerOption option) {
  return static_cast<TEasyLineDividerOptions>(1u << option);
}

class TEasyLineDivider : public TEasyPersistent {
public:
  explicit TEasyLineDivider(TEasyEditorOptionsOwner* owner = nullptr);
  TEasyLineDivider(const TEasyLineDivider&) = delete;
  TEasyLineDivider& operator=(const TEasyLineDivider&) = delete;

  TEasyLineDividerOptions Options() const { return FOptions; }
  bool HasOption(TEasyLineDividerOption option) const { return FOptions & LineDividerOptionBit(option); }
  // The lines between lines or rows.
  TEasyPen& Pen() { return FPen; }
  const TEasyPen& Pen() const { return FPen; }
  // The fill of the current line.
  TEasyBrush& Brush() { return FBrush; }
  const TEasyBrush& Brush() const { return FBrush; }

  void SetOptions(TEasyLineDividerOptions value);
  void Assign(const TEasyLineDivider& source);

  // Options, Pen, Brush.
  void GetProperties(TEasyPropertyList& list) override;

private:
  void Changed();

  TEasyEditorOptionsOwner* FOwner;
  TEasyLineDividerOptions FOptions = 0;
  TEasyPen FPen;
  TEasyBrush FBrush;
};

// Settings of the completion popup and the per-item data it shows.
class TEasyPopupWindow : public TEasyPersistent {
public:
  // The size defaults to a quarter of the primary screen's.
  TEasyPopupWindow();
  TEasyPopupWindow(const TEasyPopupWindow&) = delete;
  TEasyPopupWindow& operator=(const TEasyPopupWindow&) = delete;

  int Height() const { return FHeight; }
  int Width() const { return FWidth; }
  bool SizeAble() const { return FSizeAble; }
  bool AdjustSize() const { return FAdjustSize; }
  int DropDownCount() const { return FDropDownCount; }
  bool CloseOnSingleClick() const { return FCloseOnSingleClick; }
  // Not owned; the owner editor clears it when the list goes away.
  TEasyImageList* Images() const { return FImages; }

  void SetHeight(int value) { FHeight = value; }
  void SetWidth(int value) { FWidth = value; }
  void SetSizeAble(bool value) { FSizeAble = value; }
  void SetAdjustSize(bool value) { FAdjustSize = value; }
  void SetDropDownCount(int value) { FDropDownCount = value; }
  void SetCloseOnSingleClick(bool value) { FCloseOnSingleClick = value; }
  void SetImages(TEasyImageList* value) { FImages = value; }
  // Copies the six scalar settings, not Images.
  void Assign(const TEasyPopupWindow& source);

  // The popup's items; replacing them sets Modified.
  const std::vector<WideString>& Strings() const { return FStrings; }
  void SetStrings(std::vector<WideString> value);
  // Empties the items with their image indexes and flags; sets Modified.
  void ClearItems();
  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }
  // Per-item image index, -1 outside what was set.
  int ImageIndex(int item) const;
  void SetImageIndex(int item, int value);
  // Per-item flag byte, 0 outside what was set.
  std::uint8_t ItemFlags(int item) const;
  void SetItemFlags(int item, std::uint8_t value);

  // Height, Width, SizeAble (always stored), AdjustSize, DropDownCount, CloseOnSingleClick.
  void GetProperties(TEasyPropertyList& list) override;

private:
  int FHeight;
  int FWidth;
  bool FSizeAble = true;
  bool FAdjustSize = true;
  int FDropDownCount = 8;
  bool FCloseOnSingleClick = false;
  TEasyImageList* FImages = nullptr;
  std::vector<WideString> FStrings;
  bool FModified = false;
  std::vector<int> FImageIndexes;
  std::vector<std::uint8_t> FItemFlags;
};

enum TEasyEditorRulerOption : std::uint8_t { roVertRuler, roHorzRuler };
using TEasyEditorRulerOptions = std::uint8_t; // bit = option
enum TEasyRulerUnits : std::uint8_t { erMilimeters, erInches, erPixels, erCharacters };

constexpr TEasyEditorRulerOptions RulerOptionBit(TEasyEditorRulerOption option) {
  return static_cast<TEasyEditorRulerOptions>(1u << option);
}

class TEasyEditorRuler : public TEasyPersistent {
public:
  explicit TEasyEditorRuler(TEasyEditorOptionsOwner* owner = nullptr) : FOwner(owner) {}
  TEasyEditorRuler(const TEasyEditorRuler&) = delete;
  TEasyEditorRuler& operator=(const TEasyEditorRuler&) = delete;

  TEasyEditorRulerOptions Options() const { return FOptions; }
  bool HasOption(TEasyEditorRulerOption option) const { return FOptions & RulerOptionBit(option); }
  TEasyRulerUnits Units() const { return FUnits; }
  // The strips between the rulers and the text, in pixels.
  int LeftIndent() const { return FLeftIndent; }
  int TopIndent() const { return FTopIndent; }

  void SetOptions(TEasyEditorRulerOptions value);
  void SetUnits(TEasyRulerUnits value);
  void SetLeftIndent(int value);
  void SetTopIndent(int value);
  // Copies Options only.
  void Assign(const TEasyEditorRuler& source) { SetOptions(source.FOptions); }

  // Options, Units, LeftIndent, TopIndent.
  void GetProperties(TEasyPropertyList& list) override;

private:
  void Changed(TEasyOptionChange change);

  TEasyEditorOptionsOwner* FOwner;
  TEasyEditorRulerOptions FOptions = 0;
  TEasyRulerUnits FUnits = erMilimeters;
  int FLeftIndent = 0;
  int FTopIndent = 0;
};
