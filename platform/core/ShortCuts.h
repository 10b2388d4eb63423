// Menu shortcuts as the class library keeps them: one 16-bit value per key combination, and its text.
#pragma once

#include <cstdint>

#include "platform/core/VirtualKeys.h"
#include "platform/core/WideString.h"

// The key code in the low byte and the modifiers above it; 0 is no shortcut.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scNone = 0;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// Mouse and double-click bits of the shift state take no part.
constexpr TShortCut ShortCut(TVirtualKey key, TShiftState shift) {
  TShortCut result = static_cast<TShortCut>(key & 0xFF);
  if (shift & ssShift)
    result |= scShift;
  if (shift & ssCtrl)
    result |= scCtrl;
  if (shift & ssAlt)
    result |= scAlt;
  return result;
}

TKeyStroke ShortCutToKey(TShortCut shortCut);

// "Shift+", "Ctrl+", "Alt+" in that order, then the key's name with the names of a US English layout (BkSp,
// Ins, Del, Num +, F5, ...). Empty for scNone and for a key without a name.
WideString ShortCutToText(TShortCut shortCut);
