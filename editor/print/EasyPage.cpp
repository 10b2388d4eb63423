// A page's values and what their changes tell the page collection; the paper table and its pixels.
#include "editor/print/EasyPage.h"

#include <algorithm>

#include "editor/control/EasyEditorOptionsOwner.h"
#include "editor/print/EasyPages.h"
#include "platform/core/MulDiv.h"
#include "text/settings/EasyPlatformState.h"
#include "text/search/EasyRegExpr.h"

TEasyPaperSize PaperSize(TEasyPageSize size) {
  // Rows follow TEasyPageSize's order and are in millimetres; the psOther row repeats A4.
  static constexpr TEasyPaperSize table[] = {
      {216, 279}, {216, 357}, {184, 267}, {297, 420}, {210, 297}, {148, 210},
      {105, 241}, {110, 220}, {162, 229}, {98, 191},  {210, 297},
  };
  // Any value past psOther reads the psOther row instead of indexing past the table.
  return size <= psOther ? table[size] : table[psOther];
}

int MillimetresToPixels(int millimetres, int pixelsPerInch) {
  // There are 25.4 millimetres to the inch, kept in integers by scaling both by 10. For example,
  // 210 mm at 96 pixels per inch is 2100 * 96 / 254, about 794 pixels. Negative results become 0.
  return std::max(MulDiv(millimetres * 10, pixelsPerInch, 254), 0);
}

TEasyPage::TEasyPage(TEasyPages* collection)
    : FCollection(collection), FPageWidth(PaperSize(psLetter).Width), FPageHeight(PaperSize(psLetter).Height),
      FHeader(u"", u"", u"\\[date]"), FFooter(u"", u"page \\[page] of \\[pages]", u"") {
  // Header and footer changes only need a repaint, not a new layout.
  FHeader.OnChange = [this] { Repaint(); };
  FFooter.OnChange = [this] { Repaint(); };
}

TEasyPage::~TEasyPage() = default;

void TEasyPage::StoreInt(int& field, int value) {
  // Negative values become 0 before the comparison, so setting -5 on a field that is already 0
  // raises nothing.
  value = std::max(value, 0);
  if (value == field)
    return;
  field = value;
  Changed();
}

void TEasyPage::SetPageWidth(int value) {
  value = std::max(value, 0);
  if (value == FPageWidth)
    return;
  // Inside the update, Changed only records the change. It reaches the collection at this
  // EndUpdate, or at a caller's outer EndUpdate.
  BeginUpdate();
  FPageWidth = value;
  FPageSize = psOther;
  Changed();
  EndUpdate();
}

void TEasyPage::SetPageHeight(int value) {
  value = std::max(value, 0);
  if (value == FPageHeight)
    return;
  BeginUpdate();
  FPageHeight = value;
  FPageSize = psOther;
  Changed();
  EndUpdate();
}

void TEasyPage::SetPageSize(TEasyPageSize value) {
  // Values past psOther are refused. Choosing psOther also takes the table's A4 sizes, which
  // overwrite any custom ones.
  if (value == FPageSize || value > psOther)
    return;
  FPageSize = value;
  const TEasyPaperSize paper = PaperSize(value);
  FPageWidth = paper.Width;
  FPageHeight = paper.Height;
  Changed();
}

void TEasyPage::SetOrientation(TEasyPageOrientation value) {
  if (value == FOrientation || value > pgLandscape)
    return;
  FOrientation = value;
  Changed();
}

void TEasyPage::SetLeftIndent(int value) { StoreInt(FLeftIndent, value); }
void TEasyPage::SetTopIndent(int value) { StoreInt(FTopIndent, value); }
void TEasyPage::SetRightIndent(int value) { StoreInt(FRightIndent, value); }
void TEasyPage::SetBottomIndent(int value) { StoreInt(FBottomIndent, value); }
void TEasyPage::SetLeftGutterWidth(int value) { StoreInt(FLeftGutterWidth, value); }
void TEasyPage::SetTopGutterHeight(int value) { StoreInt(FTopGutterHeight, value); }

