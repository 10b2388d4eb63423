// Search options and the line search.
#include "text/search/EasySearchSettings.h"

#include <array>
#include <algorithm>
#include <memory>

#include "text/search/EasyLineScan.h"
#include "text/search/EasyRegExpr.h"
#include "text/base/EasyUtils.h"

namespace {

// TrimRightW without the copy.
std::u16string_view TrimRightView(std::u16string_view s) {
  while (!s.empty() && s.back() <= u' ' && s.back() != 1)
    s.remove_suffix(1);
  return s;
}

// The line as the search reads it: as stored, without the blanks that end it, unless the list cut it there.
std::u16string_view SearchedLine(const TEasyWideStrings& lines, int index, WideString& scratch) {
  const std::u16string_view line = lines.GetRawView(index, scratch);
  return lines.CutsLine(index) ? line : TrimRightView(line);
}

// The hit is a whole word when it does not continue a word on either side: the character before it (or its
// own first character) is a delimiter or the line start, and likewise after it. A search that ignores case
// judges the characters in upper case.
bool IsWholeWord(std::u16string_view line, int at, int length, const TEasyCharSet& delimiters, bool foldCase) {
  const auto& upCase = WideUpCaseTable();
  const auto delimiter = [&](std::size_t i) {
    return IsDelimiterChar(foldCase ? upCase[line[i]] : line[i], delimiters);
  };
  const std::size_t first = static_cast<std::size_t>(at - 1);
  const std::size_t end = first + static_cast<std::size_t>(length);
  const bool startsWord = first == 0 || delimiter(first - 1) || (length > 0 && delimiter(first));
  const bool endsWord = end >= line.size() || delimiter(end) || (length > 0 && delimiter(end - 1));
  return startsWord && endsWord;
}

// One line: the occurrence at or after (forward) or at or before (backward) from.
class TLineFinder {
public:
  TLineFinder(std::u16string_view pattern, bool foldCase, bool forward, bool wholeWords,
              const TEasyCharSet& delimiters, const TEasyLineMatcher& matcher)
      : Scanner(pattern, foldCase), PatternLength(static_cast<int>(pattern.size())), FoldCase(foldCase),
        Forward(forward), WholeWords(wholeWords), Delimiters(delimiters), Matcher(matcher) {}

  bool Find(std::u16string_view line, int from, int& at, int& length) const {
    const int lineLength = static_cast<int>(line.size());
    while (from >= 1 && from <= lineLength + 1) {
      if (Matcher) {
        at = from;
        if (!Matcher(line, at, length, Forward))
          return false;
        if (at < 1) // an empty line's match counts from its first position
          at = 1;
      } else {
        at = Scanner.Find(line, from, Forward);
        length = PatternLength;
        if (at == 0)
          return false;
      }
      if (!WholeWords || IsWholeWord(line, at, length, Delimiters, FoldCase))
        return true;
      from = Forward ? at + 1 : at - 1;
      if (Forward && from > lineLength)
        return false;
    }
    return false;
  }

private:
  TEasyLineScanner Scanner;
  int PatternLength;
  bool FoldCase;
  bool Forward;
  bool WholeWords;
  const TEasyCharSet& Delimiters;
  const TEasyLineMatcher& Matcher;
};

} // namespace

char16_t WideUpCaseChar(char16_t c) { return WideUpCaseTable()[c]; }

void WideUpperCaseInPlace(WideString& text) {
  const auto& table = WideUpCaseTable();
  for (char16_t& c : text)
    c = table[c];
}

