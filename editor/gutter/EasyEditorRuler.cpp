// The editor's side of its rulers: where the current page's text lies along them, and page indents set by
// moving their margins and markers.
#include "editor/control/EasyEditor.h"

#include <algorithm>

#include "editor/paint/EasyPainter.h"
#include "editor/gutter/EasyRulerItems.h"

namespace {

// The page a position lies on; outside paged views the first page stands for the whole text.
int PageOf(TEasyPages& pages, TPoint pos) {
  return std::max(pages.FindPage(pos), 0);
}

bool Before(TPoint a, TPoint b) {
  return a.Y < b.Y || (a.Y == b.Y && a.X < b.X);
}

} // namespace

TEasyRulerLayout TCustomEasyEdit::RulerLayout(bool vertical) {
  TEasyRulerLayout layout;
  layout.CharWidth = vertical ? LineHeight() : CharWidth();
  const TRect client = ClientRect();
  const int index = PageOf(*FPages, EditSource().Caret());
  if (InPageLayout()) {
    // The scale is the paper; its margins are the page's indents, the markers sit at the text's edges.
    const TRect paper = FPages->PageRect(index, true);
    const TEasyPage& page = FPages->Page(index);
    layout.TextStart = vertical ? paper.Top : paper.Left;
    layout.Extent = vertical ? paper.Bottom - paper.Top : paper.Right - paper.Left;
    layout.LeftMargin = vertical ? page.TopIndent() : page.LeftIndent();
    layout.RightMargin = vertical ? page.BottomIndent() : page.RightIndent();
    layout.FirstIndent = layout.LeftIndent = layout.RightIndent = 0;
    return layout;
  }
  if (vertical) {
    // A paged view shows where the caret's page begins; the plain view has the client's height.
    const TRect band = FPageType == ptNormal ? client : FPages->PageRect(index, true);
    layout.TextStart = FPageType == ptNormal ? TextTop() : band.Top;
    layout.Extent = band.Bottom - band.Top;
    return layout;
  }
  // The scale's origin is the text's first column, so it moves with the text when scrolled sideways.
  layout.TextStart = LeftOffset() + TextLeft();
  layout.ScrollOffset = Painter().ColumnToX(LeftCol());
  layout.Extent = client.Right - client.Left;
  return layout;
}

void TCustomEasyEdit::RulerChange(bool vertical, const TEasyRulerModel& ruler, const TEasyRulerItem& item) {
  // A margin's place is its distance from the paper's edge; a marker's is counted from the inner edge of the
  // margin on its side.
  int indent = item.Position();
  if (const auto* slider = dynamic_cast<const TEasyRulerSlider*>(&item)) {
    // The first-line and table markers have no page value to follow.
    if (slider->Kind() == TEasyRulerSliderKind::First || slider->Kind() == TEasyRulerSliderKind::Table)
      return;
    indent += item.FromEnd() ? ruler.RightMargin() : ruler.LeftMargin();
  }
  int first = 0;
  int last = 0;
  if (HasSelection()) {
    const TEasySelection& selection = Selection();
    first = PageOf(*FPages, std::min(selection.Start, selection.End, Before));
    last = PageOf(*FPages, std::max(selection.Start, selection.End, Before));
  } else {
    first = last = PageOf(*FPages, EditSource().Caret());
  }
  last = std::min(last, FPages->Count() - 1);
  for (int i = first; i <= last; ++i) {
    TEasyPage& page = FPages->Page(i);
    page.BeginUpdate();
    if (vertical && item.FromEnd())
      page.SetBottomIndent(indent);
    else if (vertical)
      page.SetTopIndent(indent);
    else if (item.FromEnd())
      page.SetRightIndent(indent);
    else
      page.SetLeftIndent(indent);
    page.EndUpdate();
  }
  ReformatLines(0, EasyToEndOfText, true);
  InvalidateAll();
}
