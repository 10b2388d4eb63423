/*
 * Tests TScanner, the tokenizer used by the code explorer, with its default settings and with the
 * PHP setup. Show renders a token as kind:text@line:column, so a whole scan compares as one string
 * against the ScanCases table. PHP fixtures are checked against PHP's own token_get_all, run in a
 * php process, and against CR LF copies of themselves. TTokenStream is checked by feeding a text
 * in small pieces through TTrickleSupply and comparing the result with a scan of the whole text.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/explorers/Scanner.h"

namespace {

std::string Show(const TToken& token) {
  // Indexed directly by Kind, so the order of these names must follow the order of the token kind
  // enumeration.
  static const char* const kinds[] = {"comment", "eof",  "other", "hex",     "ident",
                                      "int",     "kw",   "float", "special", "string"};
  std::string out = kinds[token.Kind];
  // The eof token has no text. NUL bytes are written as "\0" so that expected strings stay plain C
  // strings.
  if (token.Kind != tkEof) {
    out += ':';
    for (const char c : token.Text)
      out += c == '\0' ? std::string("\\0") : std::string(1, c);
  }
  // Line and column are 1-based, as the cases show: the first token is always "@1:1".
  return out + '@' + std::to_string(token.Line) + ':' + std::to_string(token.Column);
}

std::string Show(const TScanner& scanner) {
  std::string out;
  for (const TToken& token : scanner.Tokens())
    out += (out.empty() ? "" : " ") + Show(token);
  return out;
}

// Each setup is applied to a fresh scanner by Apply, which makes the setter calls that a table
// case needs.
enum class TSetup { Defaults, Php, NoFigures, NoIdentifiers, CaseSensitive, NoSecondLineComment };

void Apply(TScanner& scanner, TSetup setup) {
  switch (setup) {
  case TSetup::Defaults:
    break;
  case TSetup::Php:
    SetupPhpScanner(scanner);
    break;
  case TSetup::NoFigures:
    scanner.SetAllowFigures(false);
    break;
  case TSetup::NoIdentifiers:
    scanner.SetAllowIdentifier(false);
    // Keywords still match with identifiers switched off and, by default, regardless of case, so
    // "IF foo" gives kw:IF and other:foo.
    scanner.SetKeywords({"if"});
    break;
  case TSetup::CaseSensitive:
    scanner.SetKeywords({"class"});
    scanner.SetKeywordsCaseSensitive(true);
    break;
  case TSetup::NoSecondLineComment:
    // An empty marker turns off "#" comments, so "#" becomes an ordinary character.
    scanner.SetCommentLine2("");
    break;
  }
}

struct TScanCase {
  TSetup Setup;
  std::string Text;
  // The Show string of the whole scan.
  const char* Expected;
};

// Defaults: comments "//", "#" and "{ }", no special characters, no keywords.
const TScanCase ScanCases[] = {
    {TSetup::Defaults, "a//b", "ident:a@1:1 comment:b@1:2 eof@1:5"},
    {TSetup::Defaults, "x // note  \ny", "ident:x@1:1 comment:note@1:3 ident:y@2:1 eof@2:2"},
    // "#" skips its own length, so the first character stays and a bare "#" never eats the next line
    {TSetup::Defaults, "#abc", "comment:abc@1:1 eof@1:5"},
    {TSetup::Defaults, "#\nfoo", "comment:@1:1 ident:foo@2:1 eof@2:4"},
    {TSetup::NoSecondLineComment, "#x", "other:#@1:1 ident:x@1:2 eof@1:3"},
    // each line of a block comment is a token; a later line starts at its first non-blank
    {TSetup::Defaults, "{ one\ntwo } z", "comment:one@1:1 comment:two@2:1 ident:z@2:7 eof@2:8"},
    {TSetup::Defaults, "{a\n\n  b}", "comment:a@1:1 comment:@2:1 comment:b@3:3 eof@3:5"},
    {TSetup::Defaults, "{ open to the end", "comment:open to the end@1:1 eof@1:18"},
    {TSetup::Defaults, "0x1F", "hex:1F@1:1 eof@1:5"},
    {TSetup::Defaults, "0x1F;", "hex:1F@1:1 other:;@1:5 eof@1:6"},
    {TSetup::Defaults, "$1F;", "hex:1F@1:1 other:;@1:4 eof@1:5"},
    {TSetup::Defaults, "$g", "other:$@1:1 ident:g@1:2 eof@1:3"},
    {TSetup::Defaults, "12.5 12. 7,25 7,x", "float:12.5@1:1 int:12@1:6 other:.@1:8 float:7,25@1:10 int:7@1:15 "
                                            "other:,@1:16 ident:x@1:17 eof@1:18"},
    {TSetup::Defaults, "0 0. 0,5 007", "int:0@1:1 float:0.@1:3 float:0,5@1:6 int:007@1:10 eof@1:13"},
    {TSetup::Defaults, "'abc\nx", "other:abc@1:1 ident:x@2:1 eof@2:2"},
    {TSetup::Defaults, "\"a b\" '' 'c", "string:a b@1:1 string:@1:7 other:c@1:10 eof@1:12"},
    {TSetup::Defaults, std::string("'a\0b'", 5), "other:a@1:1 other:\\0@1:3 ident:b@1:4 other:@1:5 eof@1:6"},
    {TSetup::Defaults, "a\r\nb\rc\n\td", "ident:a@1:1 ident:b@2:1 ident:c@3:1 ident:d@4:2 eof@4:3"},
    {TSetup::Defaults, "abc12 12abc", "ident:abc12@1:1 int:12@1:7 ident:abc@1:9 eof@1:12"},
    {TSetup::NoFigures, "abc12", "ident:abc@1:1 int:12@1:4 eof@1:6"},
    {TSetup::NoIdentifiers, "IF foo", "kw:IF@1:1 other:foo@1:4 eof@1:7"},
    {TSetup::CaseSensitive, "class Class", "kw:class@1:1 ident:Class@1:7 eof@1:12"},
    {TSetup::Defaults, "", "eof@1:1"},
    {TSetup::Php, "<?php $x = 1; ?>",
     "special:<@1:1 ident:?php@1:2 special:$@1:7 ident:x@1:8 other:=@1:10 int:1@1:12 special:;@1:13 "
     "ident:?@1:15 special:>@1:16 eof@1:17"},
    // a variable of hexadecimal letters is still "$" and a name; a hexadecimal literal stays a number
    {TSetup::Php, "<?php $dead 0xff;",
     "special:<@1:1 ident:?php@1:2 special:$@1:7 ident:dead@1:8 hex:ff@1:13 special:;@1:17 eof@1:18"},
    {TSetup::Php, "<?php include_once Class FUNCTION",
     "special:<@1:1 ident:?php@1:2 kw:include_once@1:7 kw:Class@1:20 kw:FUNCTION@1:26 eof@1:34"},
    {TSetup::Php, "<?php /* a */ // b\n# c\n{%}",
     "special:<@1:1 ident:?php@1:2 comment:a@1:7 comment:b@1:15 comment:c@2:1 special:{@3:1 other:%@3:2 "
     "special:}@3:3 eof@3:4"},
    // HTML is one token a run, up to a PHP block; "<?php" needs a blank after it, "<?xml" is no PHP
    {TSetup::Php, "<p>it's</p><?php x ?>\n<b>",
     "other:<p>it's</p>@1:1 special:<@1:12 ident:?php@1:13 ident:x@1:18 ident:?@1:20 special:>@1:21 "
     "other:\n<b>@1:22 eof@2:4"},
    {TSetup::Php, "<?xml a ?><?php\" x", "other:<?xml a ?><?php\" x@1:1 eof@1:19"},
    {TSetup::Php, "<?= $a?><% b %>",
     "special:<@1:1 ident:?@1:2 other:=@1:3 special:$@1:5 ident:a@1:6 ident:?@1:7 special:>@1:8 special:<@1:9 "
     "other:%@1:10 ident:b@1:12 other:%@1:14 special:>@1:15 eof@1:16"},
    // escapes, strings over lines, "{$...}" with quotes inside
    {TSetup::Php, "<?php 'a\\'' '\\\\' \"b\\\"\" 'x\ny' \"{$m[\"k\"]}\" z",
     "special:<@1:1 ident:?php@1:2 string:a\\'@1:7 string:\\\\@1:13 string:b\\\"@1:18 string:x\ny@1:24 "
     "string:{$m[\"k\"]}@2:4 ident:z@2:16 eof@2:17"},
    // here- and now-documents end at their label, indented or not, followed by no name character
    {TSetup::Php, "<?php $a = <<<EOT\nclass X {\nEOTX\n  EOT;\n$b = <<<'N'\n'\nN\n;",
     "special:<@1:1 ident:?php@1:2 special:$@1:7 ident:a@1:8 other:=@1:10 string:class X {\nEOTX@1:12 "
     "special:;@4:6 special:$@5:1 ident:b@5:2 other:=@5:4 string:'@5:6 special:;@8:1 eof@8:2"},
    {TSetup::Php, "<?php <<< \"Q\"\r\nq\r\nQ\r\n", "special:<@1:1 ident:?php@1:2 string:q@1:7 eof@4:1"},
    {TSetup::Php, "<?php a << 1 <<<", "special:<@1:1 ident:?php@1:2 ident:a@1:7 special:<@1:9 special:<@1:10 "
                                       "int:1@1:12 special:<@1:14 special:<@1:15 special:<@1:16 eof@1:17"},
    // a line comment ends before "?>"; "#[" is an attribute; backticks quote
    {TSetup::Php, "<?php // c ?>x<?php #[A] `l 's`",
     "special:<@1:1 ident:?php@1:2 comment:c@1:7 ident:?@1:12 special:>@1:13 other:x@1:14 special:<@1:15 "
     "ident:?php@1:16 other:#@1:21 other:[@1:22 ident:A@1:23 other:]@1:24 string:l 's@1:26 eof@1:32"},
    // names after "$", "->", "::" and "function" are no keywords
    {TSetup::Php, "<?php $class ?: $o->class . A::class; function include() {} function &require() {}",
     "special:<@1:1 ident:?php@1:2 special:$@1:7 ident:class@1:8 ident:?@1:14 special::@1:15 special:$@1:17 "
     "ident:o@1:18 other:-@1:19 special:>@1:20 ident:class@1:21 special:.@1:27 ident:A@1:29 special::@1:30 "
     "special::@1:31 ident:class@1:32 special:;@1:37 kw:function@1:39 ident:include@1:48 special:(@1:55 "
     "special:)@1:56 special:{@1:58 special:}@1:59 kw:function@1:61 other:&@1:70 ident:require@1:71 "
     "special:(@1:78 special:)@1:79 special:{@1:81 special:}@1:82 eof@1:83"},
};

