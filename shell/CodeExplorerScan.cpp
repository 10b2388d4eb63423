// The walk from tokens to the code explorer's outline.
#include "shell/CodeExplorerScan.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/core/StrUtils.h"

namespace {

// Compares ASCII letters without case, byte by byte; every other byte, UTF-8 included, must match
// exactly.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}

// Strings and comments never count as code, so a "<", "$" or ";" inside them is not taken for
// syntax.
bool IsCode(const TToken& token) { return token.Kind != tkString && token.Kind != tkComment; }
bool Is(const TToken& token, std::string_view text) { return IsCode(token) && token.Text == text; }
bool IsKeyword(const TToken& token, std::string_view word) {
  return token.Kind == tkKeyword && SameText(token.Text, word);
}

// Strips every byte up to and including the space from both ends, so tabs and line breaks go too.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
    text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
    text.remove_suffix(1);
  return text;
}

// Walks the tokens once, pairing each token with the next, while tracking how deep it is inside
// PHP blocks and which classes are open by counting braces. It keeps a reference to the token
// list, and FClosing views text inside it, so the list must outlive the walk.
class TOutlineWalk {
public:
  explicit TOutlineWalk(const std::vector<TToken>& tokens) : FTokens(tokens) {}

  // Call once: the results are moved out at the end. Outside a PHP block only openings and
  // closings are looked at.
  TScanResults Run() {
    for (std::size_t i = 0; i + 1 < FTokens.size(); ++i) {
      const TToken& p = FTokens[i];
      const TToken& n = FTokens[i + 1];
      // "<?php", "<?" and "<%" open a block; the outermost one fixes the closing character, "?" or
      // "%", so a block opened by "<?php" ends only at "?>". Openings inside a block just deepen
      // it.
      if (Is(p, "<") && (SameText(n.Text, "?php") || Is(n, "?") || Is(n, "%"))) {
        if (FDepth == 0)
          FClosing = n.Text.substr(0, 1);
        ++FDepth;
      } else if (FDepth > 0 && Is(p, FClosing) && Is(n, ">")) {
        --FDepth;
      }
      if (FDepth == 0)
        continue;
      if (IsKeyword(p, "include") || IsKeyword(p, "include_once") || IsKeyword(p, "require") ||
          IsKeyword(p, "require_once"))
        AddInclude(i + 1);
      if (IsKeyword(p, "function") && !ImportsFunction(i))
        AddFunction(i + 1);
      // Every occurrence of a special "$" followed by an identifier is listed, with the class open
      // at that point as owner, so "$a" used three times gives three entries.
      if (Is(p, "$") && p.Kind == tkSpecial && n.Kind == tkIdentifier)
        FResults.Variables.push_back({RemoveSpecialChars(n.Text), PosOf(n), FCurrent, -1, CurrentId()});
      if (DeclaresClass(i))
        AddClass(n);
      // Braces are counted on the next token and only while a class is open, so a class's own "{"
      // is counted when the walk reaches the token before it, after AddClass pushed the class with
      // no braces.
      if (!FStack.empty())
        CountBraces(n);
    }
    return std::move(FResults);
  }

private:
  // One open class: its number in Classes and the depth of braces opened since its declaration;
  // the class ends when that depth comes back to zero.
  struct TOpenClass {
    std::string Name;
    int Id = -1;
    int Braces = 0;
  };

  const std::vector<TToken>& FTokens;
  TScanResults FResults;
  int FDepth = 0;
  std::string_view FClosing;
  std::vector<TOpenClass> FStack;
  std::string FCurrent;

  static TScanPos PosOf(const TToken& token) { return {token.Column, token.Line}; }
  // Entries outside any class get -1.
  int CurrentId() const { return FStack.empty() ? -1 : FStack.back().Id; }

  // The next token that is no comment, or the last one (the end token).
  std::size_t NextCode(std::size_t i) const {
    // Stops at the last token even when it is a comment, so the caller always gets an index inside
    // the list.
    while (i + 1 < FTokens.size() && FTokens[i].Kind == tkComment)
      ++i;
    return i;
  }

  // Null when only comments, or nothing, come before i.
  const TToken* PreviousCode(std::size_t i) const {
    while (i > 0)
      if (FTokens[--i].Kind != tkComment)
        return &FTokens[i];
    return nullptr;
  }

  // "use function name;" imports a function.
  bool ImportsFunction(std::size_t i) const {
    // Comments between "use" and "function" are skipped, and "use" matches in any case.
    const TToken* before = PreviousCode(i);
    return before && before->Kind == tkIdentifier && SameText(before->Text, "use");
  }

