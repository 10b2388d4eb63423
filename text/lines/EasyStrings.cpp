// The line store's records, changes and notifications.
#include "text/lines/EasyStrings.h"

#include <algorithm>
#include <atomic>
#include <utility>


// Listeners are cleared first, so the Changing and Changed calls made inside Clear reach no
// handler while the store is being destroyed.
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

// Runs on every store of a line's text (Put, NewItem, Exchange), so the flag matches the current
// text whenever a unit is set. With the unit at 0 the flag is always cleared.
void TEasyStrings::NoteFilteredUnit(TEasyStringItem& item) const {
  if (FFilteredUnit != 0 && item.Text.Find(FFilteredUnit) != std::u16string_view::npos)
    item.Flags |= lfHoldsFilteredUnit;
  else
    item.Flags &= static_cast<std::uint8_t>(~lfHoldsFilteredUnit);
}

// The stored text is passed through OnFilterLine with storing false, but only for lines that
// ReadsThroughFilter selects; other lines come back exactly as stored.
WideString TEasyStrings::Get(int index) const {
  if (!InRange(index))
    return {};
  const TEasyStringItem& item = *FItems[index];
  WideString text = item.Text.Str();
  if (ReadsThroughFilter(item))
    OnFilterLine(*this, text, false);
  return text;
}

std::u16string_view TEasyStrings::GetView(int index, WideString& scratch) const {
  if (!InRange(index))
    return {};
  const TEasyStringItem& item = *FItems[index];
  // View may point into the record's own storage or into scratch, for example when the line was
  // widened there.
  const std::u16string_view text = item.Text.View(scratch);
  if (!ReadsThroughFilter(item))
    return text;
  // The filter rewrites a WideString, so text that still lies outside scratch is first copied in.
  // The view returned then points into scratch and stays valid only until scratch changes.
  if (text.data() != scratch.data())
    scratch.assign(text);
  OnFilterLine(*this, scratch, false);
  return scratch;
}

WideString TEasyStrings::GetRaw(int index) const { return InRange(index) ? FItems[index]->Text.Str() : WideString(); }

std::u16string_view TEasyStrings::GetRawView(int index, WideString& scratch) const {
  return InRange(index) ? FItems[index]->Text.View(scratch) : std::u16string_view();
}

void TEasyStrings::AppendRaw(int index, WideString& text) const {
  if (InRange(index))
    FItems[index]->Text.AppendTo(text);
}

// Each line, the last included, is followed by lineBreak. For example, lines "ab" and "c" with a
// two-unit break grow text by 2+2+1+2 = 7 units, all in one resize.
void TEasyStrings::AppendRawLines(WideString& text, std::u16string_view lineBreak) const {
  const int count = GetCount();
  const std::size_t start = text.size();
  std::size_t length = start;
  for (int i = 0; i < count; ++i)
    length += static_cast<std::size_t>(FItems[i]->Text.Length()) + lineBreak.size();
  text.resize(length);
  char16_t* out = text.data() + start;
  for (int i = 0; i < count; ++i) {
    out = FItems[i]->Text.CopyTo(out);
    out = std::copy(lineBreak.begin(), lineBreak.end(), out);
  }
}

// Returns the first index from the clamped start whose MayHold is true, stepping backward or
// forward. If none is found it returns end: -1 going backward, or the count going forward.
int TEasyStrings::NextLineMayHold(int from, bool backward, std::u16string_view text, bool foldCase) const {
  const int step = backward ? -1 : 1;
  const int end = backward ? -1 : GetCount();
  for (int i = std::clamp(from, -1, GetCount()); i != end; i += step)
    if (FItems[i]->Text.MayHold(text, foldCase))
      return i;
  return end;
}

char16_t TEasyStrings::GetRawUnit(int index, int pos) const {
  if (!InRange(index) || pos < 0 || pos >= FItems[index]->Text.Length())
    return 0;
  return FItems[index]->Text.At(pos);
}

void* TEasyStrings::GetObject(int index) const {
  if (!InRange(index))
    return nullptr;
  const TEasyStringExtra* extra = FindExtra(*FItems[index]);
  return extra != nullptr ? extra->Object : nullptr;
}

// operator[] makes an empty entry when the line has none. Callers that may leave it empty follow
// with DropExtraIfEmpty.
TEasyStringExtra& TEasyStrings::Extra(TEasyStringItem& item) {
  item.Flags |= lfHasExtra;
  return FExtras[&item];
}

// The flag lets lines without side fields skip the hash lookup.
const TEasyStringExtra* TEasyStrings::FindExtra(const TEasyStringItem& item) const {
  if ((item.Flags & lfHasExtra) == 0)
    return nullptr;
  const auto found = FExtras.find(&item);
  return found != FExtras.end() ? &found->second : nullptr;
}

