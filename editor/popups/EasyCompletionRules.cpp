// Completion list and hint decisions.
#include "editor/popups/EasyCompletionRules.h"

#include <limits>

#include "text/search/EasySearchSettings.h"
#include "text/lines/EasyStrings.h"

// Both sides are upper-cased before matching, and a match at position 0 returns at once. Among the
// other matches the smallest position wins, and a tie goes to the earlier item. For example, the
// prefix "ab" with the items "xxab" and "xab" picks item 1, because it matches at 1 rather than 2.
// An empty prefix matches at 0, so it picks item 0.
int FindPopupItem(const std::vector<WideString>& items, std::u16string_view prefix) {
  WideString upperPrefix(prefix);
  WideUpperCaseInPlace(upperPrefix);
  int earliest = -1;
  std::size_t earliestAt = std::numeric_limits<std::size_t>::max();
  WideString upper;
  for (std::size_t i = 0; i < items.size(); ++i) {
    upper = items[i];
    WideUpperCaseInPlace(upper);
    const std::size_t at = upper.find(upperPrefix);
    if (at == 0)
      return static_cast<int>(i);
    if (at != WideString::npos && at < earliestAt) {
      earliestAt = at;
      earliest = static_cast<int>(i);
    }
  }
  return earliest;
}

// Example: a start at Y 700, a row height of 16, a height of 200 and a screen bottom of 800 give
// 716 + 200 > 800, so Y becomes 500. The result is never clamped to the screen's top or left.
TPoint PopupListPosition(TPoint start, int rowHeight, int width, int height, const TRect& screen) {
  TPoint at{start.X, start.Y + rowHeight};
  if (at.Y + height > screen.Bottom)
    at.Y = start.Y - height;
  if (at.X + width > screen.Right)
    at.X -= width;
  return at;
}

WideString EscapeHintText(std::u16string_view text) {
  WideString escaped;
  escaped.reserve(text.size());
  for (const char16_t ch : text) {
    if (ch == u'\\' || ch == u'{' || ch == u'}')
      escaped += u'\\';
    escaped += ch;
  }
  return escaped;
}

WideString CollapsedHintText(const TEasyStrings& lines, int head) {
  const int count = lines.GetCount();
  const int level = lines.GetLineLevel(head);
  WideString text;
  int taken = 0;
  int line = head + 1;
  // The loop stops at the first visible line or at the first line whose level is below the head's.
  for (; line < count && taken < CollapsedHintMaxLines; ++line, ++taken) {
    if (lines.IsLineVisible(line) || lines.GetLineLevel(line) < level)
      break;
    if (taken > 0)
      text += u"\r\n";
    text += EscapeHintText(lines.Get(line));
  }
  // "..." is added whenever the cap was reached and lines remain, even if the next line would have
  // ended the loop anyway.
  if (taken == CollapsedHintMaxLines && line < count)
    text += u"...";
  return text;
}
