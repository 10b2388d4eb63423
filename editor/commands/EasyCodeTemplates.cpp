// Code templates, their lookup and their file.
#include "editor/commands/EasyCodeTemplates.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/CodePages.h"
#include "platform/core/PlatformError.h"
#include "platform/core/SafeFile.h"
#include "text/settings/EasyComponentStream.h"
#include "text/base/EasyError.h"

namespace {

using enum TEasyValueType;

// Only A–Z are lowered, by adding 32. Every other character, accented letters included, compares
// exactly, so 'É' and 'é' stay different.
constexpr char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Lengths are compared first, so "If" matches "if" but "if" does not match "ifx".
bool SameAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i]))
      return false;
  return true;
}

// An empty word is a prefix of every name.
bool StartsWithAsciiCase(std::u16string_view name, std::u16string_view word) {
  return name.size() >= word.size() && SameAsciiCase(name.substr(0, word.size()), word);
}

// The templates are 8-bit strings in the ANSI code page; only a character that page cannot hold keeps the
// value wide (written as "#" codes), so nothing typed into a template is lost.
void NarrowStrings(TEasyStreamValue& value) {
  // A wide value that converts without error becomes an 8-bit string: vaLString when it is longer
  // than 255 bytes, otherwise vaString. For example, 300 bytes gives vaLString. Text is cleared so
  // that only Bytes carries the value.
  if (value.Type == vaWString || value.Type == vaUTF8String) {
    try {
      value.Bytes = WideToCodePage(value.Text, CodePageAnsi);
      value.Text.clear();
      value.Type = value.Bytes.size() > 255 ? vaLString : vaString;
    } catch (const ECodePageError&) {
      // This also applies to a value that arrived as UTF-8: it is written wide.
      value.Type = vaWString;
    }
  }
  // The function recurses into list elements and into the properties of collection items, so
  // nested strings are narrowed too.
  for (TEasyStreamValue& item : value.List)
    NarrowStrings(item);
  for (auto& item : value.Items)
    for (TEasyStreamProperty& property : item)
      NarrowStrings(property.Value);
}

// The component that carries the collection in the stream as its one property "P".
class TEasyHolder : public TEasyPersistent {
public:
  explicit TEasyHolder(TEasyCodeTemplates& templates) : FTemplates(templates) {}
  void GetProperties(TEasyPropertyList& list) override {
    // The getter hands out the collection itself, so streaming "P" reads from and writes into
    // FTemplates directly.
    list.Object("P", [this] { return &FTemplates; });
  }

private:
  TEasyCodeTemplates& FTemplates;
};

} // namespace

void TEasyCodeTemplate::Assign(const TEasyCodeTemplate& source) {
  FName = source.FName;
  FDesc = source.FDesc;
  FCode = source.FCode;
}

void TEasyCodeTemplate::GetProperties(TEasyPropertyList& list) {
  list.String("Name", [this] { return FName; }, [this](const WideString& v) { FName = v; });
  list.String("Desc", [this] { return FDesc; }, [this](const WideString& v) { FDesc = v; });
  // A string list streams its lines under "<name>.Strings".
  list.Strings("Code.Strings", [this] { return FCode; }, [this](const std::vector<WideString>& v) { FCode = v; });
}

TEasyCodeTemplate& TEasyCodeTemplates::Items(int index) {
  // A bad index raises through RaiseListIndexError.
  if (index < 0 || index >= Count())
    RaiseListIndexError(index);
  return *FItems[static_cast<std::size_t>(index)];
}

const TEasyCodeTemplate& TEasyCodeTemplates::Items(int index) const {
  // The const overload reuses the checked non-const one. Only the index check runs; nothing is
  // modified.
  return const_cast<TEasyCodeTemplates*>(this)->Items(index);
}

TEasyCodeTemplate& TEasyCodeTemplates::Add() {
  FItems.push_back(std::make_unique<TEasyCodeTemplate>());
  return *FItems.back();
}

void TEasyCodeTemplates::Delete(int index) {
  // Items is called only for its bounds check, so a bad index raises before erase touches the
  // vector.
  Items(index);
  FItems.erase(FItems.begin() + index);
}

