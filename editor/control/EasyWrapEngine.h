// Where the rows of a wrapped line break. The editor's wrap engine (EasyEditorWrap.cpp) walks a line with it
// row by row; it is a plain function so the break rules can be checked without an editor.
#pragma once

#include <string_view>

#include "text/base/EasyCharSets.h"

// Rows beyond the top of the view up to which open-ended wrapping (and parsing for it) is done; the rest
// is wrapped when the wrap list asks for it.
inline constexpr int WrapLookAhead = 256;

// The 1-based position at which the row after the one starting at 1-based Pos begins, Fit cells fitting into
// a row (a wide character takes two; at least one character is taken), or WrapMaxCol when that row is the
// line's last. A row breaks after the last break character that fits, so the character stays at the end of
// its row; before a character #1, which starts the next row; and hard after the characters that fit when
// neither is there.
int WrapRowEnd(std::u16string_view text, int pos, int fit, const TEasyCharSet& breakChars);