  // The text up to ";", "?", a comment, a keyword or the end, strings in apostrophes; "(name)" and a lone
  // string lose their brackets and quotes.
  void AddInclude(std::size_t first) {
    // Tokens are joined as they come, each string wrapped in apostrophes; joined counts them, and
    // the kinds of the first two are kept to spot a bare or bracketed string.
    std::string text;
    int joined = 0;
    bool firstIsString = false, secondIsString = false;
    for (std::size_t j = first; j < FTokens.size(); ++j) {
      const TToken& t = FTokens[j];
      if (t.Kind == tkEof || t.Kind == tkComment || t.Kind == tkKeyword || Is(t, ";") || Is(t, "?"))
        break;
      if (t.Kind == tkString) {
        text += '\'';
        text += t.Text;
        text += '\'';
      } else {
        text += t.Text;
      }
      ++joined;
      if (joined == 1)
        firstIsString = t.Kind == tkString;
      if (joined == 2)
        secondIsString = t.Kind == tkString;
    }
    std::string_view shown = Trimmed(text);
    // Example: "require_once('lib.php');" joins "(", a string and ")" into "('lib.php')"; the "("
    // is cut and the column moves one right, the ")" is cut, and with three tokens and a string
    // second the apostrophes go too, giving "lib.php". A lone "(" before ";" gives an empty name.
    int column = FTokens[first].Column;
    if (shown == "(")
      shown = {};
    if (!shown.empty() && shown.front() == '(') {
      shown.remove_prefix(1);
      ++column;
    }
    if (!shown.empty() && shown.back() == ')')
      shown.remove_suffix(1);
    // Only those two shapes lose their quotes; "$dir . 'x.php'" keeps the apostrophes around its
    // string part.
    if ((joined == 1 && firstIsString) || (joined == 3 && secondIsString)) {
      shown = Trimmed(shown);
      if (!shown.empty() && shown.front() == '\'')
        shown.remove_prefix(1);
      if (!shown.empty() && shown.back() == '\'')
        shown.remove_suffix(1);
    }
    // Includes belong to no class, so the owner stays empty and both numbers stay -1.
    FResults.Includes.push_back({std::string(shown), {column, FTokens[first].Line}, {}});
  }

  // "function name" or "function &name".
  void AddFunction(std::size_t next) {
    // The name must follow the keyword directly or after "&"; a closure's "function (" has no
    // identifier there and is not listed.
    const TToken* name = &FTokens[next];
    if (Is(*name, "&") && next + 1 < FTokens.size())
      name = &FTokens[next + 1];
    if (name->Kind == tkIdentifier)
      FResults.Functions.push_back({std::string(name->Text), PosOf(*name), FCurrent, -1, CurrentId()});
  }

  // "class", "interface", "trait" or "enum", a name, then "{", extends, implements (or an enum's ":").
  bool DeclaresClass(std::size_t i) const {
    const TToken& p = FTokens[i];
    const TToken& n = FTokens[i + 1];
    if (n.Kind != tkIdentifier || i + 2 >= FTokens.size())
      return false;
    // "class" is matched as a keyword token, while "enum", "interface" and "trait" are matched as
    // identifier tokens; all of them in any case.
    const bool isEnum = p.Kind == tkIdentifier && SameText(p.Text, "enum");
    if (!IsKeyword(p, "class") && !isEnum &&
        !(p.Kind == tkIdentifier && (SameText(p.Text, "interface") || SameText(p.Text, "trait"))))
      return false;
    // Such a word right after "$", ">" or ":" is used as a name, not as a declaration, and is
    // rejected.
    if (p.Kind == tkIdentifier) {
      const TToken* before = PreviousCode(i);
      if (before && (Is(*before, "$") || Is(*before, ">") || Is(*before, ":")))
        return false;
    }
    // What follows the name, comments skipped, decides: "{", "extends", "implements", or ":" for
    // an enum with a backing type such as "enum Suit: string".
    const TToken& after = FTokens[NextCode(i + 2)];
    return (Is(after, "{") && after.Kind == tkSpecial) || (isEnum && Is(after, ":")) ||
           (after.Kind == tkIdentifier && (SameText(after.Text, "extends") || SameText(after.Text, "implements")));
  }

  void AddClass(const TToken& name) {
    // The number is the class's index before sorting; SortScanResults reorders the list but keeps
    // the numbers, so they work as keys, not as indices.
    const int id = static_cast<int>(FResults.Classes.size());
    FResults.Classes.push_back(
        {std::string(name.Text), PosOf(name), FStack.empty() ? std::string() : FStack.back().Name, id, CurrentId()});
    FStack.push_back({std::string(name.Text), id, 0});
    FCurrent = FStack.back().Name;
  }

  void CountBraces(const TToken& n) {
    if (n.Kind != tkSpecial)
      return;
    if (n.Text == "{") {
      ++FStack.back().Braces;
    } else if (n.Text == "}" && --FStack.back().Braces == 0) {
      FStack.pop_back();
      FCurrent = FStack.empty() ? std::string() : FStack.back().Name;
    }
  }
};

} // namespace

TScanResults ScanTokens(const std::vector<TToken>& tokens) { return TOutlineWalk(tokens).Run(); }

void SortScanResults(TScanResults& results) {
  // std::string order compares bytes, so "Zed" sorts before "abc"; stable_sort keeps equal names
  // in scan order, so a variable's first entry stays its first occurrence.
  const auto byName = [](const TScanEntry& a, const TScanEntry& b) { return a.Name < b.Name; };
  for (std::vector<TScanEntry>* list : {&results.Includes, &results.Functions, &results.Variables, &results.Classes})
    std::stable_sort(list->begin(), list->end(), byName);
}

// The outline is taken from the tokens before they are cleared, and sorted only afterwards.
TScanResults ScanPhpSource(TScanner& scanner, std::string text) {
  scanner.Scan(std::move(text));
  TScanResults results = ScanTokens(scanner.Tokens());
  scanner.ClearTokens();
  SortScanResults(results);
  return results;
}

// Sets up a scanner on each call; the other overload lets a caller reuse one.
TScanResults ScanPhpSource(std::string text) {
  TScanner scanner;
  SetupPhpScanner(scanner);
  return ScanPhpSource(scanner, std::move(text));
}
