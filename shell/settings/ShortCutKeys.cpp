// Class-library shortcuts to Qt key sequences.
#include "shell/settings/ShortCutKeys.h"

#include "editor/control/KeyMapping.h"

namespace {

int QtKeyOf(TVirtualKey key) {
  // Digits and capital letters share their codes with Qt's keys, so they pass through unchanged.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    return key;
  if (key >= vkF1 && key < vkF1 + 24)
    return Qt::Key_F1 + (key - vkF1);
  switch (key) {
  case vkBack: return Qt::Key_Backspace;
  case vkTab: return Qt::Key_Tab;
  case vkReturn: return Qt::Key_Return;
  case vkEscape: return Qt::Key_Escape;
  case vkSpace: return Qt::Key_Space;
  case vkPrior: return Qt::Key_PageUp;
  case vkNext: return Qt::Key_PageDown;
  case vkEnd: return Qt::Key_End;
  case vkHome: return Qt::Key_Home;
  case vkLeft: return Qt::Key_Left;
  case vkUp: return Qt::Key_Up;
  case vkRight: return Qt::Key_Right;
  case vkDown: return Qt::Key_Down;
  case vkInsert: return Qt::Key_Insert;
  case vkDelete: return Qt::Key_Delete;
  case vkOem1: return Qt::Key_Semicolon;
  case vkOemPlus: return Qt::Key_Equal;
  case vkOemComma: return Qt::Key_Comma;
  case vkOemMinus: return Qt::Key_Minus;
  case vkOemPeriod: return Qt::Key_Period;
  case vkOem2: return Qt::Key_Slash;
  case vkOem3: return Qt::Key_QuoteLeft;
  case vkOem4: return Qt::Key_BracketLeft;
  case vkOem5: return Qt::Key_Backslash;
  case vkOem6: return Qt::Key_BracketRight;
  case vkOem7: return Qt::Key_Apostrophe;
  // A key with no case here gives 0, which ShortCutToKeySequence turns into an empty sequence.
  default: return 0;
  }
}

// The keys of the numeric keypad, as Qt names them with the keypad modifier.
int QtKeypadKeyOf(TVirtualKey key) {
  if (key >= vkNumpad0 && key <= vkNumpad0 + 9)
    return Qt::Key_0 + (key - vkNumpad0);
  switch (key) {
  case vkMultiply: return Qt::Key_Asterisk;
  case vkAdd: return Qt::Key_Plus;
  case vkSubtract: return Qt::Key_Minus;
  case vkDivide: return Qt::Key_Slash;
  case vkDecimal: return Qt::Key_Period;
  default: return 0;
  }
}

} // namespace

QKeySequence ShortCutToKeySequence(TShortCut shortCut) {
  if (shortCut == scNone)
    return {};
  const TKeyStroke stroke = ShortCutToKey(shortCut);
  const int keypadKey = QtKeypadKeyOf(stroke.Key);
  // The keypad lookup comes first, and a non-zero result there also decides whether the keypad
  // modifier is set below.
  const int key = keypadKey ? keypadKey : QtKeyOf(stroke.Key);
  if (key == 0)
    return {};
  Qt::KeyboardModifiers modifiers;
  if (keypadKey)
    modifiers |= Qt::KeypadModifier;
  if (stroke.Shift & ssShift)
    modifiers |= Qt::ShiftModifier;
  if (stroke.Shift & ssCtrl)
    modifiers |= Qt::ControlModifier;
  if (stroke.Shift & ssAlt)
    modifiers |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

TSchemeCommand SchemeCommand(int scheme, std::string_view name, const QString& fallbackCaption) {
  // The fallback caption stands when the scheme has no caption for the command.
  TSchemeCommand result{fallbackCaption, ShortCutToKeySequence(GetCommandShortCut(scheme, name))};
  // The caption with the shortcut is "Undo (Ctrl+Z)"; the menu shows the shortcut in its own column.
  const WideString withShortCut = GetCommandCaption(scheme, name);
  if (!withShortCut.empty()) {
    QString caption = QString::fromStdU16String(withShortCut);
    const int open = caption.lastIndexOf(QStringLiteral(" ("));
    // The caption is cut only when " (" appears after the first character, it ends with ')' and
    // the command has a shortcut: "Undo (Ctrl+Z)" becomes "Undo", and lastIndexOf keeps "Find
    // (text)" from "Find (text) (Ctrl+F)".
    if (open > 0 && caption.endsWith(')') && GetCommandShortCut(scheme, name) != scNone)
      caption.truncate(open);
    result.Caption = caption;
  }
  return result;
}
