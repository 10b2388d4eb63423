/*
 * Tests ScanPhpSource in two ways: a table of short sources with expected outlines, and fixture
 * files compared with what PHP's own tokenizer reports when the php command-line program is run
 * through QProcess. Show turns a result list into "name@line:column<owner" text. PhpOutline and
 * ExplorerOutline both reduce a file to sorted "kind name line" strings. Difference then gives the
 * lines found on only one side, checked in both directions. The fixture test needs php on the
 * PATH.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/explorers/CodeExplorerScan.h"

namespace {

std::string Show(const TScanResults& results, const std::vector<TScanEntry>& list) {
  std::string out;
  for (const TScanEntry& e : list) {
    out += (out.empty() ? "" : " ") + results.NameOf(e) + "@" + std::to_string(e.Pos.Line) + ":" +
           std::to_string(e.Pos.Column);
    if (!results.OwnerOf(e).empty())
      out += "<" + results.OwnerOf(e);
  }
  return out;
}

struct TOutlineCase {
  const char* Picture;
  std::string Text;
  const char* Includes;
  const char* Functions;
  const char* Variables;
  const char* Classes;
};

// Lines and columns are 1-based. An include sits where its expression starts: in "<?php include $d
// . 'x.php';" that is column 15, the "$". A variable sits after its "$", so d is at column 16 and
// is listed without the "$". Equal names keep scan order, and the sort compares bytes, so "B"
// comes before "a".
const TOutlineCase OutlineCases[] = {
    {"HTML around PHP gives nothing", "<p>$x function f() {} class C {}</p>", "", "", "", ""},
    {"<% %> is PHP", "<% function f() {} %> function g() {}", "", "f@1:13", "", ""},
    {"include(\"name\")", "<?php include(\"lib/a.php\");", "lib/a.php@1:15", "", "", ""},
    {"include of a joined name", "<?php include $d . 'x.php';", "$d.'x.php'@1:15", "", "d@1:16", ""},
    {"include before ?>", "<?php require_once 'a.php' ?>", "a.php@1:20", "", "", ""},
    {"members stay in their class",
     "<?php class A extends B { function f() {} var $v; }", "", "f@1:36<A", "v@1:48<A", "A@1:13"},
    {"a class without a body is no class", "<?php class A", "", "", "", ""},
    {"equal names keep scan order, bytes order", "<?php $b;\n$a; $B;\n$b;", "", "", "B@2:6 a@2:2 b@1:8 b@3:2", ""},
    {"nested braces in a method do not end the class",
     "<?php class A { function f() { if (1) { } } function g() {} }\nfunction h() {}", "", "f@1:26<A g@1:54<A h@2:10",
     "", "A@1:13"},
    {"nested classes name their enclosing class", "<?php class A { class B { } }", "", "", "", "A@1:13 B@1:23<A"},
    {"a class after $, -> or :: is a name",
     "<?php if ($class ?: $x->class) { $y = Foo::class; }", "", "", "class@1:12 x@1:22 y@1:35", ""},
    {"interface, trait and enum are listed as classes",
     "<?php interface I { function a(); }\ntrait T { }\nenum E: string { }\n$trait = 1;", "", "a@1:30<I", "trait@4:2",
     "E@3:6 I@1:17 T@2:7"},
    {"a function by reference, not an imported one", "<?php use function x\\y; function &z() {}", "", "z@1:35", "",
     ""},
    {"a comment between a class's name and its brace", "<?php class A // note\n{ }", "", "", "", "A@1:13"},
    {"comments over lines before a class's brace and after use",
     "<?php class A /* one\n two\n three */ { }\nuse /* note */ function x\\y; function z() {}", "", "z@4:39", "",
     "A@1:13"},
    {"names after function stay names", "<?php class A { function include() {} }", "", "include@1:26<A", "",
     "A@1:13"},
};

TEST(CodeExplorerScan, OutlineOfEachCase) {
  for (const TOutlineCase& c : OutlineCases) {
    const TScanResults results = ScanPhpSource(c.Text);
    EXPECT_EQ(Show(results, results.Includes), c.Includes) << c.Picture;
    EXPECT_EQ(Show(results, results.Functions), c.Functions) << c.Picture;
    EXPECT_EQ(Show(results, results.Variables), c.Variables) << c.Picture;
    EXPECT_EQ(Show(results, results.Classes), c.Classes) << c.Picture;
  }
}

// AZAROD_FIXTURES_DIR must be defined when the tests are built.
std::string FixturePath(const std::string& name) {
  return std::string(AZAROD_FIXTURES_DIR) + "/codeexplorer/" + name;
}