TEST(Scanner, TokensOfEachCase) {
  for (const TScanCase& c : ScanCases) {
    // A fresh scanner per case, so no setting carries over between cases.
    TScanner scanner;
    Apply(scanner, c.Setup);
    scanner.Scan(c.Text);
    EXPECT_EQ(Show(scanner), c.Expected) << "text: " << c.Text;
  }
}

TEST(Scanner, CharacterSetsReadBackInCodeOrder) {
  TScanner scanner;
  // Letters are not kept in the set. The rest come back once each, sorted by code: '9' (57), '?'
  // (63), '_' (95).
  scanner.SetAdditionalChars("_?a9Z");
  EXPECT_EQ(scanner.AdditionalChars(), "9?_");
  scanner.SetSpecialChars("}{(}");
  EXPECT_EQ(scanner.SpecialChars(), "({}");
  // Clearing the set makes "_" a token of its own.
  scanner.SetAdditionalChars("");
  scanner.Scan("a_b");
  EXPECT_EQ(Show(scanner), "ident:a@1:1 other:_@1:2 ident:b@1:3 eof@1:4");
}

TEST(Scanner, TokenEventDropsTokensAndStopsTheScan) {
  TScanner scanner;
  SetupPhpScanner(scanner);
  int seen = 0;
  scanner.OnTokenRead = [&](TScanner&, const TToken& token, bool& addToList, bool& stop) {
    ++seen;
    // Returning false in addToList drops the token. Setting stop still keeps the token that
    // stopped the scan, and no eof follows it.
    addToList = token.Kind != tkComment;
    stop = token.Kind == tkKeyword;
  };
  scanner.Scan("<?php a /* b */ function c d");
  // Five tokens are seen: "<", "?php", "a", the dropped comment and "function". "c" and "d" are
  // never read.
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(Show(scanner), "special:<@1:1 ident:?php@1:2 ident:a@1:7 kw:function@1:17");
}

