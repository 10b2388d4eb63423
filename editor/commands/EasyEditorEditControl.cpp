// The edit-control interface: character indexes over the lines, the selection by index and text ranges.
// Everything is read from the text itself, so no request repaints, selects or scrolls as a side effect.
#include <algorithm>

#include "editor/control/EasyEditor.h"

namespace {

// The character of a column in a stored line: through the tab stops where tabs stay characters.
int ColumnToChar(const TCustomEasyEditSource& source, std::u16string_view text, int column) {
  const int size = static_cast<int>(text.size());
  // Without kept tabs a column is the character index itself, so a column past the line's end
  // gives the line's length.
  if (!source.KeepsTabs())
    return std::clamp(column, 0, size);
  int offset = 0;
  int width = 0;
  // A negative column is raised to 0 before the tab-stop lookup, and the character found is held
  // within the line.
  return std::clamp(source.TabStops().ColumnToCharPos(text, std::max(column, 0), offset, width), 0, size);
}

int CharToColumn(const TCustomEasyEditSource& source, std::u16string_view text, int index) {
  return source.CharIndexToColumn(text, index);
}

} // namespace

int TCustomEasyEdit::LineIndex(int line, int lineBreakLength) const {
  const TEasyStrings& lines = Lines();
  // -1 stands for the caret's line; any other line is held between 0 and the line count.
  if (line == -1)
    line = CaretPos().Y;
  line = std::clamp(line, 0, lines.GetCount());
  long long index = 0;
  for (int y = 0; y < line; ++y)
    index += static_cast<long long>(lines.GetRawLength(y)) + lineBreakLength;
  return static_cast<int>(std::min<long long>(index, 0x7FFFFFFF));
}

int TCustomEasyEdit::PosToCharIndex(TPoint pos, int lineBreakLength) const {
  const TEasyStrings& lines = Lines();
  // A row below the text maps to the same end-of-text index that LineIndex gives for the line
  // count.
  if (pos.Y >= lines.GetCount())
    return LineIndex(lines.GetCount(), lineBreakLength);
  pos.Y = std::max(pos.Y, 0);
  return LineIndex(pos.Y, lineBreakLength) + ColumnToChar(EditSource(), lines.GetRaw(pos.Y), pos.X);
}

TPoint TCustomEasyEdit::CharIndexToPos(int index, int lineBreakLength) const {
  const TEasyStrings& lines = Lines();
  const int count = lines.GetCount();
  index = std::max(index, 0);
  for (int y = 0; y < count; ++y) {
    const int size = lines.GetRawLength(y);
    // An index inside the line break stands at the line's end.
    if (index <= size || y == count - 1)
      return {CharToColumn(EditSource(), lines.GetRaw(y), std::min(index, size)), y};
    index -= size + lineBreakLength;
    if (index < 0)
      return {CharToColumn(EditSource(), lines.GetRaw(y), size), y};
  }
  return {0, 0};
}

void TCustomEasyEdit::GetSel(int& start, int& end, int lineBreakLength) const {
  start = end = 0;
  const TEasySelection& sel = Selection();
  // With no selection both indexes stay 0; otherwise Start and End are converted as they stand,
  // whatever the selection's mode.
  if (sel.Mode == smNone)
    return;
  start = PosToCharIndex(sel.Start, lineBreakLength);
  end = PosToCharIndex(sel.End, lineBreakLength);
}

int TCustomEasyEdit::SetSel(int start, int end, int lineBreakLength) {
  if (start == 0 && end == -1) {
    SelectAll();
  } else {
    // The edit control's own rules: -1 as the end means the end of the text, and the two may come in either order.
    if (end < 0)
      end = LineIndex(Lines().GetCount(), lineBreakLength);
    const TPoint from = CharIndexToPos(std::min(start, end), lineBreakLength);
    const TPoint to = CharIndexToPos(std::max(start, end), lineBreakLength);
    TCustomEasyEditSource& source = EditSource();
    source.BeginChange(ckCaret);
    FView.BeginKeep(TEasyEditViewState::kpSelection);
    // The caret goes to the end argument. A start above the end therefore leaves the caret at the
    // selection's front, while the selection still runs from the lower index to the higher.
    source.SetCaretPoint(CharIndexToPos(end, lineBreakLength));
    SetSelection(from, to, smStream);
    source.EndChange();
    FView.EndKeep(TEasyEditViewState::kpSelection);
  }
  // The length returned is that of the selection as finally set, read back through GetSel.
  int selStart = 0;
  int selEnd = 0;
  GetSel(selStart, selEnd, lineBreakLength);
  return selEnd - selStart;
}

WideString TCustomEasyEdit::GetTextRange(int start, int end, std::u16string_view lineBreak) const {
  const int breakLength = static_cast<int>(lineBreak.size());
  if (end < 0 || (start == 0 && end == -1))
    end = LineIndex(Lines().GetCount(), breakLength);
  if (start > end)
    std::swap(start, end);
  start = std::max(start, 0);
  const TEasyStrings& lines = Lines();
  const int count = lines.GetCount();
  WideString result;
  int index = 0;
  WideString scratch;
  for (int y = 0; y < count && index < end; ++y) {
    const std::u16string_view text = lines.GetRawView(y, scratch);
    const int size = static_cast<int>(text.size());
    // The last line carries no break, so a range never ends in a break after the text.
    const int lineLength = size + (y + 1 < count ? breakLength : 0);
    if (index + lineLength > start) {
      const int from = std::max(start - index, 0);
      const int to = std::min(end - index, lineLength);
      if (from < size)
        result.append(text, static_cast<std::size_t>(from), static_cast<std::size_t>(std::min(to, size) - from));
      if (to > size)
        result.append(lineBreak.substr(static_cast<std::size_t>(std::max(from - size, 0)),
                                       static_cast<std::size_t>(to - std::max(from, size))));
    }
    index += size + breakLength;
  }
  return result;
}

WideString TCustomEasyEdit::GetLine(int line) const {
  const TEasyStrings& lines = Lines();
  return line >= 0 && line < lines.GetCount() ? lines.GetRaw(line) : WideString();
}

void TCustomEasyEdit::MouseWheel(int delta, int wheelLines) {
  constexpr int Notch = 120;
  // Wheel deltas gather in the view until they make a whole notch of 120, and the integer division
  // keeps the rest, with its sign, for the next event. An accumulator of 50 and a delta of 100
  // give one step and keep 30.
  const int gathered = FView.WheelAccumulator() + delta;
  const int steps = gathered / Notch;
  if (steps == 0) {
    FView.SetWheelAccumulator(static_cast<std::int16_t>(gathered));
    return;
  }
  const int lines = std::max(wheelLines, 1);
  int top = 0;
  // In the page layout the top is a pixel offset. It moves by lines times steps times the line
  // height and is held between 0 and the layout height less the client height. Otherwise it is a
  // line number capped at MaxTopLine. A positive delta moves the top up.
  if (InPageLayout()) {
    const int clientHeight = ClientRect().Bottom - ClientRect().Top;
    const int maxTop = std::max(Pages().LayoutHeight() - clientHeight, 0);
    top = std::clamp(TopLine() - lines * steps * LineHeight(), 0, maxTop);
  } else {
    top = std::min(TopLine() - lines * steps, MaxTopLine());
  }
  if (OnBeforeScroll)
    OnBeforeScroll(*this, true, EasyScrollThumbPosition, top);
  SetTopLine(top);
  FView.SetWheelAccumulator(static_cast<std::int16_t>(gathered - steps * Notch));
  if (OnScroll)
    OnScroll(*this, true, EasyScrollThumbPosition);
}
