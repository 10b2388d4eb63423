// Mask compiler (one left-to-right scan into a flat item list) and the backtracking matcher.
#include "text/search/EasyRegExpr.h"

#include <algorithm>
#include <string>

namespace {

// Set before a match; no item has tested a character yet.
constexpr int MatchEndUnset = 0x7FFFFFFF;

constexpr bool IsQuantifier(char16_t c) { return c == u'*' || c == u'+' || c == u'|'; }
constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Characters that a backslash inside a set turns into plain members.
constexpr std::u16string_view SetEscapes = u"!$*+.[]^{|}-\\";

class TMaskCompiler {
public:
  TMaskCompiler(const WideString& mask, bool caseSensitive)
      : FMask(mask), FLength(static_cast<int>(std::min(mask.size(), mask.find(u'\0')))),
        FCaseSensitive(caseSensitive) {}

  std::vector<TEasyMaskItem> Run() {
    for (int i = 0; i < FLength; ++i) {
      const char16_t c = FMask[i];
      switch (c) {
      case u'^': Add(mkLineStart); break;
      case u'$': Add(mkLineEnd); break;
      case u'.': Add(mkAny); break;
      case u'{':
        ++FDepth;
        Add(mkGroupOpen);
        FGroups.push_back(LastIndex());
        break;
      case u'}':
        Add(mkGroupClose);
        if (!FGroups.empty()) {
          FRangeStart = FGroups.back();
          FGroups.pop_back();
        }
        --FDepth;
        break;
      case u'*': Quantify(mkStar, i); break;
      case u'+': Quantify(mkPlus, i); break;
      case u'|': Quantify(mkAlternative, i); break;
      case u'\\':
        if (i + 1 >= FLength)
          Error(i);
        ++i;
        Add(mkEscape, FMask[i]);
        Add(mkChar, FMask[i]);
        break;
      case u'!':
        if (i + 1 >= FLength)
          Error(i);
        FInverted = true;
        if (FMask[i + 1] == u'{')
          FMarkedDepth = FDepth + 1;
        break;
      case u'[':
        i = ReadSet(i);
        AddPossiblyGrouped(mkSet, i);
        break;
      default: AddPossiblyGrouped(mkChar, i); break;
      }
    }
    Add(mkChar, 0); // end of the mask
    if (FDepth != 0)
      Error(FLength);
    return std::move(FItems);
  }

private:
  [[noreturn]] void Error(int index) const {
    throw EEasyMaskError(WideToUtf8(FMask) + " is invalid mask at (" + std::to_string(index + 1) + ")");
  }

  char16_t At(int i) const { return i < FLength ? FMask[i] : u'\0'; }
  int LastIndex() const { return static_cast<int>(FItems.size()) - 1; }

  void Add(TEasyMaskItemKind kind, char16_t ch = 0, bool keepCase = false) {
    TEasyMaskItem& item = FItems.emplace_back();
    item.Inverted = FInverted;
    item.Kind = kind;
    if (kind == mkChar || kind == mkEscape)
      item.Ch = FCaseSensitive || keepCase ? ch : UpCaseChar(ch);
    if (kind == mkSet) {
      item.Negated = FNegated;
      item.Set = FSet;
    }
    // Inside an implicit group the set and the range start must survive until the closing item.
    if (!FImplicitGroup) {
      FSet = TEasyCharSet();
      FNegated = false;
      FRangeStart = -1;
      if (FDepth != FMarkedDepth)
        FInverted = false;
    }
  }

  // A plain character or a set directly followed by a quantifier is wrapped in a group of its own.
  void AddPossiblyGrouped(TEasyMaskItemKind kind, int& i) {
    if (IsQuantifier(At(i + 1))) {
      FImplicitGroup = true;
      Add(mkGroupOpen);
      FRangeStart = LastIndex();
    }
    if (kind == mkSet)
      Add(mkSet);
    else if (FMask[i] == u'#')
      Add(mkChar, ReadNumber(i), true);
    else
      Add(mkChar, FMask[i]);
    if (FImplicitGroup) {
      Add(mkGroupClose);
      FImplicitGroup = false;
    }
  }

