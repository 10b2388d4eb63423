// Colour and style box items.
#include "editor/popups/EasyBoxItems.h"

namespace {

// The names are stored without their "cl" prefix. NamedColorItems adds it back to look up each
// colour, and the colour box lists the items in this same order.
const char* const kColorNames[] = {
    "Black",         "Maroon",        "Green",         "Olive",
    "Navy",          "Purple",        "Teal",          "Gray",
    "Silver",        "Red",           "Lime",          "Yellow",
    "Blue",          "Fuchsia",       "Aqua",          "White",
    "MoneyGreen",    "SkyBlue",       "Cream",         "MedGray",
    "ActiveBorder",  "ActiveCaption", "AppWorkSpace",  "Background",
    "BtnFace",       "BtnHighlight",  "BtnShadow",     "BtnText",
    "CaptionText",   "Default",       "GradientActiveCaption", "GradientInactiveCaption",
    "GrayText",      "Highlight",     "HighlightText", "HotLight",
    "InactiveBorder", "InactiveCaption", "InactiveCaptionText", "InfoBk",
    "InfoText",      "Menu",          "MenuBar",       "MenuHighlight",
    "MenuText",      "None",          "ScrollBar",     "3DDkShadow",
    "3DLight",       "Window",        "WindowFrame",   "WindowText",
};

} // namespace

// The list is built on the first call and shared by every call after it. Each entry pairs the bare
// name, as the item's text, with the colour that StringToColor returns for "cl" plus that name.
const std::vector<TEasyColorItem>& NamedColorItems() {
  static const std::vector<TEasyColorItem> items = [] {
    std::vector<TEasyColorItem> list;
    for (const char* name : kColorNames)
      list.push_back({QString::fromLatin1(name), StringToColor(std::string("cl") + name).value()});
    return list;
  }();
  return items;
}

// Only clNoColor gets the word "Automatic". Every other colour goes through ColorToString, whether
// or not it is one of the named ones.
QString ColorItemCaption(TColor color) {
  return color == clNoColor ? QStringLiteral("Automatic") : QString::fromStdString(ColorToString(color));
}

TEasyColorBoxState::TEasyColorBoxState() { Rebuild(); }

// The items are the named colours, followed by "Custom" holding FCustomColor when custom colours
// are on. FItemIndex becomes the first item whose colour equals FSelectedColor, so a custom colour
// that equals a named one selects the named entry. For example, with the defaults (clBlack
// selected) it becomes 0, because Black comes first.
void TEasyColorBoxState::Rebuild() {
  FItems = NamedColorItems();
  if (FUseCustomColor)
    FItems.push_back({QStringLiteral("Custom"), FCustomColor});
  FItemIndex = -1;
  for (std::size_t i = 0; i < FItems.size() && FItemIndex < 0; ++i)
    if (FItems[i].Color == FSelectedColor)
      FItemIndex = static_cast<int>(i);
}

// Only the named list is searched, never the "Custom" entry, so -1 means the colour has no name.
int TEasyColorBoxState::IndexOfNamed(TColor color) const {
  const std::vector<TEasyColorItem>& named = NamedColorItems();
  for (std::size_t i = 0; i < named.size(); ++i)
    if (named[i].Color == color)
      return static_cast<int>(i);
  return -1;
}

// The early return needs an item to be selected as well, so setting the same colour again after an
// unmatched one searches again.
void TEasyColorBoxState::SetSelectedColor(TColor color) {
  if (color == FSelectedColor && FItemIndex >= 0)
    return;
  // A named match selects that item quietly, without OnChange. The custom branch goes through
  // SetCustomColor, which does fire it.
  if (const int index = IndexOfNamed(color); index >= 0) {
    FSelectedColor = color;
    FItemIndex = index;
  } else if (!FUseCustomColor) {
    // Without custom colours, a colour that has no name leaves nothing selected.
    FSelectedColor = clNoColor;
    FItemIndex = -1;
  } else {
    SetCustomColor(color);
  }
}

// FCustomColor is kept even while custom colours are off, so turning them on later shows it. While
// they are on, "Custom" is always the last item, because Rebuild and SetUseCustomColor both append
// it at the end. Pick then selects it and fires OnChange.
void TEasyColorBoxState::SetCustomColor(TColor color) {
  FCustomColor = color;
  if (!FUseCustomColor)
    return;
  FSelectedColor = color;
  FItems.back().Color = color;
  Pick(static_cast<int>(FItems.size()) - 1);
}

// Turning custom colours on appends "Custom" without changing the selection. Turning them off pops
// the last item, which is always "Custom" at that point.
void TEasyColorBoxState::SetUseCustomColor(bool use) {
  if (use == FUseCustomColor)
    return;
  FUseCustomColor = use;
  if (use) {
    FItems.push_back({QStringLiteral("Custom"), FCustomColor});
    return;
  }
  FItems.pop_back();
  // If "Custom" was the selected item, its index now equals the size. For example, 52 named
  // colours put Custom at index 52, and after the pop the size is 52, so the selection is cleared.
  if (FItemIndex >= static_cast<int>(FItems.size()))
    FItemIndex = -1;
  // With "Custom" gone the first colour is shown, and the selected colour says so.
  if (FItemIndex < 0) {
    // No OnChange fires here, even though SelectedColor may change.
    FItemIndex = 0;
    FSelectedColor = FItems.front().Color;
  }
}

// Any index outside the items, including -1, clears the selection to clNoColor. OnChange fires on
// every pick, even one that changes nothing.
void TEasyColorBoxState::Pick(int index) {
  FItemIndex = index >= 0 && index < static_cast<int>(FItems.size()) ? index : -1;
  FSelectedColor = FItemIndex >= 0 ? FItems[static_cast<std::size_t>(FItemIndex)].Color : clNoColor;
  if (OnChange)
    OnChange();
}
