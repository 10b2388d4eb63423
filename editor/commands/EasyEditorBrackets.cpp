// The bracket pair around the caret, highlighted while eoHighlightBrackets is set, and the jump from a bracket
// to its partner. The pair comes from the source's bracket lists, which hold only brackets outside strings and
// comments.
#include <algorithm>

#include "editor/control/EasyEditor.h"

namespace {

// The walk back from the caret tries at most this many opening brackets of each kind.
constexpr int MaxOpeningTried = 31;
// A pair is looked for only this many lines above and below the caret: the lines below are coloured first so
// their brackets are known, and the walks stay short however long the text or however unbalanced its brackets.
constexpr int BracketLineWindow = 2000;

bool Before(TPoint a, TPoint b) { return a.Y < b.Y || (a.Y == b.Y && a.X < b.X); }

struct TBracketPair {
  TPoint Open{-1, -1};
  TPoint Close{-1, -1};
  bool Found() const { return Open.Y >= 0; }
};

// The innermost pair of one kind whose opening bracket lies before At and whose closing bracket at or after it.
TBracketPair EnclosingPair(const TEasyBracketsList& list, TPoint at, int firstLine, int lastLine) {
  int tried = 0;
  for (int i = list.IndexOfPos(at) - 1; i >= 0; --i) {
    const TEasyBracketItem& item = list.Bracket(i);
    if (item.Y < firstLine)
      break;
    if (!item.IsOpen)
      continue;
    if (++tried > MaxOpeningTried)
      break;
    TPoint close{item.X + 1, item.Y};
    if (list.FindClosing(close, lastLine) && !Before(close, at))
      return {{item.X, item.Y}, close};
  }
  return {};
}

// A text position of the caret's kind (display column) for a character index of a line.
TPoint CharToColumn(const TCustomEasyEditSource& source, TPoint pos) {
  if (!source.KeepsTabs() || pos.Y < 0 || pos.Y >= source.Lines().GetCount())
    return pos;
  return {source.TabStops().CharPosToColumn(source.Lines().GetRaw(pos.Y), pos.X), pos.Y};
}

} // namespace

void TCustomEasyEdit::RematchBrackets() {
  BracketHighlightOff();
  TCustomEasyEditSource& source = EditSource();
  const int count = source.Lines().GetCount();
  const TPoint caret = source.Caret();
  if (!HasOption(eoHighlightBrackets) || caret.Y >= count)
    return;
  if (!source.TrackBrackets()) {
    // A source linked after the option was set; switching it on colours its lines again, so not midway
    // through one of its changes.
    if (source.InChange())
      return;
    source.SetTrackBrackets(true);
  }
  const int lastLine = std::min(caret.Y + BracketLineWindow, count - 1);
  source.ParseToLine(lastLine);
  const TPoint at{source.GetCaretTextPos(), caret.Y};
  const int firstLine = std::max(caret.Y - BracketLineWindow, 0);
  TBracketPair held;
  for (const TEasyBracketKind kind : {bkBraces, bkParentheses, bkSquare, bkAngle}) {
    const TEasyBracketsList* list = source.BracketsList(kind);
    if (!list)
      continue;
    const TBracketPair pair = EnclosingPair(*list, at, firstLine, lastLine);
    // A pair of a later kind wins only inside the one held, so the innermost of mixed kinds shows.
    if (pair.Found() && (!held.Found() || (!Before(pair.Open, held.Open) && Before(pair.Close, held.Close))))
      held = pair;
  }
  if (!held.Found())
    return;
  FBracketOpen = held.Open;
  FBracketClose = held.Close;
  for (const TPoint pos : {FBracketOpen, FBracketClose}) {
    const TPoint cell = CharToColumn(source, pos);
    InvalidateTextRange(cell, {cell.X + 1, cell.Y}, smStream);
  }
}

void TCustomEasyEdit::BracketHighlightOff() {
  if (FBracketOpen.Y < 0 && FBracketClose.Y < 0)
    return;
  const TPoint open = FBracketOpen;
  const TPoint close = FBracketClose;
  FBracketOpen = FBracketClose = {-1, -1};
  for (const TPoint pos : {open, close}) {
    const TPoint cell = CharToColumn(EditSource(), pos);
    InvalidateTextRange(cell, {cell.X + 1, cell.Y}, smStream);
  }
}

bool TCustomEasyEdit::IsHighlightedBracket(int column, int line) const {
  if (!HasOption(eoHighlightBrackets))
    return false;
  const TPoint pos{column - 1, line};
  return (pos == FBracketOpen || pos == FBracketClose) && pos.Y >= 0;
}

void TCustomEasyEdit::JumpToMatchingBracket(TEasyCommandCode /*code*/) {
  TCustomEasyEditSource& source = EditSource();
  const TPoint caret = source.Caret();
  if (caret.Y >= source.Lines().GetCount())
    return;
  const int index = source.GetCaretTextPos();
  const WideString text = source.Lines().GetRaw(caret.Y);
  if (index < 0 || index >= static_cast<int>(text.size()))
    return;
  const WideChar ch = text[static_cast<std::size_t>(index)];
  TPoint pos{index, caret.Y};
  const bool found = std::u16string_view(u"(<[{").find(ch) != std::u16string_view::npos
                         ? source.FindClosingBracket(ch, pos)
                         : source.FindOpeningBracket(ch, pos); // any other character finds nothing
  if (!found)
    return;
  source.BeginChange(ckCaret);
  source.SetCaretPoint(CharToColumn(source, pos));
  source.EndChange();
}
