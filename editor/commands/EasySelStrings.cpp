// The selected-text list: stream selections line by line, blocks column by column.
#include "editor/commands/EasySelStrings.h"

#include <algorithm>
#include <utility>

#include "editor/control/EasyEditor.h"

namespace {

// The pinned rows of line: rows are kept in the order of the lines, and of the text within a line.
template <class Rows>
auto RowsOfLine(Rows& rows, int line) {
  const auto first =
      std::lower_bound(rows.begin(), rows.end(), line, [](const auto& row, int at) { return row.Line < at; });
  const auto last = std::upper_bound(first, rows.end(), line, [](int at, const auto& row) { return at < row.Line; });
  return std::pair{first, last};
}

// Of the rows first .. last of one line, the one that holds character index: the last that begins at or
// before it, else the first.
template <class Iterator>
Iterator RowHolding(Iterator first, Iterator last, int index) {
  // upper_bound finds the first row beginning after index and the one before it is the answer: for
  // Begins 0, 40, 80 and index 50 that is the row at 40.
  auto row = std::upper_bound(first, last, index, [](int at, const auto& r) { return at < r.Begin; });
  return row == first ? first : row - 1;
}

} // namespace

int TEasySelStrings::GetCount() const {
  if (FPinActive)
    return static_cast<int>(FPinned.size());
  const TEasySelection& sel = FEditor.View().Selection();
  if (sel.Mode == smNone)
    return 0;
  // One list line per wrap row from the start's row to the end's, rows 5 to 9 giving 5; if either
  // row is not found, document lines are counted instead.
  if (sel.Mode == smBlock && FEditor.WordWrap()) {
    TEasyWrapList& rows = FEditor.WrapList();
    const int first = rows.FindRow(sel.Start, sel.StartWrapPart != 0);
    const int last = rows.FindRow(sel.End, sel.EndWrapPart != 0);
    if (first >= 0 && last >= 0)
      return last - first + 1;
  }
  return sel.End.Y - sel.Start.Y + 1;
}

TEasySelStrings::TSpan TEasySelStrings::SpanOf(int index) const {
  const TEasySelection& sel = FEditor.View().Selection();
  TSpan span;
  // Line stays -1, which Slice reads as an empty text.
  if (index < 0 || index >= GetCount())
    return span;
  // The first line begins at the start column, the others at 0; all but the last run to
  // WrapMaxCol, the line's end.
  if (sel.Mode == smStream) {
    span.Line = sel.Start.Y + index;
    span.From = index == 0 ? sel.Start.X : 0;
    span.To = span.Line == sel.End.Y ? sel.End.X : WrapMaxCol;
    return span;
  }
  // Start.X 10 and End.X 4 give left 4 and right 11, a Pad of 7.
  const int left = std::min(sel.Start.X, sel.End.X);
  // The right edge column belongs to a block unless eoReduceBlockSel.
  const int right = std::max(sel.Start.X, sel.End.X) + (FEditor.HasOption(eoReduceBlockSel) ? 0 : 1);
  span.Pad = right - left;
  // Columns count from the wrap row's StartCol and are cut at its EndCol: StartCol 40, EndCol 70,
  // left 4 and right 11 give 44 .. 51.
  if (FEditor.WordWrap()) {
    TEasyWrapList& rows = FEditor.WrapList();
    const int first = rows.FindRow(sel.Start, sel.StartWrapPart != 0);
    if (first >= 0 && first + index < rows.Count()) {
      const TEasyWrapRow& row = rows.Row(first + index);
      span.Line = row.Line;
      span.From = std::min(row.StartCol + left, row.EndCol);
      span.To = std::min(row.StartCol + right, row.EndCol);
      return span;
    }
  }
  span.Line = sel.Start.Y + index;
  span.From = left;
  span.To = right;
  return span;
}

