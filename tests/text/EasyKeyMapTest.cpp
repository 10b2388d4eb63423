/*
 * Checks the key-binding list and the scheme builders. Each scheme loaded through SetKeyMap is
 * dumped one binding per line and compared with a fixture text file, and bindings added by hand
 * show how duplicates replace, how any-state entries sort and how FindKey falls back. A small
 * state machine driven by FindKey and each binding's NewState replays key sequences per scheme,
 * checking the handler and code of the last key and the state left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "text/settings/EasyKeyMap.h"

namespace {

using H = TEasyKeyHandler;

// Names follow the enumerators by value, since the handler's integer indexes the table; a new
// handler needs its name added at the matching position.
const char* HandlerName(H handler) {
  static const char* const names[] = {
      "None",          "NavigateCommand",    "StreamSelectCommand", "BlockSelectCommand",   "EditCommand",
      "ExtraCommand",  "KeyCommand",         "UndoRedoCommand",     "BlockCommand",         "ToggleBlockVisible",
      "ToggleCommand", "ExecuteDialogCommand", "SearchAgain",       "SetBookmarkCommand",   "GotoBookmarkCommand",
      "ShowCodeTemplates", "JumpToMatchingBracket", "StartIncrementalSearch",
  };
  return names[static_cast<int>(handler)];
}

// One binding per line in list order: key (hex), shift, state, new state, handler, code.
std::string Dump(const TEasyKeyList& list) {
  std::string out;
  char line[96];
  for (const TEasyKeyData* b : list) {
    // Key as four hex digits, so vkHome dumps as 0024, and the state byte as a plain number, so an
    // any-state binding shows as 255.
    std::snprintf(line, sizeof line, "%04X %d %d %d %s %d\n", b->Key, b->Shift, b->State, b->NewState,
                  HandlerName(b->Handler), b->Code);
    out += line;
  }
  return out;
}

// getline drops each newline, so a trailing one adds no empty last line and a fixture splits the
// same whether or not it ends with a newline.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Returns the list it filled so loading and dumping fit in one expression.
TEasyKeyList& Load(TEasyKeyList& list, TEasyKeyMapping mapping) {
  list.SetKeyMap(mapping);
  return list;
}

struct TMapFile {
  TEasyKeyMapping Mapping;
  const char* File;
  // Lets gtest print a parameter as its fixture file name.
  friend void PrintTo(const TMapFile& m, std::ostream* os) { *os << m.File; }
};

class EasyKeyMapTables : public testing::TestWithParam<TMapFile> {};

// The expected lists were taken from the scheme tables independently of the builders' code, so a slip in
// either shows here as the lines that differ.
TEST_P(EasyKeyMapTables, BuilderMatchesTheSchemeTable) {
  // The fixture folder comes from the AZAROD_FIXTURES_DIR macro, a string joined here to keymaps/
  // and the scheme's file name.
  std::ifstream in(std::string(AZAROD_FIXTURES_DIR) + "/keymaps/" + GetParam().File);
  ASSERT_TRUE(in) << GetParam().File;
  std::stringstream expected;
  expected << in.rdbuf();

  TEasyKeyList list;
  const std::vector<std::string> want = Lines(expected.str());
  const std::vector<std::string> got = Lines(Dump(Load(list, GetParam().Mapping)));
  EXPECT_TRUE(list.Check());
  // Runs to the longer list, showing (none) on the short side, so a missing or extra binding at
  // the end is reported like any other difference.
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : "(none)";
    const std::string g = i < got.size() ? got[i] : "(none)";
    if (w != g) {
      ADD_FAILURE() << "binding " << i << ": expected " << w << ", built " << g;
      // Only the first difference is reported, since one inserted or dropped binding shifts every
      // line after it.
      break;
    }
  }
  EXPECT_EQ(got.size(), want.size());
}

INSTANTIATE_TEST_SUITE_P(EachScheme, EasyKeyMapTables,
                         testing::Values(TMapFile{kmDefault, "kmDefault.txt"}, TMapFile{kmClassic, "kmClassic.txt"},
                                         TMapFile{kmBrief, "kmBrief.txt"}, TMapFile{kmEpsilon, "kmEpsilon.txt"},
                                         TMapFile{kmVisualStudio, "kmVisualStudio.txt"}),
                         [](const auto& info) {
                           // The test name is the file name up to its first dot, so kmBrief.txt
                           // gives kmBrief.
                           const std::string file = info.param.File;
                           return file.substr(0, file.find('.'));
                         });

TEST(EasyKeyList, LaterBindingOfTheSameKeyShiftAndStateWins) {
  TEasyKeyList list;
  // AddKeyState0 binds in state 0 and leads back to state 0; AddKey takes key, shift, state, new
  // state, code and handler, as the dump in the next test shows.
  list.AddKeyState0('A', ssCtrl, ecSelectAll, H::BlockCommand);
  list.AddKey('A', ssCtrl, 0, 2, ecReplace, H::ExecuteDialogCommand);
  // Same key, shift and state as the first binding, so it replaces that one; the state-2 binding
  // stays, leaving two.
  list.AddKeyState0('A', ssCtrl, ecWordLeft, H::NavigateCommand);
  ASSERT_EQ(list.Count(), 2) << Dump(list);
  EXPECT_EQ(list.FindKey('A', ssCtrl, 0)->Handler, H::NavigateCommand);
  EXPECT_EQ(list.FindKey('A', ssCtrl, 2)->Handler, H::ExecuteDialogCommand);
}

TEST(EasyKeyList, AnyStateSortsFirstAndAStateSpecificBindingWins) {
  TEasyKeyList list;
  list.AddKey(vkHome, 0, 0, 7, ecTextStart, H::NavigateCommand);
  list.AddKey(vkHome, 0, 7, 0, ecLineStart, H::NavigateCommand);
  list.AddKeyAnyState(vkHome, 0, ecWindowTop, H::NavigateCommand);
  list.AddKeyState0(vkHome, ssShift, ecLineStart, H::StreamSelectCommand);
  EXPECT_TRUE(list.Check());
  // Insertion order is lost: bindings sort by key, then shift, with the any-state entry, dumped as
  // state 255, ahead of the state-specific ones.
  EXPECT_EQ(Dump(list), "0024 0 255 0 NavigateCommand 14\n"
                        "0024 0 0 7 NavigateCommand 10\n"
                        "0024 0 7 0 NavigateCommand 12\n"
                        "0024 1 0 0 StreamSelectCommand 10\n");
  EXPECT_EQ(list.FindKey(vkHome, 0, 0)->Code, ecLineStart);
  EXPECT_EQ(list.FindKey(vkHome, 0, 7)->Code, ecTextStart);
  EXPECT_EQ(list.FindKey(vkHome, 0, 3)->Code, ecWindowTop) << "other states fall back to the any-state binding";
  // Shift must match: Ctrl+Home finds neither the plain nor the Shift bindings, and there is no
  // fallback across shift states.
  EXPECT_EQ(list.FindKey(vkHome, ssCtrl, 0), nullptr);
  EXPECT_EQ(list.FindKey(vkEnd, 0, 0), nullptr);
  EXPECT_EQ(list.FindKey(vkHome, ssShift | ssLeft, 0)->Handler, H::StreamSelectCommand)
      << "mouse buttons held during a key press do not change its binding";
}

TEST(EasyKeyList, ChangingTheSchemeReplacesEveryBinding) {
  TEasyKeyList list;
  list.AddKeyState0(vkFunction(12), 0, ecUndo, H::UndoRedoCommand);
  // Loading a scheme drops the hand-added F12 binding, and kmOther leaves the list empty.
  list.SetKeyMap(kmBrief);
  EXPECT_EQ(list.FindKey(vkFunction(12), 0, 0), nullptr);
  EXPECT_EQ(list.FindKey('K', ssCtrl, 0)->Handler, H::EditCommand) << "Brief keeps no WordStar chords";
  list.SetKeyMap(kmOther);
  EXPECT_EQ(list.Count(), 0);
}

// Runs keys through the list as the editor's key-down does: a hit moves to the binding's new state, a miss
// cancels the chord.
struct TPress {
  TVirtualKey Key;
  // Defaults to no modifier, so a plain press is written as just its key.
  TShiftState Shift = 0;
};

struct TSequenceCase {
  const char* Name;
  TEasyKeyMapping Mapping;
  std::vector<TPress> Keys;
  H Handler; // of the last key; None when it found no binding or is a chord prefix
  // Expected code of the last key's binding, -1 when it found none.
  int Code;
  // State left after the last key; nonzero when the last binding leads on to another state, as a
  // chord prefix or Brief's marking modes do.
  int FinalState;
  friend void PrintTo(const TSequenceCase& c, std::ostream* os) { *os << c.Name; }
};

class EasyKeyMapSequences : public testing::TestWithParam<TSequenceCase> {};

TEST_P(EasyKeyMapSequences, LastKeyRunsTheCommand) {
  const TSequenceCase& c = GetParam();
  TEasyKeyList list;
  Load(list, c.Mapping);
  int state = 0;
  const TEasyKeyData* last = nullptr;
  for (const TPress& press : c.Keys) {
    // FindKey takes the state as a byte, the same byte the dump prints.
    last = list.FindKey(press.Key, press.Shift, static_cast<std::uint8_t>(state));
    // A miss resets to state 0, which is how an unbound key cancels a chord: Ctrl+K then W in the
    // default scheme ends with no handler, code -1 and state 0.
    state = last ? last->NewState : 0;
  }
  EXPECT_EQ(last ? last->Handler : H::None, c.Handler) << HandlerName(last ? last->Handler : H::None);
  EXPECT_EQ(last ? last->Code : -1, c.Code);
  EXPECT_EQ(state, c.FinalState);
}

// Short names for the modifier flags keep each row on a few lines.
constexpr TShiftState C = ssCtrl;
constexpr TShiftState S = ssShift;
constexpr TShiftState A = ssAlt;

// A prefix such as the default Ctrl+K finds a binding with no handler that moves to state 1, where
// the second key is found with or without Ctrl; Brief's Home both runs a command and waits in
// state 7, where a second Home goes to text start while an arrow still finds its any-state
// binding.
INSTANTIATE_TEST_SUITE_P(
    Chords, EasyKeyMapSequences,
    testing::Values(
        TSequenceCase{"Default_CtrlK_5_SetsBookmark", kmDefault, {{'K', C}, {'5'}}, H::SetBookmarkCommand, 5, 0},
        TSequenceCase{"Default_CtrlK_Ctrl5_SetsBookmark", kmDefault, {{'K', C}, {'5', C}}, H::SetBookmarkCommand, 5, 0},
        TSequenceCase{"Default_CtrlQ_5_GoesToBookmark", kmDefault, {{'Q', C}, {'5'}}, H::GotoBookmarkCommand, 5, 0},
        TSequenceCase{"Default_CtrlShift5_SetsBookmark", kmDefault, {{'5', C | S}}, H::SetBookmarkCommand, 5, 0},
        TSequenceCase{"Default_Ctrl5_GoesToBookmark", kmDefault, {{'5', C}}, H::GotoBookmarkCommand, 5, 0},
        TSequenceCase{"Default_Plain5_IsNoBinding", kmDefault, {{'5'}}, H::None, -1, 0},
        TSequenceCase{"Default_CtrlK_Waits", kmDefault, {{'K', C}}, H::None, 0, 1},
        TSequenceCase{"Default_CtrlK_B_MarksBlockBegin", kmDefault, {{'K', C}, {'B'}}, H::BlockCommand,
                      ecMarkBlockBegin, 0},
        TSequenceCase{"Default_CtrlK_CtrlB_MarksBlockBegin", kmDefault, {{'K', C}, {'B', C}}, H::BlockCommand,
                      ecMarkBlockBegin, 0},
        TSequenceCase{"Default_CtrlK_UnboundKeyEndsChord", kmDefault, {{'K', C}, {'W'}}, H::None, -1, 0},
        TSequenceCase{"Default_CtrlK_ArrowMovesAndEndsChord", kmDefault, {{'K', C}, {vkDown}}, H::NavigateCommand,
                      ecDown, 0},
        TSequenceCase{"Default_CtrlQ_CtrlF_Finds", kmDefault, {{'Q', C}, {'F', C}}, H::ExecuteDialogCommand, ecFind,
                      0},
        TSequenceCase{"Default_CtrlO_CtrlG_GoesToLine", kmDefault, {{'O', C}, {'G', C}}, H::ExecuteDialogCommand,
                      ecGotoLine, 0},
        TSequenceCase{"Default_CtrlE_StartsIncrementalSearch", kmDefault, {{'E', C}}, H::StartIncrementalSearch, 0,
                      0},
        TSequenceCase{"Default_CtrlBracket_JumpsToMatchingBracket", kmDefault, {{vkOem4, C}},
                      H::JumpToMatchingBracket, 0, 0},
        TSequenceCase{"Default_CtrlClosingBracket_IsConsumed", kmDefault, {{vkOem6, C}}, H::NavigateCommand, 62, 0},
        TSequenceCase{"Default_CtrlShiftPgUp_SelectsToWindowTop", kmDefault, {{vkPrior, C | S}},
                      H::StreamSelectCommand, ecWindowTop, 0},
        TSequenceCase{"Classic_CtrlE_MovesUp", kmClassic, {{'E', C}}, H::NavigateCommand, ecUp, 0},
        TSequenceCase{"Classic_CtrlShiftPgUp_SelectsToTextStart", kmClassic, {{vkPrior, C | S}},
                      H::StreamSelectCommand, ecTextStart, 0},
        TSequenceCase{"Classic_CtrlShiftAltEnd_SelectsColumnToWindowBottom", kmClassic, {{vkEnd, C | S | A}},
                      H::BlockSelectCommand, ecWindowBottom, 0},
        TSequenceCase{"Classic_CtrlK_CtrlE_LowerCasesWord", kmClassic, {{'K', C}, {'E', C}}, H::BlockCommand,
                      ecLowerCaseWord, 0},
        TSequenceCase{"Brief_Home_GoesToLineStartAndWaits", kmBrief, {{vkHome}}, H::NavigateCommand, ecLineStart, 7},
        TSequenceCase{"Brief_HomeHome_GoesToTextStart", kmBrief, {{vkHome}, {vkHome}}, H::NavigateCommand,
                      ecTextStart, 0},
        TSequenceCase{"Brief_EndEnd_GoesToTextEnd", kmBrief, {{vkEnd}, {vkEnd}}, H::NavigateCommand, ecTextEnd, 0},
        TSequenceCase{"Brief_Home_ArrowRunsItsAnyStateBinding", kmBrief, {{vkHome}, {vkUp}}, H::NavigateCommand,
                      ecUp, 0},
        TSequenceCase{"Brief_Home_UnboundKeyOnlyCancels", kmBrief, {{vkHome}, {'X'}}, H::None, -1, 0},
        TSequenceCase{"Brief_ShiftHome_SelectsInState0", kmBrief, {{vkHome, S}}, H::StreamSelectCommand,
                      ecLineStart, 0},
        TSequenceCase{"Brief_ShiftHome_MovesWhileMarking", kmBrief, {{'A', A}, {vkHome, S}}, H::NavigateCommand,
                      ecLineStart, 0},
        TSequenceCase{"Brief_AltA_StartsStreamMarking", kmBrief, {{'A', A}}, H::StreamSelectCommand, 56, 5},
        TSequenceCase{"Brief_AltC_Down_ExtendsColumn", kmBrief, {{'C', A}, {vkDown}}, H::BlockSelectCommand, ecDown,
                      6},
        TSequenceCase{"Brief_Marking_EscDeselects", kmBrief, {{'A', A}, {vkRight}, {vkEscape}}, H::BlockCommand,
                      ecDeselect, 0},
        TSequenceCase{"Brief_AltJ_3_GoesToBookmark", kmBrief, {{'J', A}, {'3'}}, H::GotoBookmarkCommand, 3, 0},
        TSequenceCase{"Brief_Alt3_SetsBookmark", kmBrief, {{'3', A}}, H::SetBookmarkCommand, 3, 0},
        TSequenceCase{"Brief_CtrlO_CtrlO_TogglesCase", kmBrief, {{'O', C}, {'O', C}}, H::BlockCommand,
                      ecToggleCaseBlock, 0},
        TSequenceCase{"Brief_NumMinus_Cuts", kmBrief, {{vkSubtract}}, H::BlockCommand, ecCut, 0},
        TSequenceCase{"Brief_CtrlShift5_IsNoBinding", kmBrief, {{'5', C | S}}, H::None, -1, 0},
        TSequenceCase{"Epsilon_CtrlX_U_Undoes", kmEpsilon, {{'X', C}, {'U'}}, H::UndoRedoCommand, ecUndo, 0},
        TSequenceCase{"Epsilon_CtrlX_CtrlR_Redoes", kmEpsilon, {{'X', C}, {'R', C}}, H::UndoRedoCommand, ecRedo, 0},
        TSequenceCase{"Epsilon_CtrlX_Ctrl0_ClearsAll", kmEpsilon, {{'X', C}, {'0', C}}, H::EditCommand, ecClearAll,
                      0},
        TSequenceCase{"Epsilon_ShiftAlt5_Finds", kmEpsilon, {{'5', S | A}}, H::ExecuteDialogCommand, ecFind, 0},
        TSequenceCase{"Epsilon_AltNumMinus_GoesToWindowTop", kmEpsilon, {{vkSubtract, A}}, H::NavigateCommand,
                      ecWindowTop, 0},
        TSequenceCase{"Epsilon_Home_GoesToWindowTop", kmEpsilon, {{vkHome}}, H::NavigateCommand, ecWindowTop, 0},
        TSequenceCase{"VisualStudio_CtrlK_CtrlF_UpperCasesBlock", kmVisualStudio, {{'K', C}, {'F', C}},
                      H::BlockCommand, ecUpperCaseBlock, 0},
        TSequenceCase{"VisualStudio_CtrlQ_A_Replaces", kmVisualStudio, {{'Q', C}, {'A'}}, H::ExecuteDialogCommand,
                      ecReplace, 0},
        TSequenceCase{"VisualStudio_CtrlDel_DeletesBlock", kmVisualStudio, {{vkDelete, C}}, H::BlockCommand, 41, 0},
        TSequenceCase{"Other_HasNoBindings", kmOther, {{vkUp}}, H::None, -1, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
