// Edit source: blanks at the start and end of lines: auto-indent, back-unindent and trailing-blank trimming.
#include <algorithm>

#include "text/EasyEditSource.h"
#include "text/EasyEditSourceScopes.h"
#include "text/EasyUtils.h"

namespace {

bool IsBlankLine(std::u16string_view text) { return TrimRightW(text).empty(); }

} // namespace

void TCustomEasyEditSource::TrimTrailingBlanks(bool withUndo) {
  const int y = FCaret.Y;
  if (HasOption(srLeaveTrailSpaces) || y >= FLines->GetCount() || !CanEditLine(y))
    return;
  const WideString& text = FLines->GetRaw(y);
  const int kept = static_cast<int>(TrimRightW(text).size());
  if (kept == static_cast<int>(text.size()))
    return;
  TChangeScope change(*this, ckDelete);
  // Undo gives spaces back as padding where it needs them, but nothing else: other blanks are recorded.
  if (withUndo || text.find_first_not_of(u' ', static_cast<std::size_t>(kept)) != WideString::npos) {
    // The caret steps are recorded, so undo puts the blanks back where they were.
    const int dx = (KeepsTabs() ? FTabStops.CharPosToColumn(text, kept) : kept) - FCaret.X;
    ApplyCaretMove(dx, 0);
    DeleteChars(EasyToEndOfText);
    ApplyCaretMove(-dx, 0);
    return;
  }
  if (!CanEdit({}, {}))
    return;
  TEditScope edit(*this);
  const int column = LineDisplayLength(y);
  BeforeEdit(column, static_cast<int>(text.size()) - kept, ckDelete);
  FLines->Put(y, text.substr(0, static_cast<std::size_t>(kept)));
  AfterEdit(ckDelete);
  MarkChangedRange(0, column, true, y, y);
  ReparseEditedLine(y);
}

int TCustomEasyEditSource::GetUnindentColumn() const {
  const int x = FCaret.X;
  int taken = 0;
  for (int line = std::min(FCaret.Y, FLines->GetCount()) - 1; line >= 1; --line) {
    const WideString& text = FLines->GetRaw(line);
    if (!IsBlankLine(text) && GetIndentPos(text) <= x) {
      taken = line;
      break;
    }
  }
  if (FCaret.Y == 0)
    return 0;
  const WideString& text = FLines->GetRaw(taken);
  // 1-based k over the line taken: back over the spaces before the caret column, then over the word there.
  int k = std::min(x, static_cast<int>(text.size()));
  while (k >= 1 && text[static_cast<std::size_t>(k - 1)] == u' ')
    --k;
  while (k >= 1 && text[static_cast<std::size_t>(k - 1)] != u' ')
    --k;
  return k;
}

void TCustomEasyEditSource::Backspace() {
  const int x = FCaret.X;
  const int y = FCaret.Y;
  if (GetReadOnly() || !CanEditLine(y))
    return;
  TChangeScope change(*this, ckDelete);
  const WideString& text = FLines->GetRaw(y);
  if (HasOption(srBackUnindents) && x > 0 && GetIndentPos(text) == x + 1) {
    const int column = GetUnindentColumn();
    MoveCaret(column - x, 0);
    // The columns lie in the run of spaces before the first other character (a tab ends it), so no tab is
    // cut and the indentation needs no rebuilding.
    DeleteChars(x - FCaret.X);
    return;
  }
  CaretLeft();
  DeleteChars(1);
}

void TCustomEasyEditSource::InsertIndent(bool insert, int column) {
  if (!HasOption(srAutoIndent))
    return;
  TChangeScope change(*this, ckInsert);
  if (insert && column > 0) {
    WideString indent;
    if (HasOption(srUseTab) && HasOption(srOptimalFill)) {
      int reached = 0;
      for (int next = FTabStops.GetTabPos(0); next <= column && next > reached; next = FTabStops.GetTabPos(next)) {
        indent += u'\t';
        reached = next;
      }
      indent.append(static_cast<std::size_t>(column - reached), u' ');
    } else if (HasOption(srUseTab) && HasOption(srPrevIndent) && FCaret.Y > 0) {
      // Only the previous line's indentation: its text past the blanks would not be an indentation.
      const WideString& previous = FLines->GetRaw(FCaret.Y - 1);
      int offset = 0;
      int width = 0;
      const std::size_t upTo = static_cast<std::size_t>(FTabStops.ColumnToCharPos(previous, column, offset, width));
      const std::size_t blanks = std::min(previous.find_first_not_of(u" \t"), previous.size());
      indent = previous.substr(0, std::min(upTo, blanks));
    } else {
      indent.assign(static_cast<std::size_t>(column), u' ');
    }
    InsertText(indent);
  }
  SetCaretColumn(column);
}
