// The tokenizer: one pass over the text, each token a view into it.
#include "shell/explorers/Scanner.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>

namespace {

enum TCharClass : std::uint8_t {
  ccIdentifier = 1,
  ccDigit = 2,
  ccHexDigit = 4,
  ccBlank = 8,
  ccSpecial = 16,
};

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::bitset<256> LetterSet() {
  std::bitset<256> letters;
  for (int c = 'A'; c <= 'Z'; ++c) {
    letters.set(c);
    letters.set(c - 'A' + 'a');
  }
  return letters;
}

std::bitset<256> CharSet(std::string_view chars) {
  std::bitset<256> set;
  for (const char c : chars)
    set.set(static_cast<unsigned char>(c));
  return set;
}

std::string SetToString(const std::bitset<256>& set) {
  std::string chars;
  for (int c = 0; c < 256; ++c)
    if (set.test(c))
      chars += static_cast<char>(c);
  return chars;
}

struct TScanSettings {
  std::uint8_t Classes[256] = {};
  bool AllowFigures = true;
  bool CaseSensitive = false;
  bool Php = false;
  std::string_view CommentLine, CommentLine2, CommentBegin, CommentEnd;
};

// PHP's name characters, which end a here-document's marker.
bool IsPhpNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u >= 0x80;
}

// Reads one token after the other. A CR LF pair is one line end; looking past the end sees a line end.
// Every look at or past the end of the text is noted, so that a reader of a text that is still arriving
// can tell a token that may read differently once more is there; a copy of the reader is its whole state.
class TTokenReader {
public:
  TTokenReader(std::string_view text, const TScanSettings& settings)
      : FText(text), FSettings(&settings), FInCode(!settings.Php) {}

  // The same text, longer: what was read stays where it was.
  void SetText(std::string_view text) { FText = text; }
  std::size_t TextSize() const { return FText.size(); }
  std::size_t Position() const { return FPos; }
  // Whether the token read last looked at the end of the text.
  bool HitEnd() const { return FHitEnd; }

  // Kind, text and place; keywords are left to the caller.
  TToken Next() {
    FHitEnd = false;
    if (FInBlockComment) {
      MarkStart();
      return AtEnd() ? Token(tkEof, FPos, FPos) : BlockComment(true);
    }
    if (!FInCode) {
      MarkStart();
      if (AtEnd())
        return Token(tkEof, FPos, FPos);
      if (Html())
        return Token(tkOther, FStart, FPos);
    }
    while (!AtEnd() && Is(Peek(), ccBlank))
      Advance();
    MarkStart();
    if (AtEnd())
      return Token(tkEof, FPos, FPos);
    const char c = Peek();
    if (FSettings->Php) {
      if (AtCloseTag() || (FCloseTagNext && c == '>')) {
        // "?>" gives its two characters as tokens; the second one leaves PHP.
        FInCode = !FCloseTagNext;
        FCloseTagNext = !FCloseTagNext;
        Advance();
        return Token(SingleKind(c), FStart, FPos);
      }
      if (c == '`')
        return QuotedString(c);
      if (c == '<' && Peek(1) == '<' && Peek(2) == '<')
        if (const std::size_t labelEnd = HereDocLabel(); labelEnd > 0)
          return HereDoc(labelEnd);
    }
    if (Is(c, ccIdentifier))
      return Identifier();
    if (c == '"' || c == '\'')
      return QuotedString(c);
    if (c == '$')
      return Dollar();
    if (c == '0')
      return Zero();
    if (Is(c, ccDigit))
      return Number();
    if (const std::size_t length = LineCommentMarkerAt()) {
      Skip(length);
      return LineComment();
    }
    if (Matches(FSettings->CommentBegin)) {
      Skip(FSettings->CommentBegin.size());
      FInBlockComment = true;
      return BlockComment(false);
    }
    Advance();
    return Token(SingleKind(c), FStart, FPos);
  }

private:
  std::string_view FText;
  const TScanSettings* FSettings;
  std::size_t FPos = 0;
  mutable bool FHitEnd = false;
  int FLine = 1;
  int FColumn = 1;
  bool FInBlockComment = false; // survives line ends: each line of a block comment is a token
  bool FInCode = true;          // false in the HTML around PHP blocks
  char FCloseChar = '?';        // "%" in a block opened by "<%"
  bool FCloseTagNext = false;   // the ">" of "?>" comes next
  std::string_view FHereLabel;
  std::size_t FStart = 0;
  int FStartLine = 1;
  int FStartColumn = 1;

