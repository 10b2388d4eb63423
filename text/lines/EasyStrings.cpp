// The line store's records, changes and notifications.
#include "text/lines/EasyStrings.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "text/search/EasyUnitFind.h"

namespace {

const WideString kEmptyLine;

} // namespace

TEasyStrings::~TEasyStrings() {
  OnChange = nullptr;
  OnChanging = nullptr;
  Clear();
}

// The marks are read only while a unit is set, so they are noted again only when one is.
void TEasyStrings::SetFilteredUnit(char16_t unit) {
  if (unit == FFilteredUnit)
    return;
  FFilteredUnit = unit;
  if (unit != 0)
    for (int i = 0; i < GetCount(); ++i)
      NoteFilteredUnit(*FItems[i]);
}

void TEasyStrings::NoteFilteredUnit(TEasyStringItem& item) const {
  if (FFilteredUnit != 0 && FindUnit(item.Text, FFilteredUnit) != std::u16string_view::npos)
    item.Flags |= lfHoldsFilteredUnit;
  else
    item.Flags &= static_cast<std::uint8_t>(~lfHoldsFilteredUnit);
}

WideString TEasyStrings::Get(int index) const {
  if (!InRange(index))
    return {};
  const TEasyStringItem& item = *FItems[index];
  WideString text = item.Text;
  if (ReadsThroughFilter(item))
    OnFilterLine(*this, text, false);
  return text;
}

std::u16string_view TEasyStrings::GetView(int index, WideString& scratch) const {
  if (!InRange(index))
    return {};
  const TEasyStringItem& item = *FItems[index];
  if (!ReadsThroughFilter(item))
    return item.Text;
  scratch = item.Text;
  OnFilterLine(*this, scratch, false);
  return scratch;
}

const WideString& TEasyStrings::GetRaw(int index) const { return InRange(index) ? FItems[index]->Text : kEmptyLine; }

void* TEasyStrings::GetObject(int index) const {
  if (!InRange(index))
    return nullptr;
  const TEasyStringExtra* extra = FindExtra(*FItems[index]);
  return extra != nullptr ? extra->Object : nullptr;
}

TEasyStringExtra& TEasyStrings::Extra(TEasyStringItem& item) {
  item.Flags |= lfHasExtra;
  return FExtras[&item];
}

const TEasyStringExtra* TEasyStrings::FindExtra(const TEasyStringItem& item) const {
  if ((item.Flags & lfHasExtra) == 0)
    return nullptr;
  const auto found = FExtras.find(&item);
  return found != FExtras.end() ? &found->second : nullptr;
}

void TEasyStrings::DropExtraIfEmpty(TEasyStringItem& item) {
  if ((item.Flags & lfHasExtra) == 0)
    return;
  const auto found = FExtras.find(&item);
  if (found == FExtras.end() || (found->second.Object == nullptr && found->second.CollapsedText.empty())) {
    if (found != FExtras.end())
      FExtras.erase(found);
    item.Flags &= static_cast<std::uint8_t>(~lfHasExtra);
  }
}

void TEasyStrings::Put(int index, WideString s) {
  if (!InRange(index))
    return;
  Changing();
  TEasyStringItem& item = *FItems[index];
  FStyleCache.Drop(item);
  item.Text = std::move(s);
  if (OnFilterLine)
    OnFilterLine(*this, item.Text, true);
  NoteFilteredUnit(item);
  MarkChanged(index, index);
  Changed();
}

void TEasyStrings::PutObject(int index, void* object) {
  if (!InRange(index))
    return;
  Changing();
  TEasyStringItem& item = *FItems[index];
  if (object != nullptr || (item.Flags & lfHasExtra) != 0) {
    Extra(item).Object = object;
    DropExtraIfEmpty(item);
  }
  MarkChanged(index, index);
  Changed();
}

void TEasyStrings::SetCapacity(int capacity) { FItems.SetCapacity(capacity); }

int TEasyStrings::Add(WideString s) {
  const int index = GetCount();
  InsertItem(index, std::move(s));
  return index;
}