// The entry is erased once both Object is null and CollapsedText is empty. The flag is cleared so
// FindExtra skips the lookup again.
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
  // Changing runs first so the new stamp precedes the edit. The style numbers are dropped because
  // they were made for the old text.
  Changing();
  TEasyStringItem& item = *FItems[index];
  FStyleCache.Drop(item);
  FilterStored(s);
  FTextArena.Assign(item.Text, s);
  NoteFilteredUnit(item);
  MarkChanged(index, index);
  Changed();
}

void TEasyStrings::PutObject(int index, void* object) {
  if (!InRange(index))
    return;
  Changing();
  TEasyStringItem& item = *FItems[index];
  // A null object on a line without side fields needs no entry, so none is made just to be erased
  // again.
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

TEasyStringItem* TEasyStrings::NewItem(std::u16string_view text, bool packed) {
  TEasyStringItem* item = FPool.New();
  // If the arena throws, the record goes back to the pool before the exception passes on, so a
  // failed insert leaks no record.
  try {
    if (packed)
      FTextArena.AssignPacked(item->Text, text);
    else
      FTextArena.Assign(item->Text, text);
  } catch (...) {
    FPool.Free(item);
    throw;
  }
  NoteFilteredUnit(*item);
  return item;
}

void TEasyStrings::FreeItem(TEasyStringItem* item) {
  // The cache entry goes first so that the cache never keeps a pointer to a freed record.
  FStyleCache.Drop(*item);
  if ((item->Flags & lfHasExtra) != 0)
    FExtras.erase(item);
  FTextArena.Free(item->Text);
  FPool.Free(item);
}

void TEasyStrings::InsertItem(int index, WideString s) {
  Changing();
  FilterStored(s);
  TEasyStringItem* item = NewItem(s);
  FItems.Insert(index, item);
  // Lines at or after the insert point move down by one, so the unparsed mark moves with them. For
  // example, a mark of 5 becomes 6 for an insert at 2.
  if (index < FUnparsedFrom && FUnparsedFrom != EasyToEndOfText)
    ++FUnparsedFrom;
  if (FHiddenLinesEnabled)
    FHiddenLines.ShiftFrom(index, 1);
  // Every later line changes index, so the range runs to the end.
  MarkChanged(index, EasyToEndOfText);
  Changed();
}

void TEasyStrings::Delete(int index) {
  if (!InRange(index))
    return;
  Changing();
  // The deleted line's own entry is removed before the later entries shift down. Otherwise the
  // entry of line index+1 would land on index and be removed instead.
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
  // Side fields are keyed by record, and records stay at their index. So these reads still give
  // each index's old object, which is then given to the other line.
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
  // An empty store returns here without firing Changing or Changed.
  const int count = GetCount();
  if (count == 0)
    return;
  Changing();
  // The cache is emptied once, and each text is only dropped rather than freed. The pool and the
  // arena then release everything together.
  FStyleCache.Clear();
  for (int i = 0; i < count; ++i) {
    FTextArena.Drop(FItems[i]->Text);
    FPool.Free(FItems[i]);
  }
  FItems.Clear();
  FExtras.clear();
  FPool.Release();
  FTextArena.Release();
  FUnparsedFrom = EasyToEndOfText;
  MarkChanged(0, EasyToEndOfText);
  // With no lines left, this leaves the hidden list empty.
  RebuildHiddenLines();
  Changed();
}

// A first pass counts the lines, so the index is allocated once and exactly. Texts are packed without the
// rounding of their classes. The records and texts keep coming from blocks of moderate size, which the heap
// recycles from one document to the next; one block for all of them would be fresh pages, and faulting them
// in costs more than the bookkeeping saved. Only a filter needs the line as a string of its own, and then one
// string serves every line.
void TEasyStrings::SetTextStr(std::u16string_view text) {
  // The guard runs EndUpdate even when a line's allocation throws partway through. The Clear below
  // therefore stays silent.
  BeginUpdate();
  struct TEnd {
    TEasyStrings& Lines;
    ~TEnd() { Lines.EndUpdate(); }
  } end{*this};
  Clear();
  int count = 0;
  SplitTextLines(text, [&count](std::u16string_view) { ++count; });
  // Text with no lines leaves the store as Clear left it.
  if (count == 0)
    return;
  Changing();
  // The store is empty now, so no hidden line and no parsed mark moves as the lines are appended.
  MarkChanged(0, EasyToEndOfText);
  FItems.SetCapacity(count);
  if (!OnFilterLine) {
    SplitTextLines(text, [this](std::u16string_view line) { FItems.Insert(FItems.Count(), NewItem(line, true)); });
    return;
  }
  // One string is reused for every line, so its capacity carries from one line to the next.
  WideString filtered;
  SplitTextLines(text, [this, &filtered](std::u16string_view line) {
    filtered.assign(line);
    FilterStored(filtered);
    FItems.Insert(FItems.Count(), NewItem(filtered, true));
  });
}

void TEasyStrings::MarkChanged(int first, int last) {
  // -1 means nothing is marked yet. For example, (3,3) followed by (1,EasyToEndOfText) leaves 1
  // and EasyToEndOfText.
  FChangedFrom = FChangedFrom == -1 ? first : std::min(FChangedFrom, first);
  FChangedTo = std::max(FChangedTo, last);
}

void TEasyStrings::SetUpdateState(bool updating) {
  // Opening an update starts the range afresh, so it covers only changes made from here on.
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
  // The counter is shared by every store and is atomic, so no two calls on any thread return the
  // same stamp.
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

void TEasyStrings::Changing() {
  // The stamp is renewed even inside an update, while the listener is told only outside one.
  FChangeStamp = NewChangeStamp();
  if (UpdateCount() == 0 && OnChanging)
    OnChanging(*this);
}

void TEasyStrings::SetLineReadOnly(int index, bool value) {
  if (InRange(index))
    FItems[index]->Flags = static_cast<std::uint8_t>(value ? FItems[index]->Flags | lfReadOnly
                                                           : FItems[index]->Flags & ~lfReadOnly);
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
    // Past the last line the mark becomes EasyToEndOfText, so from then on every line reads by its
    // own flag.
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
  // For example, with 10 lines, (4, 20) is clipped to 4..9 and only lowers the mark to at most 4.
  if (last == GetCount() - 1) {
    FUnparsedFrom = std::min(FUnparsedFrom, first);
    return;
  }
  // Lines at or past the mark already read as unparsed, so the loop stops there.
  for (int i = first; i <= last && i < FUnparsedFrom; ++i)
    FItems[i]->Flags &= static_cast<std::uint8_t>(~lfParsed);
}

std::span<const std::uint16_t> TEasyStrings::GetLineStyles(int index) const {
  if (!InRange(index))
    return {};
  TEasyStringItem& item = *FItems[index];
  // A kept line is found here and moved to the front of the cache.
  if (const std::vector<std::uint16_t>* kept = FStyleCache.Find(item))
    return *kept;
  if (!OnColourLine)
    return {};
  // Take may evict the least recently used line's numbers to make room.
  const std::span<std::uint16_t> styles = FStyleCache.Take(item, static_cast<std::size_t>(item.Text.Length()));
  // If the callback returns false, the buffer is handed back, so the next read asks the callback
  // again.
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
  // The buffer is not cleared here, so it can still hold earlier values until the colouring pass
  // writes every cell.
  return FStyleCache.Take(item, static_cast<std::size_t>(item.Text.Length()));
}

void TEasyStrings::SetCharStyles(int line, int pos, std::uint16_t style, int count) {
  if (!InRange(line) || pos < 1 || count <= 0)
    return;
  TEasyStringItem& item = *FItems[line];
  const std::size_t length = static_cast<std::size_t>(item.Text.Length());
  const auto first = static_cast<std::size_t>(pos - 1);
  if (first >= length)
    return;
  (void)GetLineStyles(line);
  std::vector<std::uint16_t>* styles = FStyleCache.Find(item);
  if (styles == nullptr) {
    styles = &FStyleCache.Take(item, length);
    // A line that has no numbers starts as all EasyNoStyle before the write.
    std::fill(styles->begin(), styles->end(), EasyNoStyle);
  }
  // For example, with length 5, pos 4 and count 10: first is 3 and written is min(10, 2) = 2, so
  // cells 3 and 4 are set.
  const std::size_t written = std::min(static_cast<std::size_t>(count), length - first);
  std::fill_n(styles->begin() + static_cast<std::ptrdiff_t>(first), written, style);
}

std::uint16_t TEasyStrings::GetCharStyle(int line, int pos) const {
  if (!InRange(line) || pos < 1)
    return EasyNoStyle;
  const std::span<const std::uint16_t> styles = GetLineStyles(line);
  // pos is 1-based. Positions past the numbers, including every position when the span is empty,
  // give EasyNoStyle.
  return static_cast<std::size_t>(pos) <= styles.size() ? styles[static_cast<std::size_t>(pos - 1)] : EasyNoStyle;
}
