// The editor control: construction, properties, the grid and what the option objects' changes do.
#include "editor/control/EasyEditor.h"

#include <algorithm>

#include "editor/popups/EasyEditorPopupState.h"
#include "editor/gutter/EasyGutterImageColumn.h"
#include "editor/paint/EasyPainter.h"
#include "editor/commands/EasySelStrings.h"
#include "platform/qt/SystemColors.h"

namespace {

// Function-local static, built on first call. The constructor appends each editor and the
// destructor erases it, so the list keeps construction order.
std::vector<TCustomEasyEdit*>& Editors() {
  static std::vector<TCustomEasyEdit*> editors;
  return editors;
}

// One overwrite flag shared by every editor. It is read and written only through OverwriteFlag and
// StoreOverwriteFlag.
bool& Overwrite() {
  static bool overwrite = false;
  return overwrite;
}

} // namespace

const std::vector<TCustomEasyEdit*>& TCustomEasyEdit::EditorList() { return Editors(); }
bool TCustomEasyEdit::OverwriteFlag() { return Overwrite(); }
void TCustomEasyEdit::StoreOverwriteFlag(bool value) { Overwrite() = value; }

// A null ownSource gets a TEasyEditSource, so FOwnSource is never null and EditSource() always has
// a source to fall back on.
TCustomEasyEdit::TCustomEasyEdit(std::unique_ptr<TCustomEasyEditSource> ownSource)
    : FOwnSource(ownSource ? std::move(ownSource) : std::make_unique<TEasyEditSource>()),
      FWrapList(std::make_unique<TEasyWrapList>()), FSelStrings(std::make_unique<TEasySelStrings>(*this)),
      FPages(std::make_unique<TEasyPages>(*this)) {
  // The wrap list asks for rows it lacks. A first line past the text is ignored, and a count below
  // 1 still wraps one line: firstLine 10 with count 0 reformats 10..10, and with count 3 reformats
  // 10..12, without updating the view.
  FWrapList->OnNeedRows = [this](TEasyWrapList&, int firstLine, int count) {
    if (firstLine < Lines().GetCount())
      ReformatLines(firstLine, firstLine + std::max(count, 1) - 1, false);
  };
  FColors.OnChange = [this] { ColorsChanged(); };
  // From here the own source reports its changes to SourceNotification, and this editor is its
  // active view.
  FOwnSource->RegisterClient(this, &TCustomEasyEdit::SourceNotification);
  FOwnSource->SetActiveView(this);
  // FPainter is still null here, so RefreshMetrics measures nothing; the metrics come when
  // Painter() first creates the painter.
  SetDefaultFont();
  FKeyList.SetKeyMap(FKeyMapping);
  FCanvasBrush.SetColor(FColor);
  // The source's collapse-button flag mirrors coPaintCollapsedButtons; SetCollapseOptions keeps
  // the two in step afterwards.
  FOwnSource->SetCollapseButtons((FCollapseOptions & coPaintCollapsedButtons) != 0);
  Editors().push_back(this);
}

TCustomEasyEdit::~TCustomEasyEdit() {
  // Leaves the editor list first, so a walk over EditorList no longer reaches an editor being torn
  // down; FDestroying is set before unlinking, so code reached from the unlink can check
  // Destroying().
  std::erase(Editors(), this);
  FDestroying = true;
  if (FEditSource)
    UnlinkSource(*FEditSource);
  FOwnSource->UnregisterClient(this);
}

// A popup state is detached only when the window really changes; scroll bars are pushed only when
// there is a window to read them.
void TCustomEasyEdit::SetWindow(TEasyEditWindow* window) {
  // Popups float over the window they were opened in.
  if (FPopupState && window != FWindow)
    FPopupState->Detach();
  FWindow = window;
  if (window)
    UpdateScrollBars();
}

void TCustomEasyEdit::SetBounds(int width, int height) {
  // A change of height alone never re-wraps; only a new width changes where rows break.
  // ApplyTopLeft then re-applies the current top and left for the new size.
  if (width == FWidth && height == FHeight)
    return;
  const bool widthChanged = width != FWidth;
  FWidth = width;
  FHeight = height;
  if (widthChanged && (FWordWrap || AlwaysWraps()))
    RewrapKeepingTop();
  ApplyTopLeft(TopLine(), LeftCol());
  UpdateScrollBars();
  UpdateLayout();
}

