// Turns Qt's key events into the key codes and shift states that key bindings and shortcuts are written in.
#pragma once

#include <Qt>
#include <QtGlobal>

#include "platform/core/VirtualKeys.h"

class QKeyEvent;

// Shift, Alt and Ctrl; the keypad flag, Meta and AltGr's group switch take no part in bindings.
TShiftState ShiftStateFromModifiers(Qt::KeyboardModifiers modifiers);

// The key pressed and the modifiers held. Keypad keys get their own codes (Num- is not the minus key), a
// shifted symbol counts as its unshifted key (Shift+5 arrives as '%' but is Shift with the 5 key), and the
// digit row is recognised by its physical key where the window system reports it, so layouts whose digit row
// types other characters unshifted still give the digits. Keys without a code give vkNone.
TKeyStroke TranslateKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode = 0);
TKeyStroke TranslateKeyEvent(const QKeyEvent& event);

// A key that types a printable character with neither Ctrl nor Alt held. Keypad keys do not count: a keyboard
// scheme may bind them (BRIEF's Num + and Num -).
bool IsPlainTyping(const QKeyEvent& event);

// The modifier keys held right now, for the engine's keyboard-state hook.
TShiftState CurrentShiftState();
