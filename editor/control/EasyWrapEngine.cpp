// Row breaks of a wrapped line.
#include "editor/control/EasyWrapEngine.h"

#include <algorithm>

#include "editor/paint/EasyCharCells.h"
#include "text/lines/EasyWrapList.h"

int WrapRowEnd(std::u16string_view text, int pos, int fit, const TEasyCharSet& breakChars) {
  const int length = static_cast<int>(text.size());
  pos = std::max(pos, 1);
  fit = std::max(fit, 1);
  // The characters from Pos whose cells fit (a wide character takes two), at least one.
  int lastFitting = pos - 1;
  for (int cells = 0; lastFitting < length; ++lastFitting) {
    cells += CharCells(text[static_cast<std::size_t>(lastFitting)]);
    if (cells > fit)
      break;
  }
  if (lastFitting >= length)
    return WrapMaxCol;
  lastFitting = std::max(lastFitting, pos);
  int next = lastFitting + 1;
  for (int i = lastFitting; i >= pos; --i) {
    const char16_t c = text[static_cast<std::size_t>(i - 1)];
    // A #1 at the row's own start would make an empty row; it stays in this row then.
    if (c == u'\x01' && i > pos) {
      next = i;
      break;
    }
    if (IsDelimiterChar(c, breakChars)) {
      next = i + 1;
      break;
    }
  }
  return next > length ? WrapMaxCol : next;
}