// Without a window the editor measures itself by SetBounds, 185 x 89 until set.
TRect TCustomEasyEdit::ClientRect() const { return FWindow ? FWindow->ClientRect() : TRect{0, 0, FWidth, FHeight}; }

// Fonts

void TCustomEasyEdit::SetDefaultFont() {
  FFont.Name = QStringLiteral("Courier New");
  FFont.PixelSize = PointsToPixels(10);
  FFont.Style = 0;
  FFont.Pitch = TFontPitch::fpDefault;
  RefreshMetrics();
}

void TCustomEasyEdit::SetFont(const FontDescription& value) {
  // An equal font returns at once, so no metrics refresh, re-wrap or repaint happens.
  if (value == FFont)
    return;
  FFont = value;
  FontChanged();
}

void TCustomEasyEdit::FontChanged() {
  // Metrics come first, because the number column's width and the wrap points both use the new
  // CharWidth; scroll bars follow once the rows are known.
  RefreshMetrics();
  ComputeLineNumbersWidth();
  UpdateLayout();
  // Rows break at whole characters of the font: new widths need new rows.
  if (FWordWrap || AlwaysWraps())
    RewrapKeepingTop();
  UpdateScrollBars();
  InvalidateAll();
}

void TCustomEasyEdit::RefreshMetrics() {
  if (FPainter)
    FPainter->Refresh();
}

std::unique_ptr<TCustomEasyPainter> TCustomEasyEdit::CreatePainter() { return std::make_unique<TEasyPainter>(*this); }

// The painter is made on first use rather than in the constructor, so CreatePainter runs on the
// finished object.
TCustomEasyPainter& TCustomEasyEdit::Painter() {
  if (!FPainter)
    FPainter = CreatePainter();
  return *FPainter;
}

int TCustomEasyEdit::LineHeight() { return Painter().LineHeight(); }

int TCustomEasyEdit::CharWidth() { return Painter().CharWidth(); }

// Layout

void TCustomEasyEdit::ComputeLineNumbersWidth() {
  // The widest number is taken from the line count and from the line at the bottom of the view.
  const int oldWidth = FLineNumbersWidth;
  if (!FLineNumbers.Visible()) {
    FLineNumbersWidth = 0;
  } else {
    const int bottomLine = RowToLine(TopLine() + VisibleRows());
    const int largest = FLineNumbers.LargestNumber(Lines().GetCount(), bottomLine, -1);
    FLineNumbersWidth = FLineNumbers.ColumnWidth(CharWidth(), largest);
  }
  // The number column takes its width from the text area.
  if (FLineNumbersWidth != oldWidth && (FWordWrap || AlwaysWraps()) && !FReformatting)
    ReformatLines(0, EasyToEndOfText, true);
}

int TCustomEasyEdit::EffectiveGutterWidth() const {
  // On the gutter the number column holds the image column before the digits.
  return ::EffectiveGutterWidth(HasOption(eoPaintGutter), FGutter, FLineNumbers,
                                GutterImageColumnWidth(FGutter) + FLineNumbersWidth);
}

// Page layout uses the page's pixel height. Otherwise the client height counts both edges: Top 0
// and Bottom 89 give 90.
int TCustomEasyEdit::GutterHeight() const {
  if (FPageType == ptPageLayout)
    return FPages->DefaultPage().PixelHeight();
  const TRect r = ClientRect();
  return r.Bottom - r.Top + 1;
}

// TextLeft adds up, in this order, the gutter, the number column unless it is painted on the
// gutter, the gutter indent, and the collapse buttons when hidden lines are allowed and the
// buttons are not on the gutter.
int TCustomEasyEdit::TextLeft() {
  int left = EffectiveGutterWidth();
  if (FLineNumbers.Visible() && !FLineNumbers.HasOption(lnPaintOnGutter))
    left += FLineNumbersWidth;
  left += FGutter.Indent();
  if (EditSource().HasOption(srAllowHiddenLines) && (FCollapseOptions & coCollapseButtonOnGutter) == 0)
    left += FGutter.Images().Width() + FGutter.ButtonsIndent();
  return left;
}

