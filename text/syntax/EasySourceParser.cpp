// The token cursor over a list of lines.
#include "text/syntax/EasySourceParser.h"

#include <algorithm>

#include "text/base/EasyError.h"

int TEasySourceParser::LineCount() const { return Strings() ? static_cast<int>(Strings()->size()) : 0; }

void TEasySourceParser::LoadLine() {
  // An index outside 0..LineCount()-1, such as LineCount() after the last line, leaves FLineText
  // empty.
  if (FLineIndex >= 0 && FLineIndex < LineCount())
    FLineText = (*Strings())[static_cast<std::size_t>(FLineIndex)];
  else
    FLineText.clear();
}

void TEasySourceParser::Reset() {
  FLineIndex = 0;
  FPosition = 1;
  FTokenStart = 1;
  FToken = 0;
  FState = InitialState();
  if (!Strings())
    throw EEasyError("Strings can't be nil");
  LoadLine();
}

bool TEasySourceParser::NextLine() {
  FPosition = 1;
  FTokenStart = 1;
  for (;;) {
    ++FLineIndex;
    if (FLineIndex >= LineCount()) {
      // Clamping keeps the index at LineCount(), so repeated calls stay past the end and Eof()
      // keeps holding.
      FLineIndex = LineCount();
      FLineText.clear();
      FToken = -1;
      return false;
    }
    LoadLine();
    // Empty lines are skipped, so a token never starts on a blank line.
    if (!FLineText.empty())
      return true;
  }
}

int TEasySourceParser::NextToken() {
  FTokenStart = FPosition;
  // Positions are 1-based: a five-character line is used up once FPosition reaches 6.
  if (FLineText.empty() || FPosition > static_cast<int>(FLineText.size())) {
    if (!NextLine())
      return -1;
    // NextLine reset FPosition to 1, so the token now starts at the beginning of the new line.
    FTokenStart = FPosition;
  }
  FToken = Tokenize(FState, FLineText, FPosition);
  return FToken;
}

int TEasySourceParser::PeekToken(WideString& text) {
  SaveState();
  const int token = NextToken();
  // The text is read while the cursor still sits after the peeked token, before RestoreState moves
  // it back.
  TokenText(text);
  RestoreState();
  return token;
}

bool TEasySourceParser::Eof() const { return FToken == -1 || FLineIndex >= LineCount(); }

void TEasySourceParser::TokenText(WideString& text) const {
  const int start = std::max(FTokenStart, 1);
  // Example: FTokenStart 3 and FPosition 6 give substr(2, 3), the characters at positions 3 to 5.
  const int end = std::min(FPosition, static_cast<int>(FLineText.size()) + 1);
  text = start < end ? FLineText.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start))
                     : WideString();
}

void TEasySourceParser::SaveState() {
  FSavedStates.push_back(TEasyParserSaveState{FState, FToken, FPosition, FTokenStart, FLineIndex});
}

void TEasySourceParser::RestoreState() {
  if (FSavedStates.empty())
    return;
  const TEasyParserSaveState saved = FSavedStates.back();
  FSavedStates.pop_back();
  FState = saved.State;
  FToken = saved.Token;
  FPosition = saved.Position;
  FTokenStart = saved.TokenStart;
  if (saved.LineIndex != FLineIndex) {
    FLineIndex = saved.LineIndex;
    LoadLine();
  }
}
