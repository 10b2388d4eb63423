/*
 * Sends synthetic QKeyEvents to a widget and checks that TranslateKeyEvent reduces each one to a
 * key code and shift state. Shifted punctuation and keys of other layouts are mapped back to the
 * physical key's code. The scan code is used when the Qt key names no Latin letter or digit. The
 * keypad modifier selects numpad codes, and Meta is dropped.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <vector>

#include "platform/qt/KeyTranslation.h"

namespace {

struct TTranslationCase {
  const char* Name;
  int QtKey;
  Qt::KeyboardModifiers Modifiers;
  quint32 ScanCode;
  TKeyStroke Expected;
  // Lets the parameterised test report each case by its Name instead of its raw bytes.
  friend void PrintTo(const TTranslationCase& c, std::ostream* os) { *os << c.Name; }
};

// Remembers what each key press it receives translates to.
class TKeyRecorder : public QWidget {
public:
  std::vector<TKeyStroke> Strokes;

protected:
  // Translates each key press as it is delivered, so the test sees the same event the widget
  // receives.
  void keyPressEvent(QKeyEvent* event) override { Strokes.push_back(TranslateKeyEvent(*event)); }
};

class KeyTranslation : public testing::TestWithParam<TTranslationCase> {};

TEST_P(KeyTranslation, KeyEventGivesKeyCodeAndShiftState) {
  const TTranslationCase& c = GetParam();
  TKeyRecorder widget;
  // The scan code fills the native scan code field; zero means no physical key is known, and the
  // translation then rests on the Qt key alone.
  QKeyEvent press(QEvent::KeyPress, c.QtKey, c.Modifiers, c.ScanCode, 0, 0);
  // sendEvent delivers synchronously, so exactly one stroke must be recorded before the next line
  // runs.
  QApplication::sendEvent(&widget, &press);
  ASSERT_EQ(widget.Strokes.size(), 1u);
  EXPECT_EQ(widget.Strokes[0].Key, c.Expected.Key);
  EXPECT_EQ(widget.Strokes[0].Shift, c.Expected.Shift);
}

// Short names that keep the case table readable.
constexpr auto None = Qt::NoModifier;
constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Alt = Qt::AltModifier;
constexpr auto Keypad = Qt::KeypadModifier;

// Cases with a nonzero scan code carry a Qt key that is not the expected letter, so their expected
// code can only come from that scan code. A Latin letter keeps its own code whatever the scan code
// says. Keypad cases turn into numpad codes, such as vkNumpad0 + 7 for the 7 key, while the same
// minus without Keypad gives vkOemMinus. A key with neither a usable Qt key nor a scan code gives
// vkNone.
INSTANTIATE_TEST_SUITE_P(
    BoundKeys, KeyTranslation,
    testing::Values(
        TTranslationCase{"CtrlK", Qt::Key_K, Ctrl, 0, {'K', ssCtrl}},
        TTranslationCase{"CtrlShiftZ", Qt::Key_Z, Ctrl | Shift, 0, {'Z', ssCtrl | ssShift}},
        TTranslationCase{"AltJ", Qt::Key_J, Alt, 0, {'J', ssAlt}},
        TTranslationCase{"Digit5", Qt::Key_5, None, 0, {'5', 0}},
        TTranslationCase{"CtrlShift5ArrivesAsPercent", Qt::Key_Percent, Ctrl | Shift, 0, {'5', ssCtrl | ssShift}},
        TTranslationCase{"ShiftAlt7ArrivesAsAmpersand", Qt::Key_Ampersand, Shift | Alt, 0, {'7', ssShift | ssAlt}},
        TTranslationCase{"CtrlShift0ArrivesAsParen", Qt::Key_ParenRight, Ctrl | Shift, 0, {'0', ssCtrl | ssShift}},
        TTranslationCase{"DigitRowFoundByPhysicalKey", Qt::Key_Eacute, Ctrl | Shift, 11, {'2', ssCtrl | ssShift}},
        TTranslationCase{"DigitRowZeroFoundByPhysicalKey", Qt::Key_Agrave, Ctrl, 19, {'0', ssCtrl}},
        // Keys of a Cyrillic or Greek layout count as the US keys at the same place.
        TTranslationCase{"CtrlCyrillicOnTheZKey", 0x042F, Ctrl, 52, {'Z', ssCtrl}},
        TTranslationCase{"CtrlShiftCyrillicOnTheKKey", 0x041B, Ctrl | Shift, 45, {'K', ssCtrl | ssShift}},
        TTranslationCase{"GreekOnTheQKey", 0x03C2, None, 24, {'Q', 0}},
        TTranslationCase{"CyrillicOnTheBracketKey", 0x0425, Ctrl, 34, {vkOem4, ssCtrl}},
        TTranslationCase{"LatinLetterKeepsItsOwnKey", Qt::Key_Z, Ctrl, 29, {'Z', ssCtrl}},
        TTranslationCase{"KeypadMinus", Qt::Key_Minus, Keypad, 0, {vkSubtract, 0}},
        TTranslationCase{"AltKeypadMinus", Qt::Key_Minus, Alt | Keypad, 0, {vkSubtract, ssAlt}},
        TTranslationCase{"KeypadPlus", Qt::Key_Plus, Keypad, 0, {vkAdd, 0}},
        TTranslationCase{"KeypadStar", Qt::Key_Asterisk, Keypad, 0, {vkMultiply, 0}},
        TTranslationCase{"KeypadDigit", Qt::Key_7, Keypad, 0, {vkNumpad0 + 7, 0}},
        TTranslationCase{"KeypadHomeWithoutNumLock", Qt::Key_Home, Keypad, 0, {vkHome, 0}},
        TTranslationCase{"KeypadEnter", Qt::Key_Enter, Keypad, 0, {vkReturn, 0}},
        TTranslationCase{"MainMinus", Qt::Key_Minus, None, 0, {vkOemMinus, 0}},
        TTranslationCase{"CtrlOpeningBracket", Qt::Key_BracketLeft, Ctrl, 0, {vkOem4, ssCtrl}},
        TTranslationCase{"AltClosingBracket", Qt::Key_BracketRight, Alt, 0, {vkOem6, ssAlt}},
        TTranslationCase{"ShiftBraceIsTheBracketKey", Qt::Key_BraceLeft, Shift, 0, {vkOem4, ssShift}},
        TTranslationCase{"ShiftTabArrivesAsBacktab", Qt::Key_Backtab, Shift, 0, {vkTab, ssShift}},
        TTranslationCase{"CtrlTab", Qt::Key_Tab, Ctrl, 0, {vkTab, ssCtrl}},
        TTranslationCase{"Return", Qt::Key_Return, None, 0, {vkReturn, 0}},
        TTranslationCase{"ShiftAltBackspace", Qt::Key_Backspace, Shift | Alt, 0, {vkBack, ssShift | ssAlt}},
        TTranslationCase{"Escape", Qt::Key_Escape, None, 0, {vkEscape, 0}},
        TTranslationCase{"ShiftInsert", Qt::Key_Insert, Shift, 0, {vkInsert, ssShift}},
        TTranslationCase{"CtrlDelete", Qt::Key_Delete, Ctrl, 0, {vkDelete, ssCtrl}},
        TTranslationCase{"CtrlShiftAltPageUp", Qt::Key_PageUp, Ctrl | Shift | Alt, 0,
                         {vkPrior, ssCtrl | ssShift | ssAlt}},
        TTranslationCase{"PageDown", Qt::Key_PageDown, None, 0, {vkNext, 0}},
        TTranslationCase{"CtrlEnd", Qt::Key_End, Ctrl, 0, {vkEnd, ssCtrl}},
        TTranslationCase{"Arrows", Qt::Key_Left, Shift | Alt, 0, {vkLeft, ssShift | ssAlt}},
        TTranslationCase{"F3", Qt::Key_F3, None, 0, {vkFunction(3), 0}},
        TTranslationCase{"CtrlF10", Qt::Key_F10, Ctrl, 0, {vkFunction(10), ssCtrl}},
        TTranslationCase{"MetaTakesNoPart", Qt::Key_A, Qt::MetaModifier, 0, {'A', 0}},
        TTranslationCase{"KeyWithoutCode", Qt::Key_Eacute, None, 0, {vkNone, 0}}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
