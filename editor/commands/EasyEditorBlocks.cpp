// The block commands: the selection as a whole is indented, re-cased, copied or moved to the caret, and the
// word, row, line and whole text are selected. Every command that changes text is one change of the source,
// so one undo step, and leaves the changed lines selected.
#include <QChar>

#include <algorithm>

#include "editor/control/EasyEditor.h"
#include "editor/control/EasyEditorScopes.h"
#include "editor/commands/EasySelStrings.h"

namespace {

// Keeps the selection through the source's reaction to the outermost change, which otherwise drops it.
class TKeepSelection {
public:
  // The keep begins in the constructor and ends in the destructor, so every return path of a
  // command ends it. Copying is deleted so that BeginKeep and EndKeep stay paired.
  explicit TKeepSelection(TEasyEditViewState& view) : FView(view) { FView.BeginKeep(TEasyEditViewState::kpSelection); }
  ~TKeepSelection() { FView.EndKeep(TEasyEditViewState::kpSelection); }
  TKeepSelection(const TKeepSelection&) = delete;
  TKeepSelection& operator=(const TKeepSelection&) = delete;

private:
  TEasyEditViewState& FView;
};

// Case changes go character by character, so a text keeps its length ("ß" stays one character).
char16_t UpperChar(char16_t ch) { return QChar(ch).toUpper().unicode(); }
char16_t LowerChar(char16_t ch) { return QChar(ch).toLower().unicode(); }

// Space, tab and every code below 32 count as blank.
bool IsBlankOrControl(char16_t ch) { return ch <= u' '; }

// Pairs a command code with the editor method it runs.
struct TBlockCommandEntry {
  TEasyCommandCode Code;
  void (*Run)(TCustomEasyEdit& editor);
};

// Codes not listed do nothing.
const TBlockCommandEntry BlockCommands[] = {
    {ecCopy, [](TCustomEasyEdit& e) { e.CopyToClipboard(); }},
    {ecCut, [](TCustomEasyEdit& e) { e.CutToClipboard(); }},
    {ecPaste, [](TCustomEasyEdit& e) { e.PasteFromClipboard(); }},
    {ecDeleteBlock, [](TCustomEasyEdit& e) { e.DeleteSelection(); }},
    {41, [](TCustomEasyEdit& e) { e.DeleteSelection(); }},
    {ecMarkBlockBegin, [](TCustomEasyEdit& e) { e.MarkBlock(true); }},
    {ecMarkBlockEnd, [](TCustomEasyEdit& e) { e.MarkBlock(false); }},
    {ecCopyBlock, [](TCustomEasyEdit& e) { e.CopyBlockToCaret(); }},
    {ecLowerCaseWord, [](TCustomEasyEdit& e) { e.ChangeWordCase(ecLowerCaseBlock); }},
    {ecUpperCaseWord, [](TCustomEasyEdit& e) { e.ChangeWordCase(ecUpperCaseBlock); }},
    {ecIndentBlock, [](TCustomEasyEdit& e) { e.IndentSelection(false); }},
    {ecSelectLine, [](TCustomEasyEdit& e) { e.SelectLine(); }},
    {ecUpperCaseBlock, [](TCustomEasyEdit& e) { e.ChangeSelectionCase(ecUpperCaseBlock); }},
    {ecLowerCaseBlock, [](TCustomEasyEdit& e) { e.ChangeSelectionCase(ecLowerCaseBlock); }},
    {ecUnindentBlock, [](TCustomEasyEdit& e) { e.IndentSelection(true); }},
    {ecSelectWord, [](TCustomEasyEdit& e) { e.SelectWord(); }},
    {ecMoveBlock, [](TCustomEasyEdit& e) { e.DropSelectionAtCaret(true); }},
    {ecSelectAll, [](TCustomEasyEdit& e) { e.SelectAll(); }},
    {ecToggleCaseBlock, [](TCustomEasyEdit& e) { e.ChangeSelectionCase(ecToggleCaseBlock); }},
    {ecDeselect, [](TCustomEasyEdit& e) { e.Deselect(); }},
    {ecCapitalizeBlock, [](TCustomEasyEdit& e) { e.ChangeSelectionCase(ecCapitalizeBlock); }},
    {ecTabBlock, [](TCustomEasyEdit& e) { e.TabSelection(false); }},
    {ecUntabBlock, [](TCustomEasyEdit& e) { e.TabSelection(true); }},
    {ecSelectRow, [](TCustomEasyEdit& e) { e.SelectRow(); }},
    {ecCopyLine, [](TCustomEasyEdit& e) { e.CopyLine(); }},
};

} // namespace

