// The five built-in keyboard schemes as tables of bindings. Each scheme is built from blocks added in order;
// a later block overrides an earlier binding of the same key, shift and chord state.
#include <cstdint>
#include <span>

#include "text/settings/EasyKeyMap.h"

namespace {

using H = TEasyKeyHandler;

// Rows with this state match in every chord state that has no state-specific binding for the same
// key and shift. Each of them here uses NewState 0, so such a key also ends any pending chord.
constexpr std::uint8_t Any = EasyAnyChordState;
// These are shorthands for the modifier bits, combined with | in the rows. C is also the bit that
// AlsoCtrl adds.
constexpr TShiftState S = ssShift;
constexpr TShiftState A = ssAlt;
constexpr TShiftState C = ssCtrl;

// Chord states of the built-in maps.
constexpr std::uint8_t AfterCtrlK = 1;
// The numbers are distinct, nonzero and below EasyAnyChordState, so none of them can be taken for
// the idle state 0 or for the any-state marker.
constexpr std::uint8_t AfterCtrlQ = 2;
constexpr std::uint8_t AfterCtrlO = 3;
constexpr std::uint8_t AfterAltJ = 4;
// From state 0, only Brief's Alt+A, Alt+L and Alt+M lead here, and only Alt+C leads to
// ColumnMarking.
constexpr std::uint8_t StreamMarking = 5;
constexpr std::uint8_t ColumnMarking = 6;
// Any key bound for every state, such as Up from BasicKeys, also works here and returns to state
// 0.
constexpr std::uint8_t AfterHomeOrEnd = 7;
// This is Epsilon's Ctrl+X prefix; no other scheme binds a key that leads here.
constexpr std::uint8_t AfterCtrlX = 8;

// Codes no handler acts on; their keys are consumed all the same.
constexpr TEasyCommandCode NoEffect11 = 11; // bound to BlockCommand
// Code 45 is Ctrl+Shift+G in the default extras, and 61 and 62 sit on the bracket keys. Codes 56
// and 57 are Brief's Alt+A and Alt+C, which still switch to a marking state through their
// NewState.
constexpr TEasyCommandCode NoEffect45 = 45;
constexpr TEasyCommandCode NoEffect56 = 56;
constexpr TEasyCommandCode NoEffect57 = 57;
constexpr TEasyCommandCode NoEffect61 = 61;
constexpr TEasyCommandCode NoEffect62 = 62;
// The second code of BlockCommand that deletes the selection.
constexpr TEasyCommandCode DeleteBlock41 = 41;

// With AlsoCtrl the row stands for the key alone and for Ctrl with it.
struct TKeyRow {
  // The fields follow the order the tables are written in: State is the state the row matches and
  // NewState the state it leaves behind. AddKey takes these two the other way round.
  TVirtualKey Key;
  TShiftState Shift;
  std::uint8_t State;
  std::uint8_t NewState;
  H Handler;
  TEasyCommandCode Code;
  // The WordStar-style chord letters use this, so Ctrl+K B and Ctrl+K Ctrl+B do the same thing.
  bool AlsoCtrl = false;
};

// Builds the key for a letter as vkLetter gives it, which keeps the tables short.
constexpr TVirtualKey L(char letter) { return vkLetter(letter); }

// Adds the rows in array order. AddKey replaces a binding with the same key, shift and state, so a
// later row or a later table overrides an earlier one.
void AddRows(TEasyKeyList& list, std::span<const TKeyRow> rows) {
  for (const TKeyRow& row : rows) {
    // AddKey's parameter list puts newState before state, hence the swapped order here.
    list.AddKey(row.Key, row.Shift, row.NewState, row.State, row.Code, row.Handler);
    // The Ctrl copy uses the same states, so a row whose Shift already holds C just replaces its
    // own binding.
    if (row.AlsoCtrl)
      list.AddKey(row.Key, row.Shift | C, row.NewState, row.State, row.Code, row.Handler);
  }
}

// The ten digit keys with the modifiers, each handing its digit to the handler.
void AddDigitKeys(TEasyKeyList& list, TShiftState shift, std::uint8_t state, std::uint8_t newState, H handler) {
  // The code is the digit itself: Ctrl+K then 3 runs SetBookmarkCommand with code 3.
  for (int digit = 0; digit <= 9; ++digit)
    list.AddKey(vkDigit(digit), shift, newState, state, static_cast<TEasyCommandCode>(digit), handler);
}

// Every scheme starts from these bindings. The arrow and page keys match in any chord state, so Up
// pressed after Ctrl+K still moves the caret and drops the chord. Where a scheme binds the same
// key for a specific state, as Brief does in its marking states, that binding wins.
constexpr TKeyRow BasicKeys[] = {
    {vkUp, 0, Any, 0, H::NavigateCommand, ecUp},
    {vkDown, 0, Any, 0, H::NavigateCommand, ecDown},
    {vkLeft, 0, Any, 0, H::NavigateCommand, ecLeft},
    {vkRight, 0, Any, 0, H::NavigateCommand, ecRight},
    {vkPrior, 0, Any, 0, H::NavigateCommand, ecPageUp},
    {vkNext, 0, Any, 0, H::NavigateCommand, ecPageDown},
    {vkDelete, 0, 0, 0, H::EditCommand, ecDeleteChar},
    {vkBack, 0, 0, 0, H::EditCommand, ecBackspace},
    {vkBack, S, 0, 0, H::EditCommand, ecBackspace},
    {vkReturn, S, 0, 0, H::KeyCommand, ecReturn},
    {vkReturn, 0, 0, 0, H::KeyCommand, ecReturn},
    {vkEscape, 0, 0, 0, H::KeyCommand, ecEscape},
    {vkTab, 0, 0, 0, H::KeyCommand, ecTab},
    {vkTab, S, 0, 0, H::KeyCommand, ecBackTab},
    {vkLeft, C, 0, 0, H::NavigateCommand, ecWordLeft},
    {vkRight, C, 0, 0, H::NavigateCommand, ecWordRight},
    {L('J'), C, 0, 0, H::ShowCodeTemplates, 0},
};

// Shift with the caret keys extends a stream selection and Shift+Alt a column selection, with Ctrl
// adding word, window or text targets. All of these rows apply only in state 0.
void AddSelectionKeys(TEasyKeyList& list, TEasyKeyMapping scheme) {
  // The classic scheme swaps the targets of Ctrl+Shift with the page keys and with Home and End.
  const bool classic = scheme == kmClassic;
  // Example: with kmClassic, Ctrl+Shift+PgUp selects to the text start and Ctrl+Shift+Home to the
  // window top, while every other scheme gets the reverse. The Ctrl-only navigation in
  // ClassicSchemeKeys uses the same swap.
  const TEasyCommandCode pageUpTarget = classic ? ecTextStart : ecWindowTop;
  const TEasyCommandCode pageDownTarget = classic ? ecTextEnd : ecWindowBottom;
  const TEasyCommandCode homeTarget = classic ? ecWindowTop : ecTextStart;
  const TEasyCommandCode endTarget = classic ? ecWindowBottom : ecTextEnd;
  // This array is not constexpr because four of its targets depend on the scheme.
  const TKeyRow rows[] = {
      {vkLeft, S, 0, 0, H::StreamSelectCommand, ecLeft},
      {vkRight, S, 0, 0, H::StreamSelectCommand, ecRight},
      {vkDown, S, 0, 0, H::StreamSelectCommand, ecDown},
      {vkUp, S, 0, 0, H::StreamSelectCommand, ecUp},
      {vkHome, S, 0, 0, H::StreamSelectCommand, ecLineStart},
      {vkEnd, S, 0, 0, H::StreamSelectCommand, ecLineEnd},
      {vkPrior, S, 0, 0, H::StreamSelectCommand, ecPageUp},
      {vkNext, S, 0, 0, H::StreamSelectCommand, ecPageDown},
      {vkPrior, S | A, 0, 0, H::BlockSelectCommand, ecPageUp},
      {vkNext, S | A, 0, 0, H::BlockSelectCommand, ecPageDown},
      {vkPrior, C | S, 0, 0, H::StreamSelectCommand, pageUpTarget},
      {vkNext, C | S, 0, 0, H::StreamSelectCommand, pageDownTarget},
      {vkPrior, C | S | A, 0, 0, H::BlockSelectCommand, pageUpTarget},
      {vkNext, C | S | A, 0, 0, H::BlockSelectCommand, pageDownTarget},
      {vkHome, C | S, 0, 0, H::StreamSelectCommand, homeTarget},
      {vkEnd, C | S, 0, 0, H::StreamSelectCommand, endTarget},
      {vkHome, C | S | A, 0, 0, H::BlockSelectCommand, homeTarget},
      {vkEnd, C | S | A, 0, 0, H::BlockSelectCommand, endTarget},
      {vkLeft, C | S, 0, 0, H::StreamSelectCommand, ecWordLeft},
      {vkRight, C | S, 0, 0, H::StreamSelectCommand, ecWordRight},
      {vkLeft, S | A, 0, 0, H::BlockSelectCommand, ecLeft},
      {vkRight, S | A, 0, 0, H::BlockSelectCommand, ecRight},
      {vkDown, S | A, 0, 0, H::BlockSelectCommand, ecDown},
      {vkUp, S | A, 0, 0, H::BlockSelectCommand, ecUp},
      {vkHome, S | A, 0, 0, H::BlockSelectCommand, ecLineStart},
      {vkEnd, S | A, 0, 0, H::BlockSelectCommand, ecLineEnd},
      {vkLeft, C | S | A, 0, 0, H::BlockSelectCommand, ecWordLeft},
      {vkRight, C | S | A, 0, 0, H::BlockSelectCommand, ecWordRight},
  };
  AddRows(list, rows);
}

// Ctrl+K and Ctrl+Q are prefixes that only set a chord state. A digit after either, with or
// without Ctrl, sets or jumps to that bookmark and returns to state 0; Ctrl+Shift+digit and
// Ctrl+digit do the same without a prefix. These two prefixes are the only way into AfterCtrlK and
// AfterCtrlQ, which the WordStar and Visual Studio rows rely on.
void AddBookmarkKeys(TEasyKeyList& list) {
  // With code 0 and handler None, the key does nothing but move to AfterCtrlK.
  list.AddKey(L('K'), C, AfterCtrlK, 0, 0, H::None);
  list.AddKey(L('Q'), C, AfterCtrlQ, 0, 0, H::None);
  AddDigitKeys(list, C, AfterCtrlK, 0, H::SetBookmarkCommand);
  AddDigitKeys(list, 0, AfterCtrlK, 0, H::SetBookmarkCommand);
  AddDigitKeys(list, C | S, 0, 0, H::SetBookmarkCommand);
  AddDigitKeys(list, C, AfterCtrlQ, 0, H::GotoBookmarkCommand);
  AddDigitKeys(list, 0, AfterCtrlQ, 0, H::GotoBookmarkCommand);
  AddDigitKeys(list, C, 0, 0, H::GotoBookmarkCommand);
}

// Brief gets no bookmark block. Its Ctrl+K is a state-0 delete and its bookmarks use Alt+digits
// and the Alt+J prefix, so it has no Ctrl+K or Ctrl+Q prefix at all.
void AddCommonKeys(TEasyKeyList& list, TEasyKeyMapping scheme) {
  AddRows(list, BasicKeys);
  AddSelectionKeys(list, scheme);
  if (scheme != kmBrief)
    AddBookmarkKeys(list);
}

// These rows are shared by the default and classic schemes. Ctrl+O is a prefix into AfterCtrlO,
// where Ctrl+G, Ctrl+L and Ctrl+U go to a line, select the line or toggle case. The Ctrl+Q rows
// depend on the prefix from AddBookmarkKeys.
constexpr TKeyRow DefaultExtraKeys[] = {
    {vkHome, 0, Any, 0, H::NavigateCommand, ecLineStart},
    {vkEnd, 0, Any, 0, H::NavigateCommand, ecLineEnd},
    {vkBack, A, 0, 0, H::UndoRedoCommand, ecUndo},
    {vkBack, S | A, 0, 0, H::UndoRedoCommand, ecRedo},
    {vkDelete, S, 0, 0, H::BlockCommand, ecCut},
    {vkDelete, C, 0, 0, H::BlockCommand, ecDeleteBlock},
    {vkInsert, S, 0, 0, H::BlockCommand, ecPaste},
    {vkInsert, C, 0, 0, H::BlockCommand, ecCopy},
    {vkInsert, 0, 0, 0, H::ToggleCommand, ecToggleOverwrite},
    {L('F'), C, AfterCtrlQ, 0, H::ExecuteDialogCommand, ecFind},
    {L('A'), C, AfterCtrlQ, 0, H::ExecuteDialogCommand, ecReplace},
    {L('Y'), C, AfterCtrlQ, 0, H::EditCommand, ecDeleteToLineEnd},
    {vkBack, C, 0, 0, H::EditCommand, ecDeleteWordLeft},
    {L('A'), C, 0, 0, H::BlockCommand, ecSelectAll},
    {L('G'), C | S, 0, 0, H::ExtraCommand, NoEffect45},
    {L('O'), C, 0, AfterCtrlO, H::None, 0},
    {L('G'), C, AfterCtrlO, 0, H::ExecuteDialogCommand, ecGotoLine},
    {L('L'), C, AfterCtrlO, 0, H::BlockCommand, ecSelectLine},
    {L('U'), C, AfterCtrlO, 0, H::BlockCommand, ecToggleCaseBlock},
    {vkOem4, C, 0, 0, H::NavigateCommand, NoEffect61},
    {vkOem6, C, 0, 0, H::NavigateCommand, NoEffect62},
};

// Nothing in this block shares a key, shift and state with WordStarBlockKeys, so the default and
// classic schemes can add the two in either order and get the same bindings.
void AddDefaultExtraKeys(TEasyKeyList& list) {
  AddRows(list, DefaultExtraKeys);
  // The bracket jump follows the keyboard layout and replaces the fixed Ctrl+[ when both are one key.
  const TVirtualKey bracketKey = VkKeyScan(u'[').Key;
  // When the lookup gives vkNone, no bracket jump is bound and the fixed Ctrl+[ row stays as it
  // is.
  if (bracketKey != vkNone)
    list.AddKeyState0(bracketKey, C, 0, H::JumpToMatchingBracket);
  // This binds Ctrl+E in state 0. The classic scheme later rebinds Ctrl+E to caret up, so only the
  // default scheme keeps this search.
  list.AddKeyState0(L('E'), C, 0, H::StartIncrementalSearch);
}

// Every row sets AlsoCtrl, so each letter works with or without Ctrl held after the prefix, and
// all of them return to state 0. The default, classic and Visual Studio schemes use these rows.
constexpr TKeyRow WordStarBlockKeys[] = {
    {L('B'), 0, AfterCtrlK, 0, H::BlockCommand, ecMarkBlockBegin, true},
    {L('C'), 0, AfterCtrlK, 0, H::BlockCommand, ecCopyBlock, true},
    {L('E'), 0, AfterCtrlK, 0, H::BlockCommand, ecLowerCaseWord, true},
    {L('F'), 0, AfterCtrlK, 0, H::BlockCommand, ecUpperCaseWord, true},
    {L('I'), 0, AfterCtrlK, 0, H::BlockCommand, ecIndentBlock, true},
    {L('L'), 0, AfterCtrlK, 0, H::BlockCommand, ecSelectLine, true},
    {L('N'), 0, AfterCtrlK, 0, H::BlockCommand, ecUpperCaseBlock, true},
    {L('O'), 0, AfterCtrlK, 0, H::BlockCommand, ecLowerCaseBlock, true},
    {L('U'), 0, AfterCtrlK, 0, H::BlockCommand, ecUnindentBlock, true},
    {L('K'), 0, AfterCtrlK, 0, H::BlockCommand, ecMarkBlockEnd, true},
    {L('T'), 0, AfterCtrlK, 0, H::BlockCommand, ecSelectWord, true},
    {L('V'), 0, AfterCtrlK, 0, H::BlockCommand, ecMoveBlock, true},
    {L('Y'), 0, AfterCtrlK, 0, H::BlockCommand, DeleteBlock41, true},
    {L('H'), 0, AfterCtrlK, 0, H::ToggleBlockVisible, 0, true},
    {L('B'), 0, AfterCtrlQ, 0, H::NavigateCommand, ecGotoBlockBegin, true},
    {L('C'), 0, AfterCtrlQ, 0, H::NavigateCommand, ecTextEnd, true},
    {L('D'), 0, AfterCtrlQ, 0, H::NavigateCommand, ecLineEnd, true},
    {L('E'), 0, AfterCtrlQ, 0, H::NavigateCommand, ecWindowTop, true},
    {L('K'), 0, AfterCtrlQ, 0, H::NavigateCommand, ecGotoBlockEnd, true},
    {L('R'), 0, AfterCtrlQ, 0, H::NavigateCommand, ecTextStart, true},
    {L('S'), 0, AfterCtrlQ, 0, H::NavigateCommand, ecLineStart, true},
    {L('T'), 0, AfterCtrlQ, 0, H::NavigateCommand, ecWindowTop, true},
    {L('U'), 0, AfterCtrlQ, 0, H::NavigateCommand, ecWindowBottom, true},
    {L('X'), 0, AfterCtrlQ, 0, H::NavigateCommand, ecWindowBottom, true},
};

// These rows are added last in the default scheme. Ctrl+Y here deletes the line, while Ctrl+Q
// Ctrl+Y from the extras deletes to the line end, since the two differ only by chord state.
constexpr TKeyRow DefaultSchemeKeys[] = {
    {vkHome, C, Any, 0, H::NavigateCommand, ecTextStart},
    {vkEnd, C, Any, 0, H::NavigateCommand, ecTextEnd},
    {vkPrior, C, Any, 0, H::NavigateCommand, ecWindowTop},
    {vkNext, C, Any, 0, H::NavigateCommand, ecWindowBottom},
    {L('X'), C, 0, 0, H::BlockCommand, ecCut},
    {L('V'), C, 0, 0, H::BlockCommand, ecPaste},
    {L('C'), C, 0, 0, H::BlockCommand, ecCopy},
    {vkFunction(3), 0, 0, 0, H::SearchAgain, ecFind},
    {L('F'), C, 0, 0, H::ExecuteDialogCommand, ecFind},
    {L('R'), C, 0, 0, H::ExecuteDialogCommand, ecReplace},
    {vkDown, C, 0, 0, H::NavigateCommand, ecScrollDown},
    {vkUp, C, 0, 0, H::NavigateCommand, ecScrollUp},
    {L('Z'), C, 0, 0, H::UndoRedoCommand, ecUndo},
    {L('Y'), C | S, 0, 0, H::EditCommand, ecDeleteToLineEnd},
    {L('Y'), C, 0, 0, H::EditCommand, ecDeleteLine},
    {L('L'), C, 0, 0, H::SearchAgain, ecFind},
    {L('I'), C, 0, 0, H::KeyCommand, ecTab},
    {L('N'), C, 0, 0, H::ExtraCommand, ecSplitLine},
    {L('T'), C, 0, 0, H::EditCommand, ecDeleteToWordEnd},
    {L('Z'), C | S, 0, 0, H::UndoRedoCommand, ecRedo},
    {L('I'), C | S, 0, 0, H::BlockCommand, ecIndentBlock},
    {L('U'), C | S, 0, 0, H::BlockCommand, ecUnindentBlock},
};

// These rows come last in the classic scheme, so its state-0 Ctrl letters override earlier ones.
// Ctrl+A moves a word left instead of selecting all, and Ctrl+E moves up instead of starting an
// incremental search. Ctrl+E and Ctrl+Z both move up.
constexpr TKeyRow ClassicSchemeKeys[] = {
    {L('A'), C, 0, 0, H::NavigateCommand, ecWordLeft},
    {L('C'), C, 0, 0, H::NavigateCommand, ecWindowBottom},
    {L('D'), C, 0, 0, H::NavigateCommand, ecRight},
    {L('E'), C, 0, 0, H::NavigateCommand, ecUp},
    {L('F'), C, 0, 0, H::NavigateCommand, ecWordRight},
    {L('G'), C, 0, 0, H::EditCommand, ecDeleteChar},
    {L('H'), C, 0, 0, H::EditCommand, ecBackspace},
    {L('I'), C, 0, 0, H::KeyCommand, ecTab},
    {L('L'), C, 0, 0, H::SearchAgain, ecFind},
    {L('N'), C, 0, 0, H::KeyCommand, ecReturn},
    {L('R'), C, 0, 0, H::NavigateCommand, ecPageUp},
    {L('S'), C, 0, 0, H::NavigateCommand, ecLeft},
    {L('T'), C, 0, 0, H::EditCommand, ecDeleteToWordEnd},
    {L('V'), C, 0, 0, H::ToggleCommand, ecToggleOverwrite},
    {L('W'), C, 0, 0, H::NavigateCommand, ecPageDown},
    {L('X'), C, 0, 0, H::NavigateCommand, ecDown},
    {L('Y'), C, 0, 0, H::EditCommand, ecDeleteLine},
    {L('Z'), C, 0, 0, H::NavigateCommand, ecUp},
    {L('S'), C | S, 0, 0, H::SearchAgain, ecFind},
    {vkBack, S, 0, 0, H::EditCommand, ecBackspace},
    {vkHome, C, Any, 0, H::NavigateCommand, ecWindowTop},
    {vkEnd, C, Any, 0, H::NavigateCommand, ecWindowBottom},
    {vkPrior, C, Any, 0, H::NavigateCommand, ecTextStart},
    {vkNext, C, Any, 0, H::NavigateCommand, ecTextEnd},
};

// Shift+Home and Shift+End here match any state, but in state 0 the stream-select rows from
// AddSelectionKeys are state-specific and win. In StreamMarking, for instance, Shift+Home only
// moves to the line start and ends marking. The Ctrl+O prefix has a single follower, Ctrl+O again,
// which toggles case.
constexpr TKeyRow BriefKeysBeforeBookmarks[] = {
    {vkSubtract, 0, 0, 0, H::BlockCommand, ecCut},
    {vkInsert, 0, 0, 0, H::BlockCommand, ecPaste},
    {vkAdd, 0, 0, 0, H::BlockCommand, ecCopyLine},
    {vkMultiply, 0, 0, 0, H::UndoRedoCommand, ecUndo},
    {L('A'), C, 0, 0, H::BlockCommand, NoEffect11},
    {L('B'), C, 0, 0, H::NavigateCommand, ecWindowBottom},
    {L('C'), C, 0, 0, H::NavigateCommand, ecCenterLine},
    {L('D'), C, 0, 0, H::NavigateCommand, ecPageDown},
    {L('E'), C, 0, 0, H::NavigateCommand, ecPageUp},
    {L('K'), C, 0, 0, H::EditCommand, ecDeleteToLineStart},
    {L('M'), C, 0, 0, H::KeyCommand, ecReturn},
    {L('T'), C, 0, 0, H::NavigateCommand, ecWindowTop},
    {L('U'), C, 0, 0, H::UndoRedoCommand, ecRedo},
    {vkBack, C, 0, 0, H::EditCommand, ecDeleteWordLeft},
    {vkReturn, C, 0, 0, H::ExtraCommand, ecSplitLine},
    {L('D'), A, 0, 0, H::EditCommand, ecDeleteLine},
    {L('G'), A, 0, 0, H::ExecuteDialogCommand, ecGotoLine},
    {L('I'), A, 0, 0, H::ToggleCommand, ecToggleOverwrite},
    {L('K'), A, 0, 0, H::EditCommand, ecDeleteToLineEnd},
    {L('U'), A, 0, 0, H::UndoRedoCommand, ecUndo},
    {vkBack, A, 0, 0, H::EditCommand, ecDeleteWordRight},
    {L('O'), C, 0, AfterCtrlO, H::None, 0},
    {L('O'), C, AfterCtrlO, 0, H::BlockCommand, ecToggleCaseBlock},
    {vkFunction(5), 0, 0, 0, H::ExecuteDialogCommand, ecFind},
    {vkFunction(6), 0, 0, 0, H::ExecuteDialogCommand, ecReplace},
    {vkFunction(5), A, 0, 0, H::ExecuteDialogCommand, ecFind},
    {vkFunction(6), A, 0, 0, H::ExecuteDialogCommand, ecReplace},
    {vkFunction(5), S, 0, 0, H::SearchAgain, ecFind},
    {vkFunction(6), S, 0, 0, H::SearchAgain, ecReplace},
    {vkFunction(5), C, 0, 0, H::ToggleCommand, ecToggleCaseSensitive},
    {vkFunction(6), C, 0, 0, H::ToggleCommand, ecToggleRegularExpr},
    {L('S'), A, 0, 0, H::ExecuteDialogCommand, ecFind},
    {L('S'), C, 0, 0, H::SearchAgain, ecFind},
    {L('T'), A, 0, 0, H::ExecuteDialogCommand, ecReplace},
    {vkHome, S, Any, 0, H::NavigateCommand, ecLineStart},
    {vkEnd, C, Any, 0, H::NavigateCommand, ecWindowBottom},
    {vkHome, C, Any, 0, H::NavigateCommand, ecWindowTop},
    {vkEnd, S, Any, 0, H::NavigateCommand, ecLineEnd},
    {vkPrior, C, Any, 0, H::NavigateCommand, ecTextStart},
    {vkNext, C, Any, 0, H::NavigateCommand, ecTextEnd},
};

// Marking keeps its state while the caret keys extend the selection; Esc leaves it. Home and End go to state 7,
// from which a second press goes to the start or end of the text.
constexpr TKeyRow BriefKeysAfterBookmarks[] = {
    {L('A'), A, 0, StreamMarking, H::StreamSelectCommand, NoEffect56},
    {L('C'), A, 0, ColumnMarking, H::BlockSelectCommand, NoEffect57},
    {L('L'), A, 0, StreamMarking, H::BlockCommand, ecSelectLine},
    {L('M'), A, 0, StreamMarking, H::StreamSelectCommand, ecRight},
    {vkUp, 0, StreamMarking, StreamMarking, H::StreamSelectCommand, ecUp},
    {vkDown, 0, StreamMarking, StreamMarking, H::StreamSelectCommand, ecDown},
    {vkLeft, 0, StreamMarking, StreamMarking, H::StreamSelectCommand, ecLeft},
    {vkRight, 0, StreamMarking, StreamMarking, H::StreamSelectCommand, ecRight},
    {vkPrior, 0, StreamMarking, StreamMarking, H::StreamSelectCommand, ecPageUp},
    {vkNext, 0, StreamMarking, StreamMarking, H::StreamSelectCommand, ecPageDown},
    {vkHome, 0, StreamMarking, StreamMarking, H::StreamSelectCommand, ecLineStart},
    {vkEnd, 0, StreamMarking, StreamMarking, H::StreamSelectCommand, ecLineEnd},
    {vkUp, 0, ColumnMarking, ColumnMarking, H::BlockSelectCommand, ecUp},
    {vkDown, 0, ColumnMarking, ColumnMarking, H::BlockSelectCommand, ecDown},
    {vkLeft, 0, ColumnMarking, ColumnMarking, H::BlockSelectCommand, ecLeft},
    {vkRight, 0, ColumnMarking, ColumnMarking, H::BlockSelectCommand, ecRight},
    {vkPrior, 0, ColumnMarking, ColumnMarking, H::BlockSelectCommand, ecPageUp},
    {vkNext, 0, ColumnMarking, ColumnMarking, H::BlockSelectCommand, ecPageDown},
    {vkHome, 0, ColumnMarking, ColumnMarking, H::BlockSelectCommand, ecLineStart},
    {vkEnd, 0, ColumnMarking, ColumnMarking, H::BlockSelectCommand, ecLineEnd},
    {vkEscape, 0, StreamMarking, 0, H::BlockCommand, ecDeselect},
    {vkEscape, 0, ColumnMarking, 0, H::BlockCommand, ecDeselect},
    {vkHome, 0, 0, AfterHomeOrEnd, H::NavigateCommand, ecLineStart},
    {vkEnd, 0, 0, AfterHomeOrEnd, H::NavigateCommand, ecLineEnd},
    {vkHome, 0, AfterHomeOrEnd, 0, H::NavigateCommand, ecTextStart},
    {vkEnd, 0, AfterHomeOrEnd, 0, H::NavigateCommand, ecTextEnd},
};

// Alt+digit in state 0 sets that bookmark. Alt+J is a prefix after which a digit, with or without
// Alt, jumps to it: Alt+J then 4 runs GotoBookmarkCommand with code 4.
void AddBriefKeys(TEasyKeyList& list) {
  AddRows(list, BriefKeysBeforeBookmarks);
  AddDigitKeys(list, A, 0, 0, H::SetBookmarkCommand);
  list.AddKey(L('J'), A, AfterAltJ, 0, 0, H::None);
  AddDigitKeys(list, A, AfterAltJ, 0, H::GotoBookmarkCommand);
  AddDigitKeys(list, 0, AfterAltJ, 0, H::GotoBookmarkCommand);
  // These rows are added last. Home in state 0 moves to the line start and enters AfterHomeOrEnd,
  // and a second Home reaches the text start; Home followed by End reaches the text end.
  AddRows(list, BriefKeysAfterBookmarks);
}

// Ctrl+X is a prefix into AfterCtrlX. There, G, R and U work with or without Ctrl, while Ctrl+N,
// Ctrl+0 and Ctrl+Tab need Ctrl. Ctrl+0 in state 0 still jumps to bookmark 0, since the clear-all
// row only matches after Ctrl+X. Home and End match only state 0 and go to the window top and
// bottom.
constexpr TKeyRow EpsilonSchemeKeys[] = {
    {L('Y'), C, 0, 0, H::BlockCommand, ecPaste},
    {L('W'), A, 0, 0, H::BlockCommand, ecCopy},
    {L('W'), C, 0, 0, H::BlockCommand, ecCut},
    {L('H'), C, 0, 0, H::EditCommand, ecBackspace},
    {L('H'), C | A, 0, 0, H::EditCommand, ecDeleteWordLeft},
    {L('D'), C, 0, 0, H::EditCommand, ecDeleteChar},
    {L('D'), A, 0, 0, H::EditCommand, ecDeleteWordRight},
    {L('C'), A, 0, 0, H::BlockCommand, ecCapitalizeBlock},
    {L('M'), C, 0, 0, H::KeyCommand, ecReturn},
    {L('O'), C, 0, 0, H::ExtraCommand, ecSplitLine},
    {L('L'), A, 0, 0, H::BlockCommand, ecLowerCaseWord},
    {L('U'), A, 0, 0, H::BlockCommand, ecUpperCaseWord},
    {L('F'), A, 0, 0, H::NavigateCommand, ecWordRight},
    {L('X'), C, 0, AfterCtrlX, H::None, 0},
    {L('G'), 0, AfterCtrlX, 0, H::ExecuteDialogCommand, ecGotoLine, true},
    {L('N'), C, AfterCtrlX, 0, H::ExecuteDialogCommand, ecFind},
    {L('R'), 0, AfterCtrlX, 0, H::UndoRedoCommand, ecRedo, true},
    {L('U'), 0, AfterCtrlX, 0, H::UndoRedoCommand, ecUndo, true},
    {vkDigit(0), C, AfterCtrlX, 0, H::EditCommand, ecClearAll},
    {vkTab, C, AfterCtrlX, 0, H::BlockCommand, ecIndentBlock},
    {vkFunction(10), C, 0, 0, H::UndoRedoCommand, ecRedo},
    {vkFunction(9), C, 0, 0, H::UndoRedoCommand, ecUndo},
    {vkInsert, 0, 0, 0, H::ToggleCommand, ecToggleOverwrite},
    {vkBack, A, 0, 0, H::EditCommand, ecDeleteWordLeft},
    {L('B'), C, 0, 0, H::NavigateCommand, ecLeft},
    {L('F'), C, 0, 0, H::NavigateCommand, ecRight},
    {L('B'), A, 0, 0, H::NavigateCommand, ecWordLeft},
    {L('A'), C, 0, 0, H::NavigateCommand, ecLineStart},
    {L('E'), C, 0, 0, H::NavigateCommand, ecLineEnd},
    {L('P'), C, 0, 0, H::NavigateCommand, ecUp},
    {L('N'), C, 0, 0, H::NavigateCommand, ecDown},
    {L('V'), C, 0, 0, H::NavigateCommand, ecPageDown},
    {L('V'), A, 0, 0, H::NavigateCommand, ecPageUp},
    {L('Z'), A, 0, 0, H::NavigateCommand, ecScrollDown},
    {L('Z'), C, 0, 0, H::NavigateCommand, ecScrollUp},
    {L('S'), C | A, 0, 0, H::ExecuteDialogCommand, ecFind},
    {L('R'), C | A, 0, 0, H::ExecuteDialogCommand, ecReplace},
    {vkDigit(5), S | A, 0, 0, H::ExecuteDialogCommand, ecFind},
    {vkDigit(7), S | A, 0, 0, H::ExecuteDialogCommand, ecReplace},
    {vkHome, 0, 0, 0, H::NavigateCommand, ecWindowTop},
    {vkEnd, 0, 0, 0, H::NavigateCommand, ecWindowBottom},
    {vkHome, C, 0, 0, H::NavigateCommand, ecTextStart},
    {vkEnd, C, 0, 0, H::NavigateCommand, ecTextEnd},
    {vkFunction(6), C, 0, 0, H::NavigateCommand, ecPageDown},
    {vkFunction(6), C | S, 0, 0, H::NavigateCommand, ecPageDown},
    {vkSubtract, A, 0, 0, H::NavigateCommand, ecWindowTop},
};

// These rows are added after WordStarBlockKeys, so Ctrl+K Ctrl+E and Ctrl+K Ctrl+F change the case
// of the block, while Ctrl+K E and Ctrl+K F without Ctrl keep the word commands. After Ctrl+Q,
// plain A, F and Y open replace, open find and delete to the line end.
constexpr TKeyRow VisualStudioSchemeKeys[] = {
    {vkDelete, S, 0, 0, H::BlockCommand, ecCut},
    {vkInsert, S, 0, 0, H::BlockCommand, ecPaste},
    {vkInsert, C, 0, 0, H::BlockCommand, ecCopy},
    {L('X'), C, 0, 0, H::BlockCommand, ecCut},
    {L('V'), C, 0, 0, H::BlockCommand, ecPaste},
    {L('C'), C, 0, 0, H::BlockCommand, ecCopy},
    {vkFunction(3), 0, 0, 0, H::SearchAgain, ecFind},
    {L('F'), C, 0, 0, H::ExecuteDialogCommand, ecFind},
    {L('G'), A, 0, 0, H::ExecuteDialogCommand, ecGotoLine},
    {L('H'), C, 0, 0, H::ExecuteDialogCommand, ecReplace},
    {L('I'), C, 0, 0, H::SearchAgain, ecFind},
    {L('L'), C, 0, 0, H::EditCommand, ecDeleteLine},
    {L('T'), C, 0, 0, H::EditCommand, ecDeleteWordLeft},
    {L('Y'), C, 0, 0, H::EditCommand, ecDeleteLine},
    {L('Y'), C | S, 0, 0, H::EditCommand, ecDeleteToLineEnd},
    {L('Z'), C, 0, 0, H::UndoRedoCommand, ecUndo},
    {L('Z'), C | S, 0, 0, H::UndoRedoCommand, ecRedo},
    {L('E'), C, AfterCtrlK, 0, H::BlockCommand, ecLowerCaseBlock},
    {L('F'), C, AfterCtrlK, 0, H::BlockCommand, ecUpperCaseBlock},
    {vkDown, C, 0, 0, H::NavigateCommand, ecScrollDown},
    {vkUp, C, 0, 0, H::NavigateCommand, ecScrollUp},
    {L('A'), 0, AfterCtrlQ, 0, H::ExecuteDialogCommand, ecReplace},
    {L('F'), 0, AfterCtrlQ, 0, H::ExecuteDialogCommand, ecFind},
    {L('Y'), 0, AfterCtrlQ, 0, H::EditCommand, ecDeleteToLineEnd},
    {vkOem6, 0, AfterCtrlQ, 0, H::NavigateCommand, NoEffect61, true},
    {vkOem4, 0, AfterCtrlQ, 0, H::NavigateCommand, NoEffect62, true},
    {vkOem6, A, 0, 0, H::NavigateCommand, NoEffect61},
    {vkOem4, A, 0, 0, H::NavigateCommand, NoEffect62},
    {vkFunction(3), A, 0, 0, H::ExecuteDialogCommand, ecFind},
    {vkBack, C, 0, 0, H::EditCommand, ecDeleteWordLeft},
    {vkInsert, 0, 0, 0, H::ToggleCommand, ecToggleOverwrite},
    {vkBack, A, 0, 0, H::UndoRedoCommand, ecUndo},
    {vkBack, S | A, 0, 0, H::UndoRedoCommand, ecRedo},
    {L('I'), C | S, 0, 0, H::BlockCommand, ecIndentBlock},
    {L('U'), C | S, 0, 0, H::BlockCommand, ecUnindentBlock},
    {vkDelete, C, 0, 0, H::BlockCommand, DeleteBlock41},
    {vkHome, 0, Any, 0, H::NavigateCommand, ecLineStart},
    {vkEnd, 0, Any, 0, H::NavigateCommand, ecLineEnd},
    {vkHome, C, Any, 0, H::NavigateCommand, ecTextStart},
    {vkEnd, C, Any, 0, H::NavigateCommand, ecTextEnd},
    {vkPrior, C, Any, 0, H::NavigateCommand, ecWindowTop},
    {vkNext, C, Any, 0, H::NavigateCommand, ecWindowBottom},
};

} // namespace

