// Compiling the scheme text: classifying its lines and filing each rule in its state's buckets.
#include "text/syntax/EasyParser.h"

#include <algorithm>

#include "platform/core/FileUtils.h"
#include "text/base/EasyCharSets.h"
#include "text/base/EasyError.h"
#include "text/lines/EasyWideStrings.h"

namespace {

// The same word is both a whole line that ApplyLine skips and the flag written after a state's
// comma.
constexpr std::u16string_view kCaseSensitive = u"CaseSensitive";

// Code 0 does not count as blank, so a word in SplitRuleWords runs on across it.
bool IsBlank(WideChar c) { return c >= 1 && c <= 32; }

// Unlike IsBlank, this also strips character 0, along with all other codes up to 32.
std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && s.front() <= 32)
    s.remove_prefix(1);
  while (!s.empty() && s.back() <= 32)
    s.remove_suffix(1);
  return s;
}

WideChar UpCaseAscii(WideChar c) { return c >= u'a' && c <= u'z' ? static_cast<WideChar>(c - (u'a' - u'A')) : c; }

// The case rule is the same as in SameStyleName: only ASCII letters are folded.
bool SameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](WideChar x, WideChar y) { return UpCaseAscii(x) == UpCaseAscii(y); });
}

// Keywords are looked up as 8-bit text; a character beyond Latin-1 cannot be typed into a word run.
std::string ToKeyword(std::u16string_view s) {
  // For example, the euro sign U+20AC lies above 0xFF and becomes '?', while Latin-1 letters keep
  // their code.
  std::string result(s.size(), '\0');
  std::transform(s.begin(), s.end(), result.begin(), [](WideChar c) { return c <= 0xFF ? static_cast<char>(c) : '?'; });
  return result;
}

// Splits a rule line into its first six words. A word that starts with a quote runs to the next quote,
// which it keeps, and the character after that is skipped. False for an unterminated quote.
bool SplitRuleWords(std::u16string_view line, std::array<std::u16string_view, 6>& words) {
  // Words past the end of the line stay empty views. For example, "Root 'if' Root Resword" gives
  // the four words "Root", "'if'", "Root" and "Resword", with words 4 and 5 empty.
  std::size_t i = 0;
  for (auto& word : words) {
    const std::size_t start = i;
    if (i < line.size() && line[i] == u'\'') {
      const std::size_t close = line.find(u'\'', i + 1);
      if (close == std::u16string_view::npos)
        return false;
      word = line.substr(start, close + 1 - start);
      // The +2 steps over the closing quote and one more character, which is expected to be the
      // separator. A character written directly after the quote is therefore lost.
      i = close + 2;
    } else {
      while (i < line.size() && !IsBlank(line[i]))
        ++i;
      word = line.substr(start, i - start);
    }
    while (i < line.size() && IsBlank(line[i]))
      ++i;
    // When the quote is the last character, close+2 lies one past the end. The clamp keeps the
    // next substr start valid.
    i = std::min(i, line.size());
  }
  return true;
}

// The optional fifth word of a rule line; an unknown word is ignored, as any further word is.
TEasyRuleAction ParseAction(std::u16string_view word) {
  // Matched without case. An empty word, or one not in this list, means no action.
  constexpr std::pair<std::u16string_view, TEasyRuleAction> actions[] = {
      {u"Push", TEasyRuleAction::Push},
      {u"Return", TEasyRuleAction::Return},
      {u"SaveLabel", TEasyRuleAction::SaveLabel},
      {u"MatchLabel", TEasyRuleAction::MatchLabel},
      {u"FollowedBy", TEasyRuleAction::FollowedBy},
  };
  for (const auto& [name, action] : actions)
    if (SameText(word, name))
      return action;
  return TEasyRuleAction::None;
}

} // namespace

namespace {

// The order of the lookup list: by length first, so that most comparisons are of two numbers.
bool WordBefore(std::string_view a, std::string_view b) { return a.size() != b.size() ? a.size() < b.size() : a < b; }

// Only case-insensitive keywords are stored in upper case. FindWord compares without folding, so a
// query for such a keyword must already be upper case to match.
std::string FoldedKeyword(std::string_view word, bool caseSensitive) {
  std::string folded(word);
  if (!caseSensitive)
    for (char& c : folded)
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - ('a' - 'A'));
  return folded;
}

} // namespace

