// The sorted list of key bindings and its look-up in a chord state.
#include "text/settings/EasyKeyMap.h"

#include <memory>

#include "text/settings/EasyPlatformState.h"

namespace {

// Only these modifiers take part in storing or finding a binding, so any other bits of a shift
// state never affect a match.
constexpr TShiftState ModifierBits = ssShift | ssAlt | ssCtrl;

// Bindings sort by key, then modifiers, then chord state compared as a signed 8-bit value, which
// places every binding of one key and modifier pair next to each other.
int CompareBindings(const TEasyKeyData& a, const TEasyKeyData& b) {
  if (const int c = EasyCompareValues(a.Key, b.Key))
    return c;
  if (const int c = EasyCompareValues(ShiftStateToInt(a.Shift), ShiftStateToInt(b.Shift)))
    return c;
  return EasyCompareValues(static_cast<std::int8_t>(a.State), static_cast<std::int8_t>(b.State));
}

} // namespace

// Kept sorted, with duplicates ignored.
TEasyKeyList::TEasyKeyList() {
  SetSorted(true);
  SetDuplicates(dupIgnore);
}

int TEasyKeyList::Compare(TEasyKeyData* const& item1, TEasyKeyData* const& item2) const {
  return CompareBindings(*item1, *item2);
}

int TEasyKeyList::CompareKey(TEasyKeyData* const& item, const TEasyKeyData& key) const {
  return CompareBindings(*item, key);
}

// Since duplicates are ignored, adding one would silently drop the new binding. A binding with the
// same key, modifiers and state is therefore deleted first, so the newer one replaces it.
void TEasyKeyList::AddKey(TVirtualKey key, TShiftState shift, std::uint8_t newState, std::uint8_t state,
                          TEasyCommandCode code, TEasyKeyHandler handler) {
  auto binding = std::make_unique<TEasyKeyData>(
      TEasyKeyData{key, static_cast<TShiftState>(shift & ModifierBits), state, newState, handler, code});
  int index = 0;
  if (FindKey(*binding, index))
    Delete(index);
  Add(std::move(binding));
}

void TEasyKeyList::AddKeyAnyState(TVirtualKey key, TShiftState shift, TEasyCommandCode code,
                                  TEasyKeyHandler handler) {
  AddKey(key, shift, 0, EasyAnyChordState, code, handler);
}

void TEasyKeyList::AddKeyState0(TVirtualKey key, TShiftState shift, TEasyCommandCode code, TEasyKeyHandler handler) {
  AddKey(key, shift, 0, 0, code, handler);
}

// The search starts where a binding with the any-state value would sit and scans forward while key
// and modifiers still match. The last binding that is for any state or for exactly chordState
// wins.
const TEasyKeyData* TEasyKeyList::FindKey(TVirtualKey key, TShiftState shift, std::uint8_t chordState) const {
  shift &= ModifierBits;
  int index = 0;
  FindKey(TEasyKeyData{key, shift, EasyAnyChordState}, index);
  const TEasyKeyData* result = nullptr;
  for (; index < Count(); ++index) {
    const TEasyKeyData* binding = Items(index);
    if (binding->Key != key || binding->Shift != shift)
      break;
    if (binding->State == EasyAnyChordState || binding->State == chordState)
      result = binding;
  }
  return result;
}

// Clears first, so kmOther leaves the list empty.
void TEasyKeyList::SetKeyMap(TEasyKeyMapping mapping) {
  Clear();
  switch (mapping) {
  case kmDefault:
    SetDefaultKeyMap();
    break;
  case kmClassic:
    SetClassicKeyMap();
    break;
  case kmBrief:
    SetBriefKeyMap();
    break;
  case kmEpsilon:
    SetEpsilonKeyMap();
    break;
  case kmVisualStudio:
    SetVisualStudioKeyMap();
    break;
  case kmOther:
    break;
  }
}