bool FindTextInLines(std::u16string_view text, const TEasyWideStrings& lines, int options,
                     const TEasyCharSet& delimiters, TPoint& pos, int& foundLen, const TEasyLineMatcher& matcher) {
  foundLen = static_cast<int>(text.size());
  const int count = lines.GetCount();
  if (text.empty() || count == 0)
    return false;
  const bool forward = (options & soForward) != 0;
  const bool foldCase = !matcher && (options & soCaseSensitive) == 0;
  const TLineFinder finder(text, foldCase, forward, (options & soWholeWords) != 0, delimiters, matcher);

  int y = pos.Y;
  int x = pos.X;
  // Lines are read where they are stored and folded while compared.
  std::u16string_view line;
  // Kept from one search to the next: a search runs again from every hit, and a new string each time would
  // cost a heap block a hit.
  thread_local WideString scratch;
  int at = 0;
  int length = 0;
  if (forward) {
    if (y < 0) {
      y = 0;
      x = 1;
    }
    // A text fits only where the line is long enough from x on; most lines are passed here.
    const int shortest = matcher ? 1 : static_cast<int>(text.size());
    for (x = x < 1 ? 1 : x; y < count; ++y, x = 1) {
      if (const int next = matcher ? y : lines.NextLineMayHold(y, false, text, foldCase); next != y) {
        if (next >= count)
          break;
        y = next;
        x = 1;
      }
      line = SearchedLine(lines, y, scratch);
      const int lineLength = static_cast<int>(line.size());
      // A matcher sees an empty line once, when the search enters it at its start.
      if (x + shortest - 1 > lineLength && !(matcher && lineLength == 0 && x == 1))
        continue;
      if (finder.Find(line, x, at, length)) {
        pos = {at, y};
        foundLen = length;
        return true;
      }
    }
  } else {
    // From below the last line, the last line is entered like any other.
    bool startLine = y < count;
    if (!startLine)
      y = count - 1;
    for (; y >= 0; --y, startLine = false) {
      if (const int next = matcher ? y : lines.NextLineMayHold(y, true, text, foldCase); next != y) {
        if (next < 0)
          break;
        y = next;
        startLine = false;
      }
      line = SearchedLine(lines, y, scratch);
      const int lineLength = static_cast<int>(line.size());
      // The start line is searched up to where the search began; each line above it is
      // searched from its end, and a matcher sees an empty one once.
      if (startLine) {
        x = std::min(x, lineLength);
        if (x < 1)
          continue;
      } else {
        x = lineLength;
        if (x < 1) {
          if (!matcher)
            continue;
          x = 1;
        }
      }
      if (finder.Find(line, x, at, length)) {
        pos = {at, y};
        foundLen = length;
        return true;
      }
    }
  }
  pos.X = 0;
  return false;
}

void TEasySearchSettings::SetDefaults() {
  CaseSensitive = false;
  WholeWordsOnly = false;
  RegularExpr = false;
  Direction = srForward;
  Scope = scGlobal;
  Origin = sgEntireScope;
  PromptOnReplace = true;
  TextToFind.clear();
  ReplaceWith.clear();
  FirstSearch = false;
  InReplace = false;
  ReplaceAll = false;
  ShowNotFound = true;
  GotoLineNumber = 0;
  Target = stDirectories;
  FileMask.clear();
  IncludeSubDirs = false;
}

void TEasySearchSettings::GetProperties(TEasyPropertyList& list) {
  const auto flag = [&list](const char* name, bool& field, std::optional<bool> declaredDefault = std::nullopt) {
    list.Boolean(name, [&field] { return field; }, [&field](bool v) { field = v; }, declaredDefault);
  };
  const auto text = [&list](const char* name, WideString& field) {
    list.String(name, [&field] { return field; }, [&field](const WideString& v) { field = v; });
  };
  const auto choice = [&list](const char* name, std::vector<std::string> idents, auto& field) {
    using Enum = std::remove_reference_t<decltype(field)>;
    list.Enumeration(name, std::move(idents), [&field] { return static_cast<int>(field); },
                     [&field](int v) { field = static_cast<Enum>(v); });
  };
  flag("CaseSensitive", CaseSensitive);
  flag("WholeWordsOnly", WholeWordsOnly);
  flag("RegularExpr", RegularExpr);
  choice("Direction", {"srForward", "srBackward"}, Direction);
  choice("Scope", {"scGlobal", "scSelectedText"}, Scope);
  choice("Origin", {"sgFromCursor", "sgEntireScope"}, Origin);
  flag("PromptOnReplace", PromptOnReplace);
  text("TextToFind", TextToFind);
  text("ReplaceWith", ReplaceWith);
  flag("FirstSearch", FirstSearch);
  flag("InReplace", InReplace);
  flag("ReplaceAll", ReplaceAll);
  flag("ShowNotFound", ShowNotFound, true);
  list.Integer("GotoLineNumber", [this] { return GotoLineNumber; },
               [this](std::int64_t v) { GotoLineNumber = static_cast<int>(v); });
  choice("Target", {"stProjectDocs", "stOpenedDocs", "stDirectories"}, Target);
  text("FileMask", FileMask);
  flag("IncludeSubDirs", IncludeSubDirs);
}