void TEasyPage::SetPaintHeader(bool value) {
  if (value == FPaintHeader)
    return;
  FPaintHeader = value;
  // Switching the header on or off only repaints the page; the layout is kept.
  Repaint();
}

void TEasyPage::SetPaintFooter(bool value) {
  if (value == FPaintFooter)
    return;
  FPaintFooter = value;
  Repaint();
}

int TEasyPage::PixelWidth() const {
  const TEasyScreenInfo& screen = ScreenInfo();
  // In landscape the paper's height becomes the screen width, converted with the vertical
  // resolution; PixelHeight mirrors this.
  return FOrientation == pgLandscape ? MillimetresToPixels(FPageHeight, screen.PixelsPerInchY)
                                     : MillimetresToPixels(FPageWidth, screen.PixelsPerInchX);
}

int TEasyPage::PixelHeight() const {
  const TEasyScreenInfo& screen = ScreenInfo();
  return FOrientation == pgLandscape ? MillimetresToPixels(FPageWidth, screen.PixelsPerInchX)
                                     : MillimetresToPixels(FPageHeight, screen.PixelsPerInchY);
}

void TEasyPage::Assign(const TEasyPage& source) {
  if (&source == this)
    return;
  // While locked, each setter below only records its change. EndUpdate then sends a single
  // Changed, or a Repaint when only the header or footer changed.
  BeginUpdate();
  // The size first, so that the sizes after it (psOther's own) stay as the source has them.
  SetPageSize(source.FPageSize);
  // Width and height are written directly. SetPageWidth would turn the size into psOther, and
  // SetPageSize(psOther) may just have replaced custom sizes with A4's.
  if (source.FPageWidth != FPageWidth || source.FPageHeight != FPageHeight) {
    FPageWidth = source.FPageWidth;
    FPageHeight = source.FPageHeight;
    Changed();
  }
  // This catches a size that SetPageSize refused, such as one past psOther.
  if (FPageSize != source.FPageSize) {
    FPageSize = source.FPageSize;
    Changed();
  }
  SetOrientation(source.FOrientation);
  SetLeftIndent(source.FLeftIndent);
  SetTopIndent(source.FTopIndent);
  SetRightIndent(source.FRightIndent);
  SetBottomIndent(source.FBottomIndent);
  SetLeftGutterWidth(source.FLeftGutterWidth);
  SetTopGutterHeight(source.FTopGutterHeight);
  // Header and footer notifications arrive here as Repaint and are also held until EndUpdate.
  FHeader.Assign(source.FHeader);
  FFooter.Assign(source.FFooter);
  EndUpdate();
}

void TEasyPage::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, and only the outermost one sends
  // anything.
  if (FLockCount == 0 || --FLockCount > 0)
    return;
  const bool changed = FChangedWhileLocked;
  const bool repaint = FRepaintWhileLocked;
  // The flags are cleared before notifying, so changes made while the notification is handled are
  // tracked afresh.
  FChangedWhileLocked = FRepaintWhileLocked = false;
  if (changed)
    Changed();
  else if (repaint)
    Repaint();
}

void TEasyPage::Changed() {
  // The cached first-line y depends on the layout, so it is dropped at once, even while the
  // notification waits.
  DropCachedY();
  if (FLockCount > 0) {
    FChangedWhileLocked = true;
    return;
  }
  if (FCollection)
    FCollection->PageChanged(FIndex);
}

void TEasyPage::Repaint() {
  if (FLockCount > 0) {
    FRepaintWhileLocked = true;
    return;
  }
  if (FCollection)
    FCollection->RepaintPage(FIndex);
}

