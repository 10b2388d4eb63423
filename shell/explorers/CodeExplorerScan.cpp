// The walk from tokens to the code explorer's outline.
#include "shell/explorers/CodeExplorerScan.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <new>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/core/ReservedPages.h"
#include "platform/core/StrUtils.h"

namespace {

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

bool IsCode(const TToken& token) { return token.Kind != tkString && token.Kind != tkComment; }
bool Is(const TToken& token, std::string_view text) { return IsCode(token) && token.Text == text; }
bool IsKeyword(const TToken& token, std::string_view word) {
  return token.Kind == tkKeyword && SameText(token.Text, word);
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
    text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
    text.remove_suffix(1);
  return text;
}

// The tokens the walk looks at: the current one and those it looked ahead to, read from the stream when
// first asked for and dropped once passed, so that a large file never holds its millions of tokens at once.
// A deque, so that a token stays where it is while later ones are read.
class TTokenWindow {
public:
  explicit TTokenWindow(TTokenStream& stream) : FStream(stream) {}

  // The token at index i, which must not have been passed; the end token for any index beyond the end.
  const TToken& operator[](std::size_t i) {
    while (FFirst + FTokens.size() <= i && !FEnded) {
      FTokens.push_back(FStream.Next());
      FEnded = FTokens.back().Kind == tkEof;
    }
    const std::size_t at = i - FFirst;
    return at < FTokens.size() ? FTokens[at] : FTokens.back();
  }
  // Whether a token follows the one at i.
  bool HasNext(std::size_t i) { return (*this)[i].Kind != tkEof; }
  // The tokens before i are passed.
  void Pass(std::size_t i) {
    for (; FFirst < i && FTokens.size() > 1; ++FFirst)
      FTokens.pop_front();
  }

private:
  TTokenStream& FStream;
  std::deque<TToken> FTokens;
  std::size_t FFirst = 0; // the index of FTokens.front()
  bool FEnded = false;
};

// A list that grows a block at a time, each block in pages of its own: a vector doubling near the end of a
// large text would hold its old and new copy at once, and the small blocks of a deque, once freed, stay with
// the worker's allocator. Each block goes back to the system as soon as it is copied out.
class TEntryBlocks {
public:
  void PushBack(const TScanEntry& entry) {
    if (FBlocks.empty() || FLastCount == BlockEntries) {
      FBlocks.emplace_back(BlockEntries * sizeof(TScanEntry));
      if (!FBlocks.back().Data())
        throw std::bad_alloc();
      FLastCount = 0;
    }
    new (FBlocks.back().Data() + FLastCount++ * sizeof(TScanEntry)) TScanEntry(entry);
  }
  std::size_t Size() const { return FBlocks.empty() ? 0 : (FBlocks.size() - 1) * BlockEntries + FLastCount; }
  // Appends the entries to list and empties this one.
  void MoveTo(std::vector<TScanEntry>& list) {
    list.reserve(list.size() + Size());
    for (std::size_t i = 0; i < FBlocks.size(); ++i) {
      const auto* first = reinterpret_cast<const TScanEntry*>(FBlocks[i].Data());
      list.insert(list.end(), first, first + (i + 1 == FBlocks.size() ? FLastCount : BlockEntries));
      FBlocks[i] = TReservedPages();
    }
    FBlocks.clear();
    FLastCount = 0;
  }

private:
  static constexpr std::size_t BlockEntries = (256 << 10) / sizeof(TScanEntry);
  std::vector<TReservedPages> FBlocks;
  std::size_t FLastCount = 0;
};

// Looks up a std::string key by a std::string_view without making a string.
struct TNameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

class TOutlineWalk {
public:
  TOutlineWalk(TTokenStream& stream, std::function<void(std::size_t)> passed)
      : FTokens(stream), FPassed(std::move(passed)) {}

  TScanResults Run() {
    std::size_t i = 0;
    for (; FTokens.HasNext(i); ++i) {
      FTokens.Pass(i);
      if (FPassed && FTokens[i].Position >= FNextPassed) {
        FPassed(FTokens[i].Position);
        FNextPassed = FTokens[i].Position + PassedStep;
      }
      Step(i);
      if (const TToken& p = FTokens[i]; p.Kind != tkComment) {
        FPreviousChar = p.Text.size() == 1 && IsCode(p) ? p.Text[0] : '\0';
        FPreviousIsUse = p.Kind == tkIdentifier && SameText(p.Text, "use");
      }
    }
    // The end token: the whole text is read.
    if (FPassed)
      FPassed(FTokens[i].Position);
    // One list of the exact size, made once the walk is done and the text given back.
    FVariables.MoveTo(FResults.Variables);
    FResults.Names.resize(FNames.size());
    while (!FNames.empty()) {
      auto name = FNames.extract(FNames.begin());
      FResults.Names[name.mapped()] = std::move(name.key());
    }
    return std::move(FResults);
  }

private:
  struct TOpenClass {
    int Id = -1;
    int Braces = 0;
  };

