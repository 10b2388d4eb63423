// Character to key look-ups for a US keyboard layout.
#include "platform/core/VirtualKeys.h"

namespace {

// One row per symbol key: the character it types alone, the character it types with Shift, and its
// key code. VkKeyScan searches these rows in order.
struct TCharKey {
  char16_t Unshifted;
  char16_t Shifted;
  TVirtualKey Key;
};

// The keys that type a symbol, with and without Shift.
constexpr TCharKey UsSymbolKeys[] = {
    {u'1', u'!', vkDigit(1)},  {u'2', u'@', vkDigit(2)},    {u'3', u'#', vkDigit(3)},   {u'4', u'$', vkDigit(4)},
    {u'5', u'%', vkDigit(5)},  {u'6', u'^', vkDigit(6)},    {u'7', u'&', vkDigit(7)},   {u'8', u'*', vkDigit(8)},
    {u'9', u'(', vkDigit(9)},  {u'0', u')', vkDigit(0)},    {u';', u':', vkOem1},       {u'=', u'+', vkOemPlus},
    {u',', u'<', vkOemComma},  {u'-', u'_', vkOemMinus},    {u'.', u'>', vkOemPeriod},  {u'/', u'?', vkOem2},
    {u'`', u'~', vkOem3},      {u'[', u'{', vkOem4},        {u'\\', u'|', vkOem5},      {u']', u'}', vkOem6},
    {u'\'', u'"', vkOem7},
};

} // namespace

// Letters are mapped by arithmetic, not by the table. 'a' to 'z' give the upper-case letter code
// with no modifiers and 'A' to 'Z' give the same code with Shift, so 'q' gives {'Q', 0} and 'Q'
// gives {'Q', ssShift}.
TKeyStroke VkKeyScan(char16_t ch) {
  if (ch >= u'a' && ch <= u'z')
    return {vkLetter(static_cast<char>(ch - u'a' + 'A')), 0};
  if (ch >= u'A' && ch <= u'Z')
    return {vkLetter(static_cast<char>(ch)), ssShift};
  switch (ch) {
  case u' ':
    return {vkSpace, 0};
  case u'\t':
    return {vkTab, 0};
  case u'\r':
    return {vkReturn, 0};
  case u'\b':
    return {vkBack, 0};
  case 0x1B:
    return {vkEscape, 0};
  default:
    break;
  }
  // Digits and punctuation come from the table, checking each row's unshifted character before its
  // shifted one. So '1' gives {vkDigit(1), 0} and '!' gives {vkDigit(1), ssShift}.
  for (const TCharKey& entry : UsSymbolKeys) {
    if (entry.Unshifted == ch)
      return {entry.Key, 0};
    if (entry.Shifted == ch)
      return {entry.Key, ssShift};
  }
  // Any other character, accented letters included, gets the default stroke: vkNone with no
  // modifiers.
  return {};
}