WideString TEasyPage::ExpandMacros(const WideString& text) {
  // Every macro starts with a backslash, so text without one skips the mask. The mask is compiled
  // when first needed and then kept.
  if (text.find(u'\\') == WideString::npos)
    return text;
  if (!FMacroMask)
    FMacroMask = std::make_unique<TEasyRegExpr>(EasyPageMacroMask, false);
  // Outside a collection FIndex is 0 and the count is 1, so "page \[page] of \[pages]" reads "page
  // 1 of 1".
  const int count = FCollection ? FCollection->Count() : 1;
  return ExpandPageMacros(text, *FMacroMask, CurrentMacroValues(FIndex, count));
}

void TEasyPage::PaintHeaderAndFooter(Canvas& canvas, const TRect& paper, const TRect& text) {
  const auto expand = [this](const WideString& s) { return ExpandMacros(s); };
  if (FPaintHeader)
    PaintHeaderText(canvas, FHeader, paper, text, false, expand);
  if (FPaintFooter)
    PaintHeaderText(canvas, FFooter, paper, text, true, expand);
}

bool TEasyPage::CachedFirstLineY(int topLine, int& y) const {
  // A value of -1 marks that nothing is cached, and any top line other than the cached one also
  // misses.
  if (FCachedTopLine < 0 || FCachedTopLine != topLine)
    return false;
  y = FCachedY;
  return true;
}

void TEasyPage::CacheFirstLineY(int topLine, int y) {
  FCachedTopLine = topLine;
  FCachedY = y;
}

void TEasyPage::GetProperties(TEasyPropertyList& list) {
  // Binds the setter through StreamedInt and passes the default under which the value is not
  // stored; nullopt means the value is always stored.
  const auto integer = [&](const char* name, int& field, void (TEasyPage::*set)(int),
                           std::optional<std::int64_t> declared) {
    list.Integer(name, [&field] { return field; }, [this, set](std::int64_t v) { (this->*set)(StreamedInt(v)); },
                 declared);
  };
  // Reading PageWidth or PageHeight makes the size psOther. PageSize, read after them, keeps those
  // sizes if it is psOther, because SetPageSize returns early. For any named size it replaces them
  // from the table.
  integer("PageWidth", FPageWidth, &TEasyPage::SetPageWidth, std::nullopt);
  integer("PageHeight", FPageHeight, &TEasyPage::SetPageHeight, std::nullopt);
  list.Enumeration("PageSize",
                   {"psLetter", "psLegal", "psExecutive", "psA3", "psA4", "psA5", "psEnvelope10", "psEnvelopeDL",
                    "psEnvelopeC5", "psEnvelopeMonarch", "psOther"},
                   [this] { return static_cast<int>(FPageSize); },
                   [this](int v) { SetPageSize(static_cast<TEasyPageSize>(v)); });
  list.Enumeration("Orientation", {"pgPortrait", "pgLandscape"}, [this] { return static_cast<int>(FOrientation); },
                   [this](int v) { SetOrientation(static_cast<TEasyPageOrientation>(v)); }, pgPortrait);
  integer("LeftIndent", FLeftIndent, &TEasyPage::SetLeftIndent, 24);
  integer("TopIndent", FTopIndent, &TEasyPage::SetTopIndent, 24);
  integer("RightIndent", FRightIndent, &TEasyPage::SetRightIndent, 24);
  integer("BottomIndent", FBottomIndent, &TEasyPage::SetBottomIndent, 24);
  integer("LeftGutterWidth", FLeftGutterWidth, &TEasyPage::SetLeftGutterWidth, 64);
  integer("TopGutterHeight", FTopGutterHeight, &TEasyPage::SetTopGutterHeight, 24);
  list.Object("Header", [this] { return &FHeader; });
  list.Object("Footer", [this] { return &FFooter; });
  list.Boolean("PaintHeader", [this] { return FPaintHeader; }, [this](bool v) { SetPaintHeader(v); }, true);
  list.Boolean("PaintFooter", [this] { return FPaintFooter; }, [this](bool v) { SetPaintFooter(v); }, true);
}
