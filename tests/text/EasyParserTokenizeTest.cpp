/*
 * Checks PHP-scheme tokenizing against expected pictures: a table of single lines, each with a
 * start state, expected "{token}text" runs and an end state. It then follows documents line by
 * line, since the state returned by TokenizeLine is fed into the next line. Further tests cover
 * invalid states, the one style per character that TokenizeLine writes, a NUL inside a line, and
 * the global parser list with its client callbacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/text/EasyParserTestSupport.h"
#include "text/lines/EasyStringItem.h"

using parsertest::MakePhpParser;
using parsertest::TokenizeToRuns;

namespace {

// One table row: the start state by name, the line, the expected runs and the base state after the
// line.
struct LineCase {
  const char* state;
  const char16_t* line;
  const char* runs;
  const char* endState;
};

// Tokens of single lines with the PHP-in-HTML scheme; the end state is shown without what travels with it.
const LineCase kLines[] = {
    {"shtmlPHP", u"echo $x;", "{tresword}echo{tnone} {tident}$x{tnone};", "shtmlPHP"},
    {"shtmlPHP", u"echoes", "{tident}echoes", "shtmlPHP"},
    {"shtmlPHP", u"$echo $$list", "{tident}$echo{tnone} {tnone}${tident}$list", "shtmlPHP"},
    {"shtmlPHP", u"$in->int(1) ?-> list :: class", "{tident}$in{tnone}->{tident}int{tnone}({tinteger}1{tnone}){tnone} {tnone}?->{tnone} {tident}list{tnone} {tnone}::{tnone} {tident}class", "shtmlPHP"},
    {"shtmlPHP", u"A::$b->{'c'}", "{tident}A{tnone}::{tident}$b{tnone}->{tnone}{{tstring}'{tstring}c{tstring}'{tnone}}", "shtmlPHP"},
    {"shtmlPHP", u"$x->", "{tident}$x{tnone}->", "smember"},
    {"shtmlPHP", u"public fn yield from (int)", "{tresword}public{tnone} {tresword}fn{tnone} {tresword}yield from{tnone} {tresword}(int)", "shtmlPHP"},
    {"shtmlPHP", u"int string void", "{tident}int{tnone} {tident}string{tnone} {tident}void", "shtmlPHP"},
    {"shtmlPHP", u"#[A] #a", "{tnone}#[{tident}A{tnone}]{tnone} {tcomment}#{tcomment}a", "shtmlPHP"},
    {"shtmlPHP", u"ECHO Print", "{tresword}ECHO{tnone} {tresword}Print", "shtmlPHP"},
    {"snormal", u"<?php", "{tresword}<?{tident}php", "shtmlPHP"},
    {"snormal", u"Hello world", "{tnone}Hello {tnone}world", "snormal"},
    {"snormal", u"  <b>", "{twhitespace}  {tresword1}<{tresword1}b{tresword1}>", "snormal"},
    {"shtmlPHP", u"1.5", "{tfloat}1.5", "shtmlPHP"},
    {"shtmlPHP", u"1e+5 1E5 .5e-2 1.", "{tfloat}1e+5{tnone} {tfloat}1E5{tnone} {tfloat}.5e-2{tnone} {tfloat}1.", "shtmlPHP"},
    {"shtmlPHP", u"0x1F 0X1f", "{tinteger}0x1F{tnone} {tinteger}0X1f", "shtmlPHP"},
    {"shtmlPHP", u"0.5", "{tfloat}0.5", "shtmlPHP"},
    {"shtmlPHP", u"12.5e3 1_000 0b1 0o7", "{tfloat}12.5e3{tnone} {tinteger}1_000{tnone} {tinteger}0b1{tnone} {tinteger}0o7", "shtmlPHP"},
    {"shtmltag", u"'abc", "{tstring}'{tstring}abc", "shtmltag"},
    {"shtmlPHP", u"'abc", "{tstring}'{tstring}abc", "sstring3"},
    {"shtmlPHP", u"// note", "{tcomment}//{tcomment} note", "shtmlPHP"},
    {"shtmlPHP", u"//", "{tcomment}//", "shtmlPHP"},
    {"shtmlPHP", u"# x ?> y", "{tcomment}#{tcomment} x {tresword}?>{twhitespace} {tnone}y", "snormal"},
    {"shtmlPHP", u"// a? b", "{tcomment}//{tcomment} a{tcomment}?{tcomment} b", "shtmlPHP"},
    {"shtmlPHP", u"/* ?> */", "{tcomment}/*{tcomment} ?> {tcomment}*/", "shtmlPHP"},
    {"sstring3", u"it\\'s", "{tstring}it{tstring}\\'{tstring}s", "sstring3"},
    // An escaped backslash is one character: the quote after it closes the string.
    {"sstring3", u"a\\\\'", "{tstring}a{tstring}\\\\{tstring}'", "shtmlPHP"},
    {"sstring4", u"x\\\\\\\"\"", "{tstring}x{tstring}\\\\{tstring}\\\"{tstring}\"", "shtmlPHP"},
    {"sstring6", u"\\\\\"", "{tstring}\\\\{tstring}\"", "sHTMLjs"},
    {"sstring7", u"\\\\'", "{tstring}\\\\{tstring}'", "sHTMLjs"},
    {"sstring4", u"\"\" ok\"", "{tstring}\"\"{tstring} ok{tstring}\"", "shtmlPHP"},
    {"scomment1", u"a - b -->", "{tcomment}a {tcomment}-{tcomment} b {tcomment}-->", "snormal"},
    {"sstring2", u"a\\b\" x", "{tstring}a\\b{tstring}\"{tnone} {tresword1}x", "shtmltag"},
    // Characters above U+00FF are compared whole: U+0127 is no quote, U+4E00 no character 0.
    {"shtmlPHP", u"# a\u00ffb", "{tcomment}#{tcomment} a\u00ffb", "shtmlPHP"},
    {"shtmlPHP", u"// a\u0100b\u4E00c", "{tcomment}//{tcomment} a\u0100b\u4E00c", "shtmlPHP"},
    {"shtmlPHP", u"'\u0127' x", "{tstring}'{tstring}\u0127{tstring}'{tnone} {tident}x", "shtmlPHP"},
    {"sstring4", u"\u0122\u0127", "{tstring}\u0122\u0127", "sstring4"},
    {"shtmlPHP", u"#\u0100", "{tcomment}#{tcomment}\u0100", "shtmlPHP"},
    {"shtmlPHP", u"/* a * b", "{tcomment}/*{tcomment} a {tcomment}* {tcomment}b", "scomment4"},
    {"scomment4", u"**/ x", "{tcomment}**/{tnone} {tident}x", "shtmlPHP"},
    {"shtmlPHP", u"$a ?>text", "{tident}$a{tnone} {tresword}?>{tnone}text", "snormal"},
    {"shtmltag", u"a href=\"x.html\" width=10 c=1.5>",
     "{tresword1}a{tnone} {tresword1}href{tnone}={tstring}\"{tstring}x.html{tstring}\"{tnone} {tresword1}width{tnone}="
     "{tinteger}10{tnone} {tresword1}c{tnone}={tfloat}1.5{tresword1}>",
     "snormal"},
    {"shtmltag", u"bgcolor=#FF00aa", "{tresword1}bgcolor{tnone}={tinteger}#FF00aa", "shtmltag"},
    {"snormal", u"<script language=\"javascript\">", "{tresword}<script language=\"javascript\">", "sHTMLjs"},
    {"snormal", u"<SCRIPT type=text/javascript>", "{tresword}<SCRIPT type=text/javascript>", "sHTMLjs"},
    {"snormal", u"<script language=\"php\">", "{tresword}<script language=\"php\">", "shtmlPHP"},
    {"snormal", u"<!-- c -->", "{tcomment}<!--{tcomment} c {tcomment}-->", "snormal"},
    {"sHTMLjs", u"var s = \"a\\\"b\"; // c",
     "{tresword}var{tnone} {tident}s{tnone} {tnone}={tnone} {tstring}\"{tstring}a{tstring}\\\"{tstring}b{tstring}\"{tnone};{tnone} "
     "{tcomment}//{tcomment} c",
     "sHTMLjs"},
    {"sHTMLjs", u"'open", "{tstring}'{tstring}open", "sHTMLjs"},
    {"sHTMLjs", u"x = 0X1F; </script>", "{tident}x{tnone} {tnone}={tnone} {tinteger}0X1F{tnone};{tnone} {tresword}</script>",
     "snormal"},
    {"sHTMLjs", u"typeof this", "{tresword}typeof{tnone} {tresword}this", "sHTMLjs"},
    {"sHTMLjs", u"/* a", "{tcomment}/*{tcomment} a", "scomment6"},
    {"shtmlPHP", u"`ls`", "{tstring}`{tstring}ls{tstring}`", "shtmlPHP"},
    {"sstring1", u"it''s' x", "{tstring}it{tstring}''{tstring}s{tstring}'{tnone} {tresword1}x", "shtmltag"},
    {"sstring5", u"a\\`b` c", "{tstring}a{tstring}\\`{tstring}b{tstring}`{tnone} {tident}c", "shtmlPHP"},
    {"sstring6", u"ab", "{tstring}ab", "sHTMLjs"},
    {"sstring7", u"a\\'b", "{tstring}a{tstring}\\'{tstring}b", "sHTMLjs"},
    {"scomment2", u" rest", "{tcomment} rest", "shtmlPHP"},
    {"sHTMLjs", u"x //", "{tident}x{tnone} {tcomment}//", "sHTMLjs"},
    {"scomment6", u"a */ b", "{tcomment}a {tcomment}*/{tnone} {tident}b", "sHTMLjs"},
    {"shtmlPHP", u"__FILE__ __line__", "{tresword}__FILE__{tnone} {tresword}__line__", "shtmlPHP"},
    {"shtmlPHP", u"f(array: [1], list :null, $a ? B : C)",
     "{tident}f{tnone}({tident}array{tnone}:{tnone} {tnone}[{tinteger}1{tnone}]{tnone},{tnone} {tident}list{tnone} "
     "{tnone}:{tident}null{tnone},{tnone} {tident}$a{tnone} {tnone}?{tnone} {tident}B{tnone} {tnone}:{tnone} {tident}C{tnone})",
     "shtmlPHP"},
    {"shtmlPHP", u"f(array(1), list::X, new Foo)",
     "{tident}f{tnone}({tresword}array{tnone}({tinteger}1{tnone}){tnone},{tnone} {tresword}list{tnone}::{tident}X{tnone},{tnone} "
     "{tresword}new{tnone} {tident}Foo{tnone})",
     "shtmlPHP"},
    {"shtmlPHP", u"const A = [1, 2], NEW = 2, IF=3, E == 4, F => 5,",
     "{tresword}const{tnone} {tident}A{tnone} {tnone}={tnone} {tnone}[{tinteger}1{tnone},{tnone} {tinteger}2{tnone}]{tnone},{tnone} "
     "{tident}NEW{tnone} {tnone}={tnone} {tinteger}2{tnone},{tnone} {tident}IF{tnone}={tinteger}3{tnone},{tnone} {tident}E{tnone} "
     "{tnone}={tnone}={tnone} {tinteger}4{tnone},{tnone} {tident}F{tnone} {tnone}={tnone}>{tnone} {tinteger}5{tnone},",
     "sargument"},
    {"shtmlPHP", u"case Match = 2; case List; case __LINE__: case print:",
     "{tresword}case{tnone} {tident}Match{tnone} {tnone}={tnone} {tinteger}2{tnone};{tnone} {tresword}case{tnone} {tident}List{tnone};{tnone} "
     "{tresword}case{tnone} {tresword}__LINE__{tnone}:{tnone} {tresword}case{tnone} {tresword}print{tnone}:",
     "shtmlPHP"},
};

