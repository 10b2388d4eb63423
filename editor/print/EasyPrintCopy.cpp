// Loading the print copy of an editor and drawing its pages.
#include "editor/print/EasyPrintCopy.h"

#include <QPainter>

#include <algorithm>

#include "editor/commands/EasySelStrings.h"
#include "platform/qt/QPainterCanvas.h"
#include "platform/qt/SystemColors.h"

namespace {

constexpr int LayoutBottom = 0x3FFFFFFF;

} // namespace

TEasyPrintCopy::TEasyPrintCopy(TCustomEasyEdit& editor, const TEasyPrintSettings& settings)
    : FSettings(settings), FCopy(std::make_unique<TEasyEdit>()) {
  Load(editor);
}

TEasyPrintCopy::~TEasyPrintCopy() = default;

void TEasyPrintCopy::Load(TCustomEasyEdit& editor) {
  TCustomEasyEdit& copy = *FCopy;
  copy.View().SetKeepColor(true);
  copy.SetFont(FSettings.HasOption(prUsePrinterFont) ? FSettings.Font().Description() : editor.Font());
  if (FSettings.HasOption(prPrintColor)) {
    copy.SetColor(editor.Color());
  } else {
    copy.SetColor(clWhite);
    copy.View().SetMonochrome(true);
  }
  copy.SetColors(editor.Colors());
  copy.SetOptions(editor.Options() & ~(eoPaintGutter | eoPaintMargin));
  copy.SetGutter(editor.Gutter());
  if (FSettings.Indent() != 0)
    copy.Gutter().SetIndent(FSettings.Indent());

  // Tabs are kept or expanded as in the editor, so columns stay where they were.
  TCustomEasyEditSource& source = editor.EditSource();
  copy.EditSource().SetTabStops(source.GetTabStops());
  copy.EditSource().SetOptions(source.Options() & ~(srAllowUndo | srAllowHiddenLines | srLiveSpell));
  const bool selectionOnly = FSettings.Scope() == psSelectedText && editor.View().HasSelection();
  if (selectionOnly)
    copy.EditSource().SetLines(editor.SelStrings());
  else
    copy.EditSource().SetLines(editor.Lines());
  copy.EditSource().SetFileName(source.FileName());
  // Set after the text, so that the number column is as wide as the largest number printed.
  copy.SetLineNumbers(editor.LineNumbers());
  copy.LineNumbers().SetOptions(copy.LineNumbers().Options() & ~LineNumbersOptionBit(lnPaintOnGutter));
  // On screen the gutter stands between the numbers and the text; on paper a blank's width keeps the widest
  // number from running into its line.
  copy.LineNumbers().SetIndent(std::max(copy.LineNumbers().Indent(), copy.CharWidth()));
  copy.LineNumbers().SetVisible(false);
  copy.LineNumbers().SetVisible(FSettings.HasOption(prLineNumbers));
  if (FSettings.HasOption(prPrintSyntax))
    copy.SetParser(editor.Parser());

  CopyPages(editor, selectionOnly);
  const TEasyPage& first = copy.DefaultPage();
  copy.SetBounds(first.PixelWidth(), first.PixelHeight());
  copy.SetPageType(ptPageLayout);
  // Before the text is wrapped: a row is as wide as the page leaves beside the number column. Pages the
  // layout adds copy the first page, so they are prepared too.
  PreparePages();
  copy.SetWordWrap(FSettings.HasOption(prWrapLines));
  LayOutAllPages();
}

void TEasyPrintCopy::CopyPages(TCustomEasyEdit& editor, bool selectionOnly) {
  TEasyPages& from = editor.Pages();
  int first = 0;
  int last = from.Count() - 1;
  if (selectionOnly) {
    if (editor.PageType() != ptNormal) {
      const TEasySelection& sel = editor.View().Selection();
      first = std::max(from.FindPage(sel.Start), 0);
      last = std::max(from.FindPage(sel.End), first);
    } else {
      last = 0;
    }
  }
  TEasyPages& to = FCopy->Pages();
  to.BeginUpdate();
  for (int i = first; i <= last && i < from.Count(); ++i)
    (i == first ? to.DefaultPage() : to.Add()).Assign(from.Page(i));
  to.EndUpdate();
}

void TEasyPrintCopy::PreparePages() {
  TCustomEasyEdit& copy = *FCopy;
  const int headerHeight = copy.LineHeight();
  // The number column and the indent lie left of the text, inside the paper.
  const int gutter = copy.TextLeft();
  TEasyPages& pages = copy.Pages();
  for (int i = 0; i < pages.Count(); ++i) {
    TEasyPage& page = pages.Page(i);
    page.BeginUpdate();
    page.SetLeftGutterWidth(0);
    page.SetTopGutterHeight(0);
    page.SetLeftIndent(page.LeftIndent() + gutter);
    if (FSettings.HasOption(prPrintHeader) || FSettings.HasOption(prPageNumbers))
      page.SetTopIndent(std::max(page.TopIndent(), headerHeight));
    page.EndUpdate();
  }
}

void TEasyPrintCopy::LayOutAllPages() {
  // A point below every page makes the layout add pages until the text ends.
  FCopy->Pages().FindPageAtPixel({0, LayoutBottom});
  FCopy->Pages().LayoutPage(FCopy->Pages().Count() - 1);
}

QSize TEasyPrintCopy::PageSize(int index) {
  const TRect r = FCopy->Pages().PageRect(index, false);
  return {r.Right - r.Left, r.Bottom - r.Top};
}

void TEasyPrintCopy::RenderPage(QPainter& painter, int index) {
  TCustomEasyEdit& copy = *FCopy;
  TEasyPages& pages = copy.Pages();
  if (index < 0 || index >= pages.Count())
    return;
  if (index >= pages.ValidCount())
    pages.LayoutPage(index);
  TEasyPage& page = pages.Page(index);
  if (FSettings.HasOption(prPrintHeader))
    page.Header().SetLeftText(FSettings.Header());
  if (FSettings.HasOption(prPageNumbers))
    page.Footer().SetCenterText(Utf8ToWide(std::to_string(index + 1)));
  const TRect paper = pages.PageRect(index, false);
  copy.View().SetTopLine(paper.Top);
  copy.View().SetLeftCol(paper.Left);
  copy.View().SetSinglePage(true, index);
  copy.View().SetNoPageShadows(true);
  // The paint leaves the text area below a page's last row as it was.
  painter.fillRect(QRect(0, 0, paper.Right - paper.Left, paper.Bottom - paper.Top),
                   ColorToQColor(copy.EffectiveColor()));
  QPainterCanvas canvas(painter);
  copy.Paint(canvas, pages.PageRect(index, true));
  copy.View().SetSinglePage(false, 0);
  copy.View().SetNoPageShadows(false);
}
