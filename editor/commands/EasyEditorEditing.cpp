// The editing commands at the caret: Backspace, Delete and the range deletions, Enter with auto-indent, Tab
// with smart tab, undo and redo, and word auto-correction.
// Each command is one change of the source, so one undo step.
#include <algorithm>

#include "editor/control/EasyEditor.h"
#include "editor/control/EasyEditorScopes.h"
#include "text/base/EasyUtils.h"

namespace {

// The display column of a line's first non-blank character; kept tabs indent as much as spaces do.
int IndentColumn(const TCustomEasyEditSource& source, std::u16string_view text) {
  // find_first_not_of gives npos on an all-blank line, which min turns into the line's length.
  const std::size_t blanks = std::min(text.find_first_not_of(u" \t"), text.size());
  return source.CharIndexToColumn(text, static_cast<int>(blanks));
}

} // namespace

void TCustomEasyEdit::EditCommand(TEasyCommandCode code) {
  // While an incremental search holds text, Backspace takes a character off the search instead of
  // the document.
  if (code == ecBackspace && FIncSearchActive && !FIncSearchText.empty()) {
    IncrementalSearchStep(0, true);
    return;
  }
  TCustomEasyEditSource& source = EditSource();
  if (source.GetReadOnly())
    return;
  // Without persistent blocks, any of these commands deletes only the selection.
  if (FView.HasSelection() && !HasOption(eoPersistentBlocks)) {
    DeleteSelection();
    return;
  }
  const TPoint caret = source.Caret();
  const int count = source.Lines().GetCount();
  // A caret below the text counts as being on an empty line.
  const int length = caret.Y < count ? source.LineDisplayLength(caret.Y) : 0;
  source.BeginChange(ckDelete);
  switch (code) {
  case ecBackspace:
    // Past the line's end no text lies to the left, so only the caret moves.
    if (caret.X > length) {
      NavigateCommand(ecLeft);
    } else if (caret.X > 0) {
      source.Backspace();
    } else if (caret.Y > 0 && caret.Y < count) {
      const int above = caret.Y - 1;
      const WideString text = source.Lines().GetRaw(above);
      const int trimmed = static_cast<int>(TrimRightW(text).size());
      const int end = source.HasOption(srLeaveTrailSpaces) ? source.LineDisplayLength(above)
                      : source.KeepsTabs()                 ? source.TabStops().CharPosToColumn(text, trimmed)
                                                           : trimmed;
      source.SetCaretPos(end, above);
      source.JoinLines();
    }
    break;
  case ecDeleteChar:
    // Inside the line one character goes; at or past its end the next line is joined on.
    if (caret.X < length)
      source.DeleteChars(1);
    else
      source.JoinLines();
    break;
  case ecDeleteWordLeft:
    RangeDelete(0, ecWordLeft, false);
    break;
  case ecDeleteWordRight:
    RangeDelete(0, ecWordRight, false);
    break;
  case ecDeleteToLineStart:
    RangeDelete(0, ecLineStart, false);
    break;
  case ecDeleteToLineEnd:
    RangeDelete(0, ecLineEndFull, false);
    break;
  case ecDeleteLine:
    RangeDelete(ecSelectLine, -1, false);
    break;
  case ecClearAll:
    RangeDelete(ecSelectAll, -1, false);
    break;
  case ecDeleteToWordEnd:
    // At or past the line's end, deleting to the word end joins the next line instead.
    if (caret.X >= length)
      source.JoinLines();
    else
      RangeDelete(0, ecWordEnd, false);
    break;
  default:
    break;
  }
  source.EndChange();
}