TEST(Scanner, TokenAccessAndRescanning) {
  TScanner scanner;
  scanner.Scan("one two");
  // The three tokens are "one", "two" and eof.
  ASSERT_EQ(scanner.TokenCount(), 3);
  EXPECT_EQ(scanner.GetToken(1)->Text, "two");
  // Position is a 0-based offset into the text.
  EXPECT_EQ(scanner.GetToken(1)->Position, 4u);
  EXPECT_EQ(scanner.GetToken(3), nullptr);
  EXPECT_EQ(scanner.GetToken(-1), nullptr);
  // A new scan replaces the previous tokens.
  scanner.Scan("three");
  EXPECT_EQ(Show(scanner), "ident:three@1:1 eof@1:6");
  scanner.ClearTokens();
  EXPECT_EQ(scanner.TokenCount(), 0);
}

std::string ReadFixture(const std::string& name) {
  // Binary mode keeps CR bytes as they are. A missing file reads as an empty string, which the
  // tests assert against.
  std::ifstream in(std::string(AZAROD_FIXTURES_DIR) + "/scanner/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct TPhpToken {
  std::string Name; // token_name, or CHAR for a single character
  std::size_t Offset = 0;
  int Line = 0; // 0 for a single character, which PHP gives no line
  std::string Text;
};

// PHP's own tokenizer over the file, with each token's byte offset.
std::vector<TPhpToken> PhpTokens(const std::string& path) {
  // token_get_all gives no offsets, so each offset is the running sum of the token text lengths.
  // The text is printed as hex so that blanks and line breaks in it cannot break the
  // space-separated parse below.
  const char* code = R"(
$src = file_get_contents($argv[1]); $offset = 0;
foreach (token_get_all($src) as $t) {
  if (is_array($t)) { $name = token_name($t[0]); $text = $t[1]; $line = $t[2]; }
  else { $name = 'CHAR'; $text = $t; $line = 0; }
  echo $name, ' ', $offset, ' ', $line, ' ', bin2hex($text), "\n";
  $offset += strlen($text);
})";
  QProcess php;
  php.start("php", QStringList{"-r", code, "--", QString::fromStdString(path)});
  EXPECT_TRUE(php.waitForFinished(30000)) << "php did not run";
  std::vector<TPhpToken> tokens;
  std::istringstream in(php.readAllStandardOutput().toStdString());
  // Reads one "name offset line hex" record per line until no name is left.
  for (std::string name, hex; in >> name;) {
    TPhpToken token;
    token.Name = name;
    in >> token.Offset >> token.Line >> hex;
    // Turns each pair of hex digits back into one byte.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      token.Text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    tokens.push_back(token);
  }
  return tokens;
}

