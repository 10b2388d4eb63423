// Margin, colours, line divider, popup settings and rulers.
#include "editor/control/EasyEditorOptions.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Without a QGuiApplication or a primary screen this returns an empty QSize, whose sides are -1.
// The popup's quarter sizes then come to 0, since -1 / 4 truncates to 0.
QSize PrimaryScreenSize() {
  const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
  return screen ? screen->size() : QSize();
}

} // namespace

// The pen starts at clBtnShadow. ConnectCappedPen links its changes to Changed, with
// EasyMaxOptionPenWidth as the width limit.
TEasyEditorMargin::TEasyEditorMargin(TEasyEditorOptionsOwner* owner) : FOwner(owner) {
  FPen.SetColor(clBtnShadow);
  ConnectCappedPen(FPen, EasyMaxOptionPenWidth, [this] { Changed(); });
}

// An unchanged position sends no notification.
void TEasyEditorMargin::SetPosition(int value) {
  if (value == FPosition)
    return;
  FPosition = value;
  Changed();
}

// The pen notifies through its own connection, and SetPosition notifies only on a change.
void TEasyEditorMargin::Assign(const TEasyEditorMargin& source) {
  if (&source == this)
    return;
  FPen.Assign(source.FPen);
  SetPosition(source.FPosition);
}

// The pen is exposed as a sub-object. Position is read and written through SetPosition, with 80 as
// its declared default.
void TEasyEditorMargin::GetProperties(TEasyPropertyList& list) {
  list.Object("Pen", [this] { return &FPen; });
  list.Integer("Position", [this] { return FPosition; }, [this](std::int64_t v) { SetPosition(StreamedInt(v)); }, 80);
}

// The owner gets a Repaint before OnChange runs; either one may be missing.
void TEasyEditorMargin::Changed() {
  if (FOwner)
    FOwner->OptionChanged(TEasyOptionChange::Repaint);
  if (OnChange)
    OnChange();
}

// Every colour setter goes through here. An equal value does nothing; a new one is stored,
// reported to the owner with the setter's change kind, and then OnChange runs.
void TEasyEditorColors::Store(TColor& field, TColor value, TEasyOptionChange change) {
  if (value == field)
    return;
  field = value;
  if (FOwner)
    FOwner->OptionChanged(change);
  if (OnChange)
    OnChange();
}

// All four selection colours report SelectionColors, and both search colours report
// SearchMatchColors.
void TEasyEditorColors::SetSelColor(TColor value) { Store(FSelColor, value, TEasyOptionChange::SelectionColors); }
void TEasyEditorColors::SetSelBackColor(TColor value) { Store(FSelBackColor, value, TEasyOptionChange::SelectionColors); }
void TEasyEditorColors::SetInActiveSelColor(TColor value) {
  Store(FInActiveSelColor, value, TEasyOptionChange::SelectionColors);
}
void TEasyEditorColors::SetInActiveSelBackColor(TColor value) {
  Store(FInActiveSelBackColor, value, TEasyOptionChange::SelectionColors);
}
void TEasyEditorColors::SetSearchMatchColor(TColor value) {
  Store(FSearchMatchColor, value, TEasyOptionChange::SearchMatchColors);
}
void TEasyEditorColors::SetSearchMatchBackColor(TColor value) {
  Store(FSearchMatchBackColor, value, TEasyOptionChange::SearchMatchColors);
}
void TEasyEditorColors::SetReadOnlyColor(TColor value) { Store(FReadOnlyColor, value, TEasyOptionChange::ReadOnlyColor); }
void TEasyEditorColors::SetDisabledColor(TColor value) { Store(FDisabledColor, value, TEasyOptionChange::DisabledColor); }
void TEasyEditorColors::SetLiveSpellColor(TColor value) {
  Store(FLiveSpellColor, value, TEasyOptionChange::LiveSpellColor);
}
void TEasyEditorColors::SetHyperStringColor(TColor value) {
  Store(FHyperStringColor, value, TEasyOptionChange::HyperStringColor);
}
void TEasyEditorColors::SetFmtMarkColor(TColor value) { Store(FFmtMarkColor, value, TEasyOptionChange::FmtMarkColor); }
void TEasyEditorColors::SetCollapseLineColor(TColor value) {
  Store(FCollapseLineColor, value, TEasyOptionChange::CollapseLineColor);
}

// Going through the setters, the twelve colours each notify only when they differ from the source.
void TEasyEditorColors::Assign(const TCustomEasyEditorColors& source) {
  if (&source == this)
    return;
  SetSelColor(source.SelColor());
  SetSelBackColor(source.SelBackColor());
  SetInActiveSelColor(source.InActiveSelColor());
  SetInActiveSelBackColor(source.InActiveSelBackColor());
  SetSearchMatchColor(source.SearchMatchColor());
  SetSearchMatchBackColor(source.SearchMatchBackColor());
  SetReadOnlyColor(source.ReadOnlyColor());
  SetDisabledColor(source.DisabledColor());
  SetLiveSpellColor(source.LiveSpellColor());
  SetHyperStringColor(source.HyperStringColor());
  SetFmtMarkColor(source.FmtMarkColor());
  SetCollapseLineColor(source.CollapseLineColor());
}