void TCustomEasyEdit::RangeDelete(TEasyCommandCode before, int navCode, bool restoreCaret) {
  TCustomEasyEditSource& source = EditSource();
  source.BeginChange(ckOther);
  // The caret from before any command is the fixed end of the range, and it is put back when
  // restoreCaret is set.
  const TPoint remembered = source.Caret();
  if (before != 0)
    BlockCommand(before);
  if (navCode >= 0) {
    NavigateCommand(static_cast<TEasyCommandCode>(navCode));
    const TPoint caret = source.Caret();
    // Across lines the points stay as they are: a move back onto another line selects nothing.
    if (caret.Y == remembered.Y)
      SetSelection({std::min(caret.X, remembered.X), caret.Y}, {std::max(caret.X, remembered.X), caret.Y}, smStream);
    else
      SetSelection(remembered, caret, smStream);
  }
  // Whatever selection was built, by the before command or by the move, is deleted and then
  // cleared.
  BlockCommand(ecDeleteBlock);
  Deselect();
  if (restoreCaret)
    source.SetCaretPoint(remembered);
  source.EndChange();
}

void TCustomEasyEdit::KeyCommand(TEasyCommandCode code) {
  TCustomEasyEditSource& source = EditSource();
  const bool overwrite = OverwriteFlag();
  switch (code) {
  case ecReturn: {
    // Enter accepts the match found so far instead of breaking the line there.
    if (FIncSearchActive) {
      EndIncrementalSearch();
      return;
    }
    // A read-only text only moves the caret to the start of the next line.
    if (source.GetReadOnly()) {
      MoveCaretBy(0, 1);
      source.SetCaretColumn(0);
      return;
    }
    source.BeginChange(ckSplit);
    DeleteSelectionForTyping();
    const int y = source.Caret().Y;
    const int count = source.Lines().GetCount();
    // When inserting, Enter breaks the line. When overwriting, it breaks only on or below the last
    // line, after moving the caret to that line's end, and elsewhere it just moves to the next
    // line.
    if (!overwrite) {
      source.SplitLine();
    } else if (y >= count - 1) {
      if (y < count)
        source.SetCaretColumn(source.LineDisplayLength(y));
      source.SplitLine();
    }
    // Taken before the caret moves down, so the indent comes from the caret column and from the
    // line Enter was pressed on or those above it.
    const int column = SmartTabColumn(false);
    source.SetCaretPos(0, y + 1);
    if (source.HasOption(srAutoIndent))
      source.InsertIndent(!overwrite, column);
    source.EndChange();
    break;
  }
  case ecEscape:
    EndIncrementalSearch();
    break;
  case ecTab:
    if (source.GetReadOnly())
      return;
    // A selection over more than one line is indented as a block instead of being replaced by a
    // tab.
    if (HasOption(eoEnTabBlock) && FView.HasSelection() && FView.Selection().Start.Y != FView.Selection().End.Y) {
      BlockCommand(ecTabBlock);
      return;
    }
    source.BeginChange(ckInsert);
    DeleteSelectionForTyping();
    InsertTab();
    source.EndChange();
    break;
  case ecBackTab:
    if (HasOption(eoEnTabBlock) && FView.HasSelection() && FView.Selection().Start.Y != FView.Selection().End.Y) {
      if (!source.GetReadOnly())
        BlockCommand(ecUntabBlock);
      return;
    }
    // With no block, Back-tab only moves the caret to the previous tab stop, so it also works on
    // read-only text.
    source.SetCaretColumn(source.TabStops().GetPrevTabPos(source.Caret().X));
    break;
  default:
    break;
  }
}

void TCustomEasyEdit::InsertTab() {
  TCustomEasyEditSource& source = EditSource();
  if (source.HasOption(srUseTab)) {
    source.InsertText(u"\t");
    source.CaretRight(true);
    FView.ClearRememberedColumn();
    return;
  }
  const int x = source.Caret().X;
  const int column = SmartTabColumn(true);
  // Spaces fill up to the column found; a column at or before the caret inserts nothing.
  if (column <= x)
    return;
  source.InsertText(WideString(static_cast<std::size_t>(column - x), u' '));
  source.SetCaretColumn(column);
}