std::string Trim(std::string_view text) {
  // Strips every byte up to and including the space from both ends, control characters included.
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
    text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
    text.remove_suffix(1);
  return std::string(text);
}

// What the scanner must give at a PHP token's offset, as "kind:text"; empty where the two legitimately
// part (text inside interpolated strings, HTML, operators the scanner splits otherwise).
std::vector<std::string> Expected(const TPhpToken& php, const std::string& source) {
  const std::string& name = php.Name;
  const std::string& text = php.Text;
  if (name == "T_VARIABLE")
    return {"special:$", "ident:" + text.substr(1)};
  if (name == "T_FUNCTION" || name == "T_CLASS" || name == "T_INCLUDE" || name == "T_INCLUDE_ONCE" ||
      name == "T_REQUIRE" || name == "T_REQUIRE_ONCE")
    return {"kw:" + text};
  // The scanner reads "?" as an identifier character, so a name straight after "?" (as in "?b")
  // lies inside the scanner's "?b" token, and no scanner token starts at its offset.
  if (name == "T_STRING" && (php.Offset == 0 || source[php.Offset - 1] != '?'))
    return {"ident:" + text};
  if (name == "T_OPEN_TAG")
    return {"special:<", "ident:" + Trim(text.substr(1))};
  if (name == "T_CLOSE_TAG")
    return {"ident:?", "special:>"};
  if (name == "T_LNUMBER")
    return {text.rfind("0x", 0) == 0 ? "hex:" + text.substr(2) : "int:" + text};
  // A float written without a dot, such as "1e3", is not compared.
  if (name == "T_DNUMBER" && text.find('.') != std::string::npos)
    return {"float:" + text};
  if (name == "T_CONSTANT_ENCAPSED_STRING" && text.find('\n') == std::string::npos)
    return {"string:" + text.substr(1, text.size() - 2)};
  if (name == "T_COMMENT" || name == "T_DOC_COMMENT") {
    const std::size_t marker = text[0] == '#' ? 1 : 2;
    const std::string body = text.substr(marker);
    const std::string firstLine = body.substr(0, std::min(body.find('\n'), body.find("*/")));
    return {"comment:" + Trim(firstLine)};
  }
  // Single characters in this list are the ones the PHP setup reports as special; other characters
  // are not compared.
  if (name == "CHAR" && text.size() == 1 && std::string_view("$(),./:;<>\\{}").find(text[0]) != std::string::npos)
    return {"special:" + text};
  return {};
}

