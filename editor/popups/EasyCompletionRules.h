// What the completion list and the editor's hints decide without a window: which item the typed prefix
// picks, where the list opens, and the text of a collapsed block's hint.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/WideString.h"
#include "text/base/EasyTypes.h"

class TEasyStrings;

// The item the prefix picks, compared without case: the first that begins with it, else the one in which it
// occurs earliest, else -1. An empty prefix picks the first item.
int FindPopupItem(const std::vector<WideString>& items, std::u16string_view prefix);

// The list's top left corner for a completion start at the screen point Start: below the start's row when the
// list fits above the screen's bottom, else above it; moved left by its width when it would pass the screen's
// right edge.
TPoint PopupListPosition(TPoint start, int rowHeight, int width, int height, const TRect& screen);

// At most this many hidden lines are shown in a collapsed block's hint.
inline constexpr int CollapsedHintMaxLines = 20;

// The hint of the collapsed block headed by Head: the hidden lines that follow it while their level is at least
// the head's, at most CollapsedHintMaxLines, the last of a cut list ending in "..."; each line with "\", "{" and
// "}" escaped, since the hint reads formatted text; lines joined with CR LF. Empty when nothing is hidden there.
WideString CollapsedHintText(const TEasyStrings& lines, int head);

// "\", "{" and "}" with a backslash before each.
WideString EscapeHintText(std::u16string_view text);