  void Quantify(TEasyMaskItemKind kind, int i) {
    const int last = LastIndex();
    if (last < 0)
      Error(i);
    const int start = FRangeStart != -1 ? FRangeStart : last;
    switch (FItems[start].Kind) {
    case mkLineStart:
    case mkLineEnd:
    case mkEscape:
    case mkPlus:
    case mkAlternative:
    case mkStar: Error(i);
    default: break;
    }
    for (int k = start; k <= last; ++k)
      if (FItems[k].Jump == -1)
        FItems[k].Jump = last;
    Add(kind);
  }

  // At "#": the low byte of the decimal number after it; leaves i on its last digit.
  char16_t ReadNumber(int& i) const {
    if (!IsDigit(At(i + 1)))
      Error(i);
    unsigned value = 0;
    while (IsDigit(At(i + 1)))
      value = (value * 10 + (FMask[++i] - u'0')) & 0xFF; // only the low byte counts, so no overflow
    return static_cast<char16_t>(value);
  }

  // One set member at i (a character, "\x" or "#nnn"); leaves i on its last character.
  char16_t ReadMember(int& i) const {
    const char16_t c = FMask[i];
    if (c == u'\\' && SetEscapes.find(At(i + 1)) != std::u16string_view::npos)
      return Fold(FMask[++i]);
    if (c == u'#')
      return ReadNumber(i);
    return Fold(c); // a backslash before any other character is a member itself
  }

  char16_t Fold(char16_t c) const { return FCaseSensitive ? c : UpCaseChar(c); }

  void Include(unsigned first, unsigned last) {
    for (unsigned c = first; c <= std::min(last, 254u); ++c) // 255 is never a member
      FSet.Include(static_cast<unsigned char>(c));
  }

  // At "[": reads the members into FSet; returns the index of the closing "]".
  int ReadSet(int i) {
    ++i;
    if (At(i) == u'^') {
      FNegated = true;
      ++i;
    }
    unsigned previous = 0;
    for (; i < FLength && FMask[i] != u']'; ++i) {
      if (FMask[i] == u'-') {
        if (previous == 0)
          Error(i);
        if (++i >= FLength)
          break;
        const unsigned last = ReadMember(i);
        Include(previous, last);
        previous = last;
      } else {
        previous = ReadMember(i);
        Include(previous, previous);
      }
    }
    if (i >= FLength || FSet == TEasyCharSet())
      Error(i);
    return i;
  }

  const WideString& FMask;
  const int FLength;
  const bool FCaseSensitive;
  std::vector<TEasyMaskItem> FItems;
  int FDepth = 0;
  int FMarkedDepth = 0;
  bool FInverted = false;
  int FRangeStart = -1;
  bool FImplicitGroup = false;
  TEasyCharSet FSet;
  bool FNegated = false;
  std::vector<int> FGroups;
};

} // namespace

TEasyRegExpr::TEasyRegExpr(const WideString& Mask, bool CaseSensitive)
    : FCaseSensitive(CaseSensitive), FMask(Mask) {
  FItems = TMaskCompiler(FMask, FCaseSensitive).Run();
  FStack.SetCapacity(16);
  FindShortcuts();
}

