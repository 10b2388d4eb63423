// Colour names and their stored text.
#include "platform/core/GraphicsTypes.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "platform/core/StrUtils.h"

namespace {

// Name points at a string literal, so an entry needs no storage of its own and ColorToString can
// build its result straight from it.
struct ColorName {
  TColor Color;
  const char* Name;
};

// Both lookups take the first matching entry; every name is its constant's own except clNoColor,
// which is stored as "clNone".
constexpr std::array<ColorName, 52> kColorNames{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
    {clDefault, "clDefault"},
    {clNoColor, "clNone"},
}};

} // namespace

std::string ColorToString(TColor color) {
  for (const ColorName& entry : kColorNames)
    if (entry.Color == color)
      return entry.Name;
  // Sixteen bytes hold "$", eight hex digits and the terminator. The unsigned cast prints a value
  // as its bits: RGBToColor(0x12, 0x34, 0x56) gives "$00563412", and -2 gives "$FFFFFFFE".
  char text[16];
  std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(color));
  return text;
}

std::optional<TColor> StringToColor(std::string_view text) {
  const std::string trimmed = Trim(text);
  for (const ColorName& entry : kColorNames)
    if (SameTextAscii(trimmed, entry.Name))
      return entry.Color;
  // Checked after the names but before front(), so blank text, which no name matches, is refused
  // without being read past its end.
  if (trimmed.empty())
    return std::nullopt;
  const char* last = trimmed.data() + trimmed.size();
  if (trimmed.front() == '$') {
    std::uint32_t value = 0;
    // Up to eight hex digits fit the unsigned 32-bit value; more fail as out of range, and a sign
    // or trailing text is refused. "$FF000005" reads as clWindow.
    const auto [end, error] = std::from_chars(trimmed.data() + 1, last, value, 16);
    if (error != std::errc() || end != last || trimmed.size() == 1)
      return std::nullopt;
    return static_cast<TColor>(value);
  }
  std::int64_t value = 0;
  // Parsed as 64-bit so that both -1 and numbers up to 4294967295 can be read; the range check
  // refuses anything outside 32 bits, and end != last refuses trailing text such as "12px".
  const auto [end, error] = std::from_chars(trimmed.data(), last, value, 10);
  if (error != std::errc() || end != last || value < INT32_MIN || value > UINT32_MAX)
    return std::nullopt;
  // Through uint32 the value wraps into TColor: "4278190085" gives clWindow and "-1" gives
  // clNoColor.
  return static_cast<TColor>(static_cast<std::uint32_t>(value));
}