  // Told now and then how much of the text lies before the current token and is not read again.
  static constexpr std::size_t PassedStep = 256 << 10;
  TTokenWindow FTokens;
  std::function<void(std::size_t)> FPassed;
  std::size_t FNextPassed = PassedStep;
  // The last token before the current one that is no comment, as far as the walk asks about it: its
  // character when it is one character of code, and whether it is "use". No view into the passed text.
  char FPreviousChar = '\0';
  bool FPreviousIsUse = false;
  TScanResults FResults;
  // The variables, by far the longest list.
  TEntryBlocks FVariables;
  // Each distinct name with its number, until the results take them.
  std::unordered_map<std::string, std::uint32_t, TNameHash, std::equal_to<>> FNames;
  int FDepth = 0;
  char FClosing = '?';
  std::vector<TOpenClass> FStack;

  static TScanPos PosOf(const TToken& token) { return {token.Column, token.Line}; }
  int CurrentId() const { return FStack.empty() ? -1 : FStack.back().Id; }

  std::uint32_t NameNumber(std::string_view name) {
    if (const auto known = FNames.find(name); known != FNames.end())
      return known->second;
    const auto number = static_cast<std::uint32_t>(FNames.size());
    FNames.emplace(name, number);
    return number;
  }

  // p the token at i, n the one after it.
  void Step(std::size_t i) {
    const TToken& p = FTokens[i];
    const TToken& n = FTokens[i + 1];
    if (Is(p, "<") && (SameText(n.Text, "?php") || Is(n, "?") || Is(n, "%"))) {
      if (FDepth == 0)
        FClosing = n.Text[0];
      ++FDepth;
    } else if (FDepth > 0 && Is(p, std::string_view(&FClosing, 1)) && Is(n, ">")) {
      --FDepth;
    }
    if (FDepth == 0)
      return;
    if (IsKeyword(p, "include") || IsKeyword(p, "include_once") || IsKeyword(p, "require") ||
        IsKeyword(p, "require_once"))
      AddInclude(i + 1);
    if (IsKeyword(p, "function") && !ImportsFunction())
      AddFunction(i + 1);
    if (Is(p, "$") && p.Kind == tkSpecial && n.Kind == tkIdentifier)
      FVariables.PushBack({NameNumber(RemoveSpecialChars(n.Text)), PosOf(n), -1, CurrentId()});
    if (DeclaresClass(i))
      AddClass(n);
    if (!FStack.empty())
      CountBraces(n);
  }

  // The next token that is no comment, or the end token.
  std::size_t NextCode(std::size_t i) {
    while (FTokens[i].Kind == tkComment)
      ++i;
    return i;
  }

  // "use function name;" imports a function.
  bool ImportsFunction() const { return FPreviousIsUse; }