  // Whether the byte at offset at is in the text; a look past its end is noted.
  bool Within(std::size_t at) const {
    if (at < FText.size())
      return true;
    FHitEnd = true;
    return false;
  }
  bool AtEnd() const { return !Within(FPos); }
  char Peek(std::size_t ahead = 0) const { return Within(FPos + ahead) ? FText[FPos + ahead] : '\n'; }
  bool Is(char c, TCharClass cls) const { return FSettings->Classes[static_cast<unsigned char>(c)] & cls; }
  static bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
  TTokenKind SingleKind(char c) const {
    return Is(c, ccIdentifier) ? tkIdentifier : Is(c, ccSpecial) ? tkSpecial : tkOther;
  }
  bool AtCloseTag() const { return FSettings->Php && Peek() == FCloseChar && Peek(1) == '>'; }

  // Moves over HTML up to the next PHP block: "<?php" followed by a blank or the end, "<?" not followed by a
  // name ("<?=", "<? "), or "<%". True when HTML was passed; code is read from the opening "<" on.
  bool Html() {
    for (;;) {
      const std::size_t lt = FText.find('<', FPos);
      const std::size_t stop = lt == std::string_view::npos ? FText.size() : lt;
      while (FPos < stop)
        Advance();
      if (AtEnd())
        return FPos > FStart;
      const char next = Peek(1);
      if (next == '%' || (next == '?' && OpensPhp(FPos + 2))) {
        FInCode = true;
        FCloseChar = next;
        return FPos > FStart;
      }
      Advance();
    }
  }

  bool OpensPhp(std::size_t at) const {
    std::size_t end = at;
    while (Within(end) && Is(FText[end], ccIdentifier) && FText[end] != '?')
      ++end;
    const std::string_view name = FText.substr(at, end - at);
    if (name.empty())
      return true;
    const bool php =
        name.size() == 3 && UpperAscii(name[0]) == 'P' && UpperAscii(name[1]) == 'H' && UpperAscii(name[2]) == 'P';
    return php && (!Within(end) || Is(FText[end], ccBlank));
  }

  // "<<<" with an optional quoted label and a line end: the offset after that line end, else 0.
  std::size_t HereDocLabel() {
    std::size_t at = FPos + 3;
    while (Within(at) && (FText[at] == ' ' || FText[at] == '\t'))
      ++at;
    const char quote = Within(at) && (FText[at] == '"' || FText[at] == '\'') ? FText[at] : '\0';
    if (quote)
      ++at;
    const std::size_t begin = at;
    if (!Within(at) || !IsPhpNameChar(FText[at]) || (FText[at] >= '0' && FText[at] <= '9'))
      return 0;
    while (Within(at) && IsPhpNameChar(FText[at]))
      ++at;
    FHereLabel = FText.substr(begin, at - begin);
    if (quote && (!Within(at) || FText[at++] != quote))
      return 0;
    if (Within(at) && FText[at] == '\r')
      ++at;
    if (!Within(at) || FText[at] != '\n')
      return 0;
    return at + 1;
  }

  // The body up to the line that starts, after blanks, with the label and no further name character.
  TToken HereDoc(std::size_t bodyBegin) {
    while (FPos < bodyBegin)
      Advance();
    for (;;) {
      const std::size_t lineBegin = FPos;
      std::size_t at = FPos;
      while (Within(at) && (FText[at] == ' ' || FText[at] == '\t'))
        ++at;
      const std::size_t after = at + FHereLabel.size();
      if (FText.substr(at, FHereLabel.size()) == FHereLabel && (!Within(after) || !IsPhpNameChar(FText[after]))) {
        std::size_t bodyEnd = lineBegin;
        if (bodyEnd > bodyBegin && FText[bodyEnd - 1] == '\n')
          --bodyEnd;
        if (bodyEnd > bodyBegin && FText[bodyEnd - 1] == '\r')
          --bodyEnd;
        while (FPos < after)
          Advance();
        return Token(tkString, bodyBegin, std::max(bodyBegin, bodyEnd));
      }
      while (!AtEnd() && !IsLineEnd(Peek()))
        Advance();
      if (AtEnd())
        return Token(tkOther, bodyBegin, FPos);
      Advance();
    }
  }

  void Advance() {
    if (AtEnd())
      return;
    const char c = FText[FPos++];
    if (c == '\r' && !AtEnd() && FText[FPos] == '\n')
      ++FPos;
    if (IsLineEnd(c)) {
      ++FLine;
      FColumn = 1;
    } else {
      ++FColumn;
    }
  }

  void Skip(std::size_t count) {
    for (; count > 0; --count)
      Advance();
  }

