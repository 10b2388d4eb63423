// The editor's keyboard: key bindings and chords run commands, typed text goes in at the caret, and the
// handlers the bindings name are dispatched through one table.
#include <QChar>

#include <array>

#include "editor/control/EasyEditor.h"

namespace {

using TCommandMethod = void (TCustomEasyEdit::*)(TEasyCommandCode);

// Indexed by TEasyKeyHandler; None has no method.
constexpr std::array<TCommandMethod, 18> CommandMethods = {
    nullptr,
    &TCustomEasyEdit::NavigateCommand,
    &TCustomEasyEdit::StreamSelectCommand,
    &TCustomEasyEdit::BlockSelectCommand,
    &TCustomEasyEdit::EditCommand,
    &TCustomEasyEdit::ExtraCommand,
    &TCustomEasyEdit::KeyCommand,
    &TCustomEasyEdit::UndoRedoCommand,
    &TCustomEasyEdit::BlockCommand,
    &TCustomEasyEdit::ToggleBlockVisible,
    &TCustomEasyEdit::ToggleCommand,
    &TCustomEasyEdit::ExecuteDialogCommand,
    &TCustomEasyEdit::SearchAgain,
    &TCustomEasyEdit::SetBookmarkCommand,
    &TCustomEasyEdit::GotoBookmarkCommand,
    &TCustomEasyEdit::ShowCodeTemplates,
    &TCustomEasyEdit::JumpToMatchingBracket,
    &TCustomEasyEdit::StartIncrementalSearch,
};
static_assert(CommandMethods.size() == static_cast<std::size_t>(TEasyKeyHandler::StartIncrementalSearch) + 1);

// Control characters (C0, DEL, C1) are never typed; everything else is, whatever the script.
bool IsTypable(char16_t ch) { return ch >= 0x20 && !(ch >= 0x7F && ch <= 0x9F); }

bool IsModifierKey(TVirtualKey key) { return key == vkShift || key == vkControl || key == vkMenu; }

} // namespace

void TCustomEasyEdit::ExecuteCommand(TEasyKeyHandler handler, TEasyCommandCode code) {
  const auto index = static_cast<std::size_t>(handler);
  if (index < CommandMethods.size() && CommandMethods[index])
    (this->*CommandMethods[index])(code);
}

bool TCustomEasyEdit::TakesKey(TVirtualKey key, TShiftState shift) const {
  if (key == vkNone || IsModifierKey(key))
    return false;
  const auto chord = static_cast<std::uint8_t>(FView.ChordState());
  if (BelongsToTheWindow(key)) {
    if (!(shift & ssCtrl))
      return false;
    shift = 0;
  }
  return FKeyList.FindKey(key, shift & (ssShift | ssAlt | ssCtrl), chord) != nullptr;
}

bool TCustomEasyEdit::BelongsToTheWindow(TVirtualKey key) const {
  // Without WantReturns a dialog's default and cancel buttons answer Enter and Esc.
  return ((key == vkReturn || key == vkEscape) && !FWantReturns) || (key == vkTab && !FWantTabs);
}

bool TCustomEasyEdit::EndPendingStateFor(TVirtualKey key, TShiftState shift) {
  if (FView.ChordState() == 0 || key == vkNone || IsModifierKey(key) || TakesKey(key, shift))
    return false;
  EndPendingState();
  return true;
}

void TCustomEasyEdit::EndPendingState() {
  FView.SetChordState(0);
  FChordPrefix = false;
}

bool TCustomEasyEdit::TakesKeyBeforeShortcuts(TVirtualKey key, TShiftState shift) const {
  // Ctrl+Alt is no system key: it goes the way of a Ctrl key.
  const bool systemKey = (shift & ssAlt) && !(shift & ssCtrl);
  return (FView.ChordState() != 0 || systemKey) && TakesKey(key, shift);
}

