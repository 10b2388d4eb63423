// The command codes key bindings hand to the editor's command handlers. A code means something only together
// with its handler: 2 is a move left for navigation and Backspace for editing.
#pragma once

#include <cstdint>

using TEasyCommandCode = std::uint8_t;

// Navigation, also run by the stream and block selection handlers.
inline constexpr TEasyCommandCode ecUp = 0;
// TEasyCommandCode is one byte, so every code here must stay within 0 to 255; a value only has to
// be unique among the codes one handler reads, since the same number means something else to
// another handler.
inline constexpr TEasyCommandCode ecDown = 1;
inline constexpr TEasyCommandCode ecLeft = 2;
inline constexpr TEasyCommandCode ecRight = 3;
inline constexpr TEasyCommandCode ecPageUp = 4;
inline constexpr TEasyCommandCode ecPageDown = 5;
// 8 and 9 are also ecDeleteWordLeft and ecDeleteWordRight, so the word moves and the word deletes
// pair up by number.
inline constexpr TEasyCommandCode ecWordLeft = 8;
inline constexpr TEasyCommandCode ecWordRight = 9;
// 10 and 11 are shared with ecDeleteToLineStart and ecDeleteToLineEnd in the editing group.
inline constexpr TEasyCommandCode ecLineStart = 10;
inline constexpr TEasyCommandCode ecLineEnd = 11;
inline constexpr TEasyCommandCode ecTextStart = 12;
inline constexpr TEasyCommandCode ecTextEnd = 13;
inline constexpr TEasyCommandCode ecWindowTop = 14;
inline constexpr TEasyCommandCode ecWindowBottom = 15;
inline constexpr TEasyCommandCode ecGotoBlockBegin = 42;
inline constexpr TEasyCommandCode ecGotoBlockEnd = 43;
inline constexpr TEasyCommandCode ecScrollUp = 49;
inline constexpr TEasyCommandCode ecScrollDown = 50;
inline constexpr TEasyCommandCode ecCenterLine = 52;
// 67 is also ecDeleteToWordEnd, the editing code for the same stretch of text.
inline constexpr TEasyCommandCode ecWordEnd = 67;
inline constexpr TEasyCommandCode ecLineEndFull = 73;

// Editing.
inline constexpr TEasyCommandCode ecBackspace = 2;
inline constexpr TEasyCommandCode ecDeleteChar = 3;
inline constexpr TEasyCommandCode ecDeleteWordLeft = 8;
inline constexpr TEasyCommandCode ecDeleteWordRight = 9;
inline constexpr TEasyCommandCode ecDeleteToLineStart = 10;
inline constexpr TEasyCommandCode ecDeleteToLineEnd = 11;
inline constexpr TEasyCommandCode ecDeleteLine = 48;
inline constexpr TEasyCommandCode ecClearAll = 60;
inline constexpr TEasyCommandCode ecDeleteToWordEnd = 67;

// Keys with their own handling.
inline constexpr TEasyCommandCode ecReturn = 16;
inline constexpr TEasyCommandCode ecEscape = 17;
inline constexpr TEasyCommandCode ecTab = 18;
inline constexpr TEasyCommandCode ecBackTab = 19;

// 20 and 21 directly follow the key codes 16 to 19; 22 onward belongs to the block group.
inline constexpr TEasyCommandCode ecUndo = 20;
inline constexpr TEasyCommandCode ecRedo = 21;

// Blocks and the clipboard; 41 deletes the selection as 25 does.
inline constexpr TEasyCommandCode ecCopy = 22;
inline constexpr TEasyCommandCode ecCut = 23;
inline constexpr TEasyCommandCode ecPaste = 24;
// The numbers in this group are not contiguous: 26 to 28 are the dialog codes, and 41, 42 and 43
// lie between ecMoveBlock and ecSelectAll.
inline constexpr TEasyCommandCode ecDeleteBlock = 25;
inline constexpr TEasyCommandCode ecMarkBlockBegin = 29;
inline constexpr TEasyCommandCode ecCopyBlock = 30;
inline constexpr TEasyCommandCode ecLowerCaseWord = 31;
inline constexpr TEasyCommandCode ecUpperCaseWord = 32;
inline constexpr TEasyCommandCode ecIndentBlock = 33;
inline constexpr TEasyCommandCode ecSelectLine = 34;
inline constexpr TEasyCommandCode ecUpperCaseBlock = 35;
inline constexpr TEasyCommandCode ecLowerCaseBlock = 36;
inline constexpr TEasyCommandCode ecUnindentBlock = 37;
inline constexpr TEasyCommandCode ecMarkBlockEnd = 38;
inline constexpr TEasyCommandCode ecSelectWord = 39;
inline constexpr TEasyCommandCode ecMoveBlock = 40;
inline constexpr TEasyCommandCode ecSelectAll = 44;
inline constexpr TEasyCommandCode ecToggleCaseBlock = 46;
inline constexpr TEasyCommandCode ecDeselect = 58;
inline constexpr TEasyCommandCode ecCapitalizeBlock = 59;
inline constexpr TEasyCommandCode ecTabBlock = 64;
inline constexpr TEasyCommandCode ecUntabBlock = 65;
inline constexpr TEasyCommandCode ecSelectRow = 66;
inline constexpr TEasyCommandCode ecCopyLine = 72;

inline constexpr TEasyCommandCode ecSplitLine = 51;

inline constexpr TEasyCommandCode ecToggleOverwrite = 53;
inline constexpr TEasyCommandCode ecToggleCaseSensitive = 54;
inline constexpr TEasyCommandCode ecToggleRegularExpr = 55;

// Dialogs, and their repetition without the dialog.
inline constexpr TEasyCommandCode ecFind = 26;
inline constexpr TEasyCommandCode ecReplace = 27;
inline constexpr TEasyCommandCode ecGotoLine = 28;
