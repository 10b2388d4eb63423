// The editor's wrap engine: fills the wrap list with the rows of its lines. Work is bounded by what the
// view needs: an edit re-wraps the lines it changed, an open-ended re-wrap stops a look-ahead below the
// view, and the wrap list asks for the lines below that when a conversion reaches them.
#include <algorithm>
#include <functional>

#include "editor/control/EasyEditor.h"
#include "editor/paint/EasyPainter.h"
#include "editor/control/EasyWrapEngine.h"

namespace {

// Sets a flag for the lifetime of a scope, also when a step throws.
class TReformatScope {
public:
  explicit TReformatScope(std::function<void(bool)> set) : FSet(std::move(set)) { FSet(true); }
  ~TReformatScope() { FSet(false); }
  TReformatScope(const TReformatScope&) = delete;
  TReformatScope& operator=(const TReformatScope&) = delete;

private:
  std::function<void(bool)> FSet;
};

} // namespace

int TCustomEasyEdit::WrapWidthOfPage(int index) {
  if (HasOption(eoBreakWordsAtMargin))
    return std::max(FMargin.Position(), 1) * CharWidth();
  if (FPageType != ptNormal) {
    const TRect r = FPages->TextRect(std::max(index, 0), false);
    return r.Right - r.Left - 2;
  }
  const TRect r = ClientRect();
  return r.Right - r.Left - TextLeft() - 2;
}

int TCustomEasyEdit::WrapWidth() { return WrapWidthOfPage(0); }

int TCustomEasyEdit::WrappedUpTo() const {
  return FWrapList->Count() > 0 ? FWrapList->Row(FWrapList->Count() - 1).Line : -1;
}

void TCustomEasyEdit::AddWrapRow(const WideString& /*text*/, int line, int endPos, int /*rowIndex*/, int startCol) {
  FWrapList->AddRow(line, startCol, endPos == WrapMaxCol ? WrapMaxCol : endPos - 1);
}

int TCustomEasyEdit::WrapOneLine(int line, const WideString& text, int rowIndex, const TEasyCharSet& breakChars) {
  if (text.empty() || !FWordWrap) {
    AddWrapRow(text, line, WrapMaxCol, rowIndex, 0);
    return 1;
  }
  const int fit = Painter().WrapColumns();
  int rows = 0;
  int pos = 1;
  for (;;) {
    const int end = WrapRowEnd(text, pos, fit, breakChars);
    AddWrapRow(text, line, end, rowIndex + rows, pos - 1);
    ++rows;
    if (end == WrapMaxCol)
      return rows;
    pos = end;
  }
}

bool TCustomEasyEdit::ReformatLines(int first, int last, bool updateView) {
  // Pages laid out while rows are made may ask for rows; the ones being made are all there are.
  if (FReformatting)
    return false;
  TCustomEasyEditSource& source = EditSource();
  const TEasyStrings& lines = source.Lines();
  const int count = lines.GetCount();
  if (first >= count && !(count == 0 && first == 0))
    return false;
  first = std::clamp(first, 0, WrappedUpTo() + 1);
  last = std::max(last, first);
  const bool openEnd = last == EasyToEndOfText;

  if (source.Parser() || source.IsLiveSpellActive() || source.HasOption(srHighlightUrls) || source.TrackBrackets()) {
    const int parseTo = openEnd ? std::min(first + WrapLookAhead, count - 1) : std::min(last, count - 1);
    if (parseTo >= 0)
      source.ParseToLine(parseTo);
  }

  if (!FWordWrap && !AlwaysWraps()) {
    {
      TReformatScope scope([this](bool on) { FReformatting = on; });
      FWrapList->Clear();
    }
    UpdateScrollBars();
    UpdateCaret();
    return false;
  }

  const bool paged = FPageType != ptNormal;
  const int oldRows = FWrapList->Count();
  int page = 0;
  bool pageEndsAtFirst = false;
  {
    TReformatScope scope([this](bool on) { FReformatting = on; });
    if (paged) {
      FPages->BeginUpdate();
      page = std::max(FPages->FindPage({0, std::max(first - 1, 0)}), 0);
      pageEndsAtFirst = FPages->Page(page).Layout().LastLine == first;
    }
    try {
      if (first == 0 && openEnd)
        FWrapList->Clear();
      else
        FWrapList->DeleteLines(first, last);

      int row = 0;
      FWrapList->FindKey(TEasyWrapRow{first, -1, 0}, row);
      // In page layout the top of the view is a pixel offset; it holds at most that many rows above it.
      const int topRow = FPageType == ptPageLayout ? TopLine() / std::max(LineHeight(), 1) : TopLine();
      const int stopRow = topRow + (paged ? VisibleRows() : 0) + WrapLookAhead;

      Painter().SetWrapWidth(WrapWidthOfPage(page));
      const TEasyCharSet& breakChars = source.Delimiters();
      const bool asStored = AlwaysWraps();
      const int lastLine = std::min(last, count - 1);
      WideString text;
      for (int line = first; line <= lastLine; ++line) {
        if (asStored) {
          lines.CopyRaw(line, text);
        } else if (const std::u16string_view view = lines.GetView(line, text); view.data() != text.data()) {
          text.assign(view);
        }
        BeforeWrapLine(line);
        row += WrapOneLine(line, text, row, breakChars);
        if (openEnd && row > stopRow)
          break;
      }
    } catch (...) {
      if (paged)
        FPages->EndUpdate();
      throw;
    }
    if (paged)
      FPages->EndUpdate();
  }

  bool changed = first != last || FWrapList->Count() != oldRows;
  if (!changed && paged)
    changed = pageEndsAtFirst;
  if (changed && paged)
    PagesChanged(std::max(first - 1, 0));
  if (updateView) {
    UpdateScrollBars();
    UpdateCaret();
    if (first == 0 && openEnd)
      InvalidateAll();
  }
  return changed;
}

void TCustomEasyEdit::RewrapKeepingTop() {
  const int topLine = std::min(RowToLine(TopLine()), std::max(Lines().GetCount() - 1, 0));
  // The old top row means nothing to the new rows: wrap from the top, then only as far as the top line.
  if (FPageType != ptPageLayout)
    FView.SetTopLine(0);
  ReformatLines(0, EasyToEndOfText, true);
  // In page layout the top is a pixel offset, which the pages keep themselves.
  if (FPageType != ptPageLayout)
    FView.SetTopLine(LineToRow(topLine));
}