// Focus picks the active pair; otherwise the inactive pair is returned.
TEasySelectionColors TEasyEditorColors::SelectionColors(bool focused) const {
  if (focused)
    return {FSelColor, FSelBackColor};
  return {FInActiveSelColor, FInActiveSelBackColor};
}

// Each entry reads the field by reference and writes through the setter's member pointer, so a
// loaded value still passes through Store and notifies. nullopt declares no default.
void TEasyEditorColors::GetProperties(TEasyPropertyList& list) {
  const auto color = [&](const char* name, TColor& field, void (TEasyEditorColors::*set)(TColor),
                         std::optional<TColor> declaredDefault) {
    list.Color(name, [&field] { return field; }, [this, set](TColor v) { (this->*set)(v); }, declaredDefault);
  };
  color("SelColor", FSelColor, &TEasyEditorColors::SetSelColor, clHighlightText);
  color("SelBackColor", FSelBackColor, &TEasyEditorColors::SetSelBackColor, clHighlight);
  color("InActiveSelColor", FInActiveSelColor, &TEasyEditorColors::SetInActiveSelColor, clWindowText);
  // Always stored: a declared default other than the starting value would drop that value on saving, and
  // reading would bring back the starting one.
  color("InActiveSelBackColor", FInActiveSelBackColor, &TEasyEditorColors::SetInActiveSelBackColor, std::nullopt);
  color("SearchMatchColor", FSearchMatchColor, &TEasyEditorColors::SetSearchMatchColor, clLime);
  color("SearchMatchBackColor", FSearchMatchBackColor, &TEasyEditorColors::SetSearchMatchBackColor, clBlack);
  color("ReadOnlyColor", FReadOnlyColor, &TEasyEditorColors::SetReadOnlyColor, clBtnFace);
  color("DisabledColor", FDisabledColor, &TEasyEditorColors::SetDisabledColor, clBtnFace);
  color("LiveSpellColor", FLiveSpellColor, &TEasyEditorColors::SetLiveSpellColor, clRed);
  color("HyperStringColor", FHyperStringColor, &TEasyEditorColors::SetHyperStringColor, clBlue);
  color("FmtMarkColor", FFmtMarkColor, &TEasyEditorColors::SetFmtMarkColor, clBtnShadow);
  color("CollapseLineColor", FCollapseLineColor, &TEasyEditorColors::SetCollapseLineColor, clBtnShadow);
}

// The brush starts at clBtnShadow. Pen and brush changes both reach Changed, which only tells the
// owner to repaint.
TEasyLineDivider::TEasyLineDivider(TEasyEditorOptionsOwner* owner) : FOwner(owner) {
  FBrush.SetColor(clBtnShadow);
  ConnectCappedPen(FPen, EasyMaxOptionPenWidth, [this] { Changed(); });
  FBrush.OnChange = [this] { Changed(); };
}

void TEasyLineDivider::SetOptions(TEasyLineDividerOptions value) {
  // Only the low four bits are kept; GetProperties names four options.
  value &= 0x0F;
  if (value == FOptions)
    return;
  FOptions = value;
  Changed();
}

// Options, pen and brush are copied in that order, and each notifies on its own change.
void TEasyLineDivider::Assign(const TEasyLineDivider& source) {
  if (&source == this)
    return;
  SetOptions(source.FOptions);
  FPen.Assign(source.FPen);
  FBrush.Assign(source.FBrush);
}

// The options stream as a set of four names, with an empty set (0) as the default.
void TEasyLineDivider::GetProperties(TEasyPropertyList& list) {
  list.Set("Options", {"ldSeparateLines", "ldSeparateWrapLines", "ldHighlightCurrentLine", "ldAlwaysHighlight"},
           [this] { return std::uint64_t{FOptions}; },
           [this](std::uint64_t v) { SetOptions(static_cast<TEasyLineDividerOptions>(v)); }, 0);
  list.Object("Pen", [this] { return &FPen; });
  list.Object("Brush", [this] { return &FBrush; });
}

void TEasyLineDivider::Changed() {
  if (FOwner)
    FOwner->OptionChanged(TEasyOptionChange::Repaint);
}

// The popup defaults to a quarter of the primary screen. For example, 1920×1080 gives 480×270.
TEasyPopupWindow::TEasyPopupWindow() {
  const QSize screen = PrimaryScreenSize();
  FHeight = screen.height() / 4;
  FWidth = screen.width() / 4;
}

// Copies only the size and behaviour fields. The strings, image indexes, item flags and FModified
// stay as they are.
void TEasyPopupWindow::Assign(const TEasyPopupWindow& source) {
  FHeight = source.FHeight;
  FWidth = source.FWidth;
  FSizeAble = source.FSizeAble;
  FAdjustSize = source.FAdjustSize;
  FDropDownCount = source.FDropDownCount;
  FCloseOnSingleClick = source.FCloseOnSingleClick;
}

