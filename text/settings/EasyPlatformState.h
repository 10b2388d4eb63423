// Values the engine reads from the screen and the keyboard. The platform layer installs them at start-up,
// so the engine itself stays free of any window system.
#pragma once

#include <functional>

#include "text/base/EasyTypes.h"

struct TEasyScreenInfo {
  int PixelsPerInchX = 96;
  int PixelsPerInchY = 96;
  bool MoreThan8BitsPerPixel = true;
};

// The screen values read once at start-up; 96 dots per inch in full colour until they are set.
const TEasyScreenInfo& ScreenInfo();
void SetScreenInfo(const TEasyScreenInfo& info);

// Reads the modifier keys held right now; without one, no key counts as held.
using TEasyShiftKeysReader = std::function<TShiftState()>;
void SetShiftKeysReader(TEasyShiftKeysReader reader);

TShiftState GetShiftKeysState();
bool IsAltPressed();
// The shift set as its bit value: Shift bit 0, Alt bit 1, Ctrl bit 2, then the mouse buttons and double click.
constexpr int ShiftStateToInt(TShiftState shift) { return shift & 0x7F; }