void TEasyStrings::Insert(int index, WideString s) {
  if (index < 0 || index > GetCount())
    return;
  InsertItem(index, std::move(s));
}

TEasyStringItem* TEasyStrings::NewItem(WideString s) {
  TEasyStringItem* item = FPool.New(std::move(s));
  if (OnFilterLine) {
    try {
      OnFilterLine(*this, item->Text, true);
    } catch (...) {
      FPool.Free(item);
      throw;
    }
  }
  NoteFilteredUnit(*item);
  return item;
}

void TEasyStrings::FreeItem(TEasyStringItem* item) {
  FStyleCache.Drop(*item);
  if ((item->Flags & lfHasExtra) != 0)
    FExtras.erase(item);
  FPool.Free(item);
}

void TEasyStrings::InsertItem(int index, WideString s) {
  Changing();
  TEasyStringItem* item = NewItem(std::move(s));
  FItems.Insert(index, item);
  if (index < FUnparsedFrom && FUnparsedFrom != EasyToEndOfText)
    ++FUnparsedFrom;
  if (FHiddenLinesEnabled)
    FHiddenLines.ShiftFrom(index, 1);
  MarkChanged(index, EasyToEndOfText);
  Changed();
}

void TEasyStrings::Delete(int index) {
  if (!InRange(index))
    return;
  Changing();
  if (FHiddenLinesEnabled) {
    FHiddenLines.Remove(index);
    FHiddenLines.ShiftFrom(index + 1, -1);
  }
  if (index < FUnparsedFrom && FUnparsedFrom != EasyToEndOfText)
    --FUnparsedFrom;
  FreeItem(FItems[index]);
  FItems.Delete(index);
  MarkChanged(index, EasyToEndOfText);
  Changed();
}

void TEasyStrings::Exchange(int index1, int index2) {
  if (!InRange(index1) || !InRange(index2))
    return;
  Changing();
  TEasyStringItem& a = *FItems[index1];
  TEasyStringItem& b = *FItems[index2];
  FStyleCache.Drop(a);
  FStyleCache.Drop(b);
  std::swap(a.Text, b.Text);
  void* const objectA = GetObject(index1);
  void* const objectB = GetObject(index2);
  for (auto [item, object] : {std::pair{&a, objectB}, std::pair{&b, objectA}})
    if (object != nullptr || (item->Flags & lfHasExtra) != 0) {
      Extra(*item).Object = object;
      DropExtraIfEmpty(*item);
    }
  NoteFilteredUnit(a);
  NoteFilteredUnit(b);
  MarkChanged(std::min(index1, index2), std::max(index1, index2));
  Changed();
}

void TEasyStrings::Clear() {
  const int count = GetCount();
  if (count == 0)
    return;
  Changing();
  FStyleCache.Clear();
  for (int i = 0; i < count; ++i)
    FPool.Free(FItems[i]);
  FItems.Clear();
  FExtras.clear();
  FPool.Release();
  FUnparsedFrom = EasyToEndOfText;
  MarkChanged(0, EasyToEndOfText);
  RebuildHiddenLines();
  Changed();
}

// A first pass counts the lines, so the index is allocated once and exactly. The records keep coming from
// the pool's blocks of moderate size, which the heap recycles from one document to the next; one block for
// all of them would be fresh pages, and faulting them in costs more than the bookkeeping saved.
void TEasyStrings::SetTextStr(std::u16string_view text) {
  BeginUpdate();
  struct TEnd {
    TEasyStrings& Lines;
    ~TEnd() { Lines.EndUpdate(); }
  } end{*this};
  Clear();
  int count = 0;
  SplitTextLines(text, [&count](std::u16string_view) { ++count; });
  if (count == 0)
    return;
  Changing();
  // The store is empty now, so no hidden line and no parsed mark moves as the lines are appended.
  MarkChanged(0, EasyToEndOfText);
  FItems.SetCapacity(count);
  SplitTextLines(text, [this](std::u16string_view line) { FItems.Insert(FItems.Count(), NewItem(WideString(line))); });
}