// Clearing first means no binding from a previous scheme survives. Blocks then follow in order,
// and each later block overrides an earlier one for the same key, shift and state.
void TEasyKeyList::SetDefaultKeyMap() {
  Clear();
  AddCommonKeys(*this, kmDefault);
  AddDefaultExtraKeys(*this);
  AddRows(*this, WordStarBlockKeys);
  AddRows(*this, DefaultSchemeKeys);
}

// ClassicSchemeKeys comes last, so its state-0 Ctrl letters override those of every block before
// it.
void TEasyKeyList::SetClassicKeyMap() {
  Clear();
  AddCommonKeys(*this, kmClassic);
  AddRows(*this, WordStarBlockKeys);
  AddDefaultExtraKeys(*this);
  AddRows(*this, ClassicSchemeKeys);
}

// Brief loads neither the WordStar rows nor the default extras, so everything beyond the common
// keys comes from AddBriefKeys.
void TEasyKeyList::SetBriefKeyMap() {
  Clear();
  AddCommonKeys(*this, kmBrief);
  AddBriefKeys(*this);
}

// Epsilon has no WordStar rows, so after Ctrl+K only the bookmark digits are bound.
void TEasyKeyList::SetEpsilonKeyMap() {
  Clear();
  AddCommonKeys(*this, kmEpsilon);
  AddRows(*this, EpsilonSchemeKeys);
}

// Visual Studio skips DefaultExtraKeys, so it has no Ctrl+O prefix, no layout bracket key and no
// Ctrl+E incremental search.
void TEasyKeyList::SetVisualStudioKeyMap() {
  Clear();
  AddCommonKeys(*this, kmVisualStudio);
  AddRows(*this, WordStarBlockKeys);
  AddRows(*this, VisualStudioSchemeKeys);
}
