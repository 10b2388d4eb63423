// Shared by the edit-source tests: a small scheme with block comments and strings, and text helpers.
#pragma once

#include <memory>
#include <string>

#include "tests/text/EasyParserTestSupport.h"
#include "text/source/EasyEditSource.h"

namespace sourcetest {

// Tokens: 0 tcode, 1 tstring, 2 tcomment. /* */ comments span lines; "strings" end at the line's end.
inline std::vector<std::string> CommentScheme() {
  return {
      "State=snormal",
      "State=scomment",
      "Token=tcode",
      "Token=tstring",
      "Token=tcomment",
      "Delimiters=;.",
      "snormal \"[^\"]* snormal tstring",
      "snormal \"[^\"]*\" snormal tstring",
      "snormal /\\* scomment tcomment",
      "scomment [^\\*]* scomment tcomment",
      "scomment \\* scomment tcomment",
      "scomment \\*/ snormal tcomment",
  };
}

inline std::unique_ptr<TEasyParser> MakeCommentParser() { return parsertest::MakeParser(CommentScheme()); }

inline void Load(TCustomEasyEditSource& source, const std::string& text) {
  source.Lines().SetTextStr(Utf8ToWide(text));
}

inline WideString Text(const TCustomEasyEditSource& source) { return source.Lines().GetRawTextStr(u"\n"); }

// A line's styles as letters: c code, s string, m comment, u link, . none, upper case a misspelt word
// (! without style), ? anything else.
inline std::string StylePicture(const TCustomEasyEditSource& source, int line) {
  std::string picture;
  for (const std::uint16_t style : source.Lines().GetLineStyles(line)) {
    if (style < 3)
      picture += "csm"[style];
    else if (style == source.GetUrlStyle())
      picture += 'u';
    else if (style == EasyNoStyle)
      picture += '.';
    else if (style == 0xFFFE)
      picture += '!';
    else if (style >= 0x7FFF && style - 0x7FFF < 3)
      picture += "CSM"[style - 0x7FFF];
    else
      picture += '?';
  }
  return picture;
}

} // namespace sourcetest