// Two shortcuts that give the same results as the plain walk. Most masks start with a character or a set
// that the first character must pass ("<?", "[0-9]+..."); a start position that fails it fails the whole
// match, so it is skipped without entering the matcher. And most ranges repeat a single character test
// ("[a-z_A-Z0-9]*", "#32*"), which the matcher repeats in a loop instead of one nested match per character.
void TEasyRegExpr::FindShortcuts() {
  const int count = static_cast<int>(FItems.size());
  const auto consumesOne = [](const TEasyMaskItem& item) {
    return !item.Inverted && ((item.Kind == mkChar && item.Ch != 0) || item.Kind == mkSet || item.Kind == mkAny);
  };
  FSingleItemRange.assign(static_cast<std::size_t>(count), false);
  for (int i = 0; i + 2 < count; ++i) {
    const TEasyMaskItem& open = FItems[i];
    FSingleItemRange[static_cast<std::size_t>(i)] =
        open.Kind == mkGroupOpen && !open.Inverted && open.Jump == i + 2 && FItems[i + 1].Jump == i + 2 &&
        consumesOne(FItems[i + 1]) && FItems[i + 2].Kind == mkGroupClose && !FItems[i + 2].Inverted;
  }

  int k = 0;
  int jump = -1;
  const TEasyMaskItem& first = FItems[0];
  if (first.Kind == mkGroupOpen && !first.Inverted && first.Jump >= 0 && FItems[first.Jump + 1].Kind == mkPlus) {
    jump = first.Jump; // "x+" and "{...}+": one repetition is required
    k = 1;
  }
  const auto plain = [jump](const TEasyMaskItem& item) { return !item.Inverted && item.Jump == jump; };
  while ((FItems[k].Kind == mkGroupOpen || FItems[k].Kind == mkEscape) && plain(FItems[k]))
    ++k;
  const TEasyMaskItem& gate = FItems[k];
  if (plain(gate) && consumesOne(gate) && gate.Kind != mkAny)
    FGate = k;

  // Leading plain characters outside any range ("<?", "\(int\)") must all be there.
  for (const TEasyMaskItem& item : FItems) {
    if (item.Inverted || item.Jump != -1 || (item.Kind != mkChar && item.Kind != mkEscape) ||
        (item.Kind == mkChar && item.Ch == 0))
      break;
    if (item.Kind == mkChar)
      FPrefix += item.Ch;
  }
  if (FPrefix.size() < 2)
    FPrefix.clear(); // the gate tests one already
  FindLinearSteps();
  const bool wideGate = FGate >= 0 && FItems[FGate].Kind == mkChar && FItems[FGate].Ch > 0xFF;
  // A gate of a wide character is left to the matcher: its step would take none or all of them.
  FGateStep = FGate >= 0 && !wideGate ? StepOf(FItems[FGate]) : TLinearStep{TEasyCharSet().Include(0, 255), true};
}

// The characters a test takes; not for a character above U+00FF, which no step can stand for.
TEasyRegExpr::TLinearStep TEasyRegExpr::StepOf(const TEasyMaskItem& item) const {
  TLinearStep result;
  for (unsigned c = 0; c <= 0xFF; ++c)
    if (AcceptsChar(item, static_cast<char16_t>(c)))
      result.Chars.Include(static_cast<unsigned char>(c));
  result.Wide = AcceptsChar(item, u'\u0100');
  return result;
}

