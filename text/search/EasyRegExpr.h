// Masks: the editor family's own pattern dialect, compiled once into a flat item list and matched by a
// small backtracking walker. The syntax colouring matches rule masks with MatchAt at every token start,
// text search and the print header call Search once per line.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/WideString.h"
#include "text/base/EasyCharSets.h"
#include "text/base/EasyError.h"
#include "text/base/EasyRecordList.h"

// Raised by the mask compiler: "%s is invalid mask at (%d)" with the mask and the 1-based position.
class EEasyMaskError : public EEasyError {
public:
  using EEasyError::EEasyError;
};

// Raised by Search when backtracking ran past the step budget (a mask such as "a*a*a*b" on a long line):
// "Search stopped: the mask '%s' is too complex for this text".
class EEasyMaskBudgetError : public EEasyMaskError {
public:
  using EEasyMaskError::EEasyMaskError;
};

enum TEasyMaskItemKind : std::uint8_t {
  mkChar = 0,        // one equal character; character 0 is the end of the mask
  mkAny = 1,         // "."
  mkSet = 2,         // "[...]"; a character above U+00FF is never a member
  mkLineStart = 3,   // "^"
  mkLineEnd = 4,     // "$"
  mkGroupOpen = 5,   // "{" or the opening of an implicit group
  mkGroupClose = 6,  // "}" or its closing
  mkEscape = 7,      // marker in front of the character that "\" escapes
  mkPlus = 8,        // the quantifiers follow the last item of the range they cover
  mkAlternative = 9,
  mkStar = 10,
};

struct TEasyMaskItem {
  int Jump = -1; // for items inside a quantified range: index of the range's last item
  bool Inverted = false;
  TEasyMaskItemKind Kind = mkChar;
  char16_t Ch = 0;      // mkChar and mkEscape; upper-cased unless the mask is case-sensitive
  bool Negated = false; // mkSet written "[^...]"
  TEasyCharSet Set;     // mkSet members 0-254; wider characters are never members
};