  // The text up to ";", "?", a comment, a keyword or the end, strings in apostrophes; "(name)" and a lone
  // string lose their brackets and quotes.
  void AddInclude(std::size_t first) {
    std::string text;
    int joined = 0;
    bool firstIsString = false, secondIsString = false;
    for (std::size_t j = first;; ++j) {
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
    const TToken& start = FTokens[first];
    int column = start.Column;
    if (shown == "(")
      shown = {};
    if (!shown.empty() && shown.front() == '(') {
      shown.remove_prefix(1);
      ++column;
    }
    if (!shown.empty() && shown.back() == ')')
      shown.remove_suffix(1);
    if ((joined == 1 && firstIsString) || (joined == 3 && secondIsString)) {
      shown = Trimmed(shown);
      if (!shown.empty() && shown.front() == '\'')
        shown.remove_prefix(1);
      if (!shown.empty() && shown.back() == '\'')
        shown.remove_suffix(1);
    }
    FResults.Includes.push_back({NameNumber(shown), {column, start.Line}});
  }

  // "function name" or "function &name".
  void AddFunction(std::size_t next) {
    const TToken* name = &FTokens[next];
    if (Is(*name, "&") && FTokens.HasNext(next))
      name = &FTokens[next + 1];
    if (name->Kind == tkIdentifier)
      FResults.Functions.push_back({NameNumber(name->Text), PosOf(*name), -1, CurrentId()});
  }

  // "class", "interface", "trait" or "enum", a name, then "{", extends, implements (or an enum's ":").
  bool DeclaresClass(std::size_t i) {
    const TToken& p = FTokens[i];
    const TToken& n = FTokens[i + 1];
    if (n.Kind != tkIdentifier || !FTokens.HasNext(i + 1))
      return false;
    const bool isEnum = p.Kind == tkIdentifier && SameText(p.Text, "enum");
    if (!IsKeyword(p, "class") && !isEnum &&
        !(p.Kind == tkIdentifier && (SameText(p.Text, "interface") || SameText(p.Text, "trait"))))
      return false;
    if (p.Kind == tkIdentifier && (FPreviousChar == '$' || FPreviousChar == '>' || FPreviousChar == ':'))
      return false;
    const TToken& after = FTokens[NextCode(i + 2)];
    return (Is(after, "{") && after.Kind == tkSpecial) || (isEnum && Is(after, ":")) ||
           (after.Kind == tkIdentifier && (SameText(after.Text, "extends") || SameText(after.Text, "implements")));
  }

  void AddClass(const TToken& name) {
    const int id = static_cast<int>(FResults.Classes.size());
    const std::uint32_t number = NameNumber(name.Text);
    FResults.Classes.push_back({number, PosOf(name), id, CurrentId()});
    FResults.ClassNames.push_back(number);
    FStack.push_back({id, 0});
  }

  void CountBraces(const TToken& n) {
    if (n.Kind != tkSpecial)
      return;
    if (n.Text == "{")
      ++FStack.back().Braces;
    else if (n.Text == "}" && --FStack.back().Braces == 0)
      FStack.pop_back();
  }
};

} // namespace

const std::string& TScanResults::OwnerOf(const TScanEntry& entry) const {
  static const std::string none;
  if (entry.OwnerId < 0 || static_cast<std::size_t>(entry.OwnerId) >= ClassNames.size())
    return none;
  return Names[ClassNames[static_cast<std::size_t>(entry.OwnerId)]];
}

TScanResults ScanTokens(TTokenStream& tokens, std::function<void(std::size_t)> passed) {
  return TOutlineWalk(tokens, std::move(passed)).Run();
}

// The names are ranked once; entries then sort in place by rank and place, with no copy of the lists.
void SortScanResults(TScanResults& results) {
  std::vector<std::uint32_t> byName(results.Names.size());
  std::iota(byName.begin(), byName.end(), 0u);
  std::sort(byName.begin(), byName.end(),
            [&](std::uint32_t a, std::uint32_t b) { return results.Names[a] < results.Names[b]; });
  std::vector<std::uint32_t> rank(byName.size());
  for (std::uint32_t i = 0; i < byName.size(); ++i)
    rank[byName[i]] = i;
  const auto before = [&rank](const TScanEntry& a, const TScanEntry& b) {
    if (a.Name != b.Name)
      return rank[a.Name] < rank[b.Name];
    return a.Pos.Line != b.Pos.Line ? a.Pos.Line < b.Pos.Line : a.Pos.Column < b.Pos.Column;
  };
  for (std::vector<TScanEntry>* list : {&results.Includes, &results.Functions, &results.Variables, &results.Classes})
    std::sort(list->begin(), list->end(), before);
}

namespace {

TScanResults SortedOutline(TTokenStream& tokens, std::function<void(std::size_t)> passed) {
  TScanResults results = ScanTokens(tokens, std::move(passed));
  SortScanResults(results);
  return results;
}

} // namespace

TScanResults ScanPhpSource(const TScanner& scanner, std::string_view text, std::function<void(std::size_t)> passed) {
  TTokenStream tokens(scanner, text);
  return SortedOutline(tokens, std::move(passed));
}

TScanResults ScanPhpSource(const TScanner& scanner, TTextSupply& text, std::function<void(std::size_t)> passed) {
  TTokenStream tokens(scanner, text);
  return SortedOutline(tokens, std::move(passed));
}

TScanResults ScanPhpSource(std::string_view text) {
  TScanner scanner;
  SetupPhpScanner(scanner);
  return ScanPhpSource(scanner, text);
}
