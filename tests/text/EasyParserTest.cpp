/*
 * Tests how scheme lines compile into states, tokens and per-character buckets, and what the
 * compiled rules then do to text. Most tests build a small scheme with MakeParser and read it
 * back, either through the bucket helpers below or through TokenizeToRuns pictures of
 * "{token}text" runs. The cases cover state declarations and their case flag, malformed rule
 * lines, declaration order, duplicate keywords, invalid masks, keywords with blanks, fifth-word
 * actions, Otherwise and FollowedBy. The last tests load the shipped PHP scheme and check how its
 * masks are filed and what states, tokens and keyword counts it has.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/text/EasyParserTestSupport.h"
#include "text/search/EasyRegExpr.h"

using parsertest::MakeParser;
using parsertest::MakePhpParser;

namespace {

// Declares s0, s1, t0 and t1 in that order, so their indexes are 0, 1, 0 and 1; a later check of
// NextState 1 and Token 1 means s1 and t1.
const std::vector<std::string> kHeader = {"State=s0", "State=s1", "Token=t0", "Token=t1"};

// The header has to come first, because a rule line that names a state or token not yet declared
// is dropped (see NamesMustBeDeclaredBeforeUse).
std::vector<std::string> WithHeader(std::vector<std::string> lines) {
  lines.insert(lines.begin(), kHeader.begin(), kHeader.end());
  return lines;
}

// The buckets of a state that hold the mask written as mask, as a readable list of codes.
std::vector<int> BucketsOf(TEasyParser& parser, int state, const std::u16string& mask) {
  std::vector<int> codes;
  const TEasyParserState& st = parser.GetState(state);
  for (int c = 0; c < TEasyParserState::BucketCount; ++c)
    if (const TEasyParserRule* bucket = st.Bucket(c))
      for (const TEasyParserRegExpr* rule : bucket->Masks())
        if (rule->Mask() == mask)
          codes.push_back(c);
  return codes;
}

// Widens each UTF-16 unit to int so that the list compares directly with what BucketsOf returns.
std::vector<int> Codes(std::u16string_view chars) { return std::vector<int>(chars.begin(), chars.end()); }

// Gives the masks in the order the bucket holds them, which the PHP test shows is the reverse of
// their order in the scheme.
std::vector<std::string> BucketMasks(TEasyParser& parser, int state, char c) {
  std::vector<std::string> masks;
  if (const TEasyParserRule* bucket = parser.GetState(state).Bucket(c))
    for (const TEasyParserRegExpr* rule : bucket->Masks())
      masks.push_back(WideToUtf8(rule->Mask()));
  return masks;
}

// A null bucket gives an empty list, because the loop condition checks the pointer before each
// step.
std::vector<std::string> Keywords(const TEasyParserRule* bucket) {
  std::vector<std::string> words;
  for (int i = 0; bucket && i < bucket->Keywords().Count(); ++i)
    words.push_back(bucket->Keywords().Strings(i));
  return words;
}

} // namespace

TEST(EasyParserRules, DeclaresStatesWithTheirCaseFlag) {
  struct Case {
    const char* line;
    const char* name;
    bool caseSensitive;
  };
  // The State key and the casesensitive flag are matched in any case, and blanks around the name
  // and the flag are trimmed; an unknown word after the comma leaves the flag off.
  const Case cases[] = {
      {"State=plain", "plain", false},
      {"State=x, casesensitive", "x", true},
      {"State = x ,CASESENSITIVE ", "x", true},
      {"State=x, other", "x", false},
      {"State=x CaseSensitive", "x CaseSensitive", true},
      {"State=x casesensitive", "x casesensitive", false},
      {"state=lower key", "lower key", false},
  };
  // Each case gets its own parser built from its one line, so exactly one state must exist.
  for (const Case& c : cases) {
    auto parser = MakeParser({c.line});
    ASSERT_EQ(parser->StateCount(), 1) << c.line;
    EXPECT_EQ(WideToUtf8(parser->StateName(0)), c.name) << c.line;
    EXPECT_EQ(parser->StateCaseSensitive(0), c.caseSensitive) << c.line;
  }
}

TEST(EasyParserRules, IgnoresCommentsAndMalformedRuleLines) {
  struct Case {
    const char* line;
    bool filed;
  };
  // A rule line is a state, a quoted keyword, a next state and a token, with any further words
  // ignored. Names match in any case, and the keyword lands in bucket 'K' because s0 is not
  // case-sensitive.
  const Case cases[] = {
      {"s0 'kw' s1 t1", true},
      {"S0 'KW' S1 T1", true},
      {"s0 'kw' s1 t1 extra words", true},
      {" s0 'kw' s1 t1", false},   // a leading blank makes the first word empty
      {"//s0 'kw' s1 t1", false},
      {"   // s0 'kw' s1 t1", false},
      {"s0 'kw s1 t1", false},     // unterminated quote
      {"s0 'kw' s1", false},
      {"s0 'kw' s2 t1", false},    // undeclared next state
      {"s0 'kw' s1 t9", false},
      {"s0 '' s1 t1", false},      // an empty keyword adds nothing
      {"CaseSensitive", false},
  };
  // Exactly one keyword in bucket 'K' means the line was filed; a state count of 2 shows that no
  // rejected line added a state.
  for (const Case& c : cases) {
    auto parser = MakeParser(WithHeader({c.line}));
    EXPECT_EQ(Keywords(parser->GetState(0).Bucket('K')).size(), c.filed ? 1u : 0u) << c.line;
    EXPECT_EQ(parser->StateCount(), 2) << c.line;
  }
}

TEST(EasyParserRules, NamesMustBeDeclaredBeforeUse) {
  // The first rule names s1 before its State line and is dropped, while the same pattern after the
  // declaration is filed.
  auto parser = MakeParser({"Token=t0", "State=s0", "s0 'a' s1 t0", "State=s1", "s0 'b' s1 t0"});
  EXPECT_EQ(Keywords(parser->GetState(0).Bucket('A')), std::vector<std::string>{}) << "s1 was not declared yet";
  EXPECT_EQ(Keywords(parser->GetState(0).Bucket('B')), std::vector<std::string>{"b"});
}

TEST(EasyParserRules, DuplicateKeywordTakesTheLaterRule) {
  // Both lines are the same keyword once case is ignored. One entry is kept, with the first
  // spelling but the next state and token of the later line.
  auto parser = MakeParser(WithHeader({"s0 'echo' s0 t0", "s0 'ECHO' s1 t1"}));
  const TEasyParserRule* bucket = parser->GetState(0).Bucket('E');
  ASSERT_EQ(Keywords(bucket), std::vector<std::string>{"echo"});
  EXPECT_EQ(bucket->Keywords().Objects(0).NextState, 1);
  EXPECT_EQ(bucket->Keywords().Objects(0).Token, 1);
}

// The fourth line's mask "{ab" makes SetRules throw, and the message gives that line's position
// counting from 1. The lines before it stay compiled, the one after it does not, and clients are
// still told once.
TEST(EasyParserRules, InvalidMaskStopsCompilingButKeepsEarlierLines) {
  auto parser = std::make_unique<TEasyParser>();
  int notified = 0;
  parser->RegisterClient(&notified, [&](TCustomEasyParser*) { ++notified; });
  std::vector<WideString> lines;
  for (const char* line : {"State=s0", "Token=t0", "s0 'early' s0 t0", "s0 {ab s0 t0", "s0 'late' s0 t0"})
    lines.push_back(Utf8ToWide(line));
  try {
    parser->SetRules(lines);
    FAIL() << "no error";
  } catch (const EEasyMaskError& e) {
    EXPECT_STREQ(e.what(), "{ab is invalid mask at (4)");
  }
  EXPECT_EQ(Keywords(parser->GetState(0).Bucket('E')), std::vector<std::string>{"early"});
  EXPECT_EQ(parser->GetState(0).Bucket('L'), nullptr);
  EXPECT_EQ(notified, 1) << "the clients re-colour with what was compiled";
}

TEST(EasyParserRules, KeywordWithABlankSwitchesTheBucketToPrefixLookup) {
  // Once a keyword contains a blank, the bucket looks keywords up by prefix. In the cases "end if"
  // needs a word end after "if", so "end iffy" falls back to "end", and "ending" is no keyword at
  // all. Text that no rule takes shows as t0, the first token.
  auto parser = MakeParser(WithHeader({"s0 'end' s0 t1", "s0 'end if' s1 t1"}));
  const TEasyParserRule* bucket = parser->GetState(0).Bucket('E');
  EXPECT_EQ(Keywords(bucket), (std::vector<std::string>{"end", "end if"}));
  EXPECT_TRUE(bucket->Keywords().PrefixMode());
  struct Case {
    const char16_t* line;
    const char* runs;
  };
  const Case cases[] = {
      {u"end if;", "{t1}end if{t0};"},
      {u"end iffy", "{t1}end{t0} {t0}iffy"},
      {u"end", "{t1}end"},
      {u"ending", "{t0}ending"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parsertest::TokenizeToRuns(*parser, "s0", c.line).Runs, c.runs) << WideToUtf8(c.line);
}

// A fifth word on a rule line: Push and Return carry the state a rule interrupted, SaveLabel and MatchLabel
// a word; both travel inside the state from line to line. Any other fifth word changes nothing.
TEST(EasyParserRules, FifthWordCarriesTheInterruptedStateAndALabel) {
  // '(' pushes the state it interrupts and ')' returns to it. '<<word' saves the word as a label,
  // and the doc state ends only on a line that starts with that label as a whole word. In
  // "(<<end", "end2" and "x end" do not end the here-text, and "  end )" leaves doc and then
  // returns to a.
  auto parser = MakeParser({"State=a", "State=b", "State=doc", "State=code", "Token=t0", "Token=t1",
                            "a ( code t1 Push", "b ( code t1 Push", "a > b t0", "code ) a t1 Return",
                            "code <<[a-z]+ doc t1 SaveLabel", "doc [^#0]* doc t0", "doc ^#32* code t1 MatchLabel",
                            "a @ b t0 Unknown"});
  struct Case {
    const char* picture;
    std::vector<std::u16string> lines;
    std::vector<std::string> endStates; // the scheme's state, and after "<" the remembered one
  };
  const Case cases[] = {
      {"back to the state interrupted", {u">(x)"}, {"b"}},
      {"across lines", {u"(x", u"", u")"}, {"code<a", "code<a", "a"}},
      {"return with nothing remembered goes to the named state", {u"@", u"x)"}, {"b", "b"}},
      {"a label ends only as a whole word at a line start", {u"(<<end", u"end2", u"x end", u"  end )"},
       {"doc<a", "doc<a", "doc<a", "a"}},
  };
  for (const Case& c : cases) {
    int state = 0;
    std::vector<std::string> states;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      std::vector<std::uint16_t> styles(c.lines[i].size());
      state = TokenizeLine(*parser, static_cast<int>(i), state, c.lines[i], styles);
      // The picture is the base state, then "<" and the remembered state whenever one travels with
      // the state.
      std::string picture = WideToUtf8(parser->StateName(easystate::Base(state)));
      if (easystate::Returning(state) >= 0)
        picture += "<" + WideToUtf8(parser->StateName(easystate::Returning(state)));
      states.push_back(picture);
    }
    EXPECT_EQ(states, c.endStates) << c.picture;
  }
  EXPECT_EQ(parsertest::TokenizeToRuns(*parser, "code", u"<<ab").Runs, "{t1}<<ab");
  EXPECT_EQ(parsertest::TokenizeToRuns(*parser, "doc", u"ab;").Runs, "{t1}ab{t0};") << "with no label saved any word ends it";
}

// "Otherwise" on a state line lets a state read like an earlier one where its own rules do not match, and
// "FollowedBy" makes a mask rule look at the text after its token without taking it.
TEST(EasyParserRules, StatesReadLikeAnotherAndRulesLookAhead) {
  // b falls back to a, c names an undeclared state so its Otherwise is -1, and d's key is lower
  // case with extra blanks. b's first mask takes a word only when blanks and ':' follow it,
  // without consuming them.
  auto parser = MakeParser({"State=a", "State=b, Otherwise a", "State=c, Otherwise z", "State=d, otherwise  b",
                            "Token=t0", "Token=t1", "Token=t2", "a 'kw' a t1", "a ( b t0", "a \\[ c t0", "a \\{ d t0",
                            "b [a-z]+ a t2 FollowedBy #32*:", "b [a-z]+ b t1 FollowedBy"});
  ASSERT_EQ(parser->StateCount(), 4);
  EXPECT_EQ(parser->GetState(1).Otherwise(), 0);
  EXPECT_EQ(parser->GetState(2).Otherwise(), -1) << "a state declared nowhere";
  EXPECT_EQ(parser->GetState(3).Otherwise(), 1);
  struct Case {
    const char* start;
    const char16_t* line;
    const char* runs;
    const char* endState;
  };
  // In "(kw x" the lookahead fails, so "kw" is not t2. Every case started in b or d ends in a, and
  // in c "kw" stays t0 because nothing is read through.
  const Case cases[] = {
      {"a", u"(kw : kw", "{t0}({t2}kw{t0} {t0}:{t0} {t1}kw", "a"},
      {"a", u"(kw x", "{t0}({t1}kw{t0} {t0}x", "a"},
      {"b", u"kw", "{t1}kw", "a"},
      {"b", u"?", "{t0}?", "a"},
      {"d", u"kw:", "{t2}kw{t0}:", "a"},
      {"c", u"kw", "{t0}kw", "c"},
  };
  for (const Case& c : cases) {
    const auto result = parsertest::TokenizeToRuns(*parser, c.start, c.line);
    EXPECT_EQ(result.Runs, c.runs) << c.start << " | " << WideToUtf8(c.line);
    EXPECT_EQ(result.EndState, c.endState) << c.start << " | " << WideToUtf8(c.line);
  }
  // The FollowedBy mask is compiled as well, so an invalid one throws just as a rule's own mask
  // does.
  EXPECT_THROW(MakeParser({"State=a", "Token=t0", "a x a t0 FollowedBy {"}), EEasyMaskError);
}

TEST(EasyParserRules, PhpSchemeFilesMasksInTheBucketsTheirFirstItemAccepts) {
  // Because shtmlPHP is not case-sensitive, the identifier mask is filed only under the upper-case
  // letters and '_', the characters its first item can begin with.
  auto parser = MakePhpParser();
  const int php = parser->IndexOfState(u"shtmlPHP");
  std::u16string letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ_";
  EXPECT_EQ(BucketsOf(*parser, php, u"[a-z_A-Z][a-z_A-Z0-9]*"), Codes(letters)) << "lower case was folded";

  std::vector<int> allButQuoteAndBackslash;
  for (int c = 0; c < 256; ++c)
    if (c != '\'' && c != '\\')
      allButQuoteAndBackslash.push_back(c);
  const int sstring3 = parser->IndexOfState(u"sstring3");
  EXPECT_EQ(BucketsOf(*parser, sstring3, u"[^\\']*"), allButQuoteAndBackslash);
  // The negated set can begin with any character but quote and backslash, and it is the only mask
  // able to take a character above U+00FF, all of which share one bucket.
  ASSERT_NE(parser->GetState(sstring3).Bucket(0x0127), nullptr);
  EXPECT_EQ(parser->GetState(sstring3).Bucket(0x0127), parser->GetState(sstring3).Bucket(0x4E00))
      << "characters above U+00FF share one bucket";
  EXPECT_EQ(parser->GetState(sstring3).Bucket(0x0127)->Masks().size(), 1u) << "only the negated set can take them";

  EXPECT_EQ(BucketMasks(*parser, php, '/'), (std::vector<std::string>{"//", "/\\*"})) << "the later line is tried first";
  EXPECT_EQ(BucketMasks(*parser, php, '?'), (std::vector<std::string>{"?>", "?->"}));
  EXPECT_EQ(Keywords(parser->GetState(php).Bucket('E')),
            (std::vector<std::string>{"echo", "else", "elseif", "empty", "enddeclare", "endfor", "endforeach", "endif",
                                      "endswitch", "endwhile", "enum", "eval", "exit", "extends"}));

  const int sstring1 = parser->IndexOfState(u"sstring1");
  // sstring1's "$" rule is kept as its single end-of-line rule and appears in no bucket.
  ASSERT_EQ(parser->GetState(sstring1).EndOfLineRules().size(), 1u);
  EXPECT_TRUE(BucketsOf(*parser, sstring1, u"$").empty()) << "a $ rule never takes part in bucket matching";
}

TEST(EasyParserRules, PhpSchemeHasItsStatesTokensDelimitersAndKeywords) {
  auto parser = MakePhpParser();
  std::vector<std::string> states;
  for (int i = 0; i < parser->StateCount(); ++i) {
    states.push_back(WideToUtf8(parser->StateName(i)));
    EXPECT_FALSE(parser->StateCaseSensitive(i));
  }
  EXPECT_EQ(states, (std::vector<std::string>{"snormal", "sstring1", "sstring2", "sstring3", "sstring4", "sstring5",
                                              "sstring6", "sstring7", "scomment1", "scomment2", "scomment3",
                                              "scomment4", "scomment5", "scomment6", "shtmltag", "shtmlPHP",
                                              "sHTMLjs", "sheredoc", "smember", "sargument", "scase"}));
  std::vector<std::string> tokens;
  for (int i = 0; i < parser->TokenCount(); ++i)
    tokens.push_back(WideToUtf8(parser->TokenName(i)));
  EXPECT_EQ(tokens, (std::vector<std::string>{"tnone", "tstring", "tcomment", "tident", "tinteger", "tfloat", "tresword",
                                              "tresword1", "tresword2", "tassembler", "turl", "twhitespace",
                                              "tdirective"}));
  // 13 styles, one per token name listed above. IndexOfToken ignores case ("TURL" is index 10) and
  // gives -1 for an unknown name.
  EXPECT_EQ(parser->StyleCount(), 13);
  EXPECT_EQ(parser->IndexOfToken(u"TURL"), 10);
  EXPECT_EQ(parser->IndexOfToken(u"tnothing"), -1);
  EXPECT_EQ(WideToUtf8(parser->Delimiters()), ";.,:'\"{}[]()?!@#%^&*-+=|\\/");

  auto countKeywords = [&](const char16_t* state) {
    int count = 0;
    const TEasyParserState& st = parser->GetState(parser->IndexOfState(state));
    for (int c = 0; c < TEasyParserState::BucketCount; ++c)
      if (const TEasyParserRule* bucket = st.Bucket(c))
        count += bucket->Keywords().Count();
    return count;
  };
  EXPECT_EQ(countKeywords(u"shtmlPHP"), 80);
  EXPECT_EQ(countKeywords(u"sHTMLjs"), 35);
  EXPECT_EQ(parser->GetState(parser->IndexOfState(u"snormal")).MaskRules().size(), 15u);
}

// Loading from a path that does not exist throws EEasyError instead of leaving an empty scheme.
TEST(EasyParserRules, MissingSchemeFileIsAnError) {
  TEasyParser parser;
  EXPECT_THROW(parser.LoadRulesFromFile("/nonexistent/scheme.rules"), EEasyError);
}
