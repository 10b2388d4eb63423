// Row breaks of a wrapped line.
#include "editor/EasyWrapEngine.h"

#include <algorithm>

#include "text/EasyWrapList.h"

int WrapRowEnd(std::u16string_view text, int pos, int fit, const TEasyCharSet& breakChars) {
  const int length = static_cast<int>(text.size());
  pos = std::max(pos, 1);
  fit = std::max(fit, 1);
  if (length - pos + 1 <= fit)
    return WrapMaxCol;
  const int lastFitting = pos + fit - 1;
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
