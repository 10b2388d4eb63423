// Storage of the screen and keyboard values the platform layer installs.
#include "text/settings/EasyPlatformState.h"

#include <utility>

namespace {

// A function-local static is built on first call, so the screen values are usable even from other
// files' static initialisers.
TEasyScreenInfo& Screen() {
  static TEasyScreenInfo info;
  return info;
}

TEasyShiftKeysReader& ShiftKeysReader() {
  static TEasyShiftKeysReader reader;
  return reader;
}

} // namespace

const TEasyScreenInfo& ScreenInfo() { return Screen(); }

void SetScreenInfo(const TEasyScreenInfo& info) { Screen() = info; }

void SetShiftKeysReader(TEasyShiftKeysReader reader) { ShiftKeysReader() = std::move(reader); }

TShiftState GetShiftKeysState() {
  const TEasyShiftKeysReader& reader = ShiftKeysReader();
  // Only the Shift, Alt and Ctrl bits of what the reader returns are kept, so mouse buttons or
  // double click never count; with no reader installed the set is empty.
  return reader ? static_cast<TShiftState>(reader() & (ssShift | ssAlt | ssCtrl)) : TShiftState{0};
}

bool IsAltPressed() { return (GetShiftKeysState() & ssAlt) != 0; }
