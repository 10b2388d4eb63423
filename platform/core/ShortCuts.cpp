// The names menus show for shortcuts.
#include "platform/core/ShortCuts.h"

#include <string_view>

namespace {

struct TKeyName {
  TVirtualKey Key;
  std::u16string_view Name;
};

// Holds the keys whose names cannot be computed from their codes. It is searched linearly, and a
// key not listed here gets no name.
constexpr TKeyName KeyNames[] = {
    {vkBack, u"BkSp"},         {vkTab, u"Tab"},          {vkReturn, u"Enter"},      {vkEscape, u"Esc"},
    {vkSpace, u"Space"},       {vkPrior, u"PgUp"},       {vkNext, u"PgDn"},         {vkEnd, u"End"},
    {vkHome, u"Home"},         {vkLeft, u"Left"},        {vkUp, u"Up"},             {vkRight, u"Right"},
    {vkDown, u"Down"},         {vkInsert, u"Ins"},       {vkDelete, u"Del"},        {vkMultiply, u"Num *"},
    {vkAdd, u"Num +"},         {vkSubtract, u"Num -"},   {vkDecimal, u"Num Del"},   {vkDivide, u"Num /"},
    {vkOem1, u";"},            {vkOemPlus, u"="},        {vkOemComma, u","},        {vkOemMinus, u"-"},
    {vkOemPeriod, u"."},       {vkOem2, u"/"},           {vkOem3, u"`"},            {vkOem4, u"["},
    {vkOem5, u"\\"},           {vkOem6, u"]"},           {vkOem7, u"'"},
};

// Digit and letter codes are used directly as the character, so their vk values must match ASCII.
// Function keys count from vkF1, so vkF1 + 4 gives "F5". Numpad digits do the same from vkNumpad0,
// so vkNumpad0 + 3 gives "Num 3".
WideString KeyName(TVirtualKey key) {
  if ((key >= vk0 && key <= vkDigit(9)) || (key >= vkA && key <= vkLetter('Z')))
    return WideString(1, static_cast<char16_t>(key));
  if (key >= vkF1 && key <= vkFunction(24))
    return u"F" + Utf8ToWide(std::to_string(key - vkF1 + 1));
  if (key >= vkNumpad0 && key <= vkNumpad0 + 9)
    return u"Num " + WideString(1, static_cast<char16_t>(u'0' + (key - vkNumpad0)));
  for (const TKeyName& entry : KeyNames)
    if (entry.Key == key)
      return WideString(entry.Name);
  return {};
}

} // namespace

// Only the low byte becomes the key. Bits of the shortcut other than the three modifier flags are
// dropped.
TKeyStroke ShortCutToKey(TShortCut shortCut) {
  TShiftState shift = 0;
  if (shortCut & scShift)
    shift |= ssShift;
  if (shortCut & scCtrl)
    shift |= ssCtrl;
  if (shortCut & scAlt)
    shift |= ssAlt;
  return {static_cast<TVirtualKey>(shortCut & 0xFF), shift};
}

// The key's name is looked up before any modifier text is built, so a key without a name yields
// empty text even when modifiers are set.
WideString ShortCutToText(TShortCut shortCut) {
  const WideString name = KeyName(static_cast<TVirtualKey>(shortCut & 0xFF));
  if (name.empty())
    return {};
  WideString text;
  if (shortCut & scShift)
    text += u"Shift+";
  if (shortCut & scCtrl)
    text += u"Ctrl+";
  if (shortCut & scAlt)
    text += u"Alt+";
  return text + name;
}