// Only whole rows count, and a negative height counts as 0. With a height of 89, TextTop 0 and
// LineHeight 16, 89/16 gives 5 rows.
int TCustomEasyEdit::VisibleRows() {
  const TRect r = ClientRect();
  return std::max(r.Bottom - r.Top - TextTop(), 0) / LineHeight();
}

int TCustomEasyEdit::VisibleCols() {
  const TRect r = ClientRect();
  return std::max(r.Right - r.Left - TextLeft(), 0) / CharWidth();
}

int TCustomEasyEdit::LineToRow(int line) {
  if ((FWordWrap || AlwaysWraps()) && FWrapList->Count() > 0) {
    const int row = FWrapList->FindRow({0, line}, false);
    if (row >= 0)
      return row;
    // Lines below the wrapped part count one row each.
    const TEasyWrapRow& last = FWrapList->Row(FWrapList->Count() - 1);
    return FWrapList->Count() + std::max(line - last.Line - 1, 0);
  }
  const TEasyStrings& lines = Lines();
  return lines.GetHiddenCount() > 0 ? lines.LineToVisibleIndex(line) : line;
}

int TCustomEasyEdit::RowToLine(int row) {
  if ((FWordWrap || AlwaysWraps()) && FWrapList->Count() > 0)
    return FWrapList->WrapToTextPosEx({0, row}).Y;
  const TEasyStrings& lines = Lines();
  return lines.GetHiddenCount() > 0 ? lines.VisibleIndexToLine(row) : row;
}

// Pages

void TCustomEasyEdit::PagesChanged(int line) {
  if (FPageType == ptNormal)
    return;
  // The line is clamped to 0 before the lookup. If no page holds it, FindPage gives −1, which is
  // clamped to page 0.
  FPages->PageChanged(std::max(FPages->FindPage({0, std::max(line, 0)}), 0));
}

void TCustomEasyEdit::RemovePagesBeyondText() {
  if (FPageType != ptNormal)
    FPages->RemovePagesBeyondText();
}

void TCustomEasyEdit::UpdateLayout() {
  if (FPageType == ptNormal)
    FPages->Clear();
  else
    FPages->PageChanged(0);
}

// Painting requests

void TCustomEasyEdit::InvalidateAll() {
  if (FWindow)
    FWindow->InvalidateRect(ClientRect());
}

// Rows above the top line are clipped to it. For example, with top 10, first line at row 8,
// TextTop 0 and LineHeight 16, the repaint starts at y 0; a last line whose rows end above the top
// repaints nothing.
void TCustomEasyEdit::InvalidateLines(int first, int last) {
  if (!FWindow || first < 0 || last < first)
    return;
  const TRect client = ClientRect();
  const int top = TopLine();
  const int firstRow = std::max(LineToRow(first), top);
  const int y = TextTop() + (firstRow - top) * LineHeight();
  if (y >= client.Bottom)
    return;
  int bottom = client.Bottom;
  if (last != EasyToEndOfText) {
    // The last row of a wrapped line is the row before the next line's first.
    const int lastRow = LineToRow(last + 1) - 1;
    if (lastRow < top)
      return;
    bottom = std::min(bottom, TextTop() + (lastRow - top + 1) * LineHeight());
  }
  if (bottom > y)
    FWindow->InvalidateRect({client.Left, y, client.Right, bottom});
}

void TCustomEasyEdit::InvalidateTextRange(TPoint start, TPoint end, TEasySelectionMode mode) {
  if (mode == smNone)
    return;
  // Start and end are ordered by Y before the lookups. Pages are walked until one starts below the
  // client, and pages wholly above the client are skipped.
  if (FPageType == ptPageLayout && FWindow) {
    // Rows of page layout lie on their pages, not on the grid of the view.
    const int first = std::max(FPages->FindPage(start.Y <= end.Y ? start : end), 0);
    const int last = std::max(FPages->FindPage(start.Y <= end.Y ? end : start), first);
    const TRect client = ClientRect();
    for (int i = first; i <= last && i < FPages->Count(); ++i) {
      const TRect r = FPages->PageRect(i, true);
      if (r.Top >= client.Bottom)
        break;
      if (r.Bottom > client.Top)
        FWindow->InvalidateRect(r);
    }
    return;
  }
  InvalidateLines(std::min(start.Y, end.Y), std::max(start.Y, end.Y));
}