struct TPlace {
  int Line;
  int Column;
};

TPlace PlaceOf(const std::string& source, std::size_t offset) {
  const std::size_t lineStart = offset == 0 ? 0 : source.rfind('\n', offset - 1);
  const int line = 1 + static_cast<int>(std::count(source.begin(), source.begin() + offset, '\n'));
  const int column = static_cast<int>(lineStart == std::string::npos || offset == 0 ? offset : offset - lineStart - 1) + 1;
  return {line, column};
}

// Runs once per fixture file named in INSTANTIATE_TEST_SUITE_P.
class ScannerPhpFixtures : public testing::TestWithParam<const char*> {};

// Every PHP token the code explorer relies on starts a token of the scanner at the same offset, line and
// column, and the tokens that follow it read as PHP reads them.
TEST_P(ScannerPhpFixtures, AgreesWithPhpsTokenizer) {
  const std::string path = std::string(AZAROD_FIXTURES_DIR) + "/scanner/" + GetParam();
  const std::string source = ReadFixture(GetParam());
  ASSERT_FALSE(source.empty());
  TScanner scanner;
  SetupPhpScanner(scanner);
  scanner.Scan(source);
  const std::vector<TToken>& tokens = scanner.Tokens();

  // PHP gives a bare '"' token before and after a double-quoted string with variables in it. The
  // scanner keeps such a string as one token, so PHP's tokens between the two quotes are skipped.
  bool inInterpolation = false;
  int checked = 0;
  for (const TPhpToken& php : PhpTokens(path)) {
    if (php.Name == "CHAR" && php.Text == "\"")
      inInterpolation = !inInterpolation;
    if (inInterpolation)
      continue;
    const std::vector<std::string> expected = Expected(php, source);
    if (expected.empty())
      continue;
    ++checked;
    // The binary search relies on the scanner's tokens being in text order, so Position only
    // grows.
    const auto at = std::lower_bound(tokens.begin(), tokens.end(), php.Offset,
                                     [](const TToken& t, std::size_t offset) { return t.Position < offset; });
    const std::string where = php.Name + " '" + php.Text + "' at line " + std::to_string(php.Line);
    ASSERT_TRUE(at != tokens.end() && at->Position == php.Offset) << "no token starts at " << where;
    const TPlace place = PlaceOf(source, php.Offset);
    // PHP gives single characters no line (0), so only array tokens are checked against PHP's
    // line. PlaceOf checks every token.
    if (php.Line > 0) {
      EXPECT_EQ(at->Line, php.Line) << where;
    }
    EXPECT_EQ(at->Line, place.Line) << where;
    EXPECT_EQ(at->Column, place.Column) << where;
    // One PHP token may stand for two scanner tokens, such as "$" and a name. Each is compared as
    // kind:text with the "@line:column" part cut off.
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_LT(at + i, tokens.end()) << where;
      const std::string shown = Show(at[i]);
      EXPECT_EQ(shown.substr(0, shown.rfind('@')), expected[i]) << where;
    }
  }
  // If php gives no output or every token is skipped, checked stays low and this fails instead of
  // passing empty.
  EXPECT_GT(checked, 50) << "the comparison found too little to compare";
}

// CR LF line ends read as LF does; only the texts of tokens over several lines (HTML) keep their CRs.
TEST_P(ScannerPhpFixtures, CrLfReadsAsLf) {
  const std::string source = ReadFixture(GetParam());
  std::string crlf;
  for (const char c : source)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  TScanner lf, dos;
  SetupPhpScanner(lf);
  SetupPhpScanner(dos);
  lf.Scan(source);
  dos.Scan(crlf);
  std::string shown = Show(dos);
  // Show holds no offsets, and columns restart after each line break. Removing the CRs left in
  // multi-line token texts must therefore give exactly the LF rendering.
  std::erase(shown, '\r');
  EXPECT_EQ(shown, Show(lf));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ScannerPhpFixtures, testing::Values("shop.php", "page.php"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           // Tests are named after the fixture without its extension: "shop" and
                           // "page".
                           return name.substr(0, name.find('.'));
                         });