// Used as the failure message, so a failing row shows its start state and its line.
std::string Picture(const LineCase& c) { return std::string(c.state) + " | " + WideToUtf8(c.line); }

} // namespace

TEST(EasyParserTokenize, PhpSchemeLines) {
  auto parser = MakePhpParser();
  // Each row starts afresh from its named state, so rows do not depend on one another.
  for (const LineCase& c : kLines) {
    const auto result = TokenizeToRuns(*parser, c.state, c.line);
    EXPECT_EQ(result.Runs, c.runs) << Picture(c);
    EXPECT_EQ(result.EndState, c.endState) << Picture(c);
  }
}

// Documents whose states carry over from line to line: the state after each line, empty lines included.
TEST(EasyParserTokenize, StatesCarryOverLines) {
  // endStates holds one base state per line, in line order.
  struct DocCase {
    const char* name;
    std::vector<std::u16string> lines;
    std::vector<const char*> endStates;
  };
  // In the here-document case "EOTX" does not end EOT, but the indented "  EOT;" does, and a new
  // here-document opens on the same line. Under label B, "EOT" stays inside and " B" ends it; a
  // quoted 'C' label works the same way.
  const DocCase cases[] = {
      {"php block in html",
       {u"<html>", u"<?php", u"$a = 'x", u"", u"y';", u"?>", u"</html>"},
       {"snormal", "shtmlPHP", "sstring3", "sstring3", "shtmlPHP", "snormal", "snormal"}},
      {"block comment with an empty line",
       {u"<? /*", u"", u" * b", u"*/ $c", u"%>"},
       {"scomment4", "scomment4", "scomment4", "shtmlPHP", "snormal"}},
      {"tag over lines",
       {u"<a href='x", u"title=\"y", u"z>t"},
       {"shtmltag", "shtmltag", "snormal"}},
      {"html comment over lines",
       {u"<!-- a", u"- b -", u"--> c"},
       {"scomment1", "scomment1", "snormal"}},
      {"javascript and back",
       {u"<script language=javascript>", u"var s = 'a", u"/* x", u"*/ y // z", u"</script><b>"},
       {"sHTMLjs", "sHTMLjs", "scomment6", "sHTMLjs", "snormal"}},
      {"php inside quoted attributes goes back to them",
       {u"<a title=\"<?php echo $x ?>", u"x=1 href='<?= $y", u"?>'>t", u"<!-- <? /*", u"*/ ?> -->"},
       {"shtmltag", "shtmlPHP", "snormal", "scomment4", "snormal"}},
      {"here-documents end at their own marker, indented or not",
       {u"<?php $a = <<<EOT", u"EOTX", u"", u"  EOT; $b = <<<\"B\"", u"EOT", u" B", u"$c = <<<'C'", u"C"},
       {"sheredoc", "sheredoc", "sheredoc", "sheredoc", "sheredoc", "shtmlPHP", "sheredoc", "shtmlPHP"}},
      {"php in javascript strings and comments",
       {u"<script type=\"text/javascript\">", u"var s = '<?= $s ?>', t = \"a<?php", u"?>\"; // <?= 1 ?> c", u"/* <?= 2 ?> */ x"},
       {"sHTMLjs", "shtmlPHP", "sHTMLjs", "sHTMLjs"}},
      {"php strings over lines",
       {u"<?php \"a", u"b\\\"", u"c\" . `d", u"e`;"},
       {"sstring4", "sstring4", "sstring5", "shtmlPHP"}},
  };
  // One parser serves every case; each case starts from state 0, which is snormal, and only base
  // states are compared.
  auto parser = MakePhpParser();
  for (const DocCase& c : cases) {
    int state = 0;
    std::vector<std::string> states;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      std::vector<std::uint16_t> styles(c.lines[i].size());
      state = TokenizeLine(*parser, static_cast<int>(i), state, c.lines[i], styles);
      states.push_back(WideToUtf8(parser->StateName(easystate::Base(state))));
    }
    EXPECT_EQ(states, std::vector<std::string>(c.endStates.begin(), c.endStates.end())) << c.name;
  }
}

