// Edit source: caret steps over kept tabs and the marks drawn after collapsed blocks.
#include <algorithm>

#include "text/source/EasyEditSource.h"
#include "text/source/EasyEditSourceScopes.h"

namespace {

// What a view draws after a collapsed head without a text of its own.
constexpr int kDefaultCollapsedMarkLength = 3; // "..."

} // namespace

// Returns 0 unless hidden lines are allowed, collapse buttons are on and the line is collapsed.
// Otherwise it returns the length of the line's collapsed text, or 3 when that text is empty.
int TCustomEasyEditSource::CollapsedMarkLength(int line) const {
  if (!HasOption(srAllowHiddenLines) || !FCollapseButtons || !FLines->IsLineCollapsed(line))
    return 0;
  const int length = static_cast<int>(FLines->GetCollapsedText(line).size());
  return length > 0 ? length : kDefaultCollapsedMarkLength;
}

// Walks by step (1 or -1) past hidden lines and returns -1 when it leaves the text at either end.
int TCustomEasyEditSource::NearestVisibleLine(int line, int step) const {
  const int count = FLines->GetCount();
  while (line >= 0 && line < count && !FLines->IsLineVisible(line))
    line += step;
  return line >= 0 && line < count ? line : -1;
}

// Keeps a target off the middle of a collapsed mark or a kept tab by rounding to the nearer edge.
// Example: mark 3 at column 10, target 12 gives offset 2 > 1, so the caret snaps to 13.
void TCustomEasyEditSource::SnapCaretTarget(int& dx, int dy) const {
  const int x = FCaret.X + dx;
  const int y = FCaret.Y + dy;
  if (!(HasOption(srAlwaysOnTabs) && HasOption(srUseTab))) {
    const int mark = CollapsedMarkLength(y);
    const int start = LineDisplayLength(y);
    const int offset = x - start;
    if (mark > 0 && offset > 0 && offset < mark)
      dx = (offset > mark / 2 ? start + mark : start) - FCaret.X;
    return;
  }
  int offset = 0;
  int width = 0;
  FTabStops.ColumnToCharPos(FLines->GetRaw(y), x, offset, width);
  // With width 4, an offset of 3 passes the half (2) and goes to the next stop, while an offset of
  // 2 goes back to the tab start.
  if (offset > 0) {
    const int tabStart = x - offset;
    dx = (offset > (width + 1) / 2 ? FTabStops.GetTabPos(tabStart) : tabStart) - FCaret.X;
  }
}

// Tries these in order: jump over a tab, jump over a collapsed mark, wrap to the line above, then
// one column.
void TCustomEasyEditSource::CaretLeft() {
  const int x = FCaret.X;
  const int y = FCaret.Y;
  if (KeepsTabs() && (!HasOption(srCursorThroughTabs) || HasOption(srAlwaysOnTabs)) && x > 0) {
    const WideString text = FLines->GetRaw(y);
    int offset = 0;
    int width = 0;
    int index = FTabStops.ColumnToCharPos(text, x, offset, width);
    // An offset of 0 means the caret stands at the start of the character at index.
    if (offset == 0)
      --index; // the character just before the caret
    if (index >= 0 && index < static_cast<int>(text.size()) && text[static_cast<std::size_t>(index)] == u'\t') {
      MoveCaret(FTabStops.CharPosToColumn(text, index) - x, 0);
      return;
    }
  }
  const int mark = CollapsedMarkLength(y);
  const int lineEnd = LineDisplayLength(y);
  if (mark > 0 && x > lineEnd && x <= lineEnd + mark) {
    MoveCaret(lineEnd - x, 0);
    return;
  }
  if (x == 0) {
    // With no visible line above, or with the option off, a caret at column 0 stays put.
    const int above = HasOption(srMoveUpAtLineBegin) ? NearestVisibleLine(y - 1, -1) : -1;
    if (above >= 0)
      MoveCaret(LineDisplayLength(above), above - y);
    return;
  }
  MoveCaret(-1, 0);
}

void TCustomEasyEditSource::CaretRight(bool fromTab) {
  const int x = FCaret.X;
  const int y = FCaret.Y;
  // fromTab jumps tabs even when the caret may pass through them.
  if (KeepsTabs() && (fromTab || !HasOption(srCursorThroughTabs) || HasOption(srAlwaysOnTabs))) {
    const WideString text = FLines->GetRaw(y);
    int offset = 0;
    int width = 0;
    const int index = FTabStops.ColumnToCharPos(text, x, offset, width);
    if (index >= 0 && index < static_cast<int>(text.size()) && text[static_cast<std::size_t>(index)] == u'\t') {
      MoveCaret(FTabStops.GetTabPos(x - offset) - x, 0);
      return;
    }
  }
  const int mark = CollapsedMarkLength(y);
  const int lineEnd = LineDisplayLength(y);
  if (mark > 0 && x >= lineEnd && x < lineEnd + mark) {
    MoveCaret(lineEnd + mark - x, 0);
    return;
  }
  if (x >= lineEnd && HasOption(srMoveDownAtLineEnd)) {
    int below = NearestVisibleLine(y + 1, 1);
    // With no visible line below, the caret goes to the next line or the first line past the text,
    // whichever is further down.
    if (below < 0 && HasOption(srBeyondEof) && !FPaged)
      below = std::max(y + 1, FLines->GetCount());
    if (below >= 0) {
      MoveCaret(-x, below - y);
      return;
    }
  }
  MoveCaret(1, 0);
}