void TEasySearchSettings::Assign(const TEasySearchSettings& source) {
  if (&source == this)
    return;
  BeginUpdate();
  CaseSensitive = source.CaseSensitive;
  WholeWordsOnly = source.WholeWordsOnly;
  RegularExpr = source.RegularExpr;
  Direction = source.Direction;
  Scope = source.Scope;
  Origin = source.Origin;
  PromptOnReplace = source.PromptOnReplace;
  TextToFind = source.TextToFind;
  ReplaceWith = source.ReplaceWith;
  FirstSearch = source.FirstSearch;
  InReplace = source.InReplace;
  ReplaceAll = source.ReplaceAll;
  ShowNotFound = source.ShowNotFound;
  GotoLineNumber = source.GotoLineNumber;
  Target = source.Target;
  FileMask = source.FileMask;
  IncludeSubDirs = source.IncludeSubDirs;
  EndUpdate();
}

bool TEasySearchSettings::Search(const TEasyWideStrings& lines, const TEasyCharSet& delimiters, TPoint& pos,
                                 int& foundLen) {
  const int count = lines.GetCount();
  if (count == 0)
    return false;
  const bool forward = Direction == srForward;
  bool fromScopeEdge = false;
  if (FirstSearch) {
    if (Origin == sgEntireScope) {
      fromScopeEdge = true;
      pos = forward ? TPoint{1, 0} : TPoint{lines.GetRawLength(count - 1), count - 1};
      // A mask may match on an empty last line, which a search starting inside it would skip.
      if (!forward && RegularExpr)
        pos.Y = count;
    }
    FirstSearch = false;
  }
  const int options = (CaseSensitive ? soCaseSensitive : 0) | (WholeWordsOnly ? soWholeWords : 0) |
                      (forward ? soForward : 0);
  if (!RegularExpr)
    return FindTextInLines(TextToFind, lines, options, delimiters, pos, foundLen);

  TEasyRegExpr expression(TextToFind, CaseSensitive);
  // From the edge of the text nothing was found yet, so the first line start or the last line end counts.
  if (!fromScopeEdge && expression.IsAnchorMask()) {
    // Step off the line start or end just found, so the same one is not found again.
    pos.X += forward ? 1 : -1;
  }
  const TPoint start = pos;
  const TEasyLineMatcher matcher = [&expression](std::u16string_view line, int& at, int& length, bool fwd) {
    return expression.Search(line, at, length, fwd);
  };
  const bool found = FindTextInLines(TextToFind, lines, options, delimiters, pos, foundLen, matcher);
  if (found && forward && foundLen == 0 && pos == start && !expression.IsAnchorMask()) {
    // An empty match where the search began: move on so that the next search makes progress.
    WideString scratch;
    if (pos.X <= static_cast<int>(SearchedLine(lines, pos.Y, scratch).size()))
      ++pos.X;
    else if (pos.Y + 1 < count)
      pos = {1, pos.Y + 1};
  }
  return found;
}

namespace {

// Saves the global instance when the program ends.
struct TGlobalSearchSettings {
  std::unique_ptr<TEasySearchSettings> Instance;
  ~TGlobalSearchSettings() {
    if (Instance)
      Instance->Save();
  }
};

} // namespace

TEasySearchSettings& GetSearchSettings() {
  static TGlobalSearchSettings global;
  if (!global.Instance) {
    global.Instance = std::make_unique<TEasySearchSettings>();
    global.Instance->Load();
  }
  return *global.Instance;
}
