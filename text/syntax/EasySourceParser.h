// A cursor that walks the parser's Strings token by token, with a stack of saved positions; the base of
// the highlighter and of the rich-text reader's parser.
#pragma once

#include <vector>

#include "platform/core/WideString.h"
#include "text/syntax/EasyParser.h"

struct TEasyParserSaveState {
  int State = 0;
  int Token = 0;
  int Position = 1;
  int TokenStart = 1;
  int LineIndex = 0;
};

class TEasySourceParser : public TEasyParser {
public:
  // Starts over at line 0 in the initial state; raises EEasyError "Strings can't be nil" without Strings.
  void Reset() override;
  // Moves to the next line with text; False past the last line, where the token becomes -1.
  virtual bool NextLine();
  // The next token, moving to the next non-empty line when the current one is used up; -1 at the end.
  int NextToken() override;
  // The next token and its text, leaving the cursor where it was.
  int PeekToken(WideString& text) override;
  bool Eof() const override;
  // The text of the last token.
  void TokenText(WideString& text) const override;
  int LineIndex() const override { return FLineIndex; }

  void SaveState();
  // Restores the last saved cursor; nothing when none is saved.
  void RestoreState();

  int Token() const { return FToken; }
  int Position() const { return FPosition; }
  int TokenStart() const { return FTokenStart; }
  int State() const { return FState; }
  const WideString& LineText() const { return FLineText; }

private:
  int LineCount() const;
  void LoadLine();

  int FToken = 0;
  int FPosition = 1;
  int FTokenStart = 1;
  int FState = 0;
  WideString FLineText;
  int FLineIndex = 0;
  std::vector<TEasyParserSaveState> FSavedStates;
};
