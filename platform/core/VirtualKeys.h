// The key codes and modifier bits the editor's models work with. Key bindings, menu shortcuts and the
// translation of the window system's key events all speak these values, so a binding written once holds for
// every keyboard.
#pragma once

#include <cstdint>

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

// Virtual-key codes: one per physical key whatever character it types. Letters and digits are their upper-case
// ASCII codes ('A', '5'); the punctuation keys carry the codes of a US layout.
using TVirtualKey = std::uint16_t;
inline constexpr TVirtualKey vkNone = 0;
inline constexpr TVirtualKey vkBack = 0x08;
inline constexpr TVirtualKey vkTab = 0x09;
inline constexpr TVirtualKey vkClear = 0x0C;
inline constexpr TVirtualKey vkReturn = 0x0D;
inline constexpr TVirtualKey vkShift = 0x10;
inline constexpr TVirtualKey vkControl = 0x11;
inline constexpr TVirtualKey vkMenu = 0x12; // the Alt key
inline constexpr TVirtualKey vkPause = 0x13;
inline constexpr TVirtualKey vkCapital = 0x14;
inline constexpr TVirtualKey vkEscape = 0x1B;
inline constexpr TVirtualKey vkSpace = 0x20;
inline constexpr TVirtualKey vkPrior = 0x21; // Page Up
inline constexpr TVirtualKey vkNext = 0x22;  // Page Down
inline constexpr TVirtualKey vkEnd = 0x23;
inline constexpr TVirtualKey vkHome = 0x24;
inline constexpr TVirtualKey vkLeft = 0x25;
inline constexpr TVirtualKey vkUp = 0x26;
inline constexpr TVirtualKey vkRight = 0x27;
inline constexpr TVirtualKey vkDown = 0x28;
inline constexpr TVirtualKey vkSnapshot = 0x2C;
inline constexpr TVirtualKey vkInsert = 0x2D;
inline constexpr TVirtualKey vkDelete = 0x2E;
inline constexpr TVirtualKey vkHelp = 0x2F;
inline constexpr TVirtualKey vk0 = '0';
inline constexpr TVirtualKey vkA = 'A';
inline constexpr TVirtualKey vkApps = 0x5D; // the context-menu key
inline constexpr TVirtualKey vkNumpad0 = 0x60;
inline constexpr TVirtualKey vkMultiply = 0x6A;
inline constexpr TVirtualKey vkAdd = 0x6B;
inline constexpr TVirtualKey vkSubtract = 0x6D;
inline constexpr TVirtualKey vkDecimal = 0x6E;
inline constexpr TVirtualKey vkDivide = 0x6F;
inline constexpr TVirtualKey vkF1 = 0x70; // F1 to F24 follow in order
inline constexpr TVirtualKey vkNumLock = 0x90;
inline constexpr TVirtualKey vkScroll = 0x91;
inline constexpr TVirtualKey vkOem1 = 0xBA;      // ; :
inline constexpr TVirtualKey vkOemPlus = 0xBB;   // = +
inline constexpr TVirtualKey vkOemComma = 0xBC;  // , <
inline constexpr TVirtualKey vkOemMinus = 0xBD;  // - _
inline constexpr TVirtualKey vkOemPeriod = 0xBE; // . >
inline constexpr TVirtualKey vkOem2 = 0xBF;      // / ?
inline constexpr TVirtualKey vkOem3 = 0xC0;      // ` ~
inline constexpr TVirtualKey vkOem4 = 0xDB;      // [ {
inline constexpr TVirtualKey vkOem5 = 0xDC;      // \ |
inline constexpr TVirtualKey vkOem6 = 0xDD;      // ] }
inline constexpr TVirtualKey vkOem7 = 0xDE;      // ' "
inline constexpr TVirtualKey vkOem102 = 0xE2;    // the extra key beside the left Shift of 102-key boards

constexpr TVirtualKey vkDigit(int digit) { return static_cast<TVirtualKey>(vk0 + digit); }
constexpr TVirtualKey vkLetter(char upper) { return static_cast<TVirtualKey>(upper); }
constexpr TVirtualKey vkFunction(int number) { return static_cast<TVirtualKey>(vkF1 + number - 1); }

// A key with the modifiers held: what a key press means to bindings and shortcuts.
struct TKeyStroke {
  TVirtualKey Key = vkNone;
  TShiftState Shift = 0;
  friend constexpr bool operator==(const TKeyStroke&, const TKeyStroke&) = default;
};

// The key and the modifiers that type ch on the keyboard layout; Key is vkNone for a character no key types.
// The layout is a US one.
TKeyStroke VkKeyScan(char16_t ch);