// Properties

TColor TCustomEasyEdit::EffectiveColor() const {
  // The read-only colour takes precedence over the disabled colour when both options are set.
  if (HasOption(eoUseReadOnlyColor) && EditSource().GetReadOnly())
    return FColors.ReadOnlyColor();
  if (HasOption(eoUseDisabledColor) && !Enabled())
    return FColors.DisabledColor();
  return FColor;
}

void TCustomEasyEdit::SetColor(TColor value) {
  if (value == FColor)
    return;
  FColor = value;
  // The canvas brush and the parser's back colour follow Color at once; EffectiveColor may still
  // choose another colour when painting.
  FCanvasBrush.SetColor(value);
  if (TCustomEasyParser* parser = Parser())
    parser->SetBackColor(value);
  InvalidateAll();
}

void TCustomEasyEdit::SetBorderColor(TColor value) {
  if (value == FBorderColor)
    return;
  FBorderColor = value;
  InvalidateAll();
}

void TCustomEasyEdit::SetBorderStyle(TEasyBorderStyle value) {
  if (value == FBorderStyle)
    return;
  FBorderStyle = value;
  if (FWindow)
    FWindow->FrameChanged();
}

void TCustomEasyEdit::SetFlatScrollBars(bool value) {
  if (value == FFlatScrollBars)
    return;
  FFlatScrollBars = value;
  if (FWindow)
    FWindow->FrameChanged();
}

void TCustomEasyEdit::SetCollapseOptions(TEasyCollapseOptions value) {
  if (value == FCollapseOptions)
    return;
  FCollapseOptions = value;
  EditSource().SetCollapseButtons((value & coPaintCollapsedButtons) != 0);
  InvalidateAll();
}

void TCustomEasyEdit::SetDrawLineBookmarks(bool value) {
  if (value == FDrawLineBookmarks)
    return;
  FDrawLineBookmarks = value;
  InvalidateAll();
}

void TCustomEasyEdit::SetHideCaret(bool value) {
  if (value == FHideCaret)
    return;
  FHideCaret = value;
  UpdateCaret();
}

void TCustomEasyEdit::SetHideScrollBars(bool value) {
  if (value == FHideScrollBars)
    return;
  FHideScrollBars = value;
  UpdateScrollBars();
}

void TCustomEasyEdit::SetHideSelection(bool value) {
  if (value == FHideSelection)
    return;
  FHideSelection = value;
  const TEasySelection& sel = FView.Selection();
  InvalidateTextRange(sel.Start, sel.End, sel.Mode);
}

void TCustomEasyEdit::SetKeyMapping(TEasyKeyMapping value) {
  if (value == FKeyMapping)
    return;
  FKeyMapping = value;
  FKeyList.SetKeyMap(value);
}

void TCustomEasyEdit::SetMaxScrollPos(int value) {
  // Negative values are clamped before the comparison, so −5 stores 0.
  value = std::max(value, 0);
  if (value == FMaxScrollPos)
    return;
  FMaxScrollPos = value;
  UpdateScrollBars();
}

void TCustomEasyEdit::SetOptions(TEasyEditorOptions value) {
  if (value == FOptions)
    return;
  // XOR gives the options that flipped. The gutter width is measured before the change so that a
  // layout pass runs only when it really changed.
  const TEasyEditorOptions changed = FOptions ^ value;
  const int gutterWidth = EffectiveGutterWidth();
  FOptions = value;
  // Only a toggle of eoBreakWordsAtMargin changes where wrapped rows break, so only that re-wraps.
  if (FWordWrap && (changed & eoBreakWordsAtMargin) != 0)
    ReformatLines(0, EasyToEndOfText, true);
  ComputeLineNumbersWidth();
  UpdateScrollBars();
  if (EffectiveGutterWidth() != gutterWidth)
    UpdateLayout();
  if (HasOption(eoHighlightBrackets))
    EditSource().SetTrackBrackets(true);
  InvalidateAll();
}

