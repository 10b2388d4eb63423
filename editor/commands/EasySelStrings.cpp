// The selected-text list: stream selections line by line, blocks column by column.
#include "editor/commands/EasySelStrings.h"

#include <algorithm>

#include "editor/control/EasyEditor.h"

int TEasySelStrings::GetCount() const {
  const TEasySelection& sel = FEditor.View().Selection();
  if (sel.Mode == smNone)
    return 0;
  if (sel.Mode == smBlock && FEditor.WordWrap()) {
    TEasyWrapList& rows = FEditor.WrapList();
    const int first = rows.FindRow(sel.Start, sel.StartWrapPart != 0);
    const int last = rows.FindRow(sel.End, sel.EndWrapPart != 0);
    if (first >= 0 && last >= 0)
      return last - first + 1;
  }
  return sel.End.Y - sel.Start.Y + 1;
}

WideString TEasySelStrings::Slice(int line, int from, int to, bool pad) const {
  TCustomEasyEditSource& source = FEditor.EditSource();
  const TEasyStrings& lines = source.Lines();
  WideString result;
  int width = 0;
  if (line >= 0 && line < lines.GetCount()) {
    const bool byColumns = FExpanded || !source.KeepsTabs();
    const WideString text = FExpanded ? lines.Get(line) : lines.GetRaw(line);
    const int size = static_cast<int>(text.size());
    if (byColumns) {
      const int start = std::min(from, size);
      const int end = to == WrapMaxCol ? size : std::clamp(to, start, size);
      result = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
      width = end - start;
    } else {
      const TTabStopList& stops = source.TabStops();
      const int shown = stops.CharPosToColumn(text, size);
      const int last = to == WrapMaxCol ? shown : std::min(to, shown);
      if (from < last) {
        int fromOffset = 0;
        int toOffset = 0;
        int tabWidth = 0;
        int start = stops.ColumnToCharPos(text, from, fromOffset, tabWidth);
        const int end = last == shown ? size : stops.ColumnToCharPos(text, last, toOffset, tabWidth);
        if (fromOffset > 0 && start == end) {
          result.assign(static_cast<std::size_t>(last - from), u' ');
        } else {
          if (fromOffset > 0) {
            ++start;
            result.assign(static_cast<std::size_t>(stops.CharPosToColumn(text, start) - from), u' ');
          }
          result.append(text, static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
          result.append(static_cast<std::size_t>(toOffset), u' ');
        }
        width = last - from;
      }
    }
  }
  if (pad && FPadded && to != WrapMaxCol && width < to - from)
    result.append(static_cast<std::size_t>(to - from - width), u' ');
  return result;
}

WideString TEasySelStrings::Get(int index) const {
  const TEasySelection& sel = FEditor.View().Selection();
  if (index < 0 || index >= GetCount())
    return {};
  if (sel.Mode == smStream) {
    const int line = sel.Start.Y + index;
    const int from = index == 0 ? sel.Start.X : 0;
    const int to = line == sel.End.Y ? sel.End.X : WrapMaxCol;
    return Slice(line, from, to, false);
  }
  const int left = std::min(sel.Start.X, sel.End.X);
  // The right edge column belongs to a block unless eoReduceBlockSel.
  const int right = std::max(sel.Start.X, sel.End.X) + (FEditor.HasOption(eoReduceBlockSel) ? 0 : 1);
  if (FEditor.WordWrap()) {
    TEasyWrapList& rows = FEditor.WrapList();
    const int first = rows.FindRow(sel.Start, sel.StartWrapPart != 0);
    if (first >= 0 && first + index < rows.Count()) {
      const TEasyWrapRow& row = rows.Row(first + index);
      const int rowEnd = row.EndCol;
      const int from = std::min(row.StartCol + left, rowEnd);
      const int to = std::min(row.StartCol + right, rowEnd);
      WideString s = Slice(row.Line, from, to, false);
      if (FPadded && static_cast<int>(s.size()) < right - left)
        s.append(static_cast<std::size_t>(right - left) - s.size(), u' ');
      return s;
    }
  }
  return Slice(sel.Start.Y + index, left, right, true);
}

const WideString& TEasySelStrings::GetRaw(int index) const {
  FLast = Get(index);
  return FLast;
}

void TEasySelStrings::Clear() {
  if (!FEditor.Destroying())
    FEditor.DeleteSelection();
}