  void MarkStart() {
    FStart = FPos;
    FStartLine = FLine;
    FStartColumn = FColumn;
  }

  TToken Token(TTokenKind kind, std::size_t textBegin, std::size_t textEnd) const {
    return TToken{.Text = FText.substr(textBegin, textEnd - textBegin),
                  .Position = FStart,
                  .Line = FStartLine,
                  .Column = FStartColumn,
                  .Kind = kind};
  }

  bool Matches(std::string_view marker) const {
    if (marker.empty() || !Within(FPos + marker.size() - 1))
      return false;
    const std::string_view ahead = FText.substr(FPos, marker.size());
    if (FSettings->CaseSensitive)
      return ahead == marker;
    for (std::size_t i = 0; i < marker.size(); ++i)
      if (UpperAscii(ahead[i]) != UpperAscii(marker[i]))
        return false;
    return true;
  }

  // The length of the line-comment marker at the caret, 0 for none.
  std::size_t LineCommentMarkerAt() const {
    if (FSettings->Php && Peek() == '#' && Peek(1) == '[')
      return 0; // an attribute
    if (Matches(FSettings->CommentLine))
      return FSettings->CommentLine.size();
    if (Matches(FSettings->CommentLine2))
      return FSettings->CommentLine2.size();
    return 0;
  }

  TToken Identifier() {
    const TCharClass allowed = static_cast<TCharClass>(ccIdentifier | (FSettings->AllowFigures ? ccDigit : 0));
    while (!AtEnd() && Is(Peek(), allowed) && !(FPos > FStart && AtCloseTag()))
      Advance();
    return Token(tkIdentifier, FStart, FPos);
  }

  // Without its quotes; a line end or NUL before the closing quote leaves it unterminated. PHP's strings run
  // over lines to the end of the text, step over escaped characters and keep "{$...}" parts whole.
  TToken QuotedString(char quote) {
    Advance();
    const std::size_t begin = FPos;
    for (;;) {
      if (FSettings->Php && AtEnd())
        return Token(tkOther, begin, FPos);
      const char c = Peek();
      if (!FSettings->Php && (c == '\0' || IsLineEnd(c)))
        return Token(tkOther, begin, FPos);
      if (c == quote) {
        const std::size_t end = FPos;
        Advance();
        return Token(tkString, begin, end);
      }
      if (FSettings->Php && c == '\\') {
        Skip(2);
        continue;
      }
      if (FSettings->Php && quote != '\'' && ((c == '{' && Peek(1) == '$') || (c == '$' && Peek(1) == '{'))) {
        Interpolation();
        continue;
      }
      Advance();
    }
  }

  // "{$...}" or "${...}" inside a string: up to the matching brace, over the strings inside it.
  void Interpolation() {
    if (Peek() == '$')
      Advance();
    int depth = 0;
    while (!AtEnd()) {
      const char c = Peek();
      Advance();
      if (c == '{') {
        ++depth;
      } else if (c == '}') {
        if (--depth <= 0)
          return;
      } else if (c == '\'' || c == '"') {
        while (!AtEnd() && Peek() != c) {
          if (Peek() == '\\')
            Advance();
          Advance();
        }
        Advance();
      }
    }
  }

  TToken HexDigits() {
    const std::size_t begin = FPos;
    while (!AtEnd() && Is(Peek(), ccHexDigit))
      Advance();
    return Token(tkHexNumber, begin, FPos);
  }

  // "$" and hexadecimal digits is a hexadecimal number unless "$" is special, as in PHP's variables.
  TToken Dollar() {
    Advance();
    if (Is('$', ccSpecial))
      return Token(tkSpecial, FStart, FPos);
    if (!AtEnd() && Is(Peek(), ccHexDigit))
      return HexDigits();
    return Token(tkOther, FStart, FPos);
  }

  TToken Zero() {
    Advance();
    const char c = Peek();
    if (Is(c, ccDigit))
      return Number();
    if (c == ',' || c == '.') {
      Advance();
      return Fraction();
    }
    if (c == 'x' || c == 'X') {
      Advance();
      return HexDigits();
    }
    return Token(tkInteger, FStart, FPos);
  }

  TToken Number() {
    while (!AtEnd() && Is(Peek(), ccDigit))
      Advance();
    if ((Peek() == ',' || Peek() == '.') && Is(Peek(1), ccDigit)) {
      Advance();
      return Fraction();
    }
    return Token(tkInteger, FStart, FPos);
  }

