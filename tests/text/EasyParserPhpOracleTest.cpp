// PHP's own tokenizer as an outside check of the scheme: every character of a sample gets the class PHP's
// token gives it (comment, string, variable, number, keyword, other name, inline HTML), and the colouring
// must agree. The samples in fixtures/phpcolour each show one cause of wrong colours; the figures per class
// are printed so that a change of the scheme can be measured.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/text/EasyParserTestSupport.h"

using namespace parsertest;

namespace {

struct PhpToken {
  std::string Name;
  std::size_t Offset = 0;
  std::size_t Length = 0;
};

std::vector<PhpToken> PhpTokens(const std::string& file) {
  const std::string command =
      "php '" AZAROD_FIXTURES_DIR "/scheme/php_tokens.php.txt' '" + file + "' 2>&1";
  std::vector<PhpToken> tokens;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return tokens;
  std::string output;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
    output.append(buffer, n);
  pclose(pipe);
  std::istringstream in(output);
  PhpToken token;
  while (in >> token.Name >> token.Offset >> token.Length)
    tokens.push_back(token);
  return tokens;
}

enum class TClass { None, Html, Comment, String, Variable, Number, Keyword, Name };

const char* ClassName(TClass c) {
  switch (c) {
  case TClass::Html: return "inline HTML";
  case TClass::Comment: return "comment";
  case TClass::String: return "string";
  case TClass::Variable: return "variable";
  case TClass::Number: return "number";
  case TClass::Keyword: return "keyword";
  case TClass::Name: return "name";
  case TClass::None: break;
  }
  return "other";
}

bool IsWord(const std::string& text) {
  if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_'))
    return false;
  for (char c : text)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ' '))
      return false;
  return true;
}

// The class of every byte of the file as PHP's tokens give it; None where nothing is checked.
std::vector<TClass> PhpClasses(const std::string& text, const std::vector<PhpToken>& tokens) {
  static const std::set<std::string> names = {"T_STRING", "T_NAME_QUALIFIED", "T_NAME_FULLY_QUALIFIED",
                                              "T_NAME_RELATIVE"};
  std::vector<TClass> classes(text.size(), TClass::None);
  bool inString = false; // inside "..." or a here-document: PHP's inner tokens are string for the scheme
  bool afterMember = false;
  for (const PhpToken& token : tokens) {
    const std::string word = text.substr(token.Offset, token.Length);
    TClass c = TClass::None;
    if (token.Name == "DOUBLE_QUOTE") {
      inString = !inString;
      c = TClass::String;
    } else if (token.Name == "T_START_HEREDOC" || token.Name == "T_END_HEREDOC") {
      inString = token.Name == "T_START_HEREDOC";
      c = TClass::String;
    } else if (inString) {
      c = TClass::String;
    } else if (token.Name == "T_INLINE_HTML") {
      c = TClass::Html;
    } else if (token.Name == "T_COMMENT" || token.Name == "T_DOC_COMMENT") {
      c = TClass::Comment;
    } else if (token.Name == "T_CONSTANT_ENCAPSED_STRING" || token.Name == "T_ENCAPSED_AND_WHITESPACE") {
      c = TClass::String;
    } else if (token.Name == "T_VARIABLE") {
      c = TClass::Variable;
    } else if (token.Name == "T_LNUMBER" || token.Name == "T_DNUMBER") {
      c = TClass::Number;
    } else if (names.count(token.Name)) {
      c = TClass::Name;
    } else if (token.Name.ends_with("_CAST") || (IsWord(word) && token.Name != "T_WHITESPACE")) {
      // PHP's parser takes a reserved word after "::" as a member name; its lexer does not.
      c = afterMember ? TClass::Name : TClass::Keyword;
    }
    if (token.Name != "T_WHITESPACE")
      afterMember = token.Name == "T_DOUBLE_COLON" || token.Name == "T_OBJECT_OPERATOR" ||
                    token.Name == "T_NULLSAFE_OBJECT_OPERATOR";
    for (std::size_t i = token.Offset; i < token.Offset + token.Length && i < text.size(); ++i)
      classes[i] = c;
    // The name is checked, not the "$" before it or the separators of a qualified name.
    if (c == TClass::Variable)
      classes[token.Offset] = TClass::None;
    for (std::size_t i = token.Offset; c == TClass::Name && i < token.Offset + token.Length; ++i)
      if (text[i] == '\\')
        classes[i] = TClass::None;
  }
  return classes;
}

// Byte offset of every character of the UTF-8 text, as the line store's UTF-16 text counts them.
std::vector<std::size_t> CharacterOffsets(const std::string& text) {
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) == 0x80)
      continue;
    offsets.push_back(i);
    if (b >= 0xF0)
      offsets.push_back(i); // the second half of a surrogate pair
  }
  return offsets;
}

struct TCounts {
  int Agree = 0;
  int Total = 0;
};

