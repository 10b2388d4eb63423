// Edit source: bookmarks, line styles, the brackets of highlighted lines, and keeping all of them on their
// text while lines are edited, split and joined.
#include <algorithm>

#include "text/source/EasyEditSource.h"
#include "text/source/EasyEditSourceScopes.h"

namespace {

// The list a bracket character belongs to, and whether it opens; -1 for other characters.
int BracketKind(WideChar c, bool& isOpen) {
  // isOpen is written for every character, false for anything but an opening bracket, so a caller
  // can test it without first checking the returned kind.
  isOpen = c == u'{' || c == u'(' || c == u'[' || c == u'<';
  switch (c) {
  case u'{':
  case u'}':
    return bkBraces;
  case u'(':
  case u')':
    return bkParentheses;
  case u'[':
  case u']':
    return bkSquare;
  case u'<':
  case u'>':
    return bkAngle;
  default:
    return -1;
  }
}

// Gives the other bracket of a pair in either direction, and 0 for any other character.
WideChar Partner(WideChar c) {
  switch (c) {
  case u'(': return u')';
  case u'<': return u'>';
  case u'[': return u']';
  case u'{': return u'}';
  case u')': return u'(';
  case u'>': return u'<';
  case u']': return u'[';
  case u'}': return u'{';
  default: return 0;
  }
}

} // namespace

// Bookmarks

void TCustomEasyEditSource::MarkLine(int line) {
  if (line < 0 || line >= FLines->GetCount())
    return;
  // Only this line is passed as the changed range.
  MarkChangedRange(0, EasyToEndOfText, false, line, line);
}

void TCustomEasyEditSource::SetBookmark(int number, TPoint pos) {
  TChangeScope change(*this, ckOther);
  // Clearing first keeps at most one mark per number; the old mark's line and the new one are both
  // marked changed.
  ClearBookmark(number);
  FBookMarks.AddMark(pos, number);
  MarkLine(pos.Y);
  FStates |= csBookMarkChanged;
}

void TCustomEasyEditSource::ClearBookmark(int number) {
  if (number < 0)
    return;
  TChangeScope change(*this, ckOther);
  int line = 0;
  // RemoveMark reports the line the mark was on, so a line is marked only when a mark really
  // existed.
  if (FBookMarks.RemoveMark(number, line)) {
    MarkLine(line);
    FStates |= csBookMarkChanged;
  }
}

void TCustomEasyEditSource::ToggleBookmark(int number, TPoint pos) {
  TPoint current;
  // Only lines are compared: with mark 3 at (5,10), toggling 3 at (0,10) clears it, while toggling
  // at (0,11) moves it there.
  if (GetBookmark(number, current) && current.Y == pos.Y)
    ClearBookmark(number);
  else
    SetBookmark(number, pos);
}

bool TCustomEasyEditSource::GetBookmark(int number, TPoint& pos) const {
  int position = 0;
  if (!FBookMarks.FindMarkIndex(number, position)) {
    pos = {-1, -1};
    return false;
  }
  pos = {FBookMarks.Mark(position).X, FBookMarks.Mark(position).Y};
  return true;
}

bool TCustomEasyEditSource::GotoBookmark(int number) {
  TPoint pos;
  if (!GetBookmark(number, pos))
    return false;
  const bool old = FGoingToBookmark;
  // The local struct puts the previous value back when the function leaves, even by an exception,
  // so nested calls keep the outer value.
  FGoingToBookmark = true;
  struct TRestore {
    bool& Flag;
    bool Old;
    ~TRestore() { Flag = Old; }
  } restore{FGoingToBookmark, old};
  SetCaretPoint(pos);
  return true;
}

// Line styles

void TCustomEasyEditSource::SetLineStyle(int line, int style) {
  TChangeScope change(*this, ckOther);
  int first = 0;
  const bool has = FLineStyles.FindKey(line, first);
  // A negative style removes the line's entry, and does nothing if the line had none.
  if (style < 0) {
    if (has)
      FLineStyles.Delete(first);
  } else if (has) {
    FLineStyles.Items(first)->Index = style;
    FLineStyles.Sort(); // the number is part of the order
  } else {
    // Line styles are kept per line, so new entries always sit at column 0.
    FLineStyles.AddMark({0, line}, style);
  }
  // The flag is set even when nothing changed.
  FStates |= csLineStyleChanged;
  MarkLine(line);
}

void TCustomEasyEditSource::SetTempLineStyle(int line, int style) {
  ClearTempLineStyle();
  FTempStyleLine = line + 1;
  // Saved before it is overwritten so ClearTempLineStyle can put it back.
  FTempStylePrevious = GetLineStyle(line);
  const bool old = FSettingTempLineStyle;
  // While the flag is set, a ClearTempLineStyle reached during SetLineStyle returns at once and so
  // does not undo the style just set.
  FSettingTempLineStyle = true;
  struct TRestore {
    bool& Flag;
    bool Old;
    ~TRestore() { Flag = Old; }
  } restore{FSettingTempLineStyle, old};
  SetLineStyle(line, style);
}

void TCustomEasyEditSource::ClearTempLineStyle() {
  if (FTempStyleLine == 0 || FSettingTempLineStyle)
    return;
  const int line = FTempStyleLine - 1;
  // Zeroed before restoring so that any nested call finds nothing left to restore.
  FTempStyleLine = 0;
  FSettingTempLineStyle = true; // restoring is a transaction of its own, which must not come back here
  struct TRestore {
    bool& Flag;
    // Resets to false rather than to an old value, because the early return above ensures the flag
    // was false on entry.
    ~TRestore() { Flag = false; }
  } restore{FSettingTempLineStyle};
  SetLineStyle(line, FTempStylePrevious);
}

// Shifting

