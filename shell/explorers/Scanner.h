// A small configurable tokenizer for the code explorer: identifiers, numbers, strings, comments and special
// characters with their line and column, from an 8-bit text.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum TTokenKind : std::uint8_t {
  tkComment,
  tkEof,
  tkOther,
  tkHexNumber,
  tkIdentifier,
  tkInteger,
  tkKeyword,
  tkFloat,
  tkSpecial,
  tkString,
};

// Kind last keeps the token at 40 bytes; a large file has millions.
struct TToken {
  // Points into the scanned text: for a list, the scanner's copy, valid until the next Scan or ClearTokens.
  std::string_view Text;
  std::size_t Position = 0; // byte offset of the token's first character
  int Line = 1;             // from 1
  int Column = 1;           // from 1, in bytes
  int Tag = 0;
  TTokenKind Kind = tkEof;
};

class TScanner;

// Called for every token before it is stored: clearing addToList drops it, setting stop ends the scan after it.
using TTokenEvent = std::function<void(TScanner& sender, const TToken& token, bool& addToList, bool& stop)>;

class TScanner {
public:
  TScanner();

  // Identifier characters besides the letters A-Z and a-z; reads back without letters, in code order.
  std::string AdditionalChars() const;
  void SetAdditionalChars(std::string_view chars);
  // Characters that form tkSpecial tokens; reads back in code order.
  std::string SpecialChars() const;
  void SetSpecialChars(std::string_view chars);

  bool AllowFigures() const { return FAllowFigures; }
  void SetAllowFigures(bool value) { FAllowFigures = value; }
  bool AllowIdentifier() const { return FAllowIdentifier; }
  void SetAllowIdentifier(bool value) { FAllowIdentifier = value; }

  // An empty marker never matches.
  const std::string& CommentLine() const { return FCommentLine; }
  void SetCommentLine(std::string value) { FCommentLine = std::move(value); }
  const std::string& CommentLine2() const { return FCommentLine2; }
  void SetCommentLine2(std::string value) { FCommentLine2 = std::move(value); }
  const std::string& CommentBegin() const { return FCommentBegin; }
  void SetCommentBegin(std::string value) { FCommentBegin = std::move(value); }
  const std::string& CommentEnd() const { return FCommentEnd; }
  void SetCommentEnd(std::string value) { FCommentEnd = std::move(value); }

  const std::vector<std::string>& Keywords() const { return FKeywords; }
  void SetKeywords(std::vector<std::string> keywords) { FKeywords = std::move(keywords); }
  // Also decides how comment markers compare.
  bool KeywordsCaseSensitive() const { return FKeywordsCaseSensitive; }
  void SetKeywordsCaseSensitive(bool value) { FKeywordsCaseSensitive = value; }

  // PHP inside HTML: text outside "<?php", "<?=", "<?" or "<%" up to "?>" ("%>") is one tkOther token per
  // run; strings know backslash escapes, span lines and keep "{$...}" parts whole; here- and now-documents
  // and backtick strings are tkString; a line comment ends before "?>"; "#[" is no comment; a name after
  // "$", "->", "::" or "function" is never a keyword.
  bool PhpSyntax() const { return FPhpSyntax; }
  void SetPhpSyntax(bool value) { FPhpSyntax = value; }

  TTokenEvent OnTokenRead;

  // Tokenizes the whole text into the token list, ending with a tkEof token. The scanner keeps the text, so
  // hand it over with std::move when the caller no longer needs it.
  void Scan(std::string text);
  // Empties the list and frees its memory and the text's.
  void ClearTokens();
  int TokenCount() const { return static_cast<int>(FTokens.size()); }
  // nullptr outside 0..TokenCount()-1.
  const TToken* GetToken(int index) const;
  const std::vector<TToken>& Tokens() const { return FTokens; }

private:
  std::bitset<256> FIdentifierChars;
  std::bitset<256> FSpecialChars;
  bool FAllowFigures = true;
  bool FAllowIdentifier = true;
  std::string FCommentLine = "//";
  std::string FCommentLine2 = "#";
  std::string FCommentBegin = "{";
  std::string FCommentEnd = "}";
  std::vector<std::string> FKeywords;
  bool FKeywordsCaseSensitive = false;
  bool FPhpSyntax = false;

  std::string FText;
  std::vector<TToken> FTokens;
};

// A text that arrives in pieces while it is read: each view holds the one before it, at the same address.
class TTextSupply {
public:
  struct TView {
    std::string_view Text;
    // Nothing more will come: the text ends here.
    bool Whole = false;
  };
  // Waits until more of the text can be read than the view given last held, unless the text is whole, and
  // gives what can be read. wanted is the length the reader would like; a supply may give less or more.
  virtual TView More(std::size_t wanted) = 0;

protected:
  ~TTextSupply() = default;
};

// The tokens of a text one at a time, as Scan lists them (OnTokenRead is not called), for a reader that needs
// only a few at once. The scanner's settings are taken at the start; the scanner and the text must outlive
// the stream, whose tokens view into the text. The stream reads nothing before the start of the token it
// read last, so a reader may free the text before that.
class TTokenStream {
public:
  TTokenStream(const TScanner& scanner, std::string_view text);
  // A text read as it arrives: a token that runs into the end of what is there is read again once more
  // has come, so the tokens are those of the whole text.
  TTokenStream(const TScanner& scanner, TTextSupply& supply);
  ~TTokenStream();
  TTokenStream(const TTokenStream&) = delete;
  TTokenStream& operator=(const TTokenStream&) = delete;

  // The next token; the tkEof token at the end, and again after it.
  TToken Next();

private:
  struct TState;
  std::unique_ptr<TState> F;
};

// The settings the code explorer scans PHP with.
void SetupPhpScanner(TScanner& scanner);
