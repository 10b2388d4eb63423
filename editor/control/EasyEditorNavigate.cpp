// The editor's navigation commands: caret moves by characters, words, lines, pages and the text's ends, and
// scrolling the view while the caret is hidden. Word moves work on the line's characters; columns go
// through the tab stops where tabs stay characters.
#include <algorithm>

#include "editor/control/EasyEditor.h"
#include "text/base/EasyUtils.h"

namespace {

// A character of code 1 ends a word on its own.
constexpr char16_t WordEndChar = 1;
// Holds codes 0 and 2 through 32. Code 1 is left out, so WordEndChar is never a default delimiter.
constexpr TEasyCharSet DefaultDelimiters = TEasyCharSet().Include(0).Include(2, 32);

// Columns of a line and indexes of its characters.
struct TLineText {
  // The raw line is held by value for the life of this object.
  TLineText(const TCustomEasyEditSource& source, int line)
      : Source(source), Text(source.Lines().GetRaw(line)) {}
  int Size() const { return static_cast<int>(Text.size()); }
  // Without kept tabs, columns and indexes coincide. Otherwise the tab stops convert the column,
  // and the offset and width they report are not used.
  int ToIndex(int column) const {
    if (!Source.KeepsTabs())
      return column;
    int offset = 0;
    int width = 0;
    return Source.TabStops().ColumnToCharPos(Text, column, offset, width);
  }
  int ToColumn(int index) const {
    return Source.CharIndexToColumn(Text, index);
  }
  bool Delimiter(int index) const { return Source.IsDelimiter(Text, index); }
  char16_t At(int index) const { return Text[static_cast<std::size_t>(index)]; }

  const TCustomEasyEditSource& Source;
  const WideString Text;
};

// The display length of a line without its trailing blanks.
int TrimmedLength(const TCustomEasyEditSource& source, int line) {
  // TrimRightW drops the trailing blanks, and the remaining character count becomes a column, so
  // tabs count at their display width. For example, "ab  " gives 2.
  const TLineText text(source, line);
  return text.ToColumn(static_cast<int>(TrimRightW(text.Text).size()));
}

// Runs a caret change as one transaction of kind 0.
class TCaretChange {
public:
  // The destructor ends the change on every return path, including WordLeft's early returns.
  explicit TCaretChange(TCustomEasyEditSource& source) : FSource(source) { FSource.BeginChange(ckCaret); }
  ~TCaretChange() { FSource.EndChange(); }
  TCaretChange(const TCaretChange&) = delete;
  TCaretChange& operator=(const TCaretChange&) = delete;

private:
  TCustomEasyEditSource& FSource;
};

} // namespace

// Ends incremental search first. Every command except paging clears FPaging, so the next page key
// takes a fresh anchor point. With FHideCaret, the arrow keys scroll the view instead of moving
// the caret.
void TCustomEasyEdit::NavigateCommand(TEasyCommandCode code) {
  EndIncrementalSearch();
  TCustomEasyEditSource& source = EditSource();
  const TPoint caret = source.Caret();
  if (code != ecPageUp && code != ecPageDown)
    FPaging = false;
  switch (code) {
  case ecUp:
  case ecDown:
    if (FHideCaret)
      VertScroll(code == ecUp ? EasyScrollLineUp : EasyScrollLineDown, 0);
    else
      MoveCaretBy(0, code == ecUp ? -1 : 1);
    break;
  case ecLeft:
  case ecWordLeft:
    if (FHideCaret)
      HorzScroll(EasyScrollLineUp, 0);
    else if (code == ecLeft)
      source.CaretLeft();
    else
      WordLeft();
    break;
  case ecRight:
  case ecWordRight:
    if (FHideCaret)
      HorzScroll(EasyScrollLineDown, 0);
    else if (code == ecRight)
      source.CaretRight();
    else
      WordRight();
    break;
  case ecPageUp:
  case ecPageDown:
    ScrollPage(code == ecPageUp);
    break;
  case ecLineStart:
    LineStart();
    break;
  case ecLineEnd:
  case ecLineEndFull:
    LineEnd(code == ecLineEndFull || source.HasOption(srLeaveTrailSpaces));
    break;
  case ecTextStart:
    source.SetCaretPos(0, 0);
    break;
  case ecTextEnd: {
    const int last = std::max(source.Lines().GetCount() - 1, 0);
    // In an empty text the caret goes to (0, 0); otherwise it goes to the display end of the last
    // line.
    source.SetCaretPos(source.Lines().GetCount() > 0 ? source.LineDisplayLength(last) : 0, last);
    break;
  }
  case ecWindowTop:
  case ecWindowBottom: {
    // The bottom row is the last visible row. VisibleRows counts as at least 1, so with no visible
    // rows it is TopLine itself.
    const int row = code == ecWindowTop ? TopLine() : TopLine() + std::max(VisibleRows(), 1) - 1;
    if (InPageLayout()) {
      MoveCaretToPoint(0, code == ecWindowTop ? 0 : ClientRect().Bottom - 1);
    } else if (FWordWrap && FWrapList->Count() > 0) {
      const TPoint pos = FWrapList->WrapToTextPosEx({0, std::min(row, FWrapList->Count() - 1)});
      source.SetCaretPoint(pos);
    } else {
      // The caret keeps its column, and the line is clamped to the last one.
      source.SetCaretPos(caret.X, std::min(RowToLine(row), std::max(source.Lines().GetCount() - 1, 0)));
    }
    break;
  }
  case ecGotoBlockBegin:
  case ecGotoBlockEnd:
    if (FView.HasSelection()) {
      FView.BeginKeep(TEasyEditViewState::kpSelection);
      source.SetCaretPoint(code == ecGotoBlockBegin ? FView.Selection().Start : FView.Selection().End);
      FView.EndKeep(TEasyEditViewState::kpSelection);
    }
    break;
  case ecScrollUp:
  case ecScrollDown:
    VertScroll(code == ecScrollUp ? EasyScrollLineUp : EasyScrollLineDown, 0);
    break;
  case ecCenterLine:
    CenterCaretLine(false);
    break;
  case ecWordEnd:
    WordEnd();
    break;
  default:
    break;
  }
}