std::string ReadFile(const std::string& path) {
  // Read in binary mode, so the line ends reach the scanner exactly as they are stored in the
  // file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// What PHP itself declares and uses: "F name line" for each named function or method, "C name line" for
// each class, interface, trait and enum, "V name line" for each variable outside strings.
std::vector<std::string> PhpOutline(const std::string& path) {
  // Whitespace and comment tokens are dropped, so that the previous token is the one that decides
  // a case. Quotes and here-documents switch the in-string state, which hides variables inside
  // strings. A function after "use" is an import, not a declaration. A "&" before a name is
  // skipped. A class, interface, trait or enum keyword after "::", "->" or "?->" is only a name.
  const char* code = R"(
$all = token_get_all(file_get_contents($argv[1]));
$t = array_values(array_filter($all, fn($x) => !is_array($x) || !in_array($x[0], [T_WHITESPACE, T_COMMENT, T_DOC_COMMENT])));
$text = fn($x) => is_array($x) ? $x[1] : $x;
$inString = false;
foreach ($t as $i => $x) {
  if ($x === '"' || $x === '`') { $inString = !$inString; continue; }
  if (!is_array($x)) continue;
  if ($x[0] === T_START_HEREDOC) $inString = true;
  if ($x[0] === T_END_HEREDOC) $inString = false;
  $prev = $i > 0 ? $t[$i - 1] : null;
  if ($x[0] === T_VARIABLE && !$inString) echo 'V ', substr($x[1], 1), ' ', $x[2], "\n";
  if ($x[0] === T_FUNCTION && !(is_array($prev) && $prev[0] === T_USE)) {
    $n = $t[$i + 1] ?? null;
    if ($n !== null && $text($n) === '&') $n = $t[$i + 2] ?? null;
    if (is_array($n) && preg_match('/^[A-Za-z_\x80-\xff][A-Za-z0-9_\x80-\xff]*$/', $n[1])) echo 'F ', $n[1], ' ', $n[2], "\n";
  }
  if (in_array($x[0], [T_CLASS, T_INTERFACE, T_TRAIT, T_ENUM])
      && !(is_array($prev) && in_array($prev[0], [T_DOUBLE_COLON, T_OBJECT_OPERATOR, T_NULLSAFE_OBJECT_OPERATOR]))) {
    $n = $t[$i + 1] ?? null;
    if (is_array($n) && $n[0] === T_STRING) echo 'C ', $n[1], ' ', $n[2], "\n";
  }
})";
  QProcess php;
  // "--" ends php's own options, so the fixture path reaches the script as $argv[1].
  php.start("php", QStringList{"-r", code, "--", QString::fromStdString(path)});
  // Waits at most 30 seconds. A run that fails or exits with a nonzero code fails the test with
  // php's error output.
  EXPECT_TRUE(php.waitForFinished(30000)) << "php did not run";
  EXPECT_EQ(php.exitCode(), 0) << php.readAllStandardError().toStdString();
  std::vector<std::string> lines;
  std::istringstream in(php.readAllStandardOutput().toStdString());
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  // Both outlines are sorted because std::set_difference needs sorted input.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Leaves out includes, which PhpOutline does not report, and columns, so that only kind, name and
// line are compared.
std::vector<std::string> ExplorerOutline(const std::string& text) {
  const TScanResults results = ScanPhpSource(text);
  std::vector<std::string> lines;
  const auto add = [&](const char* kind, const std::vector<TScanEntry>& list) {
    for (const TScanEntry& e : list)
      lines.push_back(std::string(kind) + " " + results.NameOf(e) + " " + std::to_string(e.Pos.Line));
  };
  add("F", results.Functions);
  add("C", results.Classes);
  add("V", results.Variables);
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::string Difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::string> only;
  // Works on sorted lists of repeated lines as multisets: a line listed twice on one side and once
  // on the other leaves one copy behind.
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
  std::string out;
  for (const std::string& line : only)
    out += "\n  " + line;
  return out;
}

class CodeExplorerPhpFixtures : public testing::TestWithParam<const char*> {};

// The functions, classes and variables the explorer lists are exactly those PHP's tokenizer finds, on the
// same lines: classes, closures, strings with escapes, here- and now-documents, PHP inside HTML attributes.
TEST_P(CodeExplorerPhpFixtures, ListsWhatPhpDeclares) {
  const std::string path = FixturePath(GetParam());
  const std::string text = ReadFile(path);
  ASSERT_FALSE(text.empty());
  const std::vector<std::string> php = PhpOutline(path);
  // The check that more than five lines came back makes sure php really produced an outline, so
  // that an empty output cannot pass as a match.
  ASSERT_GT(php.size(), 5u);
  const std::vector<std::string> explorer = ExplorerOutline(text);
  EXPECT_EQ(Difference(php, explorer), "") << "missing from the explorer";
  EXPECT_EQ(Difference(explorer, php), "") << "listed by the explorer only";

  // Line ends as the document writes them make no difference.
  std::string crlf;
  for (const char c : text)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(ExplorerOutline(crlf), explorer);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CodeExplorerPhpFixtures, testing::Values("classes.php", "strings.php", "template.php"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Each test is named after its fixture's file name without the
                           // extension: "classes.php" becomes "classes".
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

} // namespace