// Needs FWords in WordBefore order, which AddKeyword keeps. A word of another length stops the
// comparison after the size test alone.
bool TEasyParserRule::FindWord(std::string_view word, TEasyRule& rule) const {
  const auto found = std::lower_bound(FWords.begin(), FWords.end(), word,
                                      [](const auto& entry, std::string_view key) { return WordBefore(entry.first, key); });
  if (found == FWords.end() || found->first != word)
    return false;
  rule = found->second;
  return true;
}

// The keyword is kept in two places: in FWords under its folded form, and in FKeywords under its
// own spelling and that list's comparison. Adding a duplicate replaces the rule in both.
void TEasyParserRule::AddKeyword(const std::string& keyword, TEasyRule rule) {
  std::string folded = FoldedKeyword(keyword, FCaseSensitive);
  const auto at = std::lower_bound(FWords.begin(), FWords.end(), folded,
                                   [](const auto& entry, const std::string& key) { return WordBefore(entry.first, key); });
  if (at != FWords.end() && at->first == folded)
    at->second = rule;
  else
    FWords.emplace(at, std::move(folded), rule);

  // An exact bisection: in prefix mode the list's own Find would also accept a longer item.
  int lo = 0;
  int hi = FKeywords.Count() - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    // A negative c means the item sorts before keyword, so the search goes on to the right.
    const int c = FKeywords.CompareItems(FKeywords.Strings(mid), keyword);
    if (c == 0) {
      FKeywords.Objects(mid) = rule;
      return;
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  // lo is where the search ended, which keeps FKeywords sorted.
  FKeywords.Insert(lo, keyword, rule);
  FMaxKeywordLength = std::max(FMaxKeywordLength, static_cast<int>(keyword.size()));
  // Bit n is set for each keyword of length n below kLengthBits; "if", for example, sets bit 2.
  // Longer keywords are counted only in FMaxKeywordLength.
  if (keyword.size() < kLengthBits)
    FKeywordLengths |= std::uint64_t{1} << keyword.size();
  // A keyword that contains a space switches the list to prefix mode, which is why the bisection
  // above avoids the list's Find.
  if (keyword.find(' ') != std::string::npos)
    FKeywords.SetPrefixMode(true);
}

// A bucket is created the first time it is asked for, with the state's case flag.
TEasyParserRule& TEasyParserState::GetBucket(int code) {
  auto& bucket = FBuckets[Slot(code)];
  if (!bucket)
    bucket = std::make_unique<TEasyParserRule>(FCaseSensitive);
  return *bucket;
}

TEasyParser::TEasyParser() = default;
TEasyParser::~TEasyParser() = default;

void TEasyParser::SetRules(std::vector<WideString> lines) {
  // Any change to the rules recompiles from scratch.
  FRules = std::move(lines);
  RulesChanged();
}

void TEasyParser::SetRulesText(std::u16string_view text) {
  std::vector<WideString> lines;
  SplitTextLines(text, [&](std::u16string_view line) { lines.emplace_back(line); });
  SetRules(std::move(lines));
}

// A missing file raises EEasyError before anything is read. The contents are decoded from UTF-8.
void TEasyParser::LoadRulesFromFile(const std::string& fileName) {
  if (!FileExists(fileName))
    throw EEasyError("Cannot open file \"" + fileName + "\"");
  SetRulesText(Utf8ToWide(ReadFileToString(fileName)));
}

// The clients are notified once on either path. After a failure they are told, and then the
// exception goes on to the caller.
void TEasyParser::RulesChanged() {
  try {
    LoadRules();
  } catch (...) {
    NotifyClients(); // the clients re-colour with the lines compiled before the bad mask
    throw;
  }
  NotifyClients();
}

// The delimiters are not reset here. A value from an earlier Delimiters line stays until a new one
// is read.
void TEasyParser::ClearRules() {
  FStates.clear();
  FTokens.clear();
  FStateTable.clear();
}

void TEasyParser::LoadRules() {
  // Lines are applied in order. A state or token must therefore be declared before a rule line
  // names it, or that rule is dropped.
  ClearRules();
  for (const WideString& line : FRules)
    ApplyLine(line);
}

void TEasyParser::ApplyLine(std::u16string_view line) {
  const std::u16string_view trimmed = Trim(line);
  // The test runs on the trimmed text, so an indented comment line is skipped as well.
  if (trimmed.starts_with(u"//") || trimmed == kCaseSensitive)
    return;
  // The '=' is looked for in the raw line. A rule line that has '=' but whose key is not State,
  // Token or Delimiters falls through to ApplyRuleLine.
  const std::size_t equals = line.find(u'=');
  if (equals != std::u16string_view::npos) {
    const std::u16string_view key = Trim(line.substr(0, equals));
    const std::u16string_view value = Trim(line.substr(equals + 1));
    if (SameText(key, u"State")) {
      TStateName state;
      const std::size_t comma = value.find(u',');
      if (comma != std::u16string_view::npos) {
        state.Name = Trim(value.substr(0, comma));
        const std::u16string_view flag = Trim(value.substr(comma + 1));
        // Only a flag that is exactly CaseSensitive sets the state case-sensitive, so that flag
        // cannot be combined with Otherwise.
        state.CaseSensitive = SameText(flag, kCaseSensitive);
        constexpr std::u16string_view otherwise = u"Otherwise";
        // For example, "State = Str, Otherwise Root" stores the index of Root. That only works
        // when Root was declared earlier; otherwise the index is -1.
        if (flag.size() > otherwise.size() && SameText(flag.substr(0, otherwise.size()), otherwise) &&
            IsBlank(flag[otherwise.size()]))
          state.Otherwise = IndexOfState(Trim(flag.substr(otherwise.size())));
      } else {
        state.Name = value;
        // Without a comma, the flag comes from a case-sensitive search of the whole line.
        state.CaseSensitive = line.find(kCaseSensitive) != std::u16string_view::npos;
      }
      FStates.push_back(std::move(state));
      return;
    }
    if (SameText(key, u"Token")) {
      // A token's number is the order of its Token line, counting from 0.
      FTokens.emplace_back(value);
      return;
    }
    if (SameText(key, u"Delimiters")) {
      SetDelimiters(WideString(value));
      return;
    }
  }
  ApplyRuleLine(line);
}

void TEasyParser::ApplyRuleLine(std::u16string_view line) {
  std::array<std::u16string_view, 6> words;
  if (!SplitRuleWords(line, words))
    return;
  // A rule line reads: state, pattern, next state, token, and then an optional action and
  // follower.
  const int state = IndexOfState(words[0]);
  const int nextState = IndexOfState(words[2]);
  const int token = IndexOfToken(WideString(words[3]));
  // An unknown state or token, or an empty pattern, drops the line without any error.
  if (state < 0 || nextState < 0 || token < 0 || words[1].empty())
    return;
  const TEasyRuleAction action = ParseAction(words[4]);
  // FollowedBy without a sixth word has nothing to test against, so the rule is dropped.
  if (action == TEasyRuleAction::FollowedBy && words[5].empty())
    return;
  FileRule(state, words[1], TEasyRule{nextState, token, action}, words[5]);
}

void TEasyParser::FileRule(int stateIndex, std::u16string_view pattern, TEasyRule rule,
                           std::u16string_view follower) {
  TEasyParserState& state = GetState(stateIndex);
  // A bare "$" is filed as an end-of-line rule and is never put in a character bucket.
  if (pattern == u"$") {
    state.AddEndOfLineRule(std::make_unique<TEasyParserRegExpr>(WideString(pattern), state.CaseSensitive(), rule));
    return;
  }
  if (pattern.front() == u'\'') {
    const std::u16string_view keyword = pattern.substr(1, pattern.size() - 2);
    // The pattern "''" leaves an empty keyword, which is dropped.
    if (keyword.empty())
      return;
    // In a case-insensitive state, the bucket key is upper-cased the same way as FoldedKeyword, so
    // a lookup keyed on the folded first character reaches it.
    const WideChar first = state.CaseSensitive() ? keyword.front() : UpCaseAscii(keyword.front());
    // A keyword is a whole word already; what follows it is not looked at.
    if (rule.Action == TEasyRuleAction::FollowedBy)
      rule.Action = TEasyRuleAction::None;
    state.GetBucket(first).AddKeyword(ToKeyword(keyword), rule);
    return;
  }
  // Every other pattern becomes a mask, compiled with the state's case flag.
  auto mask = std::make_unique<TEasyParserRegExpr>(WideString(pattern), state.CaseSensitive(), rule);
  if (rule.Action == TEasyRuleAction::FollowedBy)
    mask->SetFollower(std::make_unique<TEasyRegExpr>(WideString(follower), state.CaseSensitive()));
  FileMask(state, std::move(mask));
}

void TEasyParser::FileMask(TEasyParserState& state, std::unique_ptr<TEasyParserRegExpr> mask) {
  // The state owns the mask, and the buckets only hold this raw pointer to it.
  TEasyParserRegExpr* rule = mask.get();
  state.AddMaskRule(std::move(mask));
  const TEasyMaskItem* first = rule->FirstMatchItem();
  // A mask without a first match item stays in the state's mask list and goes into no bucket.
  if (!first)
    return;
  constexpr int wide = TEasyParserState::WideBucket;
  // The label a MatchLabel rule waits for is known only while colouring, so it can start anywhere.
  if (first->Kind == mkAny || rule->Rule().Action == TEasyRuleAction::MatchLabel) {
    // Buckets 0 to WideBucket cover every character, so a mask placed in all of them is tried
    // whatever comes next.
    for (int c = 0; c <= wide; ++c)
      state.GetBucket(c).AppendMask(rule);
    return;
  }
  switch (first->Kind) {
  case mkSet:
    // Each code below BucketCount gets the mask when its membership differs from Negated. A
    // negated set therefore goes into every bucket outside the set.
    for (int c = 0; c < TEasyParserState::BucketCount; ++c)
      if (first->Set.Contains(static_cast<unsigned char>(c)) != first->Negated)
        state.GetBucket(c).AppendMask(rule);
    if (first->Negated) // no character above U+00FF is a member
      state.GetBucket(wide).AppendMask(rule);
    break;
  case mkChar:
  case mkEscape:
    // An inverted character can match almost anything, so it goes first in every bucket, ahead of
    // masks filed earlier.
    if (first->Inverted) {
      for (int c = 0; c <= wide; ++c)
        state.GetBucket(c).InsertMaskFirst(rule);
    } else {
      state.GetBucket(first->Ch).AppendMask(rule);
    }
    break;
  // First items of other kinds put the mask in no bucket.
  default:
    break;
  }
}

// A linear, case-insensitive scan; the first declared match wins, and -1 means there is none.
int TEasyParser::IndexOfState(std::u16string_view name) const {
  for (std::size_t i = 0; i < FStates.size(); ++i)
    if (SameText(FStates[i].Name, name))
      return static_cast<int>(i);
  return -1;
}

// Token names follow the same rule, and the returned index is also the token's style number.
int TEasyParser::IndexOfToken(const WideString& name) const {
  for (std::size_t i = 0; i < FTokens.size(); ++i)
    if (SameText(FTokens[i], name))
      return static_cast<int>(i);
  return -1;
}

// Grows the table up to index. For example, index 3 with two declared states creates states 0 to
// 3, and states 2 and 3 get no case sensitivity and an Otherwise of -1.
TEasyParserState& TEasyParser::AddStates(int index) {
  while (static_cast<int>(FStateTable.size()) <= index) {
    const int number = static_cast<int>(FStateTable.size());
    const bool declared = number < StateCount();
    const bool caseSensitive = declared && FStates[static_cast<std::size_t>(number)].CaseSensitive;
    const int otherwise = declared ? FStates[static_cast<std::size_t>(number)].Otherwise : -1;
    FStateTable.push_back(std::make_unique<TEasyParserState>(this, caseSensitive, otherwise));
  }
  return *FStateTable[static_cast<std::size_t>(index)];
}

const TEasyParserState* TEasyParser::FindState(int index) const {
  // An index outside the table gives nullptr, never a new state.
  return index >= 0 && index < static_cast<int>(FStateTable.size()) ? FStateTable[static_cast<std::size_t>(index)].get()
                                                                      : nullptr;
}

// This parser has no styles: every token gets colour -1 and no font style.
void TEasyParser::GetTokenFont(int token, TColor& color, TFontStyles& style) const {
  (void)token;
  color = clNoColor;
  style = 0;
}

TColor TEasyParser::GetTokenBackColor(int token) const {
  (void)token;
  return clNoColor;
}

TColor TEasyParser::GetDefaultBackColor() const { return clNoColor; }

// One style per declared token.
int TEasyParser::StyleCount() const { return TokenCount(); }