// With wrapping, the caret goes to the start column of its wrap row, but only when that row
// belongs to the caret's line; otherwise it goes to column 0. It deselects unless blocks persist
// or the selection is being kept. With a hidden caret the view also scrolls to column 0.
void TCustomEasyEdit::LineStart() {
  TCustomEasyEditSource& source = EditSource();
  FView.ClearRememberedColumn();
  int column = 0;
  if ((FWordWrap || AlwaysWraps()) && FWrapList->Count() > 0) {
    const int row = FWrapList->FindRow(source.Caret(), FView.CaretWrapPart() != 0);
    if (row >= 0 && FWrapList->Row(row).Line == source.Caret().Y)
      column = FWrapList->Row(row).StartCol;
  }
  source.SetCaretColumn(column);
  if (!HasOption(eoPersistentBlocks) && !FView.Keeps(TEasyEditViewState::kpSelection))
    Deselect();
  if (FHideCaret)
    SetLeftCol(0);
}

// A caret below the last line stays put. full uses the display length, and otherwise the length
// without trailing blanks. With wrapping, the column is clamped to the row's end. For example, a
// row spanning columns 40–80 on a 95-column line gives column 80 with part 1.
void TCustomEasyEdit::LineEnd(bool full) {
  TCustomEasyEditSource& source = EditSource();
  const TPoint caret = source.Caret();
  if (caret.Y >= source.Lines().GetCount())
    return;
  int column = full ? source.LineDisplayLength(caret.Y) : TrimmedLength(source, caret.Y);
  TEasyWrapPart part = 0;
  if ((FWordWrap || AlwaysWraps()) && FWrapList->Count() > 0) {
    const int row = FWrapList->FindRow(caret, FView.CaretWrapPart() != 0);
    if (row >= 0) {
      const TEasyWrapRow& r = FWrapList->Row(row);
      if (r.EndCol != WrapMaxCol && r.Line == caret.Y) {
        // The caret stays at the end of its row instead of moving to the start of the next.
        column = std::min(column, r.EndCol);
        // Part 1 only when the column lies past the row's start; at StartCol it is 0.
        part = column > r.StartCol ? 1 : 0;
      }
    }
  }
  FView.SetCaretWrapPart(part);
  FView.BeginKeep(TEasyEditViewState::kpCaretWrapPart);
  FView.SetOwnWrapMove(true);
  source.SetCaretColumn(column);
  FView.SetOwnWrapMove(false);
  FView.EndKeep(TEasyEditViewState::kpCaretWrapPart);
  if (!HasOption(eoPersistentBlocks) && !FView.Keeps(TEasyEditViewState::kpSelection))
    Deselect();
}

// Skips the delimiters left of the caret. Reaching the line start moves the caret to the end of
// the line above, or to (0, 0) on the first line. It then walks back over word characters. For
// example, in "foo bar" a caret at 7 goes to 4, and a caret at 4 goes to 0.
void TCustomEasyEdit::WordLeft() {
  TCustomEasyEditSource& source = EditSource();
  TCaretChange change(source);
  const TPoint caret = source.Caret();
  const TLineText text(source, caret.Y);
  // A caret past the line's end starts from the line length.
  int i = std::min(text.ToIndex(caret.X), text.Size());
  while (i > 0 && text.Delimiter(i - 1))
    --i;
  if (i == 0) {
    // A caret on a line past the text goes to column 0 of the line above.
    if (caret.Y == 0 || caret.Y > source.Lines().GetCount()) {
      source.SetCaretPos(0, caret.Y == 0 ? 0 : caret.Y - 1);
      return;
    }
    const int above = caret.Y - 1;
    source.SetCaretPos(source.HasOption(srLeaveTrailSpaces) ? source.LineDisplayLength(above)
                                                             : TrimmedLength(source, above),
                       above);
    return;
  }
  const int from = i;
  while (i > 0 && !text.Delimiter(i - 1)) {
    // A WordEndChar stops the walk. When it is the first character met, the caret moves just
    // before it, so it counts as a word of one.
    if (text.At(i - 1) == WordEndChar) {
      if (i == from)
        --i;
      break;
    }
    --i;
  }
  source.SetCaretColumn(text.ToColumn(i));
}

