// Small value types shared by the text engine and the editor: points, rectangles and shift states.
#pragma once

#include <cstdint>

// A position (X column, Y line) or a pixel point.
struct TPoint {
  int X = 0;
  int Y = 0;
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

// The modifier keys and mouse buttons held during an input event, as bits; key bindings sort by this value.
using TShiftState = std::uint8_t;
enum TShiftStateFlag : TShiftState {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64,
};