// Copies are built in a local vector and moved in at the end. Self-assignment is skipped, and a
// failure partway leaves FItems as it was.
void TEasyCodeTemplates::Assign(const TEasyCodeTemplates& source) {
  if (&source == this)
    return;
  std::vector<std::unique_ptr<TEasyCodeTemplate>> items;
  items.reserve(source.FItems.size());
  for (const auto& item : source.FItems) {
    items.push_back(std::make_unique<TEasyCodeTemplate>());
    items.back()->Assign(*item);
  }
  FItems = std::move(items);
}

// Order matters: templates are compared index by index on name, description and code.
bool TEasyCodeTemplates::operator==(const TEasyCodeTemplates& other) const {
  if (Count() != other.Count())
    return false;
  for (int i = 0; i < Count(); ++i)
    if (!(Items(i) == other.Items(i)))
      return false;
  return true;
}

// The callbacks capture this, so the access object must not outlive the collection.
std::optional<TEasyCollectionAccess> TEasyCodeTemplates::GetCollection() {
  TEasyCollectionAccess access;
  access.Count = [this] { return Count(); };
  access.Item = [this](int index) -> TEasyPersistent& { return Items(index); };
  access.Clear = [this] { Clear(); };
  access.Add = [this]() -> TEasyPersistent& { return Add(); };
  return access;
}

std::string TEasyCodeTemplates::SaveToStream() const {
  // The holder takes a non-const reference, hence the const_cast. Properties are gathered, every
  // value is narrowed, and the result is written as text.
  TEasyHolder holder(const_cast<TEasyCodeTemplates&>(*this));
  TEasyStreamObject object;
  object.ClassName = EasyHolderClassName;
  object.Properties = PropertiesToStream(holder);
  for (TEasyStreamProperty& property : object.Properties)
    NarrowStrings(property.Value);
  return ComponentStreamToText(object);
}

void TEasyCodeTemplates::LoadFromStream(std::string_view text) {
  // The whole text is parsed first, so a parse error throws before anything changes.
  const TEasyStreamObject object = TextToComponentStream(text);
  // Read into a copy so that a stream that breaks off half-way leaves this collection untouched.
  TEasyCodeTemplates loaded;
  TEasyHolder holder(loaded);
  PropertiesFromStream(holder, object.Properties);
  // An empty list in the file keeps what the collection held.
  if (loaded.Count() > 0)
    FItems = std::move(loaded.FItems);
}

void TEasyCodeTemplates::LoadFromFile(const std::string& fileName) {
  std::ifstream file(fileName, std::ios::binary);
  if (!file)
    throw EPlatformError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
  // The file is read whole, as raw bytes.
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad())
    throw EPlatformError("Cannot read file \"" + fileName + "\"");
  LoadFromStream(text);
}

void TEasyCodeTemplates::SaveToFile(const std::string& fileName) const {
  WriteFileAtomically(fileName, SaveToStream());
}

void TEasyCodeTemplates::FindTemplates(std::u16string_view word, std::vector<int>& list, bool& exact) const {
  list.clear();
  exact = false;
  // The search stops at the first name with the prefix. first stays −1 when none matches, and also
  // for an empty word.
  int first = -1;
  if (!word.empty())
    for (int i = 0; i < Count() && first < 0; ++i)
      if (StartsWithAsciiCase(Items(i).Name(), word))
        first = i;
  // Only the first template with the prefix is compared whole, as the popup has always done.
  if (first >= 0 && SameAsciiCase(Items(first).Name(), word)) {
    list.push_back(first);
    exact = true;
    return;
  }
  // With no prefix match every template is listed; for example, "zz" that starts no name lists all
  // of them. Otherwise only the names with the prefix are listed.
  for (int i = 0; i < Count(); ++i)
    if (first < 0 || StartsWithAsciiCase(Items(i).Name(), word))
      list.push_back(i);
}

int TEasyCodeTemplates::FillPopup(std::vector<TEasyPopupItem>& items, std::u16string_view word) const {
  items.clear();
  std::vector<int> found;
  bool exact = false;
  FindTemplates(word, found, exact);
  for (const int index : found) {
    const TEasyCodeTemplate& item = Items(index);
    items.push_back({item.Desc() + u"|{\\b " + item.Name() + u"}", index});
  }
  // On an exact match the single entry sits at index 0, so 0 is its position in items.
  return exact ? 0 : -1;
}
