// Key bindings: which editor command a key with its modifiers runs in each chord state, and the five built-in
// keyboard schemes that fill them.
#pragma once

#include <cstdint>

#include "platform/core/VirtualKeys.h"
#include "text/settings/EasyCommandCodes.h"
#include "text/base/EasySortedList.h"

// The keyboard schemes an editor can use; kmOther loads no bindings.
enum TEasyKeyMapping : std::uint8_t { kmDefault, kmClassic, kmBrief, kmEpsilon, kmVisualStudio, kmOther };

// The editor's command method a binding runs with its code; the editor keeps one function for each value.
// None marks a chord prefix, which only changes the chord state.
enum class TEasyKeyHandler : std::uint8_t {
  None,
  NavigateCommand,
  StreamSelectCommand,
  BlockSelectCommand,
  EditCommand,
  ExtraCommand,
  KeyCommand,
  UndoRedoCommand,
  BlockCommand,
  ToggleBlockVisible,
  ToggleCommand,
  ExecuteDialogCommand,
  SearchAgain,
  SetBookmarkCommand,
  GotoBookmarkCommand,
  ShowCodeTemplates,
  JumpToMatchingBracket,
  StartIncrementalSearch,
};

// The chord state of a binding that applies whatever chord is pending.
inline constexpr std::uint8_t EasyAnyChordState = 255;

// One binding. Only the Shift, Alt and Ctrl bits of Shift take part.
struct TEasyKeyData {
  TVirtualKey Key = vkNone;
  TShiftState Shift = 0;
  std::uint8_t State = 0;    // the chord state it applies in, or EasyAnyChordState
  std::uint8_t NewState = 0; // the chord state after it ran
  TEasyKeyHandler Handler = TEasyKeyHandler::None;
  TEasyCommandCode Code = 0;
};

// The bindings of one editor, kept in order of key, shift value and chord state. The state sorts as a signed
// byte, so the any-state binding of a key comes before its state-specific ones.
class TEasyKeyList : public TEasyObjectSortedList<TEasyKeyData, TEasyKeyData> {
  using Base = TEasyObjectSortedList<TEasyKeyData, TEasyKeyData>;

public:
  TEasyKeyList();

  int Compare(TEasyKeyData* const& item1, TEasyKeyData* const& item2) const override;
  int CompareKey(TEasyKeyData* const& item, const TEasyKeyData& key) const override;

  // Adds a binding in place of one with the same key, shift and state, so the later of two wins.
  void AddKey(TVirtualKey key, TShiftState shift, std::uint8_t newState, std::uint8_t state, TEasyCommandCode code,
              TEasyKeyHandler handler);
  // A binding for every chord state that leaves state 0 behind.
  void AddKeyAnyState(TVirtualKey key, TShiftState shift, TEasyCommandCode code, TEasyKeyHandler handler);
  // A binding for state 0 that stays in state 0.
  void AddKeyState0(TVirtualKey key, TShiftState shift, TEasyCommandCode code, TEasyKeyHandler handler);

  using Base::FindKey;
  // The binding the key runs in the chord state: the last of the key's bindings for that state or for any
  // state, so a state-specific binding wins; nullptr when there is none.
  const TEasyKeyData* FindKey(TVirtualKey key, TShiftState shift, std::uint8_t chordState) const;

  // Each replaces every binding with the scheme's map.
  void SetDefaultKeyMap();
  void SetClassicKeyMap();
  void SetBriefKeyMap();
  void SetEpsilonKeyMap();
  void SetVisualStudioKeyMap();
  // Clears the list and loads the map of the scheme; kmOther leaves it empty.
  void SetKeyMap(TEasyKeyMapping mapping);
};