// The table is searched in order, and only the first entry with the code runs.
void TCustomEasyEdit::BlockCommand(TEasyCommandCode code) {
  for (const TBlockCommandEntry& entry : BlockCommands)
    if (entry.Code == code) {
      entry.Run(*this);
      return;
    }
}

// Every selected line is transformed. Only when at least one line changed is the selection
// replaced, by DeleteSelection then InsertLines, within one change. The function returns false
// when there is no selection, the text is read-only, or nothing changed.
bool TCustomEasyEdit::TransformSelectedLines(const std::function<WideString(const WideString&)>& transform,
                                             bool wholeLines, bool restoreCaret) {
  if (!FView.HasSelection() || EditSource().GetReadOnly())
    return false;
  TCustomEasyEditSource& source = EditSource();
  // The keep is declared before the change, so it is destroyed after it, and the selection
  // survives the change's end.
  TKeepSelection keep(FView);
  TSourceChange change(source, ckOther);
  const TPoint caret = source.Caret();
  TEasySelection sel = FView.Selection();
  const int startColumn = sel.Start.X;
  // With wholeLines the selection is widened to column 0 so that the transform sees the whole
  // first line. startColumn remembers the original start.
  if (wholeLines) {
    sel.Start.X = 0;
    FView.SetSelection(sel);
  }
  TEasySelStrings& selected = SelStrings();
  TEasyStrings lines;
  bool changed = false;
  WideString firstBefore;
  const int count = selected.GetCount();
  for (int i = 0; i < count; ++i) {
    const WideString before = selected.Get(i);
    WideString after = transform(before);
    changed = changed || after != before;
    if (i == 0)
      firstBefore = before;
    lines.Add(std::move(after));
  }
  // When nothing changed, the start column is restored and the text is not edited at all.
  if (!changed) {
    sel.Start.X = startColumn;
    FView.SetSelection(sel);
    return false;
  }
  // The text is deleted and then inserted at the selection's start. InsertLines selects the
  // inserted lines in the same mode.
  DeleteSelection();
  source.SetCaretPoint(sel.Start);
  InsertLines(lines, sel.Mode);
  // For example, with first line "abc", the selection starting at 'b' (index 1) and an indent of 2
  // spaces, the result "  abc" gives moved = 1 + 5 − 3 = 3, which is the 'b' again. When
  // unindenting removes more than the index, moved becomes negative and the column is 0.
  if (wholeLines && FView.HasSelection()) {
    // The start stays on its character: the first line, taken from its start, changed only in front.
    int offset = 0;
    int width = 0;
    // Where tabs are kept, the display column is turned into a character index of the old line.
    // The offset it reports is added back after the moved index is turned into a column.
    const int index = source.KeepsTabs() ? source.TabStops().ColumnToCharPos(firstBefore, startColumn, offset, width)
                                         : startColumn;
    const WideString firstAfter = lines.GetRaw(0);
    const int moved = index + static_cast<int>(firstAfter.size()) - static_cast<int>(firstBefore.size());
    const int column = moved < 0 ? 0 : source.CharIndexToColumn(firstAfter, moved) + offset;
    const TEasySelection inserted = FView.Selection();
    SetSelection({column, inserted.Start.Y}, inserted.End, inserted.Mode);
  }
  if (restoreCaret)
    source.SetCaretPoint(caret);
  return true;
}

