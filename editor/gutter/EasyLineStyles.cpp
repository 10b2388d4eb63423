// Line styles and their collection.
#include "editor/gutter/EasyLineStyles.h"

#include <algorithm>

#include "text/syntax/EasyColorSchemes.h"
#include "text/base/EasyError.h"

// The name is neither compared nor reported, so renaming a style triggers no repaint.
void TEasyLineStyle::SetName(WideString value) {
  FName = std::move(value);
}

void TEasyLineStyle::SetColor(TColor value) {
  if (value == FColor)
    return;
  FColor = value;
  Changed(TEasyOptionChange::Repaint);
}

void TEasyLineStyle::SetBackColor(TColor value) {
  if (value == FBackColor)
    return;
  FBackColor = value;
  Changed(TEasyOptionChange::Repaint);
}

void TEasyLineStyle::SetImageIndex(int value) {
  if (value == FImageIndex)
    return;
  FImageIndex = value;
  // An image change sends LineStyleImage rather than Repaint, so the owner can tell it apart from
  // a colour change.
  Changed(TEasyOptionChange::LineStyleImage);
}

void TEasyLineStyle::SetIgnoreColors(bool value) {
  if (value == FIgnoreColors)
    return;
  FIgnoreColors = value;
  Changed(TEasyOptionChange::Repaint);
}

// Copying goes through the setters, so each field that differs sends its own notification to the
// collection.
void TEasyLineStyle::Assign(const TEasyLineStyle& source) {
  if (&source == this)
    return;
  SetName(source.FName);
  SetColor(source.FColor);
  SetBackColor(source.FBackColor);
  SetImageIndex(source.FImageIndex);
  SetIgnoreColors(source.FIgnoreColors);
}

void TEasyLineStyle::GetProperties(TEasyPropertyList& list) {
  list.String("Name", [this] { return FName; }, [this](const WideString& v) { SetName(v); });
  list.Color("Color", [this] { return FColor; }, [this](TColor v) { SetColor(v); }, clWindow);
  list.Color("BackColor", [this] { return FBackColor; }, [this](TColor v) { SetBackColor(v); }, clHighlight);
  list.Integer("ImageIndex", [this] { return FImageIndex; }, [this](std::int64_t v) { SetImageIndex(StreamedInt(v)); }, -1);
  list.Boolean("IgnoreColors", [this] { return FIgnoreColors; }, [this](bool v) { SetIgnoreColors(v); }, false);
}

// A style made without a collection stores changes silently.
void TEasyLineStyle::Changed(TEasyOptionChange change) {
  if (FCollection)
    FCollection->ItemChanged(change);
}

TEasyLineStyle& TEasyLineStyles::Items(int index) {
  // A bad index raises instead of returning. Find below is the non-raising lookup, and it returns
  // null for -1 or any other out-of-range index.
  if (index < 0 || index >= Count())
    RaiseListIndexError(index);
  return *FItems[static_cast<std::size_t>(index)];
}

const TEasyLineStyle& TEasyLineStyles::Items(int index) const {
  // The const overload reuses the checked lookup, so the bounds check exists in one place.
  return const_cast<TEasyLineStyles*>(this)->Items(index);
}

const TEasyLineStyle* TEasyLineStyles::Find(int index) const {
  return index >= 0 && index < Count() ? FItems[static_cast<std::size_t>(index)].get() : nullptr;
}

TEasyLineStyle& TEasyLineStyles::Add() {
  // The new style gets this collection as its back pointer, so its later changes reach the owner
  // through ItemChanged.
  FItems.push_back(std::make_unique<TEasyLineStyle>(this));
  ItemChanged(TEasyOptionChange::Repaint);
  return *FItems.back();
}

void TEasyLineStyles::Delete(int index) {
  if (index < 0 || index >= Count())
    RaiseListIndexError(index);
  // Erasing shifts every later style down one place. For example, after deleting index 0, index 2
  // names the style that was at 3.
  FItems.erase(FItems.begin() + index);
  ItemChanged(TEasyOptionChange::Repaint);
}

void TEasyLineStyles::Clear() {
  // Clearing an empty collection is a no-op and sends no repaint.
  if (FItems.empty())
    return;
  FItems.clear();
  ItemChanged(TEasyOptionChange::Repaint);
}

// The self-check matters because the clear below would otherwise empty the source before it is
// copied.
void TEasyLineStyles::Assign(const TEasyLineStyles& source) {
  if (&source == this)
    return;
  // One repaint for the whole copy.
  ++FUpdateCount;
  FItems.clear();
  for (const auto& style : source.FItems)
    Add().Assign(*style);
  // The counter must be back at zero before this call, or ItemChanged would suppress the single
  // repaint as well.
  --FUpdateCount;
  ItemChanged(TEasyOptionChange::Repaint);
}

int TEasyLineStyles::IndexOf(std::u16string_view name) const {
  // When names repeat, the lowest index wins.
  const auto it = std::find_if(FItems.begin(), FItems.end(),
                               [&](const std::unique_ptr<TEasyLineStyle>& s) { return SameStyleName(s->Name(), name); });
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TEasyLineStyles::ItemChanged(TEasyOptionChange change) {
  // While FUpdateCount is above zero, notifications from Add and from each item are dropped.
  if (FOwner && FUpdateCount == 0)
    FOwner->OptionChanged(change);
}

// The lambdas capture this, so the returned access must not outlive the collection. Item goes
// through the checked Items and raises on a bad index.
std::optional<TEasyCollectionAccess> TEasyLineStyles::GetCollection() {
  TEasyCollectionAccess access;
  access.Count = [this] { return Count(); };
  access.Item = [this](int i) -> TEasyPersistent& { return Items(i); };
  access.Clear = [this] { Clear(); };
  access.Add = [this]() -> TEasyPersistent& { return Add(); };
  return access;
}
