// Small value types shared by the text engine and the editor: points, rectangles and shift states.
#pragma once

#include <cstdint>

#include "platform/core/VirtualKeys.h" // TShiftState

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
