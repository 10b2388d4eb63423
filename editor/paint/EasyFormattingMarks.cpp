/*
 * Expands tabs to the spaces up to the next tab stop, building in one pass a measured text and an
 * equal-length drawn text that carries the space and tab marks; AppendDrawnOnly then pads both by
 * the same count.
 */
#include "editor/paint/EasyFormattingMarks.h"

#include <algorithm>

TEasyMarkedLine MarkFormatting(std::u16string_view line, const TTabStopList& tabs, char16_t spaceMark,
                               char16_t tabMark) {
  TEasyMarkedLine marked;
  marked.Text.reserve(line.size());
  marked.Display.reserve(line.size());
  for (const char16_t c : line) {
    if (c == u'\t') {
      const int column = static_cast<int>(marked.Text.size());
      // A tab always takes at least one space, even when GetTabPos answers a stop at or before the
      // current column.
      const int span = std::max(tabs.GetTabPos(column) - column, 1);
      marked.Text.append(span, u' ');
      // The tab mark goes at offset span/2-1 within the tab's spaces: a 4-space tab puts it on the
      // second space, and a 1-space tab (max(-1,0) = 0) on its only one.
      const size_t markAt = marked.Display.size() + std::max(span / 2 - 1, 0);
      marked.Display.append(span, spaceMark != 0 ? spaceMark : u' ');
      if (tabMark != 0)
        marked.Display[markAt] = tabMark;
    } else {
      marked.Text.push_back(c);
      marked.Display.push_back(c == u' ' && spaceMark != 0 ? spaceMark : c);
    }
  }
  return marked;
}

void AppendDrawnOnly(TEasyMarkedLine& marked, std::u16string_view suffix) {
  marked.Text.append(suffix.size(), u' ');
  marked.Display.append(suffix);
}