WideString TEasySelStrings::Slice(const TSpan& span, int* origin) const {
  TCustomEasyEditSource& source = FEditor.EditSource();
  const TEasyStrings& lines = source.Lines();
  const int from = span.From;
  const int to = span.To;
  WideString result;
  int width = 0;
  int begin = from;
  if (span.Line >= 0 && span.Line < lines.GetCount()) {
    // With expanded text, or a source that does not keep tabs, columns are character indices;
    // otherwise they go through the tab stops. The view may point into expanded, which is declared
    // first and so outlives it.
    const bool byColumns = FExpanded || !source.KeepsTabs();
    WideString expanded;
    const std::u16string_view text = FExpanded ? std::u16string_view(expanded = lines.Get(span.Line))
                                               : lines.GetRawView(span.Line, expanded);
    const int size = static_cast<int>(text.size());
    if (byColumns) {
      // A line of 5 characters and columns 3 .. 9 give 2 characters; a start past the end gives
      // none and width 0.
      const int start = std::min(from, size);
      const int end = to == WrapMaxCol ? size : std::clamp(to, start, size);
      result = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
      width = end - start;
    } else {
      const TTabStopList& stops = source.TabStops();
      const int shown = stops.CharPosToColumn(text, size);
      const int last = to == WrapMaxCol ? shown : std::min(to, shown);
      int fromOffset = 0;
      int toOffset = 0;
      int tabWidth = 0;
      begin = stops.ColumnToCharPos(text, from, fromOffset, tabWidth);
      // A tab the start cuts is not a character of the selection.
      if (fromOffset > 0)
        ++begin;
      if (from < last) {
        // An end at the line's width takes every character; otherwise a non-zero toOffset marks a
        // tab that last cuts, whose part inside Padded adds as blanks.
        const int end = last == shown ? size : stops.ColumnToCharPos(text, last, toOffset, tabWidth);
        if (begin > end) { // the span lies inside one tab
          if (FPadded)
            result.assign(static_cast<std::size_t>(last - from), u' ');
        } else {
          // With 8-column tab stops and a tab first in the line, from 3 gives begin 1 at column 8,
          // so 5 blanks.
          if (FPadded && fromOffset > 0)
            result.assign(static_cast<std::size_t>(stops.CharPosToColumn(text, begin) - from), u' ');
          result.append(text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
          if (FPadded)
            result.append(static_cast<std::size_t>(toOffset), u' ');
        }
        // width counts display columns, so the padding below fills only what is short of Pad.
        width = last - from;
      }
    }
  }
  if (FPadded && width < span.Pad)
    result.append(static_cast<std::size_t>(span.Pad - width), u' ');
  if (origin)
    *origin = begin;
  return result;
}

WideString TEasySelStrings::Get(int index) const {
  if (!FPinActive)
    return Slice(SpanOf(index));
  // Pinned rows read the stored text whatever Expanded and Padded say, clamped because the line
  // may have shrunk since pinning.
  const TEasyStrings& lines = FEditor.EditSource().Lines();
  if (index < 0 || index >= GetCount() || FPinned[static_cast<std::size_t>(index)].Line >= lines.GetCount())
    return {};
  const TPinnedRow& row = FPinned[static_cast<std::size_t>(index)];
  WideString scratch;
  const std::u16string_view text = lines.GetRawView(row.Line, scratch);
  const int size = static_cast<int>(text.size());
  const int begin = std::min(row.Begin, size);
  const int end = std::clamp(row.End, begin, size);
  return WideString(text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

void TEasySelStrings::PinRows(bool keep) {
  const TEasySelection& sel = FEditor.View().Selection();
  const TCustomEasyEditSource& source = FEditor.EditSource();
  // States count per source: another source shown since may have reached the same number.
  if (keep && !FPinned.empty() && sel == FPinnedSelection && &source == FPinnedSource &&
      source.TextState() == FPinnedState) {
    FPinActive = true;
    return;
  }
  FPinActive = false;
  FPinned.clear();
  if (sel.Mode != smBlock)
    return;
  const bool expanded = FExpanded;
  const bool padded = FPadded;
  // With both flags off, Begin is a stored-text index past any tab the start cuts and the text
  // holds no blanks, so End is Begin plus its size.
  FExpanded = false;
  FPadded = false;
  // FPinActive is false here, so this counts the selection's rows, not the old pin.
  const int count = GetCount();
  FPinned.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const TSpan span = SpanOf(i);
    int begin = 0;
    const WideString text = Slice(span, &begin);
    FPinned.push_back({span.Line, begin, begin + static_cast<int>(text.size())});
  }
  FExpanded = expanded;
  FPadded = padded;
  FPinnedSelection = sel;
  FPinnedSource = &source;
  FPinActive = true;
}

void TEasySelStrings::UnpinRows() {
  if (!FPinActive)
    return;
  FPinActive = false;
  FPinnedState = FEditor.EditSource().TextState();
}

void TEasySelStrings::MovePinnedRows(int line, int index, int delta) {
  if (!FPinActive || delta == 0)
    return;
  const auto [first, last] = RowsOfLine(FPinned, line);
  if (first == last)
    return;
  auto row = RowHolding(first, last, index);
  row->End += delta;
  // Only wrap rows share a line; the edit has copied the rest of the line already, so this costs no more.
  for (++row; row != last; ++row) {
    row->Begin += delta;
    row->End += delta;
  }
}

bool TEasySelStrings::CutsLine(int index) const {
  if (FPinActive) {
    const TEasyStrings& lines = FEditor.EditSource().Lines();
    if (index < 0 || index >= GetCount())
      return false;
    const TPinnedRow& row = FPinned[static_cast<std::size_t>(index)];
    return row.Line < lines.GetCount() && row.End < lines.GetRawLength(row.Line);
  }
  const TSpan span = SpanOf(index);
  const TCustomEasyEditSource& source = FEditor.EditSource();
  const TEasyStrings& lines = source.Lines();
  // A span to WrapMaxCol takes the line's end and cuts nothing.
  if (span.Line < 0 || span.Line >= lines.GetCount() || span.To == WrapMaxCol)
    return false;
  WideString scratch;
  const std::u16string_view text = FExpanded ? std::u16string_view(scratch = lines.Get(span.Line))
                                             : lines.GetRawView(span.Line, scratch);
  const int size = static_cast<int>(text.size());
  // shown is in span.To's unit: characters when a character is one column, display columns
  // otherwise.
  const int shown = FExpanded || !source.KeepsTabs() ? size : source.TabStops().CharPosToColumn(text, size);
  return span.To < shown;
}

TPoint TEasySelStrings::Origin(int index) const {
  if (FPinActive) {
    if (index < 0 || index >= GetCount())
      return {-1, -1};
    const TPinnedRow& row = FPinned[static_cast<std::size_t>(index)];
    return {row.Begin, row.Line};
  }
  const TSpan span = SpanOf(index);
  if (span.Line < 0)
    return {-1, -1};
  // Slice runs only for the origin it reports.
  int origin = 0;
  Slice(span, &origin);
  return {origin, span.Line};
}

int TEasySelStrings::IndexOf(TPoint pos) const {
  const TEasySelection& sel = FEditor.View().Selection();
  if (sel.Mode == smNone || pos.Y < sel.Start.Y || pos.Y > sel.End.Y)
    return -1;
  if (FPinActive) {
    const auto [first, last] = RowsOfLine(FPinned, pos.Y);
    if (first == last)
      return -1;
    const TCustomEasyEditSource& source = FEditor.EditSource();
    // The display column becomes a stored-text index, the unit pinned rows use.
    const int at = source.ColumnToCharIndex(source.Lines().GetRaw(pos.Y), pos.X);
    return static_cast<int>(RowHolding(first, last, at) - FPinned.begin());
  }
  if (sel.Mode == smBlock && FEditor.WordWrap()) {
    TEasyWrapList& rows = FEditor.WrapList();
    const int first = rows.FindRow(sel.Start, sel.StartWrapPart != 0);
    // Counted from the start's row; a row before it or past the list gives -1.
    const int at = rows.FindRow(pos, false);
    if (first >= 0 && at >= 0)
      return at >= first && at - first < GetCount() ? at - first : -1;
  }
  return pos.Y - sel.Start.Y;
}

void TEasySelStrings::Clear() {
  if (!FEditor.Destroying())
    FEditor.DeleteSelection();
}