int TCustomEasyEdit::SmartTabColumn(bool forTab) {
  const TCustomEasyEditSource& source = EditSource();
  const TPoint caret = source.Caret();
  const int x = caret.X;
  // When nothing is scanned, Tab falls back to the next tab stop and Enter to column 0. Enter at
  // column 0 never scans.
  const int start = forTab ? source.TabStops().GetTabPos(x) : 0;
  const bool scan = forTab ? source.HasOption(srSmartTab) : x != 0 && source.HasOption(srAutoIndent);
  if (!scan)
    return start;
  const TEasyStrings& lines = source.Lines();
  WideString scratch;
  // Tab looks upward from the line above the caret, and Enter from the caret's own line; blank
  // lines are skipped.
  for (int line = std::min(forTab ? caret.Y - 1 : caret.Y, lines.GetCount() - 1); line >= 0; --line) {
    const std::u16string_view text = lines.GetRawView(line, scratch);
    const std::size_t trimmed = TrimRightW(text).size();
    if (trimmed == 0)
      continue;
    const int indent = IndentColumn(source, text);
    // Enter takes the first indent at or left of the caret. With "    foo" and the caret at 6 the
    // new line starts at 4, while a caret at 2 looks further up.
    if (!forTab) {
      if (x >= indent)
        return indent;
      continue;
    }
    const int trimmedColumns = source.KeepsTabs() ? source.TabStops().CharPosToColumn(text, static_cast<int>(trimmed))
                                                  : static_cast<int>(trimmed);
    // A line ending at or before the caret has nothing to align with.
    if (trimmedColumns <= x)
      continue;
    if (x < indent)
      return indent;
    // The start of the next word on that line after column x, or its end.
    const int size = static_cast<int>(text.size());
    // With "int  value = 1;" above, blanks as delimiters and the caret at 0, "int" is passed to
    // index 3 and the blanks to 5, so Tab goes to column 5.
    int i = source.ColumnToCharIndex(text, x);
    while (i < size && !source.IsDelimiter(text, i))
      ++i;
    while (i < size && source.IsDelimiter(text, i))
      ++i;
    return source.CharIndexToColumn(text, i);
  }
  return start;
}

void TCustomEasyEdit::UndoRedoCommand(TEasyCommandCode code) {
  if (code == ecUndo)
    EditSource().Undo();
  else if (code == ecRedo)
    EditSource().Redo();
}

void TCustomEasyEdit::ExtraCommand(TEasyCommandCode code) {
  TCustomEasyEditSource& source = EditSource();
  if (code != ecSplitLine || source.GetReadOnly())
    return;
  source.SplitLine();
}

void TCustomEasyEdit::AutoCorrectWord() {
  TCustomEasyEditSource& source = EditSource();
  if (!OnWordAutoCorrect || source.GetReadOnly())
    return;
  // The word is taken where the caret stood when the current change began, and it must end exactly
  // there.
  const TPoint place = source.CaretAtChangeStart();
  if (place.Y >= source.Lines().GetCount())
    return;
  // Punctuation joins the delimiters only for the bounds lookup, and the old set is restored
  // before any return.
  const TEasyCharSet saved = source.Delimiters();
  source.SetDelimiters(TEasyCharSet(saved).Include(PunctuationChars));
  TPoint start;
  TPoint end;
  const bool found = source.GetWordBounds(place, start, end, 0);
  source.SetDelimiters(saved);
  if (!found || end != place)
    return;
  const WideString text = source.Lines().GetRaw(place.Y);
  // The bounds are columns, while the word is cut from the stored line by character indexes.
  const int first = source.ColumnToCharIndex(text, start.X);
  const WideString word = text.substr(static_cast<std::size_t>(first),
                                      static_cast<std::size_t>(source.ColumnToCharIndex(text, end.X) - first));
  if (source.OnWordSpell && source.DoWordSpell(word))
    return;
  WideString correction;
  bool hasCorrection = false;
  OnWordAutoCorrect(*this, word, correction, hasCorrection);
  if (!hasCorrection)
    return;
  TPoint caret = source.Caret();
  source.BeginChange(ckOther);
  source.SetCaretPoint(start);
  source.DeleteChars(end.X - start.X);
  source.InsertText(correction);
  // A caret on the word's line shifts by the change in length: "u" corrected to "you" moves it 2
  // to the right.
  if (caret.Y == start.Y)
    caret.X += static_cast<int>(correction.size()) - (end.X - start.X);
  source.SetCaretPoint(caret);
  source.EndChange();
}