// A large file scans in one pass: the same tokens as the pieces it is made of, lines counted through.
TEST(Scanner, LargeTextScansLikeItsPieces) {
  const std::string piece = ReadFixture("shop.php");
  TScanner scanner;
  SetupPhpScanner(scanner);
  scanner.Scan(piece);
  // The eof token is left out so the counts below can multiply the real tokens.
  const std::vector<TToken> single(scanner.Tokens().begin(), scanner.Tokens().end() - 1);
  // The tokens view into the scanner's text, which the next scan replaces.
  const std::string lastText(single.back().Text);
  const int pieceLines = static_cast<int>(std::count(piece.begin(), piece.end(), '\n'));

  const int copies = 400;
  std::string large;
  for (int i = 0; i < copies; ++i)
    large += piece;
  scanner.Scan(std::move(large));
  // Each copy must give exactly the single piece's tokens, so no token may join across the
  // boundary between copies; one eof closes the whole text.
  ASSERT_EQ(scanner.TokenCount(), copies * static_cast<int>(single.size()) + 1);
  const TToken* last = scanner.GetToken(scanner.TokenCount() - 2);
  EXPECT_EQ(last->Text, lastText);
  // The last token lies in the final copy, after 399 whole pieces of lines and bytes.
  EXPECT_EQ(last->Line, single.back().Line + (copies - 1) * pieceLines);
  EXPECT_EQ(last->Position, single.back().Position + (copies - 1) * piece.size());
}

// A supply that lets the text out a few bytes at a time, whatever the reader asks for.
class TTrickleSupply : public TTextSupply {
public:
  TTrickleSupply(std::string_view text, std::size_t step) : FText(text), FStep(step) {}
  TView More(std::size_t /*wanted*/) override {
    // The wanted size is ignored. Each call shows FStep more bytes and returns all of the text
    // shown so far, with a flag that turns true at the end. A 5-byte text with step 2 shows 2, 4
    // and then 5 bytes with the flag set.
    FShown = std::min(FText.size(), FShown + FStep);
    return {FText.substr(0, FShown), FShown == FText.size()};
  }

private:
  std::string_view FText;
  std::size_t FStep;
  std::size_t FShown = 0;
};

std::string StreamTokens(TTokenStream& stream) {
  std::string out;
  for (;;) {
    const TToken token = stream.Next();
    // The offset after "#" is included so that both streams must also agree on Position.
    out += (out.empty() ? "" : " ") + Show(token) + '#' + std::to_string(token.Position);
    if (token.Kind == tkEof)
      return out;
  }
}

// A text read while it arrives gives the tokens of the whole text wherever its pieces end: inside a CR LF, a
// here-document's label, "<?php", a comment marker, a string, a number or a run of HTML.
TEST(Scanner, ATextArrivingInPiecesScansAsAWhole) {
  struct TText {
    TSetup Setup;
    std::string Text;
  };
  std::vector<TText> texts;
  for (const TScanCase& c : ScanCases)
    texts.push_back({c.Setup, c.Text});
  for (const char* name : {"scanner/shop.php", "scanner/page.php", "codeexplorer/strings.php"}) {
    std::ifstream in(std::string(AZAROD_FIXTURES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream source;
    source << in.rdbuf();
    ASSERT_FALSE(source.str().empty()) << name;
    std::string crlf;
    for (const char c : source.str())
      crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    texts.push_back({TSetup::Php, source.str()});
    texts.push_back({TSetup::Php, crlf});
  }
  // Step 1 splits the text between every pair of bytes; 64 covers the whole of most short texts in
  // one piece.
  for (const std::size_t step : {1, 2, 3, 7, 64}) {
    for (const TText& text : texts) {
      TScanner scanner;
      Apply(scanner, text.Setup);
      // Both streams use the same configured scanner; one reads the text at once, the other
      // through the trickling supply.
      TTokenStream whole(scanner, text.Text);
      TTrickleSupply supply(text.Text, step);
      TTokenStream pieces(scanner, supply);
      ASSERT_EQ(StreamTokens(pieces), StreamTokens(whole)) << "step " << step << ", text: " << text.Text;
    }
  }
}

} // namespace