// Most colouring masks are a few character tests with a repetition at the end ("[a-z_A-Z][a-z_A-Z0-9]*",
// "[^\']*", "\*[^/]"). A repetition followed by the end of the mask, or by a required test that takes none
// of its characters, can never profit from giving a character back, so such a mask is matched in one greedy
// pass without the backtracking records.
void TEasyRegExpr::FindLinearSteps() {
  FLinearSteps.clear();
  FLinear = false;
  FSecondStep = nullptr;
  const auto step = [this](const TEasyMaskItem& item, bool required, bool repeated) {
    TLinearStep result = StepOf(item);
    result.Required = required;
    result.Repeated = repeated;
    if (repeated) { // a repetition never takes the end, which lets its loop below stop at a 0 alone
      TEasyCharSet chars;
      for (unsigned c = 1; c <= 0xFF; ++c)
        if (result.Chars.Contains(static_cast<unsigned char>(c)))
          chars.Include(static_cast<unsigned char>(c));
      result.Chars = chars;
    }
    return result;
  };
  const auto isTest = [](const TEasyMaskItem& item) {
    return (item.Kind == mkChar && item.Ch != 0 && item.Ch <= 0xFF) || item.Kind == mkSet || item.Kind == mkAny;
  };
  const int last = static_cast<int>(FItems.size()) - 1;
  for (int i = 0; i < last;) {
    const TEasyMaskItem& item = FItems[i];
    if (item.Inverted)
      return;
    if (item.Kind == mkEscape && item.Jump == -1) {
      ++i;
    } else if (item.Jump == -1 && isTest(item)) {
      FLinearSteps.push_back(step(item, true, false));
      ++i;
    } else if (FSingleItemRange[static_cast<std::size_t>(i)] && isTest(FItems[i + 1]) && i + 3 <= last &&
               (FItems[i + 3].Kind == mkStar || FItems[i + 3].Kind == mkPlus)) {
      FLinearSteps.push_back(step(FItems[i + 1], FItems[i + 3].Kind == mkPlus, true));
      i += 4;
    } else {
      return;
    }
  }
  for (std::size_t k = 0; k + 1 < FLinearSteps.size(); ++k) {
    const TLinearStep& range = FLinearSteps[k];
    const TLinearStep& next = FLinearSteps[k + 1];
    if (!range.Repeated)
      continue;
    if (!next.Required || (range.Wide && next.Wide))
      return;
    for (unsigned c = 1; c <= 0xFF; ++c)
      if (range.Chars.Contains(static_cast<unsigned char>(c)) && next.Chars.Contains(static_cast<unsigned char>(c)))
        return;
  }
  FLinear = true;
  if (FLinearSteps.size() >= 2 && !FLinearSteps[0].Repeated && FLinearSteps[1].Required)
    FSecondStep = &FLinearSteps[1];
}

// The walk of MatchRange over the linear steps, with the same treatment of the text's end: a repetition
// stops before it, and a single test that takes character 0 may take it once without moving.
bool TEasyRegExpr::RunLinear(const char16_t* start, int& Len) {
  const char16_t* p = start;
  bool atEnd = false;
  for (const TLinearStep& step : FLinearSteps) {
    if (step.Repeated) {
      if (AtTextEnd(p)) {
        if (step.Required)
          return false;
        continue;
      }
      if (step.Required) {
        if (!Takes(step, *p))
          return false;
        ++p;
      }
      if (FEnd == nullptr) {
        while (Takes(step, *p))
          ++p;
      } else {
        while (p != FEnd && Takes(step, *p))
          ++p;
      }
    } else {
      if (!Takes(step, CharAt(p)) || atEnd)
        return false;
      if (AtTextEnd(p))
        atEnd = true;
      else
        ++p;
    }
  }
  FMatchEnd = static_cast<int>(p - start);
  Len = FMatchEnd == 0 ? 1 : FMatchEnd;
  return true;
}

bool TEasyRegExpr::PrefixRejects(const char16_t* p) const {
  for (const char16_t ch : FPrefix) {
    if (AtTextEnd(p))
      return true;
    const char16_t c = FCaseSensitive ? *p : UpCaseChar(*p);
    if (c != ch)
      return true;
    ++p;
  }
  return false;
}

// Whether a character test (mkChar, mkSet, mkAny) consumes the character c; the end reads as 0.
bool TEasyRegExpr::AcceptsChar(const TEasyMaskItem& item, char16_t c) const {
  c = FCaseSensitive ? c : UpCaseChar(c);
  switch (item.Kind) {
  case mkChar: return c == item.Ch;
  case mkSet: return item.Set.Contains(c) != item.Negated; // whole characters: U+0127 is not a quote
  default: return true;
  }
}

bool TEasyRegExpr::IsAnchorMask() const { return FMask == u"^" || FMask == u"$" || FMask == u"^$"; }

