// RTF tokens.
#include "text/richtext/EasyRtfParser.h"

namespace {

bool IsLetter(WideChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsDigit(WideChar c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(WideChar c) { return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }
bool IsWordChar(WideChar c) { return IsLetter(c) || c == u'\'' || c == u'*' || c == u'-' || c == u'_'; }

} // namespace

bool IsRtfSpecialChar(WideChar c) { return c == u'\\' || c == u'{' || c == u'|' || c == u'}'; }

// Positions are 1-based; pos is left just past the token whose kind is returned.
int TEasyRtfParser::Tokenize(int& /*state*/, const WideString& line, int& pos) {
  const int length = static_cast<int>(line.size());
  // Reads 0 outside the line, so every lookahead past the end fails and ends its loop.
  auto at = [&](int p) -> WideChar { return p >= 1 && p <= length ? line[static_cast<std::size_t>(p - 1)] : 0; };
  // Outside the line: pos moves to length + 1 and -1 reports that the line is done.
  if (pos < 1 || pos > length) {
    pos = length + 1;
    return -1;
  }
  const WideChar c = at(pos);
  // A bare column bar is a one-character text token.
  if (c == u'{' || c == u'}' || c == u'|') {
    ++pos;
    return c == u'{' ? rtfGroupOpen : c == u'}' ? rtfGroupClose : rtfText;
  }
  // A backslash before a special character is an escape and is read as text below.
  if (c == u'\\' && !IsRtfSpecialChar(at(pos + 1))) {
    ++pos;
    // A backslash that ends the line is a control word on its own.
    if (pos > length)
      return rtfControlWord;
    if (at(pos) == u'\'') {
      ++pos;
      for (int digits = 0; digits < 2 && IsHexDigit(at(pos)); ++digits)
        ++pos;
    } else {
      ++pos; // the first character always belongs to the word, "\*" and "\~" included
      while (IsWordChar(at(pos)))
        ++pos;
      while (IsDigit(at(pos)))
        ++pos;
    }
    if (at(pos) == u' ')
      ++pos;
    return rtfControlWord;
  }
  // Text, up to the next special character; an escaped one stays inside.
  const int start = pos;
  while (pos <= length) {
    const WideChar ch = at(pos);
    // The escaped pair is stepped over together: in "ab\}c}" the run is "ab\}c" and it stops at
    // the final brace.
    if (ch == u'\\' && IsRtfSpecialChar(at(pos + 1)))
      pos += 2;
    else if (IsRtfSpecialChar(ch) && pos != start)
      break;
    else
      ++pos;
  }
  return rtfText;
}