void TEasyStrings::MarkChanged(int first, int last) {
  FChangedFrom = FChangedFrom == -1 ? first : std::min(FChangedFrom, first);
  FChangedTo = std::max(FChangedTo, last);
}

void TEasyStrings::SetUpdateState(bool updating) {
  if (updating) {
    ResetChangedRange();
    Changing();
  } else {
    Changed();
  }
}

void TEasyStrings::Changed() {
  if (UpdateCount() == 0 && OnChange)
    OnChange(*this);
}

std::uint64_t TEasyStrings::NewChangeStamp() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

void TEasyStrings::Changing() {
  FChangeStamp = NewChangeStamp();
  if (UpdateCount() == 0 && OnChanging)
    OnChanging(*this);
}

void TEasyStrings::SetLineReadOnly(int index, bool value) {
  if (InRange(index))
    FItems[index]->ReadOnly = value ? 1 : 0;
}

void TEasyStrings::SetLineStates(int index, std::int32_t startState, std::int32_t endState) {
  if (!InRange(index))
    return;
  FItems[index]->StartState = startState;
  FItems[index]->EndState = endState;
}

void TEasyStrings::SetLineParsed(int index, bool value) {
  if (!InRange(index))
    return;
  if (value && index >= FUnparsedFrom) {
    // The lines passed over keep reading unparsed once the mark moves beyond them.
    for (int i = FUnparsedFrom; i < index; ++i)
      FItems[i]->Flags &= static_cast<std::uint8_t>(~lfParsed);
    FUnparsedFrom = index + 1 < GetCount() ? index + 1 : EasyToEndOfText;
  }
  std::uint8_t& flags = FItems[index]->Flags;
  flags = value ? (flags | lfParsed) : (flags & static_cast<std::uint8_t>(~lfParsed));
}

void TEasyStrings::ClearParsedFlags(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, GetCount() - 1);
  if (first > last)
    return;
  if (last == GetCount() - 1) {
    FUnparsedFrom = std::min(FUnparsedFrom, first);
    return;
  }
  for (int i = first; i <= last && i < FUnparsedFrom; ++i)
    FItems[i]->Flags &= static_cast<std::uint8_t>(~lfParsed);
}

std::span<const std::uint16_t> TEasyStrings::GetLineStyles(int index) const {
  if (!InRange(index))
    return {};
  TEasyStringItem& item = *FItems[index];
  if (const std::vector<std::uint16_t>* kept = FStyleCache.Find(item))
    return *kept;
  if (!OnColourLine)
    return {};
  const std::span<std::uint16_t> styles = FStyleCache.Take(item, item.Text.size());
  if (!OnColourLine(*this, index, styles)) {
    FStyleCache.Drop(item);
    return {};
  }
  return styles;
}

std::span<std::uint16_t> TEasyStrings::LineStylesForOverwrite(int index) {
  if (!InRange(index))
    return {};
  TEasyStringItem& item = *FItems[index];
  return FStyleCache.Take(item, item.Text.size());
}

void TEasyStrings::SetCharStyles(int line, int pos, std::uint16_t style, int count) {
  if (!InRange(line) || pos < 1 || count <= 0)
    return;
  TEasyStringItem& item = *FItems[line];
  const std::size_t length = item.Text.size();
  const auto first = static_cast<std::size_t>(pos - 1);
  if (first >= length)
    return;
  (void)GetLineStyles(line);
  std::vector<std::uint16_t>* styles = FStyleCache.Find(item);
  if (styles == nullptr) {
    styles = &FStyleCache.Take(item, length);
    std::fill(styles->begin(), styles->end(), EasyNoStyle);
  }
  const std::size_t written = std::min(static_cast<std::size_t>(count), length - first);
  std::fill_n(styles->begin() + static_cast<std::ptrdiff_t>(first), written, style);
}

std::uint16_t TEasyStrings::GetCharStyle(int line, int pos) const {
  if (!InRange(line) || pos < 1)
    return EasyNoStyle;
  const std::span<const std::uint16_t> styles = GetLineStyles(line);
  return static_cast<std::size_t>(pos) <= styles.size() ? styles[static_cast<std::size_t>(pos - 1)] : EasyNoStyle;
}
