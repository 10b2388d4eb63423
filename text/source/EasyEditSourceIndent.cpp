// Edit source: blanks at the start and end of lines: auto-indent, back-unindent and trailing-blank trimming.
#include <algorithm>

#include "text/source/EasyEditSource.h"
#include "text/source/EasyEditSourceScopes.h"
#include "text/base/EasyUtils.h"

namespace {

bool IsBlankLine(std::u16string_view text) { return TrimRightW(text).empty(); }

// The count of spaces and tabs a line starts with.
int LeadingBlanks(std::u16string_view text) {
  return static_cast<int>(std::min(text.find_first_not_of(u" \t"), text.size()));
}

} // namespace

void TCustomEasyEditSource::TrimTrailingBlanks(bool withUndo) {
  const int y = FCaret.Y;
  if (HasOption(srLeaveTrailSpaces) || y >= FLines->GetCount() || !CanEditLine(y))
    return;
  const WideString text = FLines->GetRaw(y);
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

int TCustomEasyEditSource::IndentColumn(int line) const {
  WideString scratch;
  const std::u16string_view text = FLines->GetRawView(line, scratch);
  return CharIndexToColumn(text, LeadingBlanks(text));
}

int TCustomEasyEditSource::GetUnindentColumn() const {
  // The previous indentation level: that of the nearest line above indented less than the caret stands.
  WideString scratch;
  for (int line = std::min(FCaret.Y, FLines->GetCount()) - 1; line >= 0; --line) {
    if (IsBlankLine(FLines->GetRawView(line, scratch)))
      continue;
    const int indent = IndentColumn(line);
    if (indent < FCaret.X)
      return indent;
  }
  return 0;
}

void TCustomEasyEditSource::Backspace() {
  const int x = FCaret.X;
  const int y = FCaret.Y;
  if (GetReadOnly() || !CanEditLine(y))
    return;
  TChangeScope change(*this, ckDelete);
  if (HasOption(srBackUnindents) && x > 0 && y < FLines->GetCount() && IndentColumn(y) == x) {
    // The caret ends the line's leading blanks: back to the previous level. A tab the new column falls
    // inside goes, and blanks fill up to the column.
    const int column = GetUnindentColumn();
    int offset = 0;
    int width = 0;
    if (KeepsTabs())
      FTabStops.ColumnToCharPos(FLines->GetRaw(y), column, offset, width);
    BeginUndoBlock();
    MoveCaret(column - offset - x, 0);
    DeleteChars(x - FCaret.X);
    if (offset > 0) {
      InsertText(WideString(static_cast<std::size_t>(offset), u' '));
      MoveCaret(offset, 0);
    }
    EndUndoBlock();
    return;
  }
  CaretLeft();
  DeleteChars(1);
}

WideString TCustomEasyEditSource::IndentationUpTo(int column) const {
  // The nearest line above indented no deeper is the one the column came from: its blanks, tabs kept, with
  // spaces for any rest.
  WideString indent;
  WideString scratch;
  for (int line = std::min(FCaret.Y, FLines->GetCount()) - 1; line >= 0; --line) {
    const std::u16string_view text = FLines->GetRawView(line, scratch);
    if (IsBlankLine(text) || IndentColumn(line) > column)
      continue;
    indent = text.substr(0, static_cast<std::size_t>(LeadingBlanks(text)));
    break;
  }
  indent.append(static_cast<std::size_t>(std::max(column - CharIndexToColumn(indent, static_cast<int>(indent.size())), 0)),
                u' ');
  return indent;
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
      const WideString previous = FLines->GetRaw(FCaret.Y - 1);
      int offset = 0;
      int width = 0;
      const std::size_t upTo = static_cast<std::size_t>(FTabStops.ColumnToCharPos(previous, column, offset, width));
      indent = previous.substr(0, std::min(upTo, static_cast<std::size_t>(LeadingBlanks(previous))));
    } else if (HasOption(srUseTab)) {
      indent = IndentationUpTo(column);
    } else {
      indent.assign(static_cast<std::size_t>(column), u' ');
    }
    InsertText(indent);
  }
  SetCaretColumn(column);
}
