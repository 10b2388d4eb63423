// Qt key codes to virtual-key codes.
#include "platform/qt/KeyTranslation.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <iterator>

namespace {

struct TQtKeyCode {
  int QtKey;
  TVirtualKey Key;
};

constexpr TQtKeyCode NamedKeys[] = {
    {Qt::Key_Backspace, vkBack}, {Qt::Key_Tab, vkTab},         {Qt::Key_Backtab, vkTab},
    {Qt::Key_Clear, vkClear},    {Qt::Key_Return, vkReturn},   {Qt::Key_Enter, vkReturn},
    {Qt::Key_Shift, vkShift},    {Qt::Key_Control, vkControl}, {Qt::Key_Alt, vkMenu},
    {Qt::Key_Pause, vkPause},    {Qt::Key_CapsLock, vkCapital}, {Qt::Key_Escape, vkEscape},
    {Qt::Key_Space, vkSpace},    {Qt::Key_PageUp, vkPrior},    {Qt::Key_PageDown, vkNext},
    {Qt::Key_End, vkEnd},        {Qt::Key_Home, vkHome},       {Qt::Key_Left, vkLeft},
    {Qt::Key_Up, vkUp},          {Qt::Key_Right, vkRight},     {Qt::Key_Down, vkDown},
    {Qt::Key_Print, vkSnapshot}, {Qt::Key_Insert, vkInsert},   {Qt::Key_Delete, vkDelete},
    {Qt::Key_Help, vkHelp},      {Qt::Key_Menu, vkApps},       {Qt::Key_NumLock, vkNumLock},
    {Qt::Key_ScrollLock, vkScroll},
};

// The keypad's own keys; its navigation keys (NumLock off) are the ordinary ones.
TVirtualKey KeypadKey(int qtKey) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    return static_cast<TVirtualKey>(vkNumpad0 + (qtKey - Qt::Key_0));
  switch (qtKey) {
  case Qt::Key_Asterisk:
    return vkMultiply;
  case Qt::Key_Plus:
    return vkAdd;
  case Qt::Key_Minus:
    return vkSubtract;
  case Qt::Key_Slash:
    return vkDivide;
  case Qt::Key_Period:
  case Qt::Key_Comma:
    return vkDecimal;
  default:
    return vkNone;
  }
}

// X and Wayland number physical keys as evdev codes + 8; the digit row 1 .. 0 is 10 .. 19 on every layout.
constexpr quint32 DigitRowFirstScanCode = 10;
constexpr quint32 DigitRowLastScanCode = 19;

// The US layout's letter and punctuation keys by physical key (evdev code + 8), for layouts whose keys type
// other scripts: Ctrl+letter then still means the key that carries the Latin letter.
TVirtualKey UsKeyOfScanCode(quint32 scanCode) {
  static constexpr char16_t rows[][14] = {
      {u'-', u'='},                                                               // 20, 21
      {u'Q', u'W', u'E', u'R', u'T', u'Y', u'U', u'I', u'O', u'P', u'[', u']'},   // 24 ..
      {u'A', u'S', u'D', u'F', u'G', u'H', u'J', u'K', u'L', u';', u'\'', u'`'}, // 38 ..
      {u'\\', u'Z', u'X', u'C', u'V', u'B', u'N', u'M', u',', u'.', u'/'},      // 51 ..
  };
  static constexpr quint32 firsts[] = {20, 24, 38, 51};
  for (std::size_t row = 0; row < std::size(firsts); ++row) {
    const quint32 first = firsts[row];
    if (scanCode < first)
      continue;
    const quint32 index = scanCode - first;
    if (index < 14 && rows[row][index] != 0) {
      const char16_t ch = rows[row][index];
      return ch >= u'A' && ch <= u'Z' ? vkLetter(static_cast<char>(ch)) : VkKeyScan(ch).Key;
    }
  }
  return vkNone;
}

} // namespace

TShiftState ShiftStateFromModifiers(Qt::KeyboardModifiers modifiers) {
  TShiftState shift = 0;
  if (modifiers & Qt::ShiftModifier)
    shift |= ssShift;
  if (modifiers & Qt::AltModifier)
    shift |= ssAlt;
  if (modifiers & Qt::ControlModifier)
    shift |= ssCtrl;
  return shift;
}

TKeyStroke TranslateKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode) {
  const TShiftState shift = ShiftStateFromModifiers(modifiers);
  if (modifiers & Qt::KeypadModifier) {
    if (const TVirtualKey key = KeypadKey(qtKey); key != vkNone)
      return {key, shift};
  }
  for (const TQtKeyCode& entry : NamedKeys)
    if (entry.QtKey == qtKey)
      return {entry.Key, shift};
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    return {vkFunction(qtKey - Qt::Key_F1 + 1), shift};
  if (nativeScanCode >= DigitRowFirstScanCode && nativeScanCode <= DigitRowLastScanCode)
    return {vkDigit(static_cast<int>(nativeScanCode - DigitRowFirstScanCode + 1) % 10), shift};
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
    return {vkLetter(static_cast<char>(qtKey)), shift};
  // A key of another script (Cyrillic, Greek): the US key at the same place.
  if (qtKey > Qt::Key_AsciiTilde && qtKey < Qt::Key_Escape && nativeScanCode != 0) {
    if (const TVirtualKey key = UsKeyOfScanCode(nativeScanCode); key != vkNone)
      return {key, shift};
  }
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    return {static_cast<TVirtualKey>(qtKey), shift};
  // Punctuation: Qt's code is the character typed, shifted or not; the key is the US key that types it.
  if (qtKey > Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde)
    return {VkKeyScan(static_cast<char16_t>(qtKey)).Key, shift};
  return {vkNone, shift};
}

TKeyStroke TranslateKeyEvent(const QKeyEvent& event) {
  return TranslateKey(event.key(), event.modifiers(), event.nativeScanCode());
}

bool IsPlainTyping(const QKeyEvent& event) {
  return !event.text().isEmpty() && event.text().at(0).isPrint() &&
         !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier));
}

TShiftState CurrentShiftState() { return ShiftStateFromModifiers(QGuiApplication::queryKeyboardModifiers()); }
