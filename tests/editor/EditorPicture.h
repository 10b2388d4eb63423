// Editor text as a picture: lines joined by '\n', '|' where the caret stands (blanks pad a caret beyond the
// end of its line), and [ ] around a stream selection.
#pragma once

#include <string>
#include <string_view>

#include "editor/control/EasyEditor.h"

// Only '\n' and '|' are parsed; brackets stay in the text. For "ab|c\nd" the lines are "abc" and
// "d" and the caret is {2, 0}; a second '|' replaces the first.
inline void LoadPicture(TCustomEasyEdit& e, std::u16string_view picture) {
  TEasyStrings lines;
  TPoint caret{0, 0};
  std::u16string line;
  for (const char16_t ch : picture) {
    if (ch == u'\n') {
      lines.Add(line);
      line.clear();
    } else if (ch == u'|') {
      caret = {static_cast<int>(line.size()), lines.GetCount()};
    } else {
      line += ch;
    }
  }
  lines.Add(line);
  e.EditSource().SetLines(lines);
  e.EditSource().SetCaretPoint(caret);
}

inline std::u16string Picture(TCustomEasyEdit& e) {
  const TEasyStrings& lines = e.Lines();
  const TPoint caret = e.CaretPos();
  const TEasySelection sel = e.Selection();
  std::u16string result;
  // Rows continue down to the caret's line, even past the last text line.
  for (int y = 0; y < std::max(lines.GetCount(), caret.Y + 1); ++y) {
    std::u16string line = y < lines.GetCount() ? lines.Get(y) : std::u16string();
    std::u16string marked;
    const int width = std::max<int>(static_cast<int>(line.size()), y == caret.Y ? caret.X : 0);
    line.resize(static_cast<std::size_t>(width), u' ');
    // At each column the markers go ']' then '|' then '[', so an empty stream selection at the
    // caret reads "]|[".
    for (int x = 0; x <= width; ++x) {
      if (sel.Mode == smStream && TPoint{x, y} == sel.End)
        marked += u']';
      if (y == caret.Y && x == caret.X)
        marked += u'|';
      if (sel.Mode == smStream && TPoint{x, y} == sel.Start)
        marked += u'[';
      if (x < width)
        marked += line[static_cast<std::size_t>(x)];
    }
    if (y > 0)
      result += u'\n';
    result += marked;
  }
  return result;
}

// Each character at 128 or above becomes '?', one output byte per UTF-16 unit.
inline std::string Narrow(const std::u16string& s) {
  std::string out;
  for (const char16_t ch : s)
    out += ch < 128 ? static_cast<char>(ch) : '?';
  return out;
}