TEST(EasyParserTokenize, InvalidStateGivesTheRestOfTheLineNoStyle) {
  auto parser = MakePhpParser();
  // Tests -1, the first index past the last state, and a large number.
  for (int invalid : {-1, parser->StateCount(), 1000}) {
    int state = invalid;
    int pos = 3;
    // Tokenize returns -1, moves pos from 3 to 6, which is one past the 5 characters, and leaves
    // the state as it was.
    EXPECT_EQ(parser->Tokenize(state, u"<?php", pos), -1);
    EXPECT_EQ(pos, 6);
    EXPECT_EQ(state, invalid);
    std::vector<std::uint16_t> styles(4, 7);
    // TokenizeLine overwrites every entry, including the 7s set before, with 0xFFFF and returns
    // the invalid state unchanged.
    EXPECT_EQ(TokenizeLine(*parser, 0, invalid, u"abcd", styles), invalid);
    EXPECT_EQ(styles, std::vector<std::uint16_t>(4, 0xFFFF));
  }
}

TEST(EasyParserTokenize, LineWritesOneStylePerCharacter) {
  auto parser = MakePhpParser();
  // Thirteen UTF-16 units: "<?echo" gets 6 (tresword), the blank 0 (tnone), the quoted "'aé'" 1
  // (tstring) for each of its four units, and "?>" 6 again. The line ends back in state 0.
  const std::u16string line = u"<?echo 'a\u00e9'?>";
  std::vector<std::uint16_t> styles(line.size(), 0xEEEE);
  EXPECT_EQ(TokenizeLine(*parser, 41, 0, line, styles), 0);
  // ParseLine reports the line index passed to the last TokenizeLine call.
  EXPECT_EQ(parser->ParseLine(), 41);
  const std::vector<std::uint16_t> expected = {6, 6, 6, 6, 6, 6, 0, 1, 1, 1, 1, 6, 6};
  EXPECT_EQ(styles, expected);
  TEasyStringItem item;
  item.Styles.Resize(static_cast<int>(line.size()));
  // The same call writes through the line record's style view, and the result must match the plain
  // vector.
  item.EndState = TokenizeLine(*parser, 41, 0, line, item.Styles.View());
  EXPECT_EQ(std::vector<std::uint16_t>(item.Styles.View().begin(), item.Styles.View().end()), expected)
      << "the line record's buffer takes the styles in place";
  std::vector<std::uint16_t> none;
  // With no characters nothing is tokenized, so the start state 11 comes back.
  EXPECT_EQ(TokenizeLine(*parser, 0, 11, u"", none), 11) << "an empty line keeps its start state";
}