// Every change to the item lists sets FModified; nothing here clears it.
void TEasyPopupWindow::SetStrings(std::vector<WideString> value) {
  FStrings = std::move(value);
  FModified = true;
}

void TEasyPopupWindow::ClearItems() {
  FStrings.clear();
  FImageIndexes.clear();
  FItemFlags.clear();
  FModified = true;
}

// An item outside the list has no image and returns -1.
int TEasyPopupWindow::ImageIndex(int item) const {
  return item >= 0 && item < static_cast<int>(FImageIndexes.size()) ? FImageIndexes[static_cast<std::size_t>(item)]
                                                                     : -1;
}

// Negative items are ignored. A larger item grows the list, padding it with -1. For example,
// SetImageIndex(3, 7) on an empty list gives {-1, -1, -1, 7}.
void TEasyPopupWindow::SetImageIndex(int item, int value) {
  if (item < 0)
    return;
  if (item >= static_cast<int>(FImageIndexes.size()))
    FImageIndexes.resize(static_cast<std::size_t>(item) + 1, -1);
  FImageIndexes[static_cast<std::size_t>(item)] = value;
}

// An item outside the list has flags of 0.
std::uint8_t TEasyPopupWindow::ItemFlags(int item) const {
  return item >= 0 && item < static_cast<int>(FItemFlags.size()) ? FItemFlags[static_cast<std::size_t>(item)] : 0;
}

// The flag list grows the same way as the image indexes, padded with 0.
void TEasyPopupWindow::SetItemFlags(int item, std::uint8_t value) {
  if (item < 0)
    return;
  if (item >= static_cast<int>(FItemFlags.size()))
    FItemFlags.resize(static_cast<std::size_t>(item) + 1, 0);
  FItemFlags[static_cast<std::size_t>(item)] = value;
}

void TEasyPopupWindow::GetProperties(TEasyPropertyList& list) {
  // Height and Width declare no default.
  list.Integer("Height", [this] { return FHeight; }, [this](std::int64_t v) { SetHeight(StreamedInt(v)); });
  list.Integer("Width", [this] { return FWidth; }, [this](std::int64_t v) { SetWidth(StreamedInt(v)); });
  // Always stored, as InActiveSelBackColor of the colours.
  list.Boolean("SizeAble", [this] { return FSizeAble; }, [this](bool v) { SetSizeAble(v); });
  // The declared defaults are true for AdjustSize, 8 for DropDownCount and false for
  // CloseOnSingleClick.
  list.Boolean("AdjustSize", [this] { return FAdjustSize; }, [this](bool v) { SetAdjustSize(v); }, true);
  list.Integer("DropDownCount", [this] { return FDropDownCount; },
               [this](std::int64_t v) { SetDropDownCount(StreamedInt(v)); }, 8);
  list.Boolean("CloseOnSingleClick", [this] { return FCloseOnSingleClick; },
               [this](bool v) { SetCloseOnSingleClick(v); }, false);
}

void TEasyEditorRuler::SetOptions(TEasyEditorRulerOptions value) {
  // Bits other than the vertical and horizontal rulers are dropped before the comparison.
  value &= RulerOptionBit(roVertRuler) | RulerOptionBit(roHorzRuler);
  if (value == FOptions)
    return;
  FOptions = value;
  Changed(TEasyOptionChange::RulerOptions);
}

// Units, and the indents below, each notify with their own change kind, and only when the value
// changes.
void TEasyEditorRuler::SetUnits(TEasyRulerUnits value) {
  if (value == FUnits)
    return;
  FUnits = value;
  Changed(TEasyOptionChange::RulerUnits);
}

void TEasyEditorRuler::SetLeftIndent(int value) {
  if (value == FLeftIndent)
    return;
  FLeftIndent = value;
  Changed(TEasyOptionChange::RulerIndents);
}

void TEasyEditorRuler::SetTopIndent(int value) {
  if (value == FTopIndent)
    return;
  FTopIndent = value;
  Changed(TEasyOptionChange::RulerIndents);
}

void TEasyEditorRuler::GetProperties(TEasyPropertyList& list) {
  list.Set("Options", {"roVertRuler", "roHorzRuler"}, [this] { return std::uint64_t{FOptions}; },
           [this](std::uint64_t v) { SetOptions(static_cast<TEasyEditorRulerOptions>(v)); }, 0);
  // The names map to TEasyRulerUnits by their position in the list.
  list.Enumeration("Units", {"erMilimeters", "erInches", "erPixels", "erCharacters"},
                   [this] { return static_cast<int>(FUnits); },
                   [this](int v) { SetUnits(static_cast<TEasyRulerUnits>(v)); });
  list.Integer("LeftIndent", [this] { return FLeftIndent; }, [this](std::int64_t v) { SetLeftIndent(StreamedInt(v)); },
               0);
  list.Integer("TopIndent", [this] { return FTopIndent; }, [this](std::int64_t v) { SetTopIndent(StreamedInt(v)); }, 0);
}

// The owner alone hears of ruler changes; there is no OnChange here.
void TEasyEditorRuler::Changed(TEasyOptionChange change) {
  if (FOwner)
    FOwner->OptionChanged(change);
}