// At or past the line end, the caret goes to the start of the next line, and stays put on the last
// line. Otherwise it skips the rest of the word and then the delimiters. For example, in "foo
// bar" a caret at 1 goes to 5.
void TCustomEasyEdit::WordRight() {
  TCustomEasyEditSource& source = EditSource();
  TCaretChange change(source);
  const TPoint caret = source.Caret();
  const TLineText text(source, caret.Y);
  const int start = text.ToIndex(caret.X);
  if (start >= text.Size()) {
    if (caret.Y + 1 < source.Lines().GetCount())
      source.SetCaretPos(0, caret.Y + 1);
    return;
  }
  int i = start;
  while (i < text.Size() && !text.Delimiter(i)) {
    if (text.At(i) == WordEndChar) {
      if (i == start)
        ++i;
      break;
    }
    ++i;
  }
  while (i < text.Size() && text.Delimiter(i))
    ++i;
  source.SetCaretColumn(text.ToColumn(i));
}

// Swaps in a delimiter set made of the defaults, punctuation and the apostrophe, and restores the
// saved set at the end; no path returns early. On punctuation the caret steps past one character.
// On a default delimiter it skips the run. Otherwise it tries a word lookup, then one with the
// defaults only.
void TCustomEasyEdit::WordEnd() {
  TCustomEasyEditSource& source = EditSource();
  TCaretChange change(source);
  const TEasyCharSet saved = source.Delimiters();
  source.SetDelimiters(TEasyCharSet(DefaultDelimiters).Include(PunctuationChars).Include('\''));
  const TPoint caret = source.Caret();
  const TLineText text(source, caret.Y);
  const int i = text.ToIndex(caret.X);
  const char16_t ch = i < text.Size() ? text.At(i) : 0;
  TPoint start;
  TPoint end;
  if (i < text.Size() && PunctuationChars.Contains(ch)) {
    source.SetCaretColumn(text.ToColumn(i + 1));
  } else if (i < text.Size() && DefaultDelimiters.Contains(ch)) {
    int k = i;
    // k never passes the last index, so on a line that ends in blanks the caret stops on the last
    // one.
    while (k < text.Size() - 1 && DefaultDelimiters.Contains(text.At(k)))
      ++k;
    source.SetCaretColumn(text.ToColumn(k));
  } else if (source.GetWordBounds(caret, start, end, 1) && (start.X > caret.X || end.X > caret.X)) {
    // Goes to the word's start when that lies right of the caret, and otherwise to the word's end.
    source.SetCaretColumn(start.X > caret.X ? start.X : end.X);
  } else {
    source.SetDelimiters(DefaultDelimiters);
    if (source.GetWordBounds(caret, start, end, 2) && end.X > caret.X)
      source.SetCaretColumn(end.X);
  }
  source.SetDelimiters(saved);
}

// The first page key stores the caret's client point in FPagePoint, and the following page keys
// reuse it, so the caret keeps its spot on screen. The step is the client height minus one line in
// page layout, or else the visible rows minus one, at least 1. For example, 30 visible rows give a
// step of 29.
void TCustomEasyEdit::ScrollPage(bool up) {
  TCustomEasyEditSource& source = EditSource();
  if (!CaretInView())
    MakeCaretVisible();
  const TPoint caretPoint = TextPosToClient(source.Caret(), FView.CaretWrapPart());
  if (!FPaging)
    FPagePoint = caretPoint;
  const int step = InPageLayout() ? ClientRect().Bottom - LineHeight() : std::max(VisibleRows() - 1, 1);
  const int top = TopLine() + (up ? -step : step);
  TCaretChange change(source);
  SetTopLine(top);
  if (top < 0) {
    if (FWordWrap) {
      TEasyWrapPart part = 0;
      const TPoint pos = ClientToTextPos({FPagePoint.X, TextTop()}, source.HasOption(srBeyondEol), part);
      source.SetCaretPos(pos.X, 0);
    } else {
      source.SetCaretLine(0);
    }
  } else {
    // y is clamped to the last visible row and kept at or below the text top.
    const int y = std::min(FPagePoint.Y, TextTop() + (std::max(VisibleRows(), 1) - 1) * LineHeight());
    MoveCaretToPoint(FPagePoint.X, std::max(y, TextTop()));
  }
  MakeCaretVisible();
  // Reaching the top clears FPaging, so the next page key takes a new anchor point.
  FPaging = top >= 0;
}