// Colours the file line by line as an edit source does and gives every character the class of its colour,
// or inline HTML when its token was found outside PHP.
std::vector<TClass> SchemeClasses(TEasyParser& parser, const std::vector<WideString>& lines) {
  std::set<int> php;
  for (const char16_t* name : {u"shtmlPHP", u"sstring3", u"sstring4", u"sstring5", u"scomment2", u"scomment3",
                               u"scomment4", u"sheredoc", u"smember", u"sargument", u"scase"})
    if (parser.IndexOfState(name) >= 0)
      php.insert(parser.IndexOfState(name));
  const auto tokenClass = [&](const WideString& token) {
    static const std::map<std::u16string, TClass> classes = {
        {u"tcomment", TClass::Comment}, {u"tstring", TClass::String}, {u"tinteger", TClass::Number},
        {u"tfloat", TClass::Number},    {u"tresword", TClass::Keyword}, {u"tident", TClass::Name}};
    const auto found = classes.find(token);
    return found == classes.end() ? TClass::None : found->second;
  };
  std::vector<TClass> result;
  int state = 0;
  for (const WideString& line : lines) {
    int pos = 1;
    while (pos <= static_cast<int>(line.size())) {
      const int start = pos;
      const bool inPhp = php.count(easystate::Base(state)) > 0;
      const int token = parser.Tokenize(state, line, pos);
      const TClass c = !inPhp ? TClass::Html : token >= 0 ? tokenClass(parser.TokenName(token)) : TClass::None;
      result.insert(result.end(), static_cast<std::size_t>(pos - start), c);
    }
    result.push_back(TClass::None); // the line break
  }
  return result;
}

// Counts per class of PHP's characters how many the scheme classes alike; a variable's name may be a name.
std::map<TClass, TCounts> Agreement(TEasyParser& parser, const std::string& path, std::string& firstMismatch) {
  const std::string text = ReadFile(path);
  const std::vector<TClass> expected = PhpClasses(text, PhpTokens(path));
  const std::u16string wide = Utf8ToWide(text);
  const std::vector<TClass> actual = SchemeClasses(parser, SplitLines(wide));
  const std::vector<std::size_t> offsets = CharacterOffsets(text);
  std::map<TClass, TCounts> counts;
  std::size_t a = 0;
  for (std::size_t i = 0; i < wide.size() && a < actual.size(); ++i) {
    if (wide[i] == u'\r' || wide[i] == u'\n') {
      if (wide[i] == u'\r' && i + 1 < wide.size() && wide[i + 1] == u'\n')
        ++i;
      ++a; // one line break
      continue;
    }
    const TClass want = expected[offsets[i]];
    const TClass got = actual[a++];
    if (want == TClass::None)
      continue;
    TCounts& c = counts[want];
    ++c.Total;
    const bool agree = got == want || (want == TClass::Variable && got == TClass::Name);
    c.Agree += agree;
    if (!agree && firstMismatch.empty()) {
      const std::size_t lineStart = text.rfind('\n', offsets[i]) + 1;
      firstMismatch = std::string(ClassName(want)) + " shown as " + ClassName(got) + " at byte " +
                      std::to_string(offsets[i]) + " in: " + text.substr(lineStart, text.find('\n', lineStart) - lineStart);
    }
  }
  return counts;
}

} // namespace

// One sample for each cause of wrong colours: escaped backslashes, characters above U+00FF, PHP 8's reserved
// words and names after "$", "->" or "::", PHP inside HTML tags and attributes, here-documents, attributes
// and "?>" in one-line comments, numbers, and reserved words that methods and constants take as names.
TEST(EasyParserPhpOracle, EveryCharacterHasTheClassPhpGivesIt) {
  auto parser = MakePhpParser();
  std::map<TClass, TCounts> all;
  for (const char* sample : {"escapes.php", "wide.php", "keywords.php", "html.php", "php8.php", "numbers.php", "names.php"}) {
    std::string mismatch;
    const auto counts = Agreement(*parser, AZAROD_FIXTURES_DIR "/phpcolour/" + std::string(sample), mismatch);
    ASSERT_FALSE(counts.empty()) << "php did not tokenize " << sample;
    int agree = 0;
    int total = 0;
    for (const auto& [c, n] : counts) {
      agree += n.Agree;
      total += n.Total;
      all[c].Agree += n.Agree;
      all[c].Total += n.Total;
    }
    std::cout << sample << ": " << agree << " of " << total << " characters agree\n";
    EXPECT_EQ(agree, total) << sample << ": first difference: " << mismatch;
  }
  for (const auto& [c, n] : all)
    std::cout << "  " << ClassName(c) << ": " << n.Agree << " of " << n.Total << "\n";
}

// Samples written for the golden files, PHP only, checked the same way.
TEST(EasyParserPhpOracle, GoldenSamplesAgreeWithPhp) {
  auto parser = MakePhpParser();
  for (const char* sample : {"classes.php", "strings.php"}) {
    std::string mismatch;
    const auto counts = Agreement(*parser, AZAROD_FIXTURES_DIR "/scheme/" + std::string(sample), mismatch);
    int total = 0;
    for (const auto& [c, n] : counts) {
      EXPECT_EQ(n.Agree, n.Total) << sample << " " << ClassName(c) << ": first difference: " << mismatch;
      total += n.Total;
    }
    EXPECT_GT(total, 100) << sample;
  }
}
