// A rule-driven parser: the scheme text (states, tokens, delimiters, rule lines) compiled into per-state
// buckets of keywords and masks, and the tokenizer that runs them over one line.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/WideString.h"
#include "text/syntax/EasyCustomParser.h"
#include "text/search/EasyRegExpr.h"
#include "text/lines/FastStringList.h"

// What a rule does to the state beyond naming the next one; written as a fifth word on its line.
enum class TEasyRuleAction : std::uint8_t {
  None,
  Push,       // "Push": the next state remembers the state the rule fired in
  Return,     // "Return": back to the remembered state; to the named one when none is remembered
  SaveLabel,  // "SaveLabel": remembers the first word of the match (a here-document's marker)
  MatchLabel, // "MatchLabel": the mask must be followed by the remembered word, as a whole word
  FollowedBy, // "FollowedBy": a mask rule holds only where a sixth word, a mask, matches right after it; the
              // text that mask matches is not part of the token
};

// What a matched rule leads to.
struct TEasyRule {
  int NextState = 0;
  int Token = 0;
  TEasyRuleAction Action = TEasyRuleAction::None;
};

// A state number as the line store keeps it: the scheme's state in the low bits, and above it the state
// that a Push interrupted and the index of a saved label, so both travel from line to line.
namespace easystate {
constexpr int BaseBits = 10;
constexpr int BaseMask = (1 << BaseBits) - 1;
constexpr int ReturnShift = BaseBits; // remembered state + 1; 0 for none
constexpr int ReturnMask = BaseMask << ReturnShift;
constexpr int LabelShift = 2 * BaseBits; // label index + 1; 0 for none
constexpr int MaxLabels = (1 << (31 - LabelShift)) - 2;
constexpr int LabelMask = (MaxLabels + 1) << LabelShift;

constexpr int Base(int state) { return state & BaseMask; }
constexpr int Returning(int state) { return ((state & ReturnMask) >> ReturnShift) - 1; }
constexpr int Label(int state) { return ((state & LabelMask) >> LabelShift) - 1; }
} // namespace easystate

// A mask rule: the compiled mask and where it leads.
class TEasyParserRegExpr : public TEasyRegExpr {
public:
  TEasyParserRegExpr(const WideString& mask, bool caseSensitive, TEasyRule rule)
      : TEasyRegExpr(mask, caseSensitive), FRule(rule) {}
  const TEasyRule& Rule() const { return FRule; }
  // The mask that must match after this one (FollowedBy); nullptr for other rules.
  TEasyRegExpr* Follower() const { return FFollower.get(); }
  void SetFollower(std::unique_ptr<TEasyRegExpr> follower) { FFollower = std::move(follower); }

private:
  TEasyRule FRule;
  std::unique_ptr<TEasyRegExpr> FFollower;
};

// The rules of one state whose match can begin with one character code: keywords, and the masks in the
// order of their lines (the tokenizer tries the last first).
class TEasyParserRule {
public:
  explicit TEasyParserRule(bool caseSensitive) : FKeywords(caseSensitive), FCaseSensitive(caseSensitive) {}

  const TFastStringList<TEasyRule>& Keywords() const { return FKeywords; }
  const std::vector<TEasyParserRegExpr*>& Masks() const { return FMasks; }
  // Length of the longest keyword; a longer word run cannot be one, so it is not looked up.
  int MaxKeywordLength() const { return FMaxKeywordLength; }
  // False when no keyword has this length, so a word run of it is not looked up either.
  bool HasKeywordLength(int length) const {
    return length >= kLengthBits || ((FKeywordLengths >> length) & 1) != 0;
  }

  // A keyword already in the list takes the later rule.
  void AddKeyword(const std::string& keyword, TEasyRule rule);
  // The rule of the keyword equal to word, which the caller upper-cased where the state ignores case.
  bool FindWord(std::string_view word, TEasyRule& rule) const;
  bool CaseSensitive() const { return FCaseSensitive; }
  void AppendMask(TEasyParserRegExpr* mask) { FMasks.push_back(mask); }
  void InsertMaskFirst(TEasyParserRegExpr* mask) { FMasks.insert(FMasks.begin(), mask); }

private:
  TFastStringList<TEasyRule> FKeywords;
  static constexpr int kLengthBits = 64;

  std::vector<TEasyParserRegExpr*> FMasks; // owned by the state's mask rules
  int FMaxKeywordLength = 0;
  std::uint64_t FKeywordLengths = 0; // bit n: a keyword of n characters; longer ones are not marked
  // The keywords again, upper-cased where case is ignored and ordered by length and bytes, for the
  // whole-word lookup that every word run of the state's text goes through.
  std::vector<std::pair<std::string, TEasyRule>> FWords;
  bool FCaseSensitive;
};

class TEasyParser;

// The compiled rules of one state, filed in 256 buckets by the first character, and one more bucket for
// every character above U+00FF.
class TEasyParserState {
public:
  static constexpr int BucketCount = 256;
  static constexpr int WideBucket = BucketCount;

  TEasyParserState(TEasyParser* parser, bool caseSensitive, int otherwise)
      : FParser(parser), FCaseSensitive(caseSensitive), FOtherwise(otherwise) {}