  TToken Fraction() {
    while (!AtEnd() && Is(Peek(), ccDigit))
      Advance();
    return Token(tkFloat, FStart, FPos);
  }

  // PHP's line comments end before "?>", which is read next.
  TToken LineComment() {
    const std::size_t begin = FPos;
    while (!AtEnd() && !IsLineEnd(Peek()) && !AtCloseTag())
      Advance();
    const std::size_t end = FPos;
    if (!AtCloseTag())
      Advance();
    return Trimmed(Token(tkComment, begin, end), false);
  }

  // One line of a block comment: up to the line end, which leaves the comment open, or its end marker. The
  // first line starts at the marker, a later one at its first non-blank.
  TToken BlockComment(bool laterLine) {
    const std::size_t begin = FPos;
    for (;;) {
      if (AtEnd())
        return Trimmed(Token(tkComment, begin, FPos), laterLine);
      if (IsLineEnd(Peek())) {
        const std::size_t end = FPos;
        Advance();
        return Trimmed(Token(tkComment, begin, end), laterLine);
      }
      if (Matches(FSettings->CommentEnd)) {
        const std::size_t end = FPos;
        Skip(FSettings->CommentEnd.size());
        FInBlockComment = false;
        return Trimmed(Token(tkComment, begin, end), laterLine);
      }
      Advance();
    }
  }

  static bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

  static TToken Trimmed(TToken token, bool moveStart) {
    std::string_view& text = token.Text;
    std::size_t front = 0;
    while (front < text.size() && IsTrimmed(text[front]))
      ++front;
    text.remove_prefix(front);
    while (!text.empty() && IsTrimmed(text.back()))
      text.remove_suffix(1);
    if (moveStart) {
      token.Position += front;
      token.Column += static_cast<int>(front);
    }
    return token;
  }
};

} // namespace

TScanner::TScanner() : FIdentifierChars(LetterSet()) {}

std::string TScanner::AdditionalChars() const { return SetToString(FIdentifierChars & ~LetterSet()); }

void TScanner::SetAdditionalChars(std::string_view chars) { FIdentifierChars = LetterSet() | CharSet(chars); }

std::string TScanner::SpecialChars() const { return SetToString(FSpecialChars); }

void TScanner::SetSpecialChars(std::string_view chars) { FSpecialChars = CharSet(chars); }

// Gives the memory back: a large file's list would otherwise stay until the next scan.
void TScanner::ClearTokens() {
  FTokens = {};
  FText = {};
}

const TToken* TScanner::GetToken(int index) const {
  if (index < 0 || index >= TokenCount())
    return nullptr;
  return &FTokens[static_cast<std::size_t>(index)];
}

void TScanner::Scan(std::string text) {
  ClearTokens();
  FText = std::move(text);
  TTokenStream stream(*this, FText);
  for (;;) {
    const TToken token = stream.Next();
    bool addToList = true;
    bool stop = false;
    if (OnTokenRead)
      OnTokenRead(*this, token, addToList, stop);
    if (addToList)
      FTokens.push_back(token);
    if (token.Kind == tkEof || stop)
      break;
  }
}

// The reader with the scanner's settings, and keywords told from names.
struct TTokenStream::TState {
  TState(const TScanner& scanner, std::string_view text)
      : Settings(SettingsOf(scanner)), CaseSensitive(scanner.KeywordsCaseSensitive()), Php(scanner.PhpSyntax()),
        AllowIdentifier(scanner.AllowIdentifier()), Reader(text, Settings) {
    FoldedKeywords.reserve(scanner.Keywords().size());
    for (const std::string& keyword : scanner.Keywords()) {
      FoldedKeywords.emplace_back();
      Keywords.insert(Fold(keyword, FoldedKeywords.back()));
    }
    Function = Fold("function", FoldedFunction);
  }

  TScanSettings Settings;
  bool CaseSensitive;
  bool Php;
  bool AllowIdentifier;
  TTokenReader Reader;
  // Keywords are looked up by their upper-case form unless case matters.
  std::vector<std::string> FoldedKeywords;
  std::unordered_set<std::string_view> Keywords;
  std::string FoldedFunction;
  std::string_view Function;
  std::string FoldBuffer;
  // The two code tokens before, as their character when they are one: PHP reads a name after "$", "->", "::"
  // or "function" as a name, whatever it is. No views into text already read, which a reader may free.
  char Before = 0, Last = 0;
  bool LastIsFunction = false, BeforeIsFunction = false;
  bool Ended = false;
  TToken EndToken;
  // Where the text comes from while it arrives, and whether all of it has.
  TTextSupply* Supply = nullptr;
  bool Whole = true;
  static constexpr std::size_t MinimumWanted = 64 << 10;