TEST(EasyParserTokenize, CharacterZeroInsideALineIsAnOrdinaryCharacter) {
  auto parser = MakePhpParser();
  // The explicit length keeps the NUL inside the string; without it the literal would stop at
  // "'a".
  const std::u16string line(u"'a\0b'", 5);
  std::vector<std::uint16_t> styles(line.size(), 0xEEEE);
  const int state = TokenizeLine(*parser, 0, parser->IndexOfState(u"shtmlPHP"), line, styles);
  EXPECT_EQ(parser->StateName(state), u"shtmlPHP");
  // All five units are string style, so the NUL neither ends the string nor the line.
  EXPECT_EQ(styles, (std::vector<std::uint16_t>{1, 1, 1, 1, 1}));
}

TEST(EasyParserTokenize, ParserListAndClients) {
  // Counts relative to the list's size before, since other parsers may already be in it.
  const std::size_t before = ParserList().size();
  struct Listener : TEasyRemovalObserver {
    const void* Removed = nullptr;
    int Calls = 0;
    // Records which object told of its removal; Calls is counted only by the client callbacks.
    void Notification(const void* removed) override { Removed = removed; }
  } listener;
  const void* address = nullptr;
  {
    TEasyParser parser;
    address = &parser;
    EXPECT_EQ(ParserList().size(), before + 1);
    EXPECT_EQ(ParserList().back(), &parser);
    // Both registrations use the same key, so the second callback replaces the first; the 100
    // after SetRulesText shows only it ran.
    parser.RegisterClient(&listener, [&](TCustomEasyParser* sender) { listener.Calls += sender == &parser; });
    parser.RegisterClient(&listener, [&](TCustomEasyParser*) { listener.Calls += 100; });
    EXPECT_EQ(parser.ClientCount(), 1) << "registering again replaces";
    parser.SetRulesText(u"State=s\r\nToken=t\n");
    EXPECT_EQ(listener.Calls, 100);
    // After unregistering, NotifyClients reaches nobody and Calls stays at 100.
    parser.UnregisterClient(&listener);
    parser.NotifyClients();
    EXPECT_EQ(listener.Calls, 100);
    // Registered again so that, when the parser is destroyed at the end of the block, it has a
    // client to notify with its own address.
    parser.RegisterClient(&listener, [](TCustomEasyParser*) {});
  }
  EXPECT_EQ(ParserList().size(), before);
  EXPECT_EQ(listener.Removed, address);
}