void TCustomEasyEdit::SetPageType(TEasyPageType value) {
  if (value == FPageType)
    return;
  FPageType = value;
  // The source learns whether it is paged before the full re-wrap lays the pages out.
  EditSource().SetPaged(value != ptNormal);
  ReformatAll();
}

void TCustomEasyEdit::SetScrollBars(TEasyScrollStyle value) {
  if (value == FScrollBars)
    return;
  FScrollBars = value;
  UpdateScrollBars();
}

void TCustomEasyEdit::SetUseGlobalSettings(bool value) {
  if (value == FUseGlobalSettings)
    return;
  FUseGlobalSettings = value;
  // A linked source keeps its own setting; only the own source follows. The hook may be unset, and
  // then nothing is applied.
  if (!FEditSource)
    FOwnSource->SetUseGlobalSettings(value);
  if (value && ApplyGlobalSettings)
    ApplyGlobalSettings(*this);
}

void TCustomEasyEdit::SetWordWrap(bool value) {
  if (value == FWordWrap)
    return;
  // The top row is turned into a text line under the old wrap mode, clamped to the last line (0
  // for an empty text), then turned back into a row after the re-wrap.
  const int topLine = std::min(RowToLine(TopLine()), std::max(Lines().GetCount() - 1, 0));
  FWordWrap = value;
  ReformatLines(0, EasyToEndOfText, true);
  FView.SetTopLine(LineToRow(topLine));
  FView.SetLeftCol(0);
  // Word wrap removes srAllowHiddenLines from the source's options.
  if (value)
    EditSource().SetOptions(EditSource().Options() & ~srAllowHiddenLines);
  InvalidateAll();
  UpdateScrollBars();
  MakeCaretVisible();
  UpdateCaret();
}

void TCustomEasyEdit::AssignLines(const TEasyWideStrings& source) { EditSource().SetLines(source); }

// Option objects

void TCustomEasyEdit::OptionChanged(TEasyOptionChange change) {
  using C = TEasyOptionChange;
  // Each case either does its narrower work and returns, or falls through to a full repaint. A
  // colour change returns early when the option or source option that uses that colour is off.
  switch (change) {
  case C::GutterWidth:
    UpdateScrollBars();
    UpdateLayout();
    break;
  case C::GutterIndent:
  case C::GutterButtonsIndent:
  case C::RulerIndents:
    UpdateLayout();
    break;
  case C::LineNumbersLayout:
    ComputeLineNumbersWidth();
    UpdateLayout();
    break;
  case C::GutterBackColor:
  case C::LineStyleImage:
    if (!HasOption(eoPaintGutter))
      return;
    break;
  case C::SelectionColors: {
    const TEasySelection& sel = FView.Selection();
    InvalidateTextRange(sel.Start, sel.End, sel.Mode);
    return;
  }
  case C::SearchMatchColors:
    if (!HasOption(eoEnableSearchHighlight))
      return;
    break;
  case C::ReadOnlyColor:
    if (!HasOption(eoUseReadOnlyColor))
      return;
    break;
  case C::DisabledColor:
    if (!HasOption(eoUseDisabledColor))
      return;
    break;
  case C::LiveSpellColor:
    if (!EditSource().HasOption(srLiveSpell))
      return;
    break;
  case C::HyperStringColor:
    if (!EditSource().HasOption(srHighlightUrls))
      return;
    break;
  case C::FmtMarkColor:
    if (!HasOption(eoPaintFormattingMarks))
      return;
    break;
  case C::CollapseLineColor:
    if (!EditSource().HasOption(srAllowHiddenLines))
      return;
    break;
  case C::RulerOptions:
  case C::RulerUnits:
    if (FWindow)
      FWindow->RulersChanged();
    UpdateLayout();
    break;
  case C::Repaint:
    break;
  }
  InvalidateAll();
}

void TCustomEasyEdit::ColorsChanged() {
  // The parser, when there is one, takes the editor's colours each time FColors changes.
  if (TCustomEasyParser* parser = Parser())
    parser->ApplyColors(&FColors, true);
}