const TEasyMaskItem* TEasyRegExpr::FirstMatchItem() const {
  for (const TEasyMaskItem& item : FItems)
    if (item.Kind == mkChar || item.Kind == mkAny || item.Kind == mkSet || item.Kind == mkEscape)
      return &item;
  return &FItems.back();
}

TEasyRegExpr::TTestResult TEasyRegExpr::TestItem(const TEasyMaskItem& item, const char16_t* p) {
  if (item.Kind == mkChar && item.Ch == 0) {
    if (FMatchEnd == 0)
      FMatchEnd = static_cast<int>(p - FTextStart);
    return TTestResult::End;
  }
  FMatchEnd = 0;
  switch (item.Kind) {
  case mkChar:
  case mkAny:
  case mkSet: return Accepts(item, p) ? TTestResult::Consumed : TTestResult::Fail; // at the end: character 0
  case mkLineStart: return p == FTextStart && FLineStart ? TTestResult::Pass : TTestResult::Fail;
  case mkLineEnd: return AtTextEnd(p) ? TTestResult::Pass : TTestResult::Fail;
  default: return TTestResult::Pass;
  }
}

// Matches items from..to at p. A quantified range inside is repeated greedily; each repetition leaves a
// record on the stack from which MatchFrom resumes after the range with fewer repetitions.
bool TEasyRegExpr::MatchRange(const char16_t*& p, int from, int to) {
  CountStep();
  const auto opensRange = [to](const TEasyMaskItem& item) { return item.Jump >= 0 && item.Jump != to; };
  bool atEnd = false;
  bool inverted = false;
  int i = from;
  while (i <= to) {
    const TEasyMaskItem& item = FItems[i];
    if (opensRange(item)) {
      const int last = item.Jump;
      const TEasyMaskItemKind q = FItems[last + 1].Kind;
      bool stop = false;
      if (!AtTextEnd(p) && FSingleItemRange[static_cast<std::size_t>(i)]) {
        const TEasyMaskItem& test = FItems[i + 1];
        FMatchEnd = 0;
        if (q == mkPlus) {
          if (!Accepts(test, p))
            return false;
          ++p;
        }
        Push(p, last + 2);
        while (!AtTextEnd(p) && Accepts(test, p)) {
          ++p;
          stop = q == mkAlternative;
          if (AtTextEnd(p))
            break;
          Push(p, last + 2);
          if (stop)
            break;
        }
      } else if (!AtTextEnd(p)) {
        if (q == mkPlus && !MatchOnce(p, i, last))
          return false;
        Push(p, last + 2);
        while (MatchOnce(p, i, last)) {
          stop = q == mkAlternative;
          if (AtTextEnd(p))
            break;
          Push(p, last + 2);
          if (stop)
            break;
        }
      } else if (q == mkPlus) {
        return false;
      }
      inverted = item.Inverted;
      i = last + 2;
      if (stop) {
        FMatchEnd = static_cast<int>(p - FTextStart);
        break;
      }
      if (i > to)
        break;
      if (opensRange(FItems[i]))
        continue; // "c*.*": the second range starts right after the first
    } else {
      inverted = item.Inverted;
    }
    switch (TestItem(FItems[i], p)) {
    case TTestResult::Fail:
      // A failing inverted item steps over one character; at the end of the text there is none.
      if (!inverted || AtTextEnd(p))
        return false;
      ++p;
      return true;
    case TTestResult::End: return !inverted;
    case TTestResult::Pass: ++i; break;
    case TTestResult::Consumed:
      ++i;
      if (atEnd)
        return false;
      if (!AtTextEnd(p))
        ++p;
      else
        atEnd = true; // "." and negated sets may take the terminating character once
      break;
    }
  }
  return !inverted;
}

bool TEasyRegExpr::MatchOnce(const char16_t*& p, int from, int to) {
  const char16_t* const start = p;
  if (MatchRange(p, from, to) && p != start)
    return true;
  p = start;
  return false;
}