void TCustomEasyEditSource::ShiftMarks(int colDelta, int lineDelta) {
  // The rectangle carries the caret and the two deltas, not corners; listeners hear of the shift
  // before the marks move. ShiftPositions takes the line delta before the column delta.
  TRect shift{FCaret.X, FCaret.Y, colDelta, lineDelta};
  TEasySourceNotifyRec rec{snMarksShift, &shift, {-1, -1}};
  Notify(&rec);
  if (FBookMarks.ShiftPositions(FCaret.X, FCaret.Y, lineDelta, colDelta))
    FStates |= csBookMarkChanged;
  // Line styles and brackets belong to whole lines, so only line counts move them.
  if (lineDelta != 0) {
    if (FLineStyles.ShiftPositions(FCaret.X, FCaret.Y, lineDelta, 0))
      FStates |= csLineStyleChanged;
    ShiftBrackets(FCaret.Y, lineDelta);
  }
}

// The edited line's brackets were recorded again when it was re-parsed; the lines below only move.
void TCustomEasyEditSource::ShiftBrackets(int line, int lineDelta) {
  if (!FTrackBrackets)
    return;
  for (auto& list : FBrackets) {
    if (lineDelta < 0) {
      list->RemoveLines(line + 1, line - lineDelta); // their text is now part of line
      list->ShiftLines(line - lineDelta + 1, lineDelta);
    } else {
      list->ShiftLines(line + 1, lineDelta);
    }
  }
}

void TCustomEasyEditSource::DropBracketsFrom(int line) {
  if (!FTrackBrackets)
    return;
  for (auto& list : FBrackets)
    list->RemoveLines(std::max(line, 0), EasyToEndOfText);
}

void TCustomEasyEditSource::ClearMarks() {
  FBookMarks.Clear();
  FLineStyles.Clear();
  for (auto& list : FBrackets)
    if (list)
      list->Clear();
}

// Brackets

void TCustomEasyEditSource::SetTrackBrackets(bool value) {
  if (value == FTrackBrackets)
    return;
  FTrackBrackets = value;
  if (value)
    for (auto& list : FBrackets) {
      // Created on first enabling and kept when tracking is switched off.
      if (!list)
        list = std::make_unique<TEasyBracketsList>();
      list->Clear(); // recorded again as the lines are highlighted
    }
  // Clears every parsed flag, so lines are highlighted again and their brackets are recorded anew.
  ParserChanged();
}

bool TCustomEasyEditSource::IsIgnoredBracket(int line, int index) {
  // The store gets the 0-based index plus one; without a parser no bracket is ignored.
  return FParser && IsIgnoredStyle(FLines->GetCharStyle(line, index + 1));
}

void TCustomEasyEditSource::ScanBrackets(int line, std::u16string_view text, std::span<const std::uint16_t> styles) {
  for (auto& list : FBrackets)
    list->RemoveLines(line, line);
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    bool isOpen = false;
    const int kind = BracketKind(text[static_cast<std::size_t>(i)], isOpen);
    const bool ignored =
        FParser && static_cast<std::size_t>(i) < styles.size() && IsIgnoredStyle(styles[static_cast<std::size_t>(i)]);
    if (kind >= 0 && !ignored)
      FBrackets[static_cast<std::size_t>(kind)]->AddBracket(i, line, isOpen);
  }
}

bool TCustomEasyEditSource::FindClosingBracket(WideChar ch, TPoint& pos) {
  bool isOpen = false;
  if (BracketKind(ch, isOpen) < 0 || !isOpen || pos.Y < 0)
    return false;
  const WideChar partner = Partner(ch);
  // The bracket at pos counts as depth 1. For "(a(b)c)" from column 0, the '(' at 2 makes 2, ')'
  // at 4 makes 1, ')' at 6 makes 0 and gives (6, y). Brackets of other kinds are skipped.
  int depth = 1;
  int from = pos.X + 1;
  WideString scratch;
  for (int y = pos.Y; y < FLines->GetCount(); ++y, from = 0) {
    // Parsed before reading so that IsIgnoredBracket sees current styles; from is reset to 0 for
    // every later line.
    ParseToLine(y);
    const std::u16string_view text = FLines->GetRawView(y, scratch);
    for (int x = std::max(from, 0); x < static_cast<int>(text.size()); ++x) {
      const WideChar c = text[static_cast<std::size_t>(x)];
      if ((c != ch && c != partner) || IsIgnoredBracket(y, x))
        continue;
      depth += c == ch ? 1 : -1;
      if (depth == 0) {
        pos = {x, y};
        return true;
      }
    }
  }
  return false;
}

bool TCustomEasyEditSource::FindOpeningBracket(WideChar ch, TPoint& pos) {
  bool isOpen = true;
  if (BracketKind(ch, isOpen) < 0 || isOpen || pos.Y < 0 || pos.Y >= FLines->GetCount())
    return false;
  const WideChar partner = Partner(ch);
  // One call is enough, since parsing up to pos.Y also covers every line above it.
  ParseToLine(pos.Y);
  int depth = 1;
  int from = pos.X - 1;
  WideString scratch;
  for (int y = pos.Y; y >= 0; --y) {
    const std::u16string_view text = FLines->GetRawView(y, scratch);
    if (y != pos.Y)
      from = static_cast<int>(text.size()) - 1;
    // The clamp matters only on the starting line, when pos.X lies past the end of the text.
    for (int x = std::min(from, static_cast<int>(text.size()) - 1); x >= 0; --x) {
      const WideChar c = text[static_cast<std::size_t>(x)];
      if ((c != ch && c != partner) || IsIgnoredBracket(y, x))
        continue;
      depth += c == ch ? 1 : -1;
      if (depth == 0) {
        pos = {x, y};
        return true;
      }
    }
  }
  return false;
}
