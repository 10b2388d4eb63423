// The items of the colour and style combo boxes, and the colour box's rules for its selection, kept apart
// from the widgets so they can be checked without a display.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <vector>

#include "platform/core/GraphicsTypes.h"

struct TEasyColorItem {
  QString Text; // the colour's name without "cl", or "Custom"
  TColor Color = clBlack;
  bool operator==(const TEasyColorItem&) const = default;
};

// The 52 named colours in the order the colour box lists them.
const std::vector<TEasyColorItem>& NamedColorItems();

// The text drawn for a colour: "Automatic" for -1, else its stored name ("clRed", "$00123456").
QString ColorItemCaption(TColor color);

// The class library's nine pen styles, in their stored order; the canvas itself draws only a few of them.
enum class TEasyPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate };
inline constexpr std::array<const char*, 9> PenStyleNames{"psSolid",      "psDash",        "psDot",
                                                          "psDashDot",    "psDashDotDot",  "psClear",
                                                          "psInsideFrame", "psUserStyle",  "psAlternate"};
// In the order of TBrushStyle.
inline constexpr std::array<const char*, 8> BrushStyleNames{"bsSolid",     "bsClear",     "bsHorizontal", "bsVertical",
                                                            "bsFDiagonal", "bsBDiagonal", "bsCross",      "bsDiagCross"};

// The colour box's list and selection. Items hold the named colours, then "Custom" while custom colours are
// used. SelectedColor is the colour shown, -1 when no item is selected.
class TEasyColorBoxState {
public:
  TEasyColorBoxState();

  const std::vector<TEasyColorItem>& Items() const { return FItems; }
  int ItemIndex() const { return FItemIndex; }

  TColor SelectedColor() const { return FSelectedColor; }
  // Selects the named colour; any other colour becomes the custom one, or no selection without custom colours.
  void SetSelectedColor(TColor color);
  TColor CustomColor() const { return FCustomColor; }
  // With custom colours on, also selects the "Custom" entry and fires OnChange.
  void SetCustomColor(TColor color);
  bool UseCustomColor() const { return FUseCustomColor; }
  void SetUseCustomColor(bool use);

  // The user picked an item (-1 for none): SelectedColor follows it, then OnChange.
  void Pick(int index);

  std::function<void()> OnChange;

private:
  void Rebuild();
  int IndexOfNamed(TColor color) const;

  std::vector<TEasyColorItem> FItems;
  int FItemIndex = -1;
  TColor FSelectedColor = clBlack;
  TColor FCustomColor = clBlack;
  bool FUseCustomColor = true;
};