bool TEasyRegExpr::MatchFrom(const char16_t*& p, int from) {
  const int last = static_cast<int>(FItems.size()) - 1;
  for (;;) {
    if (MatchRange(p, from, last))
      return true;
    if (FStack.Count() == 0)
      return false;
    CountStep();
    const TEasyStackRec record = FStack.Last();
    FStack.SetCount(FStack.Count() - 1);
    p = record.P;
    from = record.Item;
  }
}

bool TEasyRegExpr::RunMatch(const char16_t* start, const char16_t* end, bool atLineStart, int& Len) {
  FTextStart = start;
  FEnd = end;
  FLineStart = atLineStart;
  FMatchEnd = MatchEndUnset;
  ClearStack();
  if (GateRejects(start))
    return false;
  if (FLinear)
    return RunLinear(start, Len);
  const char16_t* p = start;
  if (!MatchFrom(p, 0)) {
    ClearStack();
    return false;
  }
  // An empty mask tests nothing and leaves the match end unset: an empty match, not a huge length.
  Len = (FMatchEnd == 0 || FMatchEnd == MatchEndUnset) ? 1 : FMatchEnd;
  return true;
}

bool TEasyRegExpr::MatchAt(std::u16string_view Text, int Index, bool AtLineStart, int& Len) {
  if (Index < 0 || static_cast<std::size_t>(Index) > Text.size())
    return false;
  return RunMatch(Text.data() + Index, Text.data() + Text.size(), AtLineStart, Len);
}

// PrefixRejects for a 0-terminated buffer, where FEnd may be left from another text.
bool TEasyRegExpr::PrefixRejectsAt(const char16_t* p) const {
  for (const char16_t ch : FPrefix) {
    const char16_t c = FCaseSensitive ? *p : UpCaseChar(*p);
    if (c != ch) // never the end: no prefix character is 0
      return true;
    ++p;
  }
  return false;
}

void TEasyRegExpr::RaiseBudgetError() {
  ClearStack();
  throw EEasyMaskBudgetError("Search stopped: the mask '" + WideToUtf8(FMask) + "' is too complex for this text");
}

int TEasyRegExpr::MatchedLength() const { return FMatchEnd == MatchEndUnset ? 0 : FMatchEnd; }

bool TEasyRegExpr::Search(std::u16string_view Text, int& Pos, int& Len, bool Forward) {
  Len = 0;
  const int n = static_cast<int>(Text.size());
  if (FMask == u"$" && (Forward || Pos == n)) {
    Pos = n + 1;
    return true;
  }
  Pos = std::min(Pos, n);
  if (n == 0) {
    Pos = 0; // also for a start below 0
    return IsAnchorMask();
  }
  ClearStack();
  FTextStart = Text.data();
  FEnd = FTextStart + n;
  FLineStart = true;
  FStepAllowance += SearchStepsPerChar * (n + 1);
  FBudgeted = true;
  struct TBudgetOff {
    bool& Flag;
    ~TBudgetOff() { Flag = false; }
  } budgetOff{FBudgeted};
  // Forward never tries the position after the last character.
  for (int start = Pos <= 0 ? 0 : Pos - 1; Forward ? !AtTextEnd(FTextStart + start) : start >= 0;
       start += Forward ? 1 : -1) {
    const char16_t* p = FTextStart + start;
    if (GateRejects(p))
      continue;
    Pos = start + 1;
    FMatchEnd = MatchEndUnset;
    if (MatchFrom(p, 0)) {
      const int matchEnd = FMatchEnd == MatchEndUnset ? 0 : FMatchEnd;
      Len = std::max((matchEnd > 0 ? matchEnd + 1 : 0) - Pos, 0);
      return true;
    }
  }
  ClearStack();
  Pos = 0;
  Len = 0;
  return false;
}
