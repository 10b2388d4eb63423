// The texts a line is painted from when formatting marks or a collapsed block's text are shown: the text the
// painter measures and styles, and the text it draws, of equal length.
#pragma once

#include <string_view>

#include "platform/core/WideString.h"
#include "text/lines/EasyTabStops.h"

struct TEasyMarkedLine {
  // Tabs expanded to spaces, padded with one space per character appended after the line.
  WideString Text;
  // Text with the marks in place; equal in length to Text.
  WideString Display;
};

// Tabs become spaces up to the next tab stop, the tab mark on the middle one of them; each space of the line
// becomes the space mark. A mark of 0 leaves its characters as they are.
TEasyMarkedLine MarkFormatting(std::u16string_view line, const TTabStopList& tabs, char16_t spaceMark,
                               char16_t tabMark);

// Appends Suffix to the drawn text and as many spaces to the measured one.
void AppendDrawnOnly(TEasyMarkedLine& marked, std::u16string_view suffix);
