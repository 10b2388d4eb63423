// The tokenizer: one token from a position of a line, found through the bucket of its first character.
// This runs for every token of every coloured line, so it reads the line in place and allocates nothing.
#include <algorithm>

#include "text/base/EasyCharSets.h"
#include "text/syntax/EasyParser.h"

namespace {

// Longest keyword key looked at in prefix mode, where a keyword may span blanks.
constexpr int kMaxPrefixKey = 255;

bool IsWordChar(WideChar c) { return WordChars.Contains(c); }
// A here-document marker is a word that may also hold any character beyond ASCII.
bool IsLabelChar(WideChar c) { return IsWordChar(c) || c >= 0x80; }

int WordRun(const WideChar* p) {
  const WideChar* q = p;
  while (IsWordChar(*q))
    ++q;
  return static_cast<int>(q - p);
}

// Looks the word run at p up in a bucket's keywords; on a hit gives the rule and the keyword's length.
bool FindKeyword(const TEasyParserRule& bucket, const WideChar* p, TEasyRule& rule, int& n) {
  const TFastStringList<TEasyRule>& keywords = bucket.Keywords();
  if (!keywords.PrefixMode()) {
    const int length = WordRun(p);
    if (length > bucket.MaxKeywordLength() || !bucket.HasKeywordLength(length))
      return false;
    char word[256]; // word runs are ASCII, and no keyword is longer than the bucket's longest
    const bool fold = !bucket.CaseSensitive();
    for (int i = 0; i < length; ++i) {
      const WideChar c = p[i];
      word[i] = static_cast<char>(fold && c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c);
    }
    if (!bucket.FindWord(std::string_view(word, static_cast<std::size_t>(length)), rule))
      return false;
    n = length;
    return true;
  }
  // Blank-aware lookup: the key is the rest of the line, and the longest keyword it begins with wins.
  char key[kMaxPrefixKey];
  int keyLength = 0;
  for (; keyLength < kMaxPrefixKey && p[keyLength] != 0; ++keyLength)
    key[keyLength] = p[keyLength] <= 0xFF ? static_cast<char>(p[keyLength]) : '?';
  const std::string_view keyView(key, static_cast<std::size_t>(keyLength));
  int index = 0;
  if (!keywords.Find(keyView, index))
    return false;
  int length = 0;
  keywords.FindLongestMatch(keyView, index, length);
  // A keyword is a whole word: the text must not go on with a word character after one.
  if (length == 0 || (IsWordChar(p[length - 1]) && IsWordChar(p[length])))
    return false;
  rule = keywords.Objects(index - 1);
  n = length;
  return true;
}

} // namespace

// Both run for every token; inlined into Tokenize, they keep its values in registers.
inline bool TEasyParser::MatchRules(TEasyParserState& st, const WideChar* p, bool atLineStart, int& tok,
                                    int& state, int& n) {
  // Characters above U+00FF have a bucket of their own: they never equal a Latin-1 character.
  unsigned code = *p;
  if (!st.CaseSensitive() && code >= 'a' && code <= 'z')
    code -= 'a' - 'A';
  const TEasyParserRule* bucket = st.Bucket(static_cast<int>(code));
  if (!bucket)
    return false;
  if (bucket->Keywords().Count() > 0 && IsWordChar(*p)) {
    TEasyRule rule;
    if (FindKeyword(*bucket, p, rule, n)) {
      state = NextState(rule, state, p, n);
      tok = rule.Token;
      return true;
    }
  }
  const std::vector<TEasyParserRegExpr*>& masks = bucket->Masks();
  for (auto it = masks.rbegin(); it != masks.rend(); ++it) {
    int length = 0;
    if (!(*it)->MatchAt(p, atLineStart, length))
      continue;
    const TEasyRule& rule = (*it)->Rule();
    if (rule.Action == TEasyRuleAction::MatchLabel) {
      const int matched = (*it)->MatchedLength(); // an empty match counts 0 here, not 1
      const int label = LabelLength(state, p + matched);
      if (label == 0)
        continue;
      length = matched + label;
    } else if (rule.Action == TEasyRuleAction::FollowedBy) {
      int ahead = 0;
      if (!(*it)->Follower()->MatchAt(p + (*it)->MatchedLength(), false, ahead))
        continue;
    }
    state = NextState(rule, state, p, length);
    tok = rule.Token;
    n = std::max(length, 1);
    return true;
  }
  return false;
}

