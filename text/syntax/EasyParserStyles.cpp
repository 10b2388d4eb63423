// Parser styles and their collection.
#include "text/syntax/EasyParserStyles.h"

#include <algorithm>

#include "text/syntax/EasyCustomParser.h"
#include "text/base/EasyError.h"

WideString TEasyParserStyle::DisplayName() const { return FName.empty() ? WideString(u"TEasyParserStyle") : FName; }

// Setting an equal value returns early, so only a real change reaches Changed and repaints.
void TEasyParserStyle::SetFontColor(TColor value) {
  if (value == FFontColor)
    return;
  FFontColor = value;
  Changed();
}

void TEasyParserStyle::SetFontStyle(TFontStyles value) {
  if (value == FFontStyle)
    return;
  FFontStyle = value;
  Changed();
}

void TEasyParserStyle::SetColor(TColor value) {
  if (value == FColor)
    return;
  FColor = value;
  Changed();
}

// Copies through the setters, so each differing colour or font style calls Changed; wrap several
// copies in an update bracket to repaint once. Name and description do not notify.
void TEasyParserStyle::Assign(const TEasyParserStyle& source) {
  if (&source == this)
    return;
  SetFontColor(source.FFontColor);
  SetFontStyle(source.FFontStyle);
  SetColor(source.FColor);
  SetName(source.FName);
  SetDescription(source.FDescription);
}

void TEasyParserStyle::AssignRecord(const TEasyStyleRecord& record) {
  SetFontColor(record.FontColor);
  SetFontStyle(record.FontStyle);
  SetColor(record.BackColor);
  SetName(WideString(record.Name));
  SetDescription(WideString(record.Description));
}

void TEasyParserStyle::GetProperties(TEasyPropertyList& list) {
  list.Color("FontColor", [this] { return FFontColor; }, [this](TColor v) { SetFontColor(v); }, clWindowText);
  // Only the low four bits survive the mask, one per listed flag name; for example, 0x13 is stored
  // as 0x03.
  list.Set("FontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}, [this] { return std::uint64_t{FFontStyle}; },
           [this](std::uint64_t v) { SetFontStyle(static_cast<TFontStyles>(v & 0x0F)); }, 0);
  list.Color("Color", [this] { return FColor; }, [this](TColor v) { SetColor(v); }, clWindow);
  list.String("Name", [this] { return FName; }, [this](const WideString& v) { SetName(v); });
  list.String("Description", [this] { return FDescription; }, [this](const WideString& v) { SetDescription(v); });
}

// A style with no collection changes silently.
void TEasyParserStyle::Changed() {
  if (FCollection)
    FCollection->ItemChanged();
}

// Without an owner the collection starts empty and never repaints, which makes it usable as
// scratch space, as LoadColorScheme does. The ++/-- keeps the special styles' AssignRecord setters
// from reaching NotifyOwner through ItemChanged.
TEasyParserStyles::TEasyParserStyles(TCustomEasyParser* owner) : FOwner(owner) {
  if (!owner)
    return;
  // Quietly, as a new collection is nothing the sources paint with yet.
  ++FUpdateCount;
  for (std::u16string_view name : SpecialStyleNames)
    FItems.emplace_back(std::make_unique<TEasyParserStyle>(this))->AssignRecord(*FindSchemeRecord(cmDefault, name));
  --FUpdateCount;
}

TEasyParserStyle& TEasyParserStyles::Items(int index) {
  if (index < 0 || index >= Count())
    RaiseListIndexError(index);
  return *FItems[static_cast<std::size_t>(index)];
}

// Shares the range check of the mutable overload.
const TEasyParserStyle& TEasyParserStyles::Items(int index) const {
  return const_cast<TEasyParserStyles*>(this)->Items(index);
}

TEasyParserStyle& TEasyParserStyles::Add() { return Insert(Count()); }

// An index equal to Count appends. Outside an update bracket each insert repaints the owner's
// sources.
TEasyParserStyle& TEasyParserStyles::Insert(int index) {
  if (index < 0 || index > Count())
    RaiseListIndexError(index);
  const auto it = FItems.insert(FItems.begin() + index, std::make_unique<TEasyParserStyle>(this));
  if (FUpdateCount == 0)
    NotifyOwner();
  return **it;
}

void TEasyParserStyles::Delete(int index) {
  if (index < 0 || index >= Count())
    RaiseListIndexError(index);
  FItems.erase(FItems.begin() + index);
  if (FUpdateCount == 0)
    NotifyOwner();
}

// Clearing an empty collection does not repaint.
void TEasyParserStyles::Clear() {
  if (FItems.empty())
    return;
  FItems.clear();
  if (FUpdateCount == 0)
    NotifyOwner();
}

// The bracket keeps Clear and each Add from repainting one by one. Its destructor repaints once,
// even when an Assign throws.
void TEasyParserStyles::Assign(const TEasyParserStyles& source) {
  if (&source == this)
    return;
  TEasyStylesUpdate update(*this);
  Clear();
  for (const auto& style : source.FItems)
    Add().Assign(*style);
}

// The first style with a matching name wins when names repeat.
int TEasyParserStyles::IndexOf(std::u16string_view name) const {
  const auto it = std::find_if(FItems.begin(), FItems.end(),
                               [&](const std::unique_ptr<TEasyParserStyle>& s) { return SameStyleName(s->Name(), name); });
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TEasyParserStyle* TEasyParserStyles::Find(std::u16string_view name) {
  const int index = IndexOf(name);
  return index < 0 ? nullptr : FItems[static_cast<std::size_t>(index)].get();
}

// An EndUpdate without a matching BeginUpdate is ignored. The outermost end repaints even if
// nothing changed inside the bracket.
void TEasyParserStyles::EndUpdate() {
  if (FUpdateCount == 0)
    return;
  if (--FUpdateCount == 0)
    NotifyOwner();
}

void TEasyParserStyles::ItemChanged() {
  if (FUpdateCount == 0 && !FApplyingColors)
    NotifyOwner();
}

// The accessors capture this, so they are valid only while this collection lives.
std::optional<TEasyCollectionAccess> TEasyParserStyles::GetCollection() {
  TEasyCollectionAccess access;
  access.Count = [this] { return Count(); };
  access.Item = [this](int index) -> TEasyPersistent& { return Items(index); };
  access.Clear = [this] { Clear(); };
  access.Add = [this]() -> TEasyPersistent& { return Add(); };
  return access;
}

void TEasyParserStyles::NotifyOwner() {
  if (FOwner)
    FOwner->NotifyClients();
}

// The scratch collection has no owner, so filling it starts with no special styles and repaints
// nothing. Only styles whose names appear in the mapping's table are touched, and the bracket
// repaints the real owner's sources once.
void LoadColorScheme(TEasyParserStyles& styles, TEasyColorMapping mapping) {
  TEasyParserStyles scheme;
  for (const TEasyStyleRecord& record : ColorScheme(mapping))
    scheme.Add().AssignRecord(record);
  TEasyStylesUpdate update(styles);
  for (int i = 0; i < styles.Count(); ++i)
    if (const TEasyParserStyle* source = scheme.Find(styles.Items(i).Name()))
      styles.Items(i).Assign(*source);
}