void TCustomEasyEdit::IndentSelection(bool unindent) {
  // FBlockIndentOverride, set by TabSelection, wins over FBlockIndent spaces. A negative
  // FBlockIndent counts as 0.
  const WideString prefix = !FBlockIndentOverride.empty()
                                ? FBlockIndentOverride
                                : WideString(static_cast<std::size_t>(std::max(FBlockIndent, 0)), u' ');
  if (!unindent) {
    // Empty lines stay empty. For example, with prefix "  ", "x" becomes "  x" and "" stays "".
    TransformSelectedLines([&](const WideString& line) { return line.empty() ? line : prefix + line; }, true, false);
    return;
  }
  // Only blanks and control characters within the indent's width go; text is never cut.
  const std::size_t width = prefix.size();
  // For example, with width 4, "  \tfoo" loses 3 characters and becomes "foo", while "  bar" loses
  // 2.
  TransformSelectedLines(
      [&](const WideString& line) {
        std::size_t n = 0;
        while (n < width && n < line.size() && IsBlankOrControl(line[n]))
          ++n;
        return line.substr(n);
      },
      true, false);
}

void TCustomEasyEdit::TabSelection(bool untab) {
  TCustomEasyEditSource& source = EditSource();
  // With srUseTab one tab is the unit. Otherwise the unit is spaces from the caret's X to
  // SmartTabColumn(true): for example, caret 3 and column 8 give 5 spaces, and none when the
  // column is not right of the caret. The override is cleared afterwards, so later indents use
  // FBlockIndent again.
  if (source.HasOption(srUseTab)) {
    FBlockIndentOverride.assign(1, u'\t');
  } else {
    const int x = source.Caret().X;
    FBlockIndentOverride = WideString(static_cast<std::size_t>(std::max(SmartTabColumn(true) - x, 0)), u' ');
  }
  IndentSelection(untab);
  FBlockIndentOverride.clear();
}

void TCustomEasyEdit::ChangeSelectionCase(TEasyCommandCode code) {
  const TCustomEasyEditSource& source = EditSource();
  // The selection is not widened, and the caret returns to where it was.
  TransformSelectedLines(
      [&](const WideString& line) {
        WideString result = line;
        switch (code) {
        case ecUpperCaseBlock:
          std::transform(result.begin(), result.end(), result.begin(), UpperChar);
          break;
        case ecLowerCaseBlock:
          std::transform(result.begin(), result.end(), result.begin(), LowerChar);
          break;
        case ecToggleCaseBlock:
          // A character whose upper form differs is raised; any other is lowered. For example,
          // "aB" becomes "Ab".
          for (char16_t& ch : result) {
            const char16_t upper = UpperChar(ch);
            ch = upper != ch ? upper : LowerChar(ch);
          }
          break;
        case ecCapitalizeBlock:
          // Everything is lowered first. Then each non-delimiter at the line's start or after a
          // delimiter is raised: for example, if ' ' is a delimiter, "hello wORLD" becomes "Hello
          // World".
          std::transform(result.begin(), result.end(), result.begin(), LowerChar);
          for (int i = 0; i < static_cast<int>(result.size()); ++i)
            if (!source.IsDelimiter(result, i) && (i == 0 || source.IsDelimiter(result, i - 1)))
              result[static_cast<std::size_t>(i)] = UpperChar(result[static_cast<std::size_t>(i)]);
          break;
        default:
          break;
        }
        return result;
      },
      false, true);
}

// The word at the caret is selected, re-cased and deselected within one change, and the caret
// returns to its place.
void TCustomEasyEdit::ChangeWordCase(TEasyCommandCode blockCode) {
  TCustomEasyEditSource& source = EditSource();
  if (source.GetReadOnly())
    return;
  TSourceChange change(source, ckOther);
  const TPoint caret = source.Caret();
  SelectWord();
  ChangeSelectionCase(blockCode);
  Deselect();
  source.SetCaretPoint(caret);
}

void TCustomEasyEdit::SelectWord() {
  TCustomEasyEditSource& source = EditSource();
  TPoint start;
  TPoint end;
  // With no word at the caret nothing happens. The caret moves to the word's end under a keep, so
  // the move does not drop the current selection.
  if (!source.GetWordBounds(source.Caret(), start, end, 0))
    return;
  {
    TKeepSelection keep(FView);
    source.SetCaretPoint(end);
  }
  SetSelection(start, end, smStream);
}