void TCustomEasyEdit::KeyDown(TVirtualKey& key, TShiftState shift) {
  if (PopupKeyDown(key, shift))
    return;
  if (IsCodeParamShortCut(key, shift)) {
    key = vkNone;
    FKeyHandled = true; // the character the key types is the shortcut's too
    return;
  }
  FKeyHandled = false;
  if (key == vkTab || key == vkReturn)
    FView.SetAutoCorrectChar(static_cast<char16_t>(key));
  if (BelongsToTheWindow(key)) {
    if (!(shift & ssCtrl))
      return; // the window's
    shift = 0;
  }
  if (key == vkNone || IsModifierKey(key))
    return;
  const std::int32_t chord = FView.ChordState();
  const bool prefixPending = chord != 0 && FChordPrefix;
  const TEasyKeyData* binding =
      FKeyList.FindKey(key, shift & (ssShift | ssAlt | ssCtrl), static_cast<std::uint8_t>(chord));
  if (!binding) {
    EndPendingState();
    // The unbound second key of a chord is dropped, not typed.
    if (prefixPending) {
      key = vkNone;
      FKeyHandled = true;
    }
    return;
  }
  key = vkNone;
  FKeyHandled = true;
  const TEasyKeyData data = *binding; // the handler may load another key map
  FView.SetChordState(data.NewState);
  FChordPrefix = data.NewState != 0 && data.Handler == TEasyKeyHandler::None;
  ExecuteCommand(data.Handler, data.Code);
}

void TCustomEasyEdit::KeyUp(TVirtualKey& /*key*/, TShiftState /*shift*/) {
  if (FView.AutoCorrectChar() != 0 && EditSource().HasOption(srAutoCorrect)) {
    const char16_t ch = FView.AutoCorrectChar();
    bool delimiter = ch == u'\t' || ch == u'\n' || ch == u'\r';
    for (const char16_t d : FAutoCorrectDelims)
      delimiter = delimiter || QChar(d).toUpper() == QChar(ch).toUpper();
    if (delimiter)
      AutoCorrectWord();
  }
  FView.SetAutoCorrectChar(0);
  FKeyHandled = false;
}

void TCustomEasyEdit::KeyPress(const WideString& text) {
  if (FKeyHandled) {
    FKeyHandled = false;
    return;
  }
  if (PopupKeyPress(text))
    return;
  if (FView.ChordState() != 0)
    return;
  WideString typed;
  typed.reserve(text.size());
  for (const char16_t ch : text)
    if (IsTypable(ch))
      typed += ch;
  if (typed.empty())
    return;
  // The search takes the characters, also from a read-only source.
  if (FIncSearchActive) {
    for (const char16_t ch : typed)
      IncrementalSearchStep(ch, false);
    return;
  }
  if (ReadOnly())
    return;
  FView.SetAutoCorrectChar(typed.back());
  const bool mayComplete = QueryCompletionChar(typed.back());
  InsertTypedText(typed);
  if (mayComplete)
    StartAutoComplete(typed.back());
}

void TCustomEasyEdit::InsertTypedText(const WideString& text) {
  TCustomEasyEditSource& source = EditSource();
  source.BeginChange(ckInsert);
  DeleteSelectionForTyping();
  if (OverwriteFlag()) {
    // Replaces as many characters as are typed, none past the line end.
    const TPoint caret = source.Caret();
    const int length = caret.Y < source.Lines().GetCount() ? source.LineDisplayLength(caret.Y) : 0;
    const int count = std::min(static_cast<int>(text.size()), length - caret.X);
    if (count > 0)
      source.DeleteChars(count);
  }
  source.InsertText(text);
  source.SetCaretColumn(source.Caret().X + static_cast<int>(text.size()));
  source.EndChange();
}

void TCustomEasyEdit::DeleteSelectionForTyping() {
  if (HasOption(eoOverwriteBlocks) && !HasOption(eoPersistentBlocks) && FView.HasSelection() && !SelText().empty())
    DeleteSelection();
}

void TCustomEasyEdit::SetOverwriteMode(bool value) {
  if (value == OverwriteFlag())
    return;
  TCustomEasyEditSource& source = EditSource();
  source.BeginChange(ckOther);
  StoreOverwriteFlag(value);
  source.AddStates(csInsModeChanged);
  source.EndChange();
  if (HasOption(eoOverwriteCaret))
    UpdateCaret();
}

void TCustomEasyEdit::ToggleCommand(TEasyCommandCode code) {
  TEasySearchSettings& search = GetSearchSettings();
  switch (code) {
  case ecToggleOverwrite: SetOverwriteMode(!OverwriteFlag()); break;
  // The search options are shared by every editor and the Find dialog.
  case ecToggleCaseSensitive: search.CaseSensitive = !search.CaseSensitive; break;
  case ecToggleRegularExpr: search.RegularExpr = !search.RegularExpr; break;
  default: break;
  }
}

void TCustomEasyEdit::SetBookmarkCommand(TEasyCommandCode code) {
  TCustomEasyEditSource& source = EditSource();
  source.ToggleBookmark(code, source.Caret());
}

void TCustomEasyEdit::GotoBookmarkCommand(TEasyCommandCode code) {
  if (EditSource().GotoBookmark(code))
    MakeCaretVisible();
}