  static TScanSettings SettingsOf(const TScanner& scanner) {
    TScanSettings settings;
    const std::bitset<256> identifiers = CharSet(scanner.AdditionalChars()) | LetterSet();
    const std::bitset<256> specials = CharSet(scanner.SpecialChars());
    for (int c = 0; c < 256; ++c) {
      std::uint8_t& cls = settings.Classes[c];
      if (identifiers.test(c))
        cls |= ccIdentifier;
      if (specials.test(c))
        cls |= ccSpecial;
      if (c >= '0' && c <= '9')
        cls |= ccDigit | ccHexDigit;
      if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))
        cls |= ccHexDigit;
      if (c == '\t' || c == '\n' || c == '\r' || c == ' ')
        cls |= ccBlank;
    }
    settings.AllowFigures = scanner.AllowFigures();
    settings.CaseSensitive = scanner.KeywordsCaseSensitive();
    settings.Php = scanner.PhpSyntax();
    settings.CommentLine = scanner.CommentLine();
    settings.CommentLine2 = scanner.CommentLine2();
    settings.CommentBegin = scanner.CommentBegin();
    settings.CommentEnd = scanner.CommentEnd();
    return settings;
  }

  std::string_view Fold(std::string_view text, std::string& into) const {
    if (CaseSensitive)
      return text;
    into.assign(text);
    for (char& c : into)
      c = UpperAscii(c);
    return into;
  }

  bool IsMemberName() const {
    return Php && (Last == '$' || (Before == '-' && Last == '>') || (Before == ':' && Last == ':') || LastIsFunction ||
                   (BeforeIsFunction && Last == '&'));
  }

  // A token of a text still arriving is read again from its start with more text whenever it looked at the
  // end of what had come; the length asked for grows with the token, so a long one is read a few times only.
  TToken ReadToken() {
    for (;;) {
      if (!Supply || Whole)
        return Reader.Next();
      const TTokenReader start = Reader;
      TToken token = Reader.Next();
      if (!Reader.HitEnd())
        return token;
      Reader = start;
      const std::size_t have = Reader.TextSize();
      const TTextSupply::TView view = Supply->More(have + std::max(have - start.Position(), MinimumWanted));
      Reader.SetText(view.Text);
      Whole = view.Whole;
    }
  }

  TToken Next() {
    if (Ended)
      return EndToken;
    TToken token = ReadToken();
    if (token.Kind == tkIdentifier) {
      if (!Keywords.empty() && !IsMemberName() && Keywords.contains(Fold(token.Text, FoldBuffer)))
        token.Kind = tkKeyword;
      else if (!AllowIdentifier)
        token.Kind = tkOther;
    }
    if (token.Kind != tkComment) {
      Before = Last;
      Last = token.Text.size() == 1 ? token.Text[0] : '\0';
      BeforeIsFunction = LastIsFunction;
      LastIsFunction = token.Kind == tkKeyword && Fold(token.Text, FoldBuffer) == Function;
    }
    if (token.Kind == tkEof) {
      Ended = true;
      EndToken = token;
    }
    return token;
  }
};

TTokenStream::TTokenStream(const TScanner& scanner, std::string_view text)
    : F(std::make_unique<TState>(scanner, text)) {}

TTokenStream::TTokenStream(const TScanner& scanner, TTextSupply& supply) {
  const TTextSupply::TView view = supply.More(0);
  F = std::make_unique<TState>(scanner, view.Text);
  F->Supply = &supply;
  F->Whole = view.Whole;
}

TTokenStream::~TTokenStream() = default;

TToken TTokenStream::Next() { return F->Next(); }

void SetupPhpScanner(TScanner& scanner) {
  scanner.SetAllowFigures(true);
  scanner.SetAllowIdentifier(true);
  scanner.SetCommentLine("//");
  scanner.SetCommentLine2("#");
  scanner.SetCommentBegin("/*");
  scanner.SetCommentEnd("*/");
  scanner.SetKeywords({"class", "function", "include", "include_once", "require", "require_once"});
  scanner.SetKeywordsCaseSensitive(false);
  scanner.SetSpecialChars("\"$'(),./:;<>?\\{}");
  // Names may hold any byte of a UTF-8 character, as in PHP.
  std::string identifierChars = "?_";
  for (int c = 0x80; c < 0x100; ++c)
    identifierChars += static_cast<char>(c);
  scanner.SetAdditionalChars(identifierChars);
  scanner.SetPhpSyntax(true);
}
