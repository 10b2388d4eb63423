// The token cursor of the rich-text reader: the lines of an RTF text cut into group braces, control words
// and runs of text.
#pragma once

#include "platform/core/WideString.h"
#include "text/syntax/EasySourceParser.h"

inline constexpr int rtfGroupOpen = 1;
inline constexpr int rtfGroupClose = 2;
inline constexpr int rtfText = 3;
inline constexpr int rtfControlWord = 4;

// Line breaks of the text carry no meaning, so a token never spans two lines. The state is not used.
class TEasyRtfParser : public TEasySourceParser {
public:
  // A control word takes its letters, then its digits, then swallows one blank. A hexadecimal character
  // ("\'hh") takes at most its two digits, so letters glued after it are read as text.
  int Tokenize(int& state, const WideString& line, int& pos) override;
};

// The characters with a meaning of their own: backslash, braces and the column bar.
bool IsRtfSpecialChar(WideChar c);