// Selects the caret's display row: the whole line without wrapping, or the wrap row's columns with
// it. Beyond the last line it does nothing.
void TCustomEasyEdit::SelectRow() {
  const TCustomEasyEditSource& source = EditSource();
  const TPoint caret = source.Caret();
  if (caret.Y >= source.Lines().GetCount())
    return;
  int first = 0;
  int last = source.LineDisplayLength(caret.Y);
  if ((FWordWrap || AlwaysWraps()) && FWrapList->Count() > 0) {
    const int row = FWrapList->FindRow(caret, FView.CaretWrapPart() != 0);
    if (row >= 0 && FWrapList->Row(row).Line == caret.Y) {
      first = FWrapList->Row(row).StartCol;
      // A row that runs to the line's end (WrapMaxCol) keeps the line's full display length as its
      // end.
      if (FWrapList->Row(row).EndCol != WrapMaxCol)
        last = std::min(last, FWrapList->Row(row).EndCol);
    }
  }
  SetSelection({first, caret.Y}, {last, caret.Y}, smStream);
}

// With a selection it only copies. Otherwise the line is selected, copied and deselected, leaving
// no selection.
void TCustomEasyEdit::CopyLine() {
  if (FView.HasSelection()) {
    CopyToClipboard();
    return;
  }
  SelectLine();
  CopyToClipboard();
  Deselect();
}

void TCustomEasyEdit::CopyBlockToCaret() {
  if (!FView.HasSelection() || EditSource().GetReadOnly())
    return;
  TCustomEasyEditSource& source = EditSource();
  TKeepSelection keep(FView);
  TSourceChange change(source, ckOther);
  const TEasySelectionMode mode = FView.Selection().Mode;
  TEasyStrings lines;
  // The lines are copied out before Deselect, because SelStrings reads the live selection and
  // would be empty afterwards. The mode is taken for the same reason.
  lines.Assign(SelStrings());
  Deselect();
  InsertLines(lines, mode);
}

bool TCustomEasyEdit::DropSelectionAtCaret(bool move) {
  TCustomEasyEditSource& source = EditSource();
  const TEasySelection sel = FView.Selection();
  // Returns false with no selection, with the caret inside the selection, or in a read-only text.
  if (sel.Mode == smNone || IsInsideSelection(source.Caret()) || source.GetReadOnly())
    return false;
  TKeepSelection keep(FView);
  TSourceChange change(source, ckOther);
  TEasyStrings lines;
  lines.Assign(SelStrings());
  TPoint target = source.Caret();
  if (move) {
    // Where the caret stands once the selection is gone. On a line the deletion shortens, the characters
    // behind the caret stay, so it is found again by their count from the line's end.
    const int right = sel.End.X + (HasOption(eoReduceBlockSel) ? 0 : 1);
    const bool sameLine = sel.Mode == smBlock ? target.Y >= sel.Start.Y && target.Y <= sel.End.Y && target.X >= right
                                              : target.Y == sel.End.Y && target.X >= sel.End.X;
    const bool below = sel.Mode == smStream && target.Y > sel.End.Y;
    int tail = 0;
    int inside = 0;
    if (sameLine && target.Y < source.Lines().GetCount()) {
      const WideString text = source.Lines().GetRaw(target.Y);
      const int shown = source.LineDisplayLength(target.Y);
      int widening = 0;
      const int index = source.KeepsTabs()
                            ? source.TabStops().ColumnToCharPos(text, std::min(target.X, shown), inside, widening)
                            : std::min(target.X, shown);
      tail = static_cast<int>(text.size()) - index;
      // Columns past the line's shown end are kept. For example, shown 12 with the caret at 15
      // adds 3.
      inside += std::max(target.X - shown, 0);
    }
    DeleteSelection();
    if (sameLine) {
      const int line = sel.Mode == smBlock ? target.Y : sel.Start.Y;
      const WideString text = line < source.Lines().GetCount() ? source.Lines().GetRaw(line) : WideString();
      target = {source.CharIndexToColumn(text, std::max(static_cast<int>(text.size()) - tail, 0)) + inside, line};
    } else if (below) {
      target.Y -= sel.End.Y - sel.Start.Y;
    }
  } else {
    // A copy only drops the selection; the text stays.
    Deselect();
  }
  source.SetCaretPoint(target);
  // The saved lines are inserted at the target in the selection's original mode.
  InsertLines(lines, sel.Mode);
  return true;
}