inline int TEasyParser::TokenizeInState(TEasyParserState& st, int& state, const WideString& line, int& pos) {
  const WideChar* p = line.data() + (pos - 1);
  int tok = 0;
  int n = 0;
  bool matched = MatchRules(st, p, pos == 1, tok, state, n);
  // A state that reads like another where its own rules do not match becomes that state.
  for (const TEasyParserState* current = &st; !matched && current->Otherwise() >= 0;) {
    const int otherwise = current->Otherwise();
    state = PacksStates() ? (state & ~easystate::BaseMask) | otherwise : otherwise;
    TEasyParserState& next = GetState(otherwise);
    current = &next;
    matched = MatchRules(next, p, pos == 1, tok, state, n);
  }
  if (!matched) {
    tok = 0;
    n = WordRun(p);
    while (p[n] >= 1 && p[n] <= 32)
      ++n;
    n = std::max(n, 1);
  }
  // A match never runs past the line's terminating 0, but a 0 inside the line must not let pos overshoot.
  pos = std::min(pos + n, static_cast<int>(line.size()) + 1);
  return tok;
}

int TEasyParser::Tokenize(int& state, const WideString& line, int& pos) {
  int result = -1;
  FCurrentState = state;
  const int length = static_cast<int>(line.size());
  const int scheme = SchemeState(state);
  if (scheme < 0) {
    pos = length + 1;
    return result;
  }
  if (pos >= 1 && pos <= length)
    result = TokenizeInState(GetState(scheme), state, line, pos);
  else
    pos = length + 1;
  if (pos > length && SchemeState(state) >= 0) {
    const TEasyParserState* next = FindState(SchemeState(state));
    if (next && !next->EndOfLineRules().empty()) {
      const TEasyRule& rule = next->EndOfLineRules().back()->Rule();
      state = NextState(rule, state, line.data() + length, 0);
      result = rule.Token;
    }
  }
  return result;
}

int TEasyParser::SchemeState(int state) const {
  const int scheme = PacksStates() ? easystate::Base(state) : state;
  return state >= 0 && scheme < StateCount() ? scheme : -1;
}

int TEasyParser::NextState(const TEasyRule& rule, int state, const WideChar* p, int n) {
  using namespace easystate;
  if (!PacksStates())
    return rule.NextState;
  const int kept = state & (ReturnMask | LabelMask);
  switch (rule.Action) {
  case TEasyRuleAction::Push:
    return rule.NextState | ((Base(state) + 1) << ReturnShift) | (state & LabelMask);
  case TEasyRuleAction::Return: {
    const int back = Returning(state);
    return (back >= 0 ? back : rule.NextState) | (state & LabelMask);
  }
  case TEasyRuleAction::SaveLabel: {
    const WideChar* q = p;
    const WideChar* const end = p + n;
    while (q != end && !IsLabelChar(*q))
      ++q;
    const WideChar* word = q;
    while (q != end && IsLabelChar(*q))
      ++q;
    const int index = InternLabel(std::u16string_view(word, static_cast<std::size_t>(q - word)));
    return rule.NextState | (state & ReturnMask) | ((index + 1) << LabelShift);
  }
  case TEasyRuleAction::MatchLabel:
    return rule.NextState | (state & ReturnMask);
  case TEasyRuleAction::FollowedBy:
  case TEasyRuleAction::None:
    break;
  }
  return rule.NextState | kept;
}

int TEasyParser::LabelLength(int state, const WideChar* p) const {
  const int index = easystate::Label(state);
  int n = 0;
  if (index >= 0 && index < static_cast<int>(FLabels.size())) {
    const WideString& label = FLabels[static_cast<std::size_t>(index)];
    for (; n < static_cast<int>(label.size()); ++n)
      if (p[n] != label[static_cast<std::size_t>(n)])
        return 0;
  } else {
    // No label was saved, or there were too many to keep: any word ends.
    while (IsLabelChar(p[n]))
      ++n;
  }
  return n > 0 && !IsLabelChar(p[n]) ? n : 0;
}

int TEasyParser::InternLabel(std::u16string_view label) {
  if (label.empty())
    return -1;
  const auto found = std::find(FLabels.begin(), FLabels.end(), label);
  if (found != FLabels.end())
    return static_cast<int>(found - FLabels.begin());
  if (static_cast<int>(FLabels.size()) >= easystate::MaxLabels)
    return -1;
  FLabels.emplace_back(label);
  return static_cast<int>(FLabels.size()) - 1;
}

int TokenizeLine(TCustomEasyParser& parser, int lineIndex, int startState, const WideString& line,
                 std::span<std::uint16_t> styles) {
  parser.SetParseLine(lineIndex);
  int state = startState;
  const int length = static_cast<int>(line.size());
  const int styled = std::min(length, static_cast<int>(styles.size()));
  int pos = 1;
  while (pos <= length) {
    const int start = pos;
    const int token = parser.Tokenize(state, line, pos);
    pos = std::max(pos, start + 1); // a tokenizer that does not move must not hang the editor
    const int end = std::min(pos - 1, styled);
    if (start <= end)
      std::fill(styles.begin() + (start - 1), styles.begin() + end, static_cast<std::uint16_t>(token));
  }
  return state;
}