  bool CaseSensitive() const { return FCaseSensitive; }
  // The state whose rules read the text where none of this state's own rules match; -1 for none. It is
  // always declared earlier, so a chain of them ends.
  int Otherwise() const { return FOtherwise; }
  TEasyParser* Parser() const { return FParser; }
  // The bucket for a character code; nullptr when no rule can start there.
  TEasyParserRule* Bucket(int code) const { return FBuckets[Slot(code)].get(); }
  // Creates the bucket on first use.
  TEasyParserRule& GetBucket(int code);
  const std::vector<std::unique_ptr<TEasyParserRegExpr>>& MaskRules() const { return FMaskRules; }
  const std::vector<std::unique_ptr<TEasyParserRegExpr>>& EndOfLineRules() const { return FEndOfLineRules; }

  void AddMaskRule(std::unique_ptr<TEasyParserRegExpr> rule) { FMaskRules.push_back(std::move(rule)); }
  void AddEndOfLineRule(std::unique_ptr<TEasyParserRegExpr> rule) { FEndOfLineRules.push_back(std::move(rule)); }

private:
  static std::size_t Slot(int code) { return code >= 0 && code < BucketCount ? std::size_t(code) : WideBucket; }

  std::array<std::unique_ptr<TEasyParserRule>, BucketCount + 1> FBuckets;
  std::vector<std::unique_ptr<TEasyParserRegExpr>> FMaskRules;
  std::vector<std::unique_ptr<TEasyParserRegExpr>> FEndOfLineRules;
  TEasyParser* FParser;
  bool FCaseSensitive;
  int FOtherwise;
};

class TEasyParser : public TCustomEasyParser {
public:
  TEasyParser();
  ~TEasyParser() override;

  // The scheme text, one entry a line. Every change recompiles; an invalid mask raises the mask error
  // after the lines before it were compiled.
  const std::vector<WideString>& Rules() const { return FRules; }
  void SetRules(std::vector<WideString> lines);
  // The same from one text whose lines end with CR LF, LF or CR.
  void SetRulesText(std::u16string_view text);
  // The same from a UTF-8 scheme file; raises EEasyError when the file cannot be read.
  void LoadRulesFromFile(const std::string& fileName);

  int StateCount() const { return static_cast<int>(FStates.size()); }
  const WideString& StateName(int index) const { return FStates.at(static_cast<std::size_t>(index)).Name; }
  bool StateCaseSensitive(int index) const { return FStates.at(static_cast<std::size_t>(index)).CaseSensitive; }
  int IndexOfState(std::u16string_view name) const;
  int TokenCount() const { return static_cast<int>(FTokens.size()); }
  const WideString& TokenName(int index) const { return FTokens.at(static_cast<std::size_t>(index)); }
  int IndexOfToken(const WideString& name) const override;

  // The compiled state, created (with the ones before it) when missing.
  TEasyParserState& GetState(int index) {
    return index >= 0 && index < static_cast<int>(FStateTable.size()) ? *FStateTable[static_cast<std::size_t>(index)]
                                                                        : AddStates(index);
  }
  // The compiled state, nullptr when none was created for index.
  const TEasyParserState* FindState(int index) const;

  int Tokenize(int& state, const WideString& line, int& pos) override;
  void GetTokenFont(int token, TColor& color, TFontStyles& style) const override;
  TColor GetTokenBackColor(int token) const override;
  TColor GetDefaultBackColor() const override;
  int StyleCount() const override;

protected:
  // Recompiles the rules and tells the clients.
  virtual void RulesChanged();
  // Compiles the rules; an invalid mask raises after the lines before it were compiled.
  void LoadRules();

private:
  struct TStateName {
    WideString Name;
    bool CaseSensitive = false;
    int Otherwise = -1; // "State=name, Otherwise other": where the state's own rules do not match
  };

  TEasyParserState& AddStates(int index);
  void ClearRules();
  void ApplyLine(std::u16string_view line);
  void ApplyRuleLine(std::u16string_view line);
  void FileRule(int state, std::u16string_view pattern, TEasyRule rule, std::u16string_view follower);
  void FileMask(TEasyParserState& state, std::unique_ptr<TEasyParserRegExpr> mask);
  int TokenizeInState(TEasyParserState& st, int& state, const WideString& line, int& pos);
  bool MatchRules(TEasyParserState& st, const WideChar* p, bool atLineStart, int& tok, int& state, int& n);
  // A scheme too large for the packed form keeps plain state numbers, and no Push or label.
  bool PacksStates() const { return StateCount() <= easystate::BaseMask + 1; }
  // The scheme's state of a stored state; -1 when it is not one.
  int SchemeState(int state) const;
  // The state a rule leads to from state, which matched the n characters at p.
  int NextState(const TEasyRule& rule, int state, const WideChar* p, int n);
  // Length of the saved label of state at p as a whole word; 0 when the text does not go on with it.
  int LabelLength(int state, const WideChar* p) const;
  int InternLabel(std::u16string_view label);

  std::vector<WideString> FRules;
  std::vector<TStateName> FStates;
  std::vector<WideString> FTokens;
  std::vector<std::unique_ptr<TEasyParserState>> FStateTable;
  // Labels saved by SaveLabel rules; a state holds an index into this list, which lives as long as the
  // parser, so the states stored with lines stay meaningful.
  std::vector<WideString> FLabels;
};

// Colours one line the way an edit source does: tokens from position 1 to the end, each token's number
// written over its characters in styles (-1 becomes $FFFF, no style), which holds one entry per character
// of line. Sets the parser's ParseLine to lineIndex first. Returns the state after the line; an empty line
// keeps its start state.
int TokenizeLine(TCustomEasyParser& parser, int lineIndex, int startState, const WideString& line,
                 std::span<std::uint16_t> styles);