// ASCII-only upper case: "a"-"z" change, every other character stays.
constexpr char16_t UpCaseChar(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

class TEasyRegExpr {
public:
  // Compiles Mask; raises EEasyMaskError for an invalid one.
  TEasyRegExpr(const WideString& Mask, bool CaseSensitive);
  TEasyRegExpr(const TEasyRegExpr&) = delete;
  TEasyRegExpr& operator=(const TEasyRegExpr&) = delete;
  virtual ~TEasyRegExpr() = default;

  // Finds the mask in Text from the 1-based Pos, forward or backward. On success Pos is the match's 1-based
  // position and Len its length (0 for an empty match); on failure both are 0. The text start counts as a
  // line start, a character 0 or the end of Text as the end of the line.
  // Search keeps to a step budget so that no mask can hang its caller: a fixed allowance per object, growing
  // with every character searched; past it EEasyMaskBudgetError is raised. One object per search command
  // gives each command its own budget.
  bool Search(std::u16string_view Text, int& Pos, int& Len, bool Forward);
  static constexpr long long SearchStepBase = 32'000'000;
  static constexpr long long SearchStepsPerChar = 256;

  // Anchored match at Text[Index]; the text ends at Text's end or at a character 0. "^" holds at Index only
  // when AtLineStart. Len is the number of characters matched, at least 1.
  bool MatchAt(std::u16string_view Text, int Index, bool AtLineStart, int& Len);
  // The same on a 0-terminated buffer. Most start positions fail the first characters, which is told here
  // without entering the matcher.
  bool MatchAt(const char16_t* P, bool AtLineStart, int& Len) {
    return !CannotMatchAt(P) && RunMatch(P, nullptr, AtLineStart, Len);
  }
  // Characters the last successful MatchAt took; 0 for an empty match, which MatchAt reports as 1.
  int MatchedLength() const;
  // For a 0-terminated buffer: true when no match can start at P because the first character or the
  // characters every match starts with are not there, so MatchAt would fail. A cheap test before it.
  bool CannotMatchAt(const char16_t* P) const {
    if (!Takes(FGateStep, *P))
      return true;
    // The second character is read only when the first is not the end.
    if (FSecondStep && (*P == 0 || !Takes(*FSecondStep, P[1])))
      return true;
    return !FPrefix.empty() && PrefixRejectsAt(P);
  }

  // True for the line-position masks "^", "$" and "^$".
  bool IsAnchorMask() const;
  // The first item that must consume a character (mkChar, mkAny, mkSet, mkEscape); the end-of-mask item
  // when there is none. The parser files a rule under the characters this item accepts.
  const TEasyMaskItem* FirstMatchItem() const;

  const WideString& Mask() const { return FMask; }
  bool CaseSensitive() const { return FCaseSensitive; }
  const std::vector<TEasyMaskItem>& Items() const { return FItems; }

private:
  struct TEasyStackRec {
    const char16_t* P;
    int Item;
  };
  using TEasyStackList = TEasyRecordList<TEasyStackRec>;
  enum class TTestResult { Fail, End, Pass, Consumed };

  // A character test of a mask without groups, alternatives or inverted items: a character, set or "."
  // taken once, or repeated by "*" or "+".
  struct TLinearStep {
    TEasyCharSet Chars; // the characters 0-255 it takes; 0 stands for the text's end
    bool Wide = false;  // whether it takes the characters above U+00FF
    bool Required = false;
    bool Repeated = false;
  };

  void FindShortcuts();
  void FindLinearSteps();
  TLinearStep StepOf(const TEasyMaskItem& item) const;
  bool AcceptsChar(const TEasyMaskItem& item, char16_t c) const;
  bool Accepts(const TEasyMaskItem& item, const char16_t* p) const { return AcceptsChar(item, CharAt(p)); }
  static bool Takes(const TLinearStep& step, char16_t c) { return c <= 0xFF ? step.Chars.Contains(c) : step.Wide; }
  bool RunLinear(const char16_t* start, int& Len);
  bool GateRejects(const char16_t* p) const {
    return (FGate >= 0 && !Accepts(FItems[FGate], p)) || (!FPrefix.empty() && PrefixRejects(p));
  }
  bool PrefixRejects(const char16_t* p) const;
  bool PrefixRejectsAt(const char16_t* p) const;
  bool AtTextEnd(const char16_t* p) const { return p == FEnd || *p == 0; }
  char16_t CharAt(const char16_t* p) const { return p == FEnd ? char16_t(0) : *p; }
  TTestResult TestItem(const TEasyMaskItem& item, const char16_t* p);
  bool MatchRange(const char16_t*& p, int from, int to);
  bool MatchOnce(const char16_t*& p, int from, int to);
  bool MatchFrom(const char16_t*& p, int from);
  bool RunMatch(const char16_t* start, const char16_t* end, bool atLineStart, int& Len);
  void Push(const char16_t* p, int item) { FStack.Add(TEasyStackRec{p, item}); }
  void ClearStack() { FStack.SetCount(0); } // keeps the block for the next match

  std::vector<TEasyMaskItem> FItems;
  TEasyStackList FStack;
  bool FCaseSensitive;
  WideString FMask;
  bool FLineStart = false;
  const char16_t* FTextStart = nullptr;
  const char16_t* FEnd = nullptr; // one past the text, or nullptr for a 0-terminated buffer
  int FMatchEnd = 0;              // characters from the text start to the end of the match
  int FGate = -1;                 // an item that every match must pass at its first character, or -1
  std::u16string FPrefix;         // characters every match starts with, as the items hold them
  std::vector<bool> FSingleItemRange; // by item: opens a range of one character test, "[a-z]*" or "#32+"
  // The mask as a list of character tests when no repetition could ever give back a character for a later
  // test to take, so the greedy walk is the only one that can match; FLinear false otherwise.
  std::vector<TLinearStep> FLinearSteps;
  bool FLinear = false;
  TLinearStep FGateStep; // the characters the gate takes; every one without a gate
  // A linear mask's second step when the first takes exactly one character and the second at least one.
  const TLinearStep* FSecondStep = nullptr;
  // Matcher steps taken and allowed; the allowance is only enforced inside Search.
  long long FSteps = 0;
  long long FStepAllowance = SearchStepBase;
  bool FBudgeted = false;
  void CountStep() {
    if (FBudgeted && ++FSteps > FStepAllowance)
      RaiseBudgetError();
  }
  [[noreturn]] void RaiseBudgetError();
};
